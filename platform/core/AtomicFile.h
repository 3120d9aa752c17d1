#pragma once
#include <string>
#include <string_view>

// Replaces a file so that a reader, a crash or a full disk never leaves a half-written or
// empty one: the bytes go to a temporary file beside it, are flushed to the disk, and only
// then take the file's name. On any failure the old file stays as it was and the temporary
// file is removed.
class AtomicFile {
public:
    // False with `error` naming the file and the reason.
    [[nodiscard]] static bool Write(const std::string& path, std::string_view bytes, std::string& error);
};
