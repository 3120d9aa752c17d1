#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>
#include <string_view>

// How much JSON one read may take. No real file comes near either bound; they exist so that
// no input, however made, can exhaust memory or the stack.
struct JsonLimits {
    std::size_t maxBytes = 16 * 1024 * 1024;
    int maxDepth = 128;  // arrays and objects inside each other; the shipped content needs 11
};

// The one way the program reads JSON from outside: content files, build and service
// settings, the remote-settings answer and its cache. Input over the size bound is refused
// before it is parsed, and nesting past the depth bound stops the parse before anything of
// that depth is built: building, copying, comparing, dumping and destroying a value all
// recurse, so a value that deep must never exist.
class JsonReader {
public:
    // True with `out` holding the value when `text` is exactly one JSON value within the
    // limits. Otherwise false, `out` null, and `error` says what is wrong and at which byte
    // ("nested deeper than 128 levels at byte 129"); the caller adds the file's name.
    static bool Parse(std::string_view text, nlohmann::json& out, std::string& error, const JsonLimits& limits = {});
    // The same, keeping the keys of objects in the order of the text.
    static bool Parse(std::string_view text, nlohmann::ordered_json& out, std::string& error,
                      const JsonLimits& limits = {});

    // The whole file, refused without reading it when it is over maxBytes. The error names
    // the file ("'/x/sounds.json': missing file").
    static bool ReadFile(const std::string& path, std::string& text, std::string& error, std::size_t maxBytes);
    // ReadFile, then Parse; the error names the file.
    static bool ParseFile(const std::string& path, nlohmann::json& out, std::string& error, const JsonLimits& limits = {});
};
