#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Fingerprints of the files a content folder gives the game: every file under it but its
// READMEs (*.md), by path relative to the folder with '/' between names. A run's recording
// keeps them, so a replay on changed content is refused naming the files that changed.
class ContentFingerprint {
public:
    static constexpr size_t kMaxFiles = 100000;

    // False, with `error` naming the folder or file, when the folder cannot be read whole.
    [[nodiscard]] static bool Of(const std::string& folder, ContentFingerprint& out, std::string& error);

    const std::map<std::string, uint64_t>& files() const { return files_; }
    void SetFiles(std::map<std::string, uint64_t> files) { files_ = std::move(files); }
    // One value for the whole folder: the files' paths and fingerprints in path order.
    uint64_t Combined() const;

    // What `now` has that differs from this one, file by file, in path order:
    // "changed prefabs/coin.json", "added x.json", "removed y.json".
    std::vector<std::string> Differences(const ContentFingerprint& now) const;

    // FNV-1a over bytes; `seed` continues an earlier value.
    static uint64_t Hash(const void* data, size_t size, uint64_t seed = kHashStart);
    static constexpr uint64_t kHashStart = 14695981039346656037ull;

private:
    std::map<std::string, uint64_t> files_;
};
