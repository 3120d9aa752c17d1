#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/UiDrawList.h"

// Where one rasterised glyph is in the atlas and how it sits on the pen, in pixels.
struct GlyphEntry {
    int x = 0, y = 0;          // lower-left corner in the atlas (rows go up with v)
    int width = 0, height = 0; // 0 for blank glyphs (space)
    int xOffset = 0;           // from the pen to the left edge
    int yOffset = 0;           // from the baseline to the bottom edge (negative below it)
};

// The font texture: glyphs rasterised on first use at the pixel sizes the texts need, packed
// on shelves, white with coverage in alpha. It grows taller when full (positions stay, only
// the size and version change) up to a limit; past it Reset() starts it afresh.
class GlyphAtlas {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kStartHeight = 256;
    static constexpr int kMaxHeight = 4096;

    explicit GlyphAtlas(UiTextureImage& image);

    // The glyph of `codepoint` in face `faceId` at `pixelSize`; null when the atlas is full.
    const GlyphEntry* Get(const Font& font, int faceId, std::uint32_t codepoint, int pixelSize);
    // Empties the atlas (every cached glyph is forgotten); generation() changes.
    void Reset();

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    // Changes on every Reset, so cached glyph positions can be dropped.
    std::uint32_t generation() const { return generation_; }
    size_t glyphCount() const { return glyphs_.size(); }

private:
    bool Place(int w, int h, int& x, int& y);

    struct Shelf {
        int y = 0, height = 0, used = 0;
    };
    UiTextureImage& image_;
    std::unordered_map<std::uint64_t, GlyphEntry> glyphs_;
    std::vector<Shelf> shelves_;
    Font::Bitmap scratch_;
    std::uint32_t generation_ = 0;
};
