#include "platform/render/PngFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

// Private copies of the stb functions, so another file using stb cannot clash with them.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

bool PngFile::Write(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no image to write (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write '" + path + "'" + (errno ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    }
    return true;
}

bool PngFile::Read(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height, std::string& error,
                   int maxSide) {
    constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot read '" + path + "': " + ec.message();
        return false;
    }
    if (bytes > kMaxFileBytes) {
        error = "'" + path + "' is " + std::to_string(bytes >> 20) + " MB; an image of the game is at most 64 MB";
        return false;
    }
    int channels = 0;
    if (stbi_info(path.c_str(), &width, &height, &channels) && (width > maxSide || height > maxSide)) {
        error = "'" + path + "' is " + std::to_string(width) + " x " + std::to_string(height) + " pixels; at most " +
                std::to_string(maxSide) + " a side are read";
        return false;
    }
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        error = "cannot read '" + path + "' as PNG: " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return false;
    }
    rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(data);
    return true;
}
