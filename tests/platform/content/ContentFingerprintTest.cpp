/*
 * Checks how a content folder is reduced to a fingerprint that can be compared file by file or as
 * one combined value. The tests write files into temporary folders, take fingerprints before and
 * after a change, and look at both answers.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/content/ContentFingerprint.h"
#include "tests/TempFolder.h"

namespace {

// A failure is recorded with its text but does not stop the test, which then goes on with whatever
// the fingerprint holds.
ContentFingerprint Of(const TempFolder& folder) {
    ContentFingerprint f;
    std::string error;
    EXPECT_TRUE(ContentFingerprint::Of(folder.path(), f, error)) << error;
    return f;
}

TEST(ContentFingerprintTest, ChangesAreNamedFileByFileAndReadmesDoNotCount) {
    TempFolder folder;
    std::filesystem::create_directories(folder.File("prefabs/levels"));
    folder.Write("sounds.json", "{}");
    folder.Write("prefabs/levels/level1.json", R"({"name": "level1"})");
    folder.Write("prefabs/coin.json", R"({"name": "Coin"})");
    folder.Write("README.md", "notes");
    const ContentFingerprint before = Of(folder);
    // Four files were written; README.md is the one left out.
    EXPECT_EQ(before.files().size(), 3u);
    EXPECT_TRUE(before.Differences(Of(folder)).empty());
    EXPECT_EQ(before.Combined(), Of(folder).Combined());

    folder.Write("README.md", "other notes");
    EXPECT_TRUE(before.Differences(Of(folder)).empty());

    folder.Write("prefabs/levels/level1.json", R"({"name": "level1", "x": 1})");
    std::filesystem::remove(folder.File("prefabs/coin.json"));
    folder.Write("prefabs/levels/level2.json", "{}");
    const ContentFingerprint after = Of(folder);
    // The direction matters: "removed" means present in `before` only. The changes come in path
    // order, not grouped by kind, and the untouched sounds.json is not mentioned.
    EXPECT_EQ(before.Differences(after), (std::vector<std::string>{"removed prefabs/coin.json", "changed prefabs/levels/level1.json",
                                                                   "added prefabs/levels/level2.json"}));
    EXPECT_NE(before.Combined(), after.Combined());
}

TEST(ContentFingerprintTest, TheSameBytesUnderAnotherNameAreAnotherFolder) {
    TempFolder a, b;
    a.Write("ab.json", "c");
    b.Write("a.json", "bc");
    EXPECT_NE(Of(a).Combined(), Of(b).Combined());
}

TEST(ContentFingerprintTest, AMissingFolderIsAnError) {
    ContentFingerprint f;
    std::string error;
    // A missing folder is reported through the return value and the error text.
    EXPECT_FALSE(ContentFingerprint::Of("/nonexistent/content", f, error));
    EXPECT_EQ(error, "content folder '/nonexistent/content' does not exist");
}

}  // namespace
