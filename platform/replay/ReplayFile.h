#pragma once
#include <string>

#include "platform/replay/Replay.h"

// The replay file: one JSON object, a line per frame time, pointer call and store entry,
// closed by a checksum line over everything before it. Reading checks everything before
// anything is played: a file that is truncated (no checksum line), damaged (the checksum
// does not match), too big, of a newer format or with any field of the wrong type or out of
// range is refused with a message naming the file and the field.
class ReplayFile {
public:
    static constexpr const char* kFormat = "throngway replay";
    static constexpr int kFormatVersion = 1;
    static constexpr size_t kMaxBytes = 64 * 1024 * 1024;  // some seven hours of play in a window

    // Written whole through AtomicFile: a crash leaves the old file or none, never half a one.
    [[nodiscard]] static bool Write(const std::string& path, const Replay& replay, std::string& error);
    [[nodiscard]] static bool Read(const std::string& path, Replay& out, std::string& error);
    // The same on text already read; `name` is what the messages call it.
    [[nodiscard]] static bool Parse(const std::string& text, const std::string& name, Replay& out, std::string& error);

    static std::string Hex(uint64_t value);  // 16 lower-case hex digits
};
