#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/ClassInfo.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Rect.h"

// Where a text block sits in its rect.
enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
const EnumNameTable& ReflectEnum(TextAnchor);
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
const EnumNameTable& ReflectEnum(HorizontalWrapMode);
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
const EnumNameTable& ReflectEnum(VerticalWrapMode);

// What a text is laid out from; sizes in canvas units.
struct TextGenerationSettings {
    std::string_view text;  // UTF-8
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    Rect rect;
    float pixelsPerUnit = 1.0f;  // screen pixels per canvas unit: glyphs are rasterised at that size

    bool operator==(const TextGenerationSettings&) const = default;
};

// One visible glyph: its quad in canvas units and its texels in the atlas.
struct UiGlyphQuad {
    Rect rect;
    int atlasX = 0, atlasY = 0, atlasWidth = 0, atlasHeight = 0;
};

// Lays out text: explicit line breaks, word wrap (a word wider than the rect breaks between
// letters), horizontal and vertical alignment, lines that do not fit dropped when
// truncating, and best fit (the largest size from minSize to maxSize whose text fits, else
// minSize). Blank glyphs make no quad. Buffers are kept between calls, so laying out again
// allocates nothing once the text has been seen.
class TextGenerator {
public:
    // False when the font is missing (FontLibrary has said why) or the atlas is full.
    bool Populate(const TextGenerationSettings& settings, FontLibrary& fonts, std::vector<UiGlyphQuad>& out);

    int fontSizeUsed() const { return fontSizeUsed_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    // The last Populate stopped because the glyph atlas had no room left.
    bool atlasFull() const { return atlasFull_; }

private:
    struct Line {
        size_t begin = 0, end = 0;  // byte range, without the break
        float width = 0.0f;         // pixels, trailing blanks left out
    };
    // Breaks the text into lines at `pixelSize`; the widest line's width in pixels.
    float BreakLines(const TextGenerationSettings& s, const Font& font, float pixelSize, float maxWidthPx);
    bool Fits(const TextGenerationSettings& s, const Font& font, int size);

    std::vector<Line> lines_;
    int fontSizeUsed_ = 0;
    bool atlasFull_ = false;
};
