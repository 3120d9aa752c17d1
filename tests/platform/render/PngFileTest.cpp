// PNG files in and out: the game's icon as committed, files that must not be decoded, and
// writes that a reader never sees half done.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/PngFile.h"
#include "tests/TempFolder.h"

namespace {

TEST(PngFileTest, TheIconComesInEverySizeTheDesktopAsksForWithClearCorners) {
    for (int size : {256, 128, 64, 32}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        std::string error;
        const std::string path = std::string(THRONGWAY_SOURCE_CONTENT_DIR) + "/icons/throngway-" + std::to_string(size) + ".png";
        ASSERT_TRUE(PngFile::Read(path, rgba, w, h, error)) << error;
        EXPECT_EQ(w, size);
        EXPECT_EQ(h, size);
        auto alpha = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * w + x) * 4 + 3]; };
        EXPECT_EQ(alpha(0, 0), 0);  // a rounded tile
        EXPECT_EQ(alpha(w - 1, h - 1), 0);
        EXPECT_EQ(alpha(w / 2, h / 2), 255);
        EXPECT_EQ(alpha(w / 2, 2 + w / 32), 255);  // the tile reaches almost to the edge
    }
}

// A PNG header only: the signature and an IHDR chunk claiming a size (its CRC is not checked
// before the size is).
std::string HeaderClaiming(uint32_t width, uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    auto be = [&png](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<char>((v >> shift) & 0xff));
    };
    be(13);
    png += "IHDR";
    be(width);
    be(height);
    png += std::string("\x08\x06\x00\x00\x00", 5);
    be(0);
    return png;
}

TEST(PngFileTest, AHugeOrBrokenImageIsRefusedBeforeItIsDecoded) {
    TempFolder folder;
    folder.Write("huge.png", HeaderClaiming(9000, 9000));
    folder.Write("garbage.png", "not a picture");
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    EXPECT_FALSE(PngFile::Read(folder.File("huge.png"), rgba, w, h, error));
    EXPECT_NE(error.find("9000 x 9000 pixels; at most 8192"), std::string::npos) << error;
    EXPECT_TRUE(rgba.empty());
    EXPECT_FALSE(PngFile::Read(folder.File("garbage.png"), rgba, w, h, error));
    EXPECT_NE(error.find("garbage.png"), std::string::npos) << error;
    EXPECT_FALSE(PngFile::Read(folder.File("missing.png"), rgba, w, h, error));
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
}

std::vector<uint8_t> Picture(int width, int height, uint8_t shade) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(shade + i * 7);
    return rgba;
}

size_t FilesIn(const std::string& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST(PngFileTest, WhatIsWrittenReadsBackAndNothingElseIsLeftBeside) {
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::vector<uint8_t> first = Picture(32, 16, 1), second = Picture(32, 16, 90);
    std::string error;
    ASSERT_TRUE(PngFile::Write(folder.File("shot.png"), first, 32, 16, error)) << error;
    ASSERT_TRUE(PngFile::Write(folder.File("shot.png"), second, 32, 16, error)) << error;  // replaces it
    std::vector<uint8_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(PngFile::Read(folder.File("shot.png"), back, w, h, error)) << error;
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(back, second);
    EXPECT_EQ(FilesIn(folder.path()), 1u);
}

TEST(PngFileTest, AFailedWriteSaysWhereAndLeavesNoPartBehind) {
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    std::string error;
    EXPECT_FALSE(PngFile::Write(folder.File("missing/shot.png"), Picture(4, 4, 0), 4, 4, error));
    EXPECT_NE(error.find("missing/shot.png"), std::string::npos) << error;
    // A folder in the way of the name: the bytes are written, the rename fails.
    std::filesystem::create_directory(folder.File("taken.png"));
    error.clear();
    EXPECT_FALSE(PngFile::Write(folder.File("taken.png"), Picture(4, 4, 0), 4, 4, error));
    EXPECT_NE(error.find("taken.png"), std::string::npos) << error;
    EXPECT_EQ(FilesIn(folder.path()), 1u);  // only the folder
    error.clear();
    EXPECT_FALSE(PngFile::Write(folder.File("empty.png"), {}, 0, 0, error));
    EXPECT_FALSE(error.empty());
}

// One thread keeps replacing the picture while another reads it: every read that finds the
// file gets one whole picture or the other, never a torn one.
TEST(PngFileTest, AReaderBesideAWriterNeverSeesHalfAPicture) {
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string path = folder.File("shot.png");
    const std::vector<uint8_t> a = Picture(64, 64, 3), b = Picture(64, 64, 200);
    std::string error;
    ASSERT_TRUE(PngFile::Write(path, a, 64, 64, error)) << error;
    std::atomic<bool> done{false};
    std::atomic<int> failedWrites{0};
    std::thread writer([&] {
        std::string e;
        for (int i = 0; i < 150; ++i)
            if (!PngFile::Write(path, i % 2 ? a : b, 64, 64, e)) ++failedWrites;
        done = true;
    });
    int reads = 0, torn = 0;
    while (!done || reads == 0) {
        std::vector<uint8_t> back;
        int w = 0, h = 0;
        std::string e;
        ++reads;
        if (!PngFile::Read(path, back, w, h, e) || !(back == a || back == b)) ++torn;
    }
    writer.join();
    EXPECT_EQ(failedWrites, 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}

}  // namespace
