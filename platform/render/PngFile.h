#pragma once
#include <cstdint>
#include <string>
#include <vector>

// PNG files of RGBA pixels, top row first: screenshots out, and back in for the checks.
class PngFile {
public:
    [[nodiscard]] static bool Write(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
                                    std::string& error);
    // Refuses, before decoding, a file over 64 MB or an image wider or taller than maxSide.
    [[nodiscard]] static bool Read(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height,
                                   std::string& error, int maxSide = 8192);
};
