// PNG files in and out: the game's icon as committed, and files that must not be decoded.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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

}  // namespace
