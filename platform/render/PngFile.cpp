/*
 * Turns RGBA pixels into PNG bytes in memory with stb before anything touches the disk, and
 * decodes PNG files back to four bytes per pixel. Both directions report failure by returning
 * false with a message in `error`. Reading passes three checks from cheapest to dearest: the
 * file's size, the dimensions in its header, then the full decode.
 */
#include "platform/render/PngFile.h"

#include <filesystem>
#include <string_view>

#include "platform/core/AtomicFile.h"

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

namespace {

// stb may deliver the encoded image in several pieces, so each call adds to the end of the vector
// that Write passes as `context`.
void Append(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* first = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), first, first + size);
}

}  // namespace

bool PngFile::Write(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error) {
    // The product is taken in size_t so that large sides do not overflow int. 540 x 960 needs
    // 2,073,600 bytes; a longer buffer is accepted and its tail ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no image to write (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    std::vector<unsigned char> encoded;
    if (!stbi_write_png_to_func(&Append, &encoded, width, height, 4, rgba.data(), width * 4) || encoded.empty()) {
        error = "cannot encode '" + path + "' as PNG";
        return false;
    }
    // The picture appears under its name whole or not at all: a reader (another program, a
    // test running beside this one) never sees half a file.
    return AtomicFile::Write(path, std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()), error);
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
    // stbi_info reads the header without decoding pixels. If it fails, the code goes on to
    // stbi_load, which supplies the failure reason.
    if (stbi_info(path.c_str(), &width, &height, &channels) && (width > maxSide || height > maxSide)) {
        error = "'" + path + "' is " + std::to_string(width) + " x " + std::to_string(height) + " pixels; at most " +
                std::to_string(maxSide) + " a side are read";
        return false;
    }
    // The final 4 makes stb expand every image to RGBA; `channels` only receives the file's own
    // count.
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        error = "cannot read '" + path + "' as PNG: " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return false;
    }
    rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(data);
    return true;
}
