/*
 * Pins down which content names are refused and why, and how a place inside a file is written in
 * an error. Everything here works on plain strings, so none of the named files has to exist.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/content/ContentError.h"
#include "platform/content/ContentPath.h"

namespace {

TEST(ContentPathTest, RefusesNamesThatLeaveTheContentFolder) {
    struct Case {
        const char* name;
        const char* problem;  // a part of the refusal; empty when the name is fine
    };
    // A name can break several rules at once: the server share is full of backslashes, yet its
    // refusal has to say that it is absolute.
    const Case cases[] = {
        {"prefabs/follower", ""},
        {"prefabs/ui/health bar", ""},
        {"", "empty content path"},
        {"/etc/passwd", "is absolute"},
        {"\\\\server\\share", "is absolute"},
        {"C:/content/x", "is absolute"},
        {"prefabs\\follower", "uses '\\'"},
        {"prefabs/../../etc/passwd", "contains '..'"},
        {"..", "contains '..'"},
        {"prefabs/./follower", "'.' segment"},
        {"prefabs//follower", "empty segment"},
        {"prefabs/", "empty segment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem = ContentPath::Problem(c.name);
        // A good name must give exactly an empty text, while a refusal only has to contain the
        // expected part.
        if (*c.problem == '\0') EXPECT_EQ(problem, "");
        else EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

TEST(ContentPathTest, PointerEscapesSlashAndTilde) {
    // The slash inside the key becomes ~1, otherwise it would read as one more level of the path;
    // a tilde becomes ~0 to keep the two apart.
    EXPECT_EQ(ContentPath::Pointer("/overrides", "Stage 1/Target:Image"), "/overrides/Stage 1~1Target:Image");
    EXPECT_EQ(ContentPath::Pointer("", "a~b"), "/a~0b");
}

TEST(ContentPathTest, ErrorTextLeavesOutAnEmptyPath) {
    EXPECT_EQ((ContentError{"prefabs/a.json", "/name", "expected string, got integer 3"}).ToString(),
              "prefabs/a.json: /name: expected string, got integer 3");
    EXPECT_EQ((ContentError{"prefabs/a.json", "", "missing file 'prefabs/a.json'"}).ToString(),
              "prefabs/a.json: missing file 'prefabs/a.json'");
}

}  // namespace
