/*
 * Hashes the files of a folder and compares two such sets. Of stores one hash per relative path,
 * Combined folds paths and hashes into a single value, and Differences reports path by path. The
 * sorted map makes the last two independent of the order in which the directory is listed. When Of
 * fails, its output may be partial.
 */
#include "platform/content/ContentFingerprint.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

uint64_t ContentFingerprint::Hash(const void* data, size_t size, uint64_t seed) {
    auto* p = static_cast<const unsigned char*>(data);
    // Unsigned overflow wraps, which the hash relies on; feeding a result back as seed makes
    // hashing in chunks equal to hashing the bytes in one go.
    for (size_t i = 0; i < size; ++i) seed = (seed ^ p[i]) * 1099511628211ull;
    return seed;
}

bool ContentFingerprint::Of(const std::string& folder, ContentFingerprint& out, std::string& error) {
    out.files_.clear();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "content folder '" + folder + "' does not exist";
        return false;
    }
    const fs::path root(folder);
    fs::recursive_directory_iterator it(root, ec), end;
    std::vector<char> buffer(64 * 1024);
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() == ".md") continue;
        if (out.files_.size() >= kMaxFiles) {
            error = "content folder '" + folder + "' has more than " + std::to_string(kMaxFiles) + " files";
            return false;
        }
        const std::string name = it->path().lexically_relative(root).generic_string();
        std::ifstream in(it->path(), std::ios::binary);
        uint64_t hash = kHashStart;
        // The read that hits the end sets eof and fail, yet its gcount bytes are still hashed
        // before the loop ends.
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            hash = Hash(buffer.data(), static_cast<size_t>(in.gcount()), hash);
        }
        // A file that failed to open skips the loop without reaching eof, so it is caught here
        // too.
        if (in.bad() || !in.eof()) {
            error = "'" + it->path().string() + "': cannot be read";
            return false;
        }
        out.files_[name] = hash;
    }
    if (ec) {
        error = "content folder '" + folder + "': " + ec.message();
        return false;
    }
    return true;
}

uint64_t ContentFingerprint::Combined() const {
    uint64_t hash = kHashStart;
    for (const auto& [name, value] : files_) {
        hash = Hash(name.data(), name.size() + 1, hash);  // with the terminator: "ab"+"c" is not "a"+"bc"
        hash = Hash(&value, sizeof value, hash);
    }
    return hash;
}

std::vector<std::string> ContentFingerprint::Differences(const ContentFingerprint& now) const {
    std::vector<std::string> out;
    auto was = files_.begin();
    auto is = now.files_.begin();
    while (was != files_.end() || is != now.files_.end()) {
        // Merges two sorted maps: with a, c before and b, c now, it gives "removed a", "added b",
        // then compares the hashes of c.
        if (is == now.files_.end() || (was != files_.end() && was->first < is->first)) {
            out.push_back("removed " + (was++)->first);
        } else if (was == files_.end() || is->first < was->first) {
            out.push_back("added " + (is++)->first);
        } else {
            if (was->second != is->second) out.push_back("changed " + was->first);
            ++was;
            ++is;
        }
    }
    return out;
}
