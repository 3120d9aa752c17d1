/*
 * Turns UTF-8 text into positioned glyph quads. Populate picks a font size, by binary search when
 * best fit is on, breaks the text into lines at that size, drops lines that lack room, and then
 * walks the rest, fetching each glyph from the atlas. Measuring is done in screen pixels and the
 * quads are divided back into canvas units at the end. BreakLines writes to the shared lines_,
 * which each best-fit probe overwrites, so the final break must come after the search.
 */
#include "platform/ui/TextGenerator.h"

#include <algorithm>
#include <cmath>

const EnumNameTable& ReflectEnum(TextAnchor) {
    static const EnumNameTable names{{"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
                                     {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                                     {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
    return names;
}

const EnumNameTable& ReflectEnum(HorizontalWrapMode) {
    static const EnumNameTable names{{"Wrap", 0}, {"Overflow", 1}};
    return names;
}

const EnumNameTable& ReflectEnum(VerticalWrapMode) {
    static const EnumNameTable names{{"Truncate", 0}, {"Overflow", 1}};
    return names;
}

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

// Next code point of UTF-8 text; a broken sequence gives U+FFFD and skips one byte.
std::uint32_t Decode(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    // The lead byte's top bits give the number of bytes that follow; -1 marks a byte that cannot
    // start a sequence.
    const int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
    if (extra == 0) {
        ++i;
        return b0;
    }
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return kReplacement;
    }
    // The mask drops the length bits: 0x1F, 0x0F or 0x07 for one, two or three further bytes. So
    // C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    std::uint32_t cp = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// The no-break space counts as blank here, so a line may break at it too.
bool IsBlank(std::uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0xA0; }
std::uint32_t Drawn(std::uint32_t cp) { return cp == '\t' ? ' ' : cp; }

// Both helpers rely on the enum's order, three columns to a row: MiddleRight is 5, so row 1 and
// column 2.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower

}  // namespace

float TextGenerator::BreakLines(const TextGenerationSettings& s, const Font& font, float pixelSize, float maxWidthPx) {
    lines_.clear();
    const float scale = font.ScaleForSize(pixelSize);
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    const std::string_view text = s.text;
    constexpr size_t kNone = static_cast<size_t>(-1);

    size_t begin = 0;
    float pen = 0.0f, inked = 0.0f;  // pen position, and pen after the last non-blank
    size_t blankAt = kNone;          // the latest blank of this line, where it may break
    size_t afterBlank = 0;
    float inkedAtBlank = 0.0f, penAfterBlank = 0.0f;
    float widest = 0.0f;
    // Reads begin by reference, so it must be called before begin moves to the next line.
    auto push = [&](size_t end, float width) {
        lines_.push_back({begin, end, width});
        widest = std::max(widest, width);
    };

    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const std::uint32_t cp = Decode(text, i);
        // Carriage returns take no width, so CR LF acts as one break.
        if (cp == '\r') continue;
        if (cp == '\n') {
            push(at, inked);
            begin = i;
            pen = inked = 0.0f;
            blankAt = kNone;
            continue;
        }
        const float advance = font.Advance(Drawn(cp)) * scale;
        if (IsBlank(cp)) {
            blankAt = at;
            inkedAtBlank = inked;
            pen += advance;
            penAfterBlank = pen;
            afterBlank = i;
            continue;
        }
        // A line must already hold a visible character before it may break, so a rect narrower
        // than one letter still takes one letter per line and the loop moves on.
        if (wrap && pen + advance > maxWidthPx + 0.01f && inked > 0.0f) {
            if (blankAt != kNone) {
                push(blankAt, inkedAtBlank);
                begin = afterBlank;
                // The part of the word already measured moves to the new line. With 10 pixel
                // characters and a width of 50, "abc def" breaks at the e: pen is 50 and
                // penAfterBlank 40, so the new line starts with pen at 10, the width of the d. If
                // the word's first letter is the one that does not fit, inked goes negative here,
                // but it is set again below.
                pen -= penAfterBlank;
                inked -= penAfterBlank;
            } else {
                push(at, inked);
                begin = at;
                pen = inked = 0.0f;
            }
            blankAt = kNone;
        }
        pen += advance;
        inked = pen;
    }
    // Runs even for empty text or after a final newline, so there is at least one line and size()
    // - 1 in Fits cannot wrap around.
    push(text.size(), inked);
    return widest;
}

bool TextGenerator::Fits(const TextGenerationSettings& s, const Font& font, int size) {
    // Rounded to whole pixels as in Populate, so a probe measures the size that would be drawn.
    const float px = std::max(1.0f, std::round(static_cast<float>(size) * s.pixelsPerUnit));
    const float maxWidth = s.rect.width * s.pixelsPerUnit;
    const float widest = BreakLines(s, font, px, maxWidth);
    const float scale = font.ScaleForSize(px);
    const float lineHeight = static_cast<float>(font.lineHeight()) * scale;
    const float height = lineHeight + static_cast<float>(lines_.size() - 1) * lineHeight * s.lineSpacing;
    return height <= s.rect.height * s.pixelsPerUnit + 0.5f && widest <= maxWidth + 0.5f;
}

bool TextGenerator::Populate(const TextGenerationSettings& s, FontLibrary& fonts, std::vector<UiGlyphQuad>& out) {
    out.clear();
    lines_.clear();
    atlasFull_ = false;
    fontSizeUsed_ = s.fontSize;
    const Font* font = fonts.face(s.fontStyle);
    if (!font) return false;
    const float ppu = s.pixelsPerUnit > 0.0f ? s.pixelsPerUnit : 1.0f;

    int size = s.fontSize;
    if (s.bestFit) {
        int lo = std::min(s.minSize, s.maxSize), hi = std::max(s.minSize, s.maxSize);
        size = lo;
        // Searches for the largest size that fits, taking it that smaller ones fit as well. From
        // 10 to 40 it tries 25 first and needs at most five probes; if none fits, size stays at
        // the lower bound.
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            if (Fits(s, *font, mid)) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    fontSizeUsed_ = size;
    const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * ppu)));
    const float scale = font->ScaleForSize(static_cast<float>(px));
    // Needed even after best fit, as the last probe may have been a size that was rejected.
    BreakLines(s, *font, static_cast<float>(px), s.rect.width * ppu);

    const float ascent = static_cast<float>(font->ascent()) * scale;
    const float lineHeight = static_cast<float>(font->lineHeight()) * scale;
    const float step = lineHeight * s.lineSpacing;
    size_t shown = lines_.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        const float room = s.rect.height * ppu + 0.5f;
        // Counts whole lines only: with a line height and step of 20 and room for 50.5, two lines
        // need 40 and a third would need 60, so two stay. Even the first line goes if it is too
        // tall.
        shown = 0;
        while (shown < lines_.size() && lineHeight + static_cast<float>(shown) * step <= room) ++shown;
    }
    lines_.resize(shown);
    const float blockHeight = shown > 0 ? lineHeight + static_cast<float>(shown - 1) * step : 0.0f;
    const int row = Row(s.alignment), column = Column(s.alignment);
    // The y axis points up, so the block hangs down from top.
    const float top = row == 0 ? s.rect.yMax() * ppu
                    : row == 1 ? s.rect.center().y * ppu + blockHeight * 0.5f
                               : s.rect.yMin() * ppu + blockHeight;
    const int faceId = static_cast<int>(s.fontStyle);

    for (size_t n = 0; n < shown; ++n) {
        const Line& line = lines_[n];
        // Each baseline is rounded from the exact position, so rounding errors do not add up from
        // line to line.
        const float baseline = std::round(top - ascent - static_cast<float>(n) * step);
        float pen = column == 0 ? s.rect.xMin() * ppu
                  : column == 1 ? s.rect.center().x * ppu - line.width * 0.5f
                                : s.rect.xMax() * ppu - line.width;
        for (size_t i = line.begin; i < line.end;) {
            const std::uint32_t cp = Decode(s.text, i);
            if (cp == '\r') continue;
            const GlyphEntry* glyph = fonts.atlas().Get(*font, faceId, Drawn(cp), px);
            if (!glyph) {
                // Quads already made stay in out, so the caller gets the text up to this glyph.
                atlasFull_ = true;
                return false;
            }
            if (glyph->width > 0) {
                // Only the drawn position is rounded; pen keeps its fraction, so spacing does not
                // drift along the line.
                const float x = std::round(pen) + static_cast<float>(glyph->xOffset);
                const float y = baseline + static_cast<float>(glyph->yOffset);
                out.push_back({Rect{x / ppu, y / ppu, static_cast<float>(glyph->width) / ppu,
                                    static_cast<float>(glyph->height) / ppu},
                               glyph->x, glyph->y, glyph->width, glyph->height});
            }
            pen += font->Advance(Drawn(cp)) * scale;
        }
    }
    return true;
}
