#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/TypeDesc.h"
#include "platform/ui/Font.h"
#include "platform/ui/GlyphAtlas.h"

enum class FontStyle { Normal = 0, Bold = 1 };
const EnumNameTable& ReflectEnum(FontStyle);

// The game's two faces, DejaVu Sans and DejaVu Sans Bold, found at run time in the standard
// font folders (the Debian package fonts-dejavu-core), and the glyph atlas they share. The
// faces load on first use; a missing face is one clear error (logged once) and texts draw nothing.
class FontLibrary {
public:
    static constexpr const char* kRegularFile = "DejaVuSans.ttf";
    static constexpr const char* kBoldFile = "DejaVuSans-Bold.ttf";
    static constexpr const char* kPackage = "fonts-dejavu-core";

    explicit FontLibrary(UiTextureImage& atlasImage);
    ~FontLibrary();

    // /usr/share/fonts, /usr/local/share/fonts, ~/.local/share/fonts, ~/.fonts; searched with
    // their subfolders.
    static std::vector<std::string> StandardFolders();
    // Replaces the folders searched (tests, an installed build with its own fonts); drops
    // faces already loaded.
    void SetSearchFolders(std::vector<std::string> folders);

    // Loads both faces if not done yet. False, with the reason in error(), when one is missing.
    bool Load();
    const std::string& error() const { return error_; }
    // The face for a style, loading on first use; null (the error logged once) when missing.
    const Font* face(FontStyle style);

    GlyphAtlas& atlas() { return atlas_; }

private:
    std::vector<std::string> folders_;
    std::unique_ptr<Font> faces_[2];
    bool tried_ = false;
    bool reported_ = false;
    std::string error_;
    GlyphAtlas atlas_;
};
