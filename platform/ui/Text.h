#pragma once
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextGenerator.h"

// A UTF-8 label in DejaVu Sans (or its bold face), laid out in its rect. fontSize is in
// canvas units; glyphs are rasterised at the size they have on screen, so text stays sharp
// under any canvas scale. The layout is kept until the text, a setting, the rect or the
// canvas scale changes.
class Text : public Graphic {
public:
    Text();
    static void Reflect(ClassBuilder& r);

    const std::string& text() const { return m_text; }
    void SetText(const std::string& value) { m_text = value; }
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int value) { m_fontSize = value; }
    FontStyle fontStyle() const { return m_fontStyle; }
    void SetFontStyle(FontStyle value) { m_fontStyle = value; }
    TextAnchor alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor value) { m_alignment = value; }
    float lineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float value) { m_lineSpacing = value; }
    bool resizeTextForBestFit() const { return m_bestFit; }
    void SetResizeTextForBestFit(bool value) { m_bestFit = value; }
    int resizeTextMinSize() const { return m_minSize; }
    void SetResizeTextMinSize(int value) { m_minSize = value; }
    int resizeTextMaxSize() const { return m_maxSize; }
    void SetResizeTextMaxSize(int value) { m_maxSize = value; }
    HorizontalWrapMode horizontalOverflow() const { return m_horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode value) { m_horizontalOverflow = value; }
    VerticalWrapMode verticalOverflow() const { return m_verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode value) { m_verticalOverflow = value; }

    // From the last layout: the size best fit chose (else fontSize), and the lines shown.
    int fontSizeUsed() const { return generator_.fontSizeUsed(); }
    int lineCount() const { return generator_.lineCount(); }
    // The glyph quads of the last layout, in this element's space.
    const std::vector<UiGlyphQuad>& glyphs() const { return glyphs_; }

    void Populate(CanvasBuilder& out, const Rect& rect) override;

private:
    TextGenerationSettings Settings(const Rect& rect, float pixelsPerUnit) const;

    std::string m_text;
    int m_fontSize = 14;
    FontStyle m_fontStyle = FontStyle::Normal;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    float m_lineSpacing = 1.0f;
    bool m_bestFit = false;
    int m_minSize = 10;
    int m_maxSize = 40;
    HorizontalWrapMode m_horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_verticalOverflow = VerticalWrapMode::Truncate;

    TextGenerator generator_;
    std::vector<UiGlyphQuad> glyphs_;
    TextGenerationSettings laidOut_;  // its text view is not used: laidOutText_ holds the text
    std::string laidOutText_;
    std::uint32_t laidOutGeneration_ = 0;
    bool laidOutValid_ = false;
};
