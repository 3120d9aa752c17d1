#include "platform/ui/GlyphAtlas.h"

#include <algorithm>

namespace {
constexpr int kPadding = 1;  // empty texels between glyphs, so filtering never bleeds

std::uint64_t Key(int faceId, int pixelSize, std::uint32_t codepoint) {
    return (static_cast<std::uint64_t>(faceId & 0xff) << 56) | (static_cast<std::uint64_t>(pixelSize & 0xffffff) << 32) |
           codepoint;
}
}  // namespace

GlyphAtlas::GlyphAtlas(UiTextureImage& image) : image_(image) {
    image_.width = kWidth;
    image_.height = kStartHeight;
    Reset();
}

void GlyphAtlas::Reset() {
    image_.height = kStartHeight;
    image_.rgba.assign(static_cast<size_t>(image_.width) * image_.height * 4, 0);
    for (size_t i = 0; i < image_.rgba.size(); i += 4) image_.rgba[i] = image_.rgba[i + 1] = image_.rgba[i + 2] = 255;
    ++image_.version;
    glyphs_.clear();
    shelves_.clear();
    ++generation_;
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    const int needW = w + kPadding, needH = h + kPadding;
    if (needW > image_.width) return false;
    // The lowest shelf that is tall enough but not much taller, so sizes keep to their own rows.
    for (Shelf& s : shelves_) {
        if (s.height >= needH && s.height <= needH + needH / 3 + 2 && s.used + needW <= image_.width) {
            x = s.used;
            y = s.y;
            s.used += needW;
            return true;
        }
    }
    const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
    while (top + needH > image_.height) {
        if (image_.height * 2 > kMaxHeight) return false;
        // Rows are stored bottom first, so growing only appends rows: placed glyphs keep their texels.
        const size_t oldSize = image_.rgba.size();
        image_.height *= 2;
        image_.rgba.resize(static_cast<size_t>(image_.width) * image_.height * 4, 0);
        for (size_t i = oldSize; i < image_.rgba.size(); i += 4) image_.rgba[i] = image_.rgba[i + 1] = image_.rgba[i + 2] = 255;
    }
    shelves_.push_back({top, needH, needW});
    x = 0;
    y = top;
    return true;
}

const GlyphEntry* GlyphAtlas::Get(const Font& font, int faceId, std::uint32_t codepoint, int pixelSize) {
    const std::uint64_t key = Key(faceId, pixelSize, codepoint);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

    font.Rasterize(codepoint, pixelSize, scratch_);
    GlyphEntry entry;
    entry.width = scratch_.width;
    entry.height = scratch_.height;
    entry.xOffset = scratch_.xOffset;
    entry.yOffset = scratch_.yTop - scratch_.height;
    if (entry.width > 0 && !Place(entry.width, entry.height, entry.x, entry.y)) return nullptr;
    for (int row = 0; row < entry.height; ++row) {
        // The bitmap's top row lands on the glyph's highest atlas row: v grows upwards like y.
        const std::uint8_t* src = &scratch_.coverage[static_cast<size_t>(entry.height - 1 - row) * entry.width];
        std::uint8_t* dst = &image_.rgba[(static_cast<size_t>(entry.y + row) * image_.width + entry.x) * 4];
        for (int col = 0; col < entry.width; ++col) dst[col * 4 + 3] = src[col];
    }
    if (entry.width > 0) ++image_.version;
    return &glyphs_.emplace(key, entry).first->second;
}
