/*
 * Checks that a file is replaced as a whole or not at all. The tests write into a temporary folder
 * and then look at the content and at the folder's complete listing, where a forgotten temporary
 * file would show up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/AtomicFile.h"
#include "tests/TempFolder.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const TempFolder& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so the names are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFileTest, ReplacesTheWholeFileAndLeavesNothingElse) {
    TempFolder dir;
    std::string error;
    // The first text is longer on purpose: overwriting it in place without truncating would leave
    // its tail behind "second".
    ASSERT_TRUE(AtomicFile::Write(dir.File("cache.json"), "first, and longer", error)) << error;
    ASSERT_TRUE(AtomicFile::Write(dir.File("cache.json"), "second", error)) << error;
    EXPECT_EQ(dir.Read("cache.json"), "second");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"cache.json"});
    EXPECT_EQ(fs::status(dir.File("cache.json")).permissions() & fs::perms::others_read, fs::perms::others_read);
}

TEST(AtomicFileTest, AFailedWriteKeepsWhatWasThereAndNamesTheFile) {
    TempFolder dir;
    fs::create_directory(dir.File("taken"));  // a folder where the file should go: the rename fails
    dir.Write("taken/inside", "kept");
    // Two ways to fail: the target is a folder that is not empty, and the target's parent folder
    // does not exist.
    const std::string targets[] = {dir.File("taken"), dir.File("no-such-folder/cache.json")};
    for (const std::string& target : targets) {
        std::string error;
        EXPECT_FALSE(AtomicFile::Write(target, "new", error));
        // A result of 0 from rfind with start 0 means that the error begins with this text; the
        // system's reason after it is left open.
        EXPECT_EQ(error.rfind("cannot write '" + target + "': ", 0), 0u) << error;
    }
    EXPECT_EQ(dir.Read("taken/inside"), "kept");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"taken"}) << "no temporary file is left behind";
}

}  // namespace
