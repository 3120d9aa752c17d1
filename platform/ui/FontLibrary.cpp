/*
 * Finds the regular and bold font files on disk, loads them as a pair on first demand and
 * remembers the outcome, good or bad. face() goes through Load(), which searches the folders once;
 * later calls reuse the faces or the stored error. Only SetSearchFolders clears that memory and
 * lets a new search happen.
 */
#include "platform/ui/FontLibrary.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/Debug.h"

namespace fs = std::filesystem;

const EnumNameTable& ReflectEnum(FontStyle) {
    static const EnumNameTable names{{"Normal", 0}, {"Bold", 1}};
    return names;
}

namespace {
// Earlier folders win. In each, a file directly inside is preferred, then the first match of a
// recursive walk; a walk that fails ends there and the next folder is tried. An empty result means
// not found.
std::string FindFile(const std::vector<std::string>& folders, const std::string& fileName) {
    std::error_code ec;
    for (const std::string& folder : folders) {
        if (!fs::is_directory(folder, ec)) continue;
        if (fs::path direct = fs::path(folder) / fileName; fs::is_regular_file(direct, ec)) return direct.string();
        for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec))
            if (it->path().filename() == fileName && it->is_regular_file(ec)) return it->path().string();
    }
    return {};
}

std::string Joined(const std::vector<std::string>& folders) {
    std::string out;
    for (const std::string& f : folders) out += (out.empty() ? "" : ", ") + f;
    return out.empty() ? "(no folders)" : out;
}
}  // namespace

FontLibrary::FontLibrary(UiTextureImage& atlasImage) : folders_(StandardFolders()), atlas_(atlasImage) {}
FontLibrary::~FontLibrary() = default;

std::vector<std::string> FontLibrary::StandardFolders() {
    std::vector<std::string> folders{"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME"); home && *home) {
        folders.push_back((fs::path(home) / ".local/share/fonts").string());
        folders.push_back((fs::path(home) / ".fonts").string());
    }
    return folders;
}

// Clearing tried_ makes the next Load search again, and clearing reported_ lets a new failure be
// logged. Font pointers handed out by face() dangle after this call.
void FontLibrary::SetSearchFolders(std::vector<std::string> folders) {
    folders_ = std::move(folders);
    faces_[0].reset();
    faces_[1].reset();
    tried_ = reported_ = false;
    error_.clear();
    atlas_.Reset();  // its glyphs came from the faces just dropped
}

bool FontLibrary::Load() {
    if (tried_) return error_.empty();
    tried_ = true;
    const char* files[2] = {kRegularFile, kBoldFile};
    for (int i = 0; i < 2; ++i) {
        const std::string path = FindFile(folders_, files[i]);
        if (path.empty()) {
            error_ = std::string("UI font ") + files[i] + " not found in " + Joined(folders_) + "; install the package " +
                     kPackage + " (apt-get install " + kPackage + ")";
            break;
        }
        std::string why;
        faces_[i] = Font::Load(path, why);
        if (!faces_[i]) {
            error_ = "UI font " + why + "; reinstall the package " + kPackage;
            break;
        }
    }
    // Both or neither: with the regular face found and the bold one missing, the regular one is
    // dropped too.
    if (!error_.empty()) {
        faces_[0].reset();
        faces_[1].reset();
    }
    return error_.empty();
}

const Font* FontLibrary::face(FontStyle style) {
    if (!Load()) {
        if (!reported_) Debug::LogError(error_);
        reported_ = true;
        return nullptr;
    }
    return faces_[style == FontStyle::Bold ? 1 : 0].get();
}
