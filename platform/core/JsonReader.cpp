/*
 * Reads files and parses JSON under a size and a depth limit, reporting failures as a false return
 * with a message. ParseFile passes the text from ReadFile to Parse, and both Parse overloads share
 * ParseBounded, which checks the size, then feeds the library's SAX parser into DepthBoundParser.
 * That class counts brackets on the way to the base builder and keeps the first useful facts about
 * a failure for ParseBounded to turn into a message.
 */
#include "platform/core/JsonReader.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The library's own tree builder with a depth count in front: past the bound it stops the
// parse before the array or object is made. (The public alternative, a parse callback,
// sees the depth too but keeps parsing the rest of a million-deep input.)
template <class BasicJson>
class DepthBoundParser : public nlohmann::detail::json_sax_dom_parser<BasicJson> {
    using Base = nlohmann::detail::json_sax_dom_parser<BasicJson>;

public:
    // The false tells the base not to throw on a syntax error; it returns false instead, and the
    // message is kept in error_.
    DepthBoundParser(BasicJson& root, int maxDepth) : Base(root, false), maxDepth_(maxDepth) {}

    // When Enter refuses, the && keeps the base from creating the object, and the false return
    // makes the library stop parsing.
    bool start_object(std::size_t elements) { return Enter() && Base::start_object(elements); }
    bool start_array(std::size_t elements) { return Enter() && Base::start_array(elements); }
    bool end_object() {
        --depth_;
        return Base::end_object();
    }
    bool end_array() {
        --depth_;
        return Base::end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t byte, const std::string& lastToken, const Exception& e) {
        std::string what = e.what();
        // Cuts a prefix of the form "[json.exception...] ", keeping only the readable part.
        if (auto cut = what.find("] "); cut != std::string::npos) what = what.substr(cut + 2);  // the library's error id
        error_ = "malformed JSON at byte " + std::to_string(byte) + ": " + what;
        return Base::parse_error(byte, lastToken, e);
    }

    bool tooDeep() const { return tooDeep_; }
    const std::string& error() const { return error_; }

private:
    // With maxDepth 128, the 129th bracket still open raises depth_ to 129 and is refused. Closing
    // brackets lower the count, so siblings do not add up.
    bool Enter() {
        if (++depth_ <= maxDepth_) return true;
        tooDeep_ = true;
        return false;
    }

    int maxDepth_;
    int depth_ = 0;
    bool tooDeep_ = false;
    std::string error_;
};

// 1-based byte of the bracket that opens level `depth` + 1: the parser stops there without
// saying where, so the text is walked once more, only on this failure.
std::size_t ByteOfDepth(std::string_view text, int depth) {
    // Brackets inside strings are text, not nesting, so the walk tracks quotes. For 129 opening
    // brackets in a row and depth 128, the last is at index 128 and the result is 129.
    int level = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++level > depth) return i + 1;
        } else if (c == ']' || c == '}') {
            --level;
        }
    }
    return text.size();
}

// Whole mebibytes are shortened: 16777216 gives "16 MiB", while 1000000 stays "1000000 bytes".
std::string SizeText(std::size_t bytes) {
    constexpr std::size_t kMiB = 1024 * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

template <class BasicJson>
bool ParseBounded(std::string_view text, BasicJson& out, std::string& error, const JsonLimits& limits) {
    // Cleared first so that each failure below leaves null. The tree grows in a separate root, so
    // a half-built value never reaches the caller.
    out = nullptr;
    if (text.size() > limits.maxBytes) {
        error = "over the limit of " + SizeText(limits.maxBytes) + " (" + std::to_string(text.size()) + " bytes)";
        return false;
    }
    BasicJson root;
    DepthBoundParser<BasicJson> parser(root, limits.maxDepth);
    bool ok = false;
    try {
        // The true asks for the whole text to be consumed, making anything but whitespace after
        // the value an error; the last false keeps comments invalid.
        ok = BasicJson::sax_parse(text.begin(), text.end(), &parser, nlohmann::json::input_format_t::json, true, false);
    } catch (const nlohmann::json::exception& e) {
        error = std::string("unreadable JSON: ") + e.what();
        return false;
    }
    // Tested before ok, because a depth stop also makes ok false but leaves no parser message.
    if (parser.tooDeep()) {
        error = "nested deeper than " + std::to_string(limits.maxDepth) + " levels at byte " +
                std::to_string(ByteOfDepth(text, limits.maxDepth));
        return false;
    }
    if (!ok) {
        error = parser.error().empty() ? "malformed JSON" : parser.error();
        return false;
    }
    out = std::move(root);
    return true;
}

}  // namespace

bool JsonReader::Parse(std::string_view text, nlohmann::json& out, std::string& error, const JsonLimits& limits) {
    return ParseBounded(text, out, error, limits);
}

bool JsonReader::Parse(std::string_view text, nlohmann::ordered_json& out, std::string& error, const JsonLimits& limits) {
    return ParseBounded(text, out, error, limits);
}

bool JsonReader::ReadFile(const std::string& path, std::string& text, std::string& error, std::size_t maxBytes) {
    const std::string named = "'" + path + "': ";
    std::error_code ec;
    // The error_code overloads report file system trouble through ec instead of throwing.
    if (!fs::is_regular_file(path, ec)) {
        error = named + (fs::exists(path, ec) ? "not a file" : "missing file");
        return false;
    }
    const auto size = fs::file_size(path, ec);
    if (ec) {
        error = named + "cannot be read: " + ec.message();
        return false;
    }
    if (size > maxBytes) {
        error = named + "over the limit of " + SizeText(maxBytes) + " (" + std::to_string(size) + " bytes)";
        return false;
    }
    // Read to the end rather than to the size seen above: the file may have grown since.
    std::ifstream in(path, std::ios::binary);
    std::string read;
    read.reserve(static_cast<std::size_t>(size));
    char chunk[64 * 1024];
    // The last, partly filled chunk makes read fail, yet gcount still holds its bytes; the loop
    // ends only when nothing more arrives.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        read.append(chunk, static_cast<std::size_t>(in.gcount()));
        // Checked per chunk, so a growing file overshoots the limit by at most one chunk before it
        // is refused.
        if (read.size() > maxBytes) {
            error = named + "over the limit of " + SizeText(maxBytes);
            return false;
        }
    }
    // A file that could not be opened never reaches end of file and lands here, while an empty one
    // does and yields empty text.
    if (in.bad() || !in.eof()) {
        error = named + "cannot be read";
        return false;
    }
    text = std::move(read);
    return true;
}

bool JsonReader::ParseFile(const std::string& path, nlohmann::json& out, std::string& error, const JsonLimits& limits) {
    std::string text;
    if (!ReadFile(path, text, error, limits.maxBytes)) {
        // Parse, which would have cleared out, is not reached on this path.
        out = nullptr;
        return false;
    }
    if (Parse(text, out, error, limits)) return true;
    // Only Parse errors need the file name added; those from ReadFile already carry it.
    error = "'" + path + "': " + error;
    return false;
}
