/*
 * Reads a TrueType file into memory, checks it, and answers metric and bitmap queries from it
 * through stb_truetype. Load is the way to get a Font, so every query can count on a parsed face.
 * Advance remembers its answers behind a const method, while Rasterize works afresh on each call.
 */
#include "platform/ui/Font.h"

#include <fstream>
#include <unordered_map>

// Static so the symbols stay in this file whatever else links stb_truetype.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

// stb_truetype keeps a pointer to the file's bytes rather than a copy, so data must stay unchanged
// as long as info is used.
struct Font::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    mutable std::unordered_map<std::uint32_t, float> advances;  // beyond ASCII
};

Font::Font() : face_(std::make_unique<Face>()), asciiAdvance_(128, -1.0f) {}
// Defined here, where Face is complete, because unique_ptr needs that to delete it.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    font->face_->data.resize(size > 0 ? static_cast<size_t>(size) : 0);
    file.read(reinterpret_cast<char*>(font->face_->data.data()), static_cast<std::streamsize>(font->face_->data.size()));
    // A short read leaves nothing to parse: the cleared buffer gives offset -1 and so the same
    // error as a file that is not a font.
    if (!file) font->face_->data.clear();
    const unsigned char* bytes = font->face_->data.data();
    const int offset = font->face_->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(bytes, 0);
    if (offset < 0 || !stbtt_InitFont(&font->face_->info, bytes, offset)) {
        error = path + " is not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&font->face_->info, &font->ascent_, &font->descent_, &font->lineGap_);
    font->path_ = path;
    return font;
}

// Scales by the em, not by ascent to descent: a face of 2048 units per em at size 16 gives 1/128.
float Font::ScaleForSize(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&face_->info, pixelSize); }

float Font::Advance(std::uint32_t codepoint) const {
    auto lookup = [&] {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&face_->info, static_cast<int>(codepoint), &advance, &bearing);
        return static_cast<float>(advance);
    };
    if (codepoint < asciiAdvance_.size()) {
        float& cached = asciiAdvance_[codepoint];
        if (cached < 0.0f) cached = lookup();
        return cached;
    }
    auto it = face_->advances.find(codepoint);
    if (it != face_->advances.end()) return it->second;
    return face_->advances.emplace(codepoint, lookup()).first->second;
}

void Font::Rasterize(std::uint32_t codepoint, int pixelSize, Bitmap& out) const {
    const float scale = ScaleForSize(static_cast<float>(pixelSize));
    const int glyph = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(codepoint));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&face_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    out.width = x1 > x0 ? x1 - x0 : 0;
    out.height = y1 > y0 ? y1 - y0 : 0;
    out.xOffset = x0;
    // stb's box has y growing downwards from the baseline: y0 = -12 and y1 = 3 give height 15 and
    // yTop 12, with three rows below the baseline.
    out.yTop = -y0;
    out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
    if (out.width == 0 || out.height == 0 || stbtt_IsGlyphEmpty(&face_->info, glyph)) {
        out.width = out.height = 0;
        return;
    }
    stbtt_MakeGlyphBitmap(&face_->info, out.coverage.data(), out.width, out.height, out.width, scale, scale, glyph);
}
