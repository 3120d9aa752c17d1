/*
 * Holds the JSON reader to two promises: what it accepts equals what nlohmann::json itself parses,
 * and what it refuses leaves a null value and an error that says where. The limits on bytes and
 * nesting are passed per call, so small numbers can stand for large inputs. Texts go through Parse
 * for both the plain and the ordered value type, and files go through ParseFile, which puts the
 * path in front of the same kind of error.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "platform/core/JsonReader.h"
#include "tests/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Nested(2, "[", "]") gives "[[1]]": the openers, the core, then as many closers.
std::string Nested(int depth, const std::string& open, const std::string& close, const std::string& core = "1") {
    std::string text;
    // The million-object case comes to 7,000,001 bytes, so the space is taken once and not by
    // repeated growth.
    text.reserve(static_cast<size_t>(depth) * (open.size() + close.size()) + core.size());
    for (int i = 0; i < depth; ++i) text += open;
    text += core;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

TEST(JsonReaderTest, EveryShippedFileReadsAsTheLibraryReadsIt) {
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(THRONGWAY_SOURCE_CONTENT_DIR)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        std::string text, error;
        ASSERT_TRUE(JsonReader::ReadFile(entry.path().string(), text, error, JsonLimits{}.maxBytes)) << error;
        nlohmann::json plain;
        nlohmann::ordered_json ordered;
        ASSERT_TRUE(JsonReader::Parse(text, plain, error)) << entry.path() << ": " << error;
        ASSERT_TRUE(JsonReader::Parse(text, ordered, error)) << entry.path() << ": " << error;
        EXPECT_EQ(plain, nlohmann::json::parse(text)) << entry.path();
        EXPECT_EQ(ordered, nlohmann::ordered_json::parse(text)) << entry.path();
        // The dumped text lists keys in stored order, so two swapped keys show up here as
        // differing text.
        EXPECT_EQ(ordered.dump(), nlohmann::ordered_json::parse(text).dump()) << "key order of " << entry.path();
    }
    // Without this, a folder holding no .json files would pass the loop with nothing checked.
    EXPECT_GT(files, 40);
}

struct DeepCase {
    const char* name;
    std::string text;
    int limit;
    const char* error;  // empty: accepted
};

// A million deep is what crashed the game and --validate; 3,000 deep already crashes a
// sanitizer build that builds the value. Brackets inside strings are not nesting.
TEST(JsonReaderTest, NestingPastTheLimitIsRefusedBeforeAnythingIsBuilt) {
    // Bytes count from 1 and name the opener that goes too deep. After 128 openers of six bytes
    // each, the next is at 128 * 6 + 1 = 769. In the mixed case the prefix takes 24 bytes and one
    // level, each "[{" adds two levels, and the seventh level opens at byte 38.
    const DeepCase cases[] = {
        {"arrays at the limit", Nested(128, "[", "]"), 128, ""},
        {"objects at the limit", Nested(128, "{\"a\":", "}"), 128, ""},
        {"one array past it", Nested(129, "[", "]"), 128, "nested deeper than 128 levels at byte 129"},
        {"a million arrays", Nested(1000000, "[", "]"), 128, "nested deeper than 128 levels at byte 129"},
        {"a million objects", Nested(1000000, "{\"k\": ", "}"), 128, "nested deeper than 128 levels at byte 769"},
        {"unclosed million", std::string(1000000, '['), 128, "nested deeper than 128 levels at byte 129"},
        {"mixed, after a string of brackets", "{\"s\": \"[[[[\\\"{{{\", \"t\": " + Nested(3, "[{\"x\":", "}]") + "}", 6,
         "nested deeper than 6 levels at byte 38"},
        {"brackets in a string", "[\"" + std::string(5000, '[') + "\"]", 2, ""},
        {"a smaller limit", Nested(5, "[", "]"), 4, "nested deeper than 4 levels at byte 5"},
    };
    for (const DeepCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts out non-null, so the null check at the end proves that the refusal cleared it.
        nlohmann::json plain = "untouched";
        nlohmann::ordered_json ordered = "untouched";
        std::string error;
        const JsonLimits limits{JsonLimits{}.maxBytes, c.limit};
        const bool accepted = *c.error == '\0';
        std::string orderedError;
        EXPECT_EQ(JsonReader::Parse(c.text, plain, error, limits), accepted) << error;
        // The same text goes through both value types, which must agree on the verdict and on the
        // error.
        EXPECT_EQ(JsonReader::Parse(c.text, ordered, orderedError, limits), accepted) << orderedError;
        if (accepted) {
            EXPECT_EQ(plain, nlohmann::json::parse(c.text));
            continue;
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(orderedError, c.error);
        EXPECT_TRUE(plain.is_null() && ordered.is_null()) << "a refused text leaves no value";
    }
}

TEST(JsonReaderTest, MalformedOrOversizedTextIsRefusedSayingWhere) {
    // Only the start of each message is given, since the rest is the library's wording. The
    // unterminated string has 13 bytes, so its error at byte 14 lies just past the end. The last
    // text is 65 spaces and a digit, 66 bytes against a limit of 64.
    const std::pair<std::string, const char*> cases[] = {
        {"", "malformed JSON at byte 1: parse error at line 1, column 1"},
        {"{\"name\": \"Bad\",\n  \"tag\": }", "malformed JSON at byte 26: parse error at line 2, column 10"},
        {"[1, 2] [3]", "malformed JSON at byte 8: "},
        {"\"unterminated", "malformed JSON at byte 14: "},
        {"1e999", "malformed JSON at byte 5: "},
        {std::string(65, ' ') + "1", "over the limit of 64 bytes (66 bytes)"},
    };
    for (const auto& [text, expected] : cases) {
        nlohmann::json out = 5;
        std::string error;
        EXPECT_FALSE(JsonReader::Parse(text, out, error, JsonLimits{64, 128})) << text;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test.
        EXPECT_EQ(error.rfind(expected, 0), 0u) << text << " -> " << error;
        EXPECT_TRUE(out.is_null());
    }
}

TEST(JsonReaderTest, FilesAreBoundedBeforeTheyAreReadAndNamedInEveryError) {
    TempFolder dir;
    // Two brackets around 300 spaces make 302 bytes, just over the limit of 300 used below.
    dir.Write("big.json", "[" + std::string(300, ' ') + "]");
    // 130 openers, one digit and 130 closers are 261 bytes, so this file passes the size limit and
    // fails on depth alone.
    dir.Write("deep.json", Nested(130, "[", "]"));
    dir.Write("good.json", R"({"a": [1, 2]})");
    // A folder with a .json name must be told apart from a file that is missing.
    fs::create_directory(dir.File("folder.json"));
    const std::pair<std::string, std::string> cases[] = {
        {"missing.json", "missing file"},
        {"folder.json", "not a file"},
        {"big.json", "over the limit of 300 bytes (302 bytes)"},
        {"deep.json", "nested deeper than 128 levels at byte 129"},
    };
    for (const auto& [name, problem] : cases) {
        nlohmann::json out = 5;
        std::string error;
        EXPECT_FALSE(JsonReader::ParseFile(dir.File(name), out, error, JsonLimits{300, 128}));
        EXPECT_EQ(error, "'" + dir.File(name) + "': " + problem);
        EXPECT_TRUE(out.is_null());
    }
    nlohmann::json out;
    std::string error;
    ASSERT_TRUE(JsonReader::ParseFile(dir.File("good.json"), out, error, JsonLimits{300, 128})) << error;
    EXPECT_EQ(out, nlohmann::json::parse(R"({"a": [1, 2]})"));
}

}  // namespace
