/*
 * Turns a label's fields into glyph quads and hands them to the canvas. Populate gathers the
 * fields into settings, lays the text out again only if something it depends on has changed, and
 * then emits one quad per kept glyph, so an unchanged label costs only the drawing. The setters
 * just store values; the comparison in Populate is what notices them.
 */
#include "platform/ui/Text.h"

#include "platform/ui/CanvasBuilder.h"

// The reference engine's label grey, so a label without a colour still shows on white panels.
Text::Text() { SetColor(Color{0.196f, 0.196f, 0.196f, 1.0f}); }

void Text::Reflect(ClassBuilder& r) {
    Graphic::Reflect(r);
    r.Field("m_text", &Text::m_text);
    r.Field("m_fontSize", &Text::m_fontSize);
    r.Field("m_fontStyle", &Text::m_fontStyle);
    r.Field("m_alignment", &Text::m_alignment);
    r.Field("m_lineSpacing", &Text::m_lineSpacing);
    r.Field("m_bestFit", &Text::m_bestFit);
    r.Field("m_minSize", &Text::m_minSize);
    r.Field("m_maxSize", &Text::m_maxSize);
    r.Field("m_horizontalOverflow", &Text::m_horizontalOverflow);
    r.Field("m_verticalOverflow", &Text::m_verticalOverflow);
}

TextGenerationSettings Text::Settings(const Rect& rect, float pixelsPerUnit) const {
    TextGenerationSettings s;
    s.fontSize = m_fontSize;
    s.fontStyle = m_fontStyle;
    s.alignment = m_alignment;
    s.lineSpacing = m_lineSpacing;
    s.bestFit = m_bestFit;
    s.minSize = m_minSize;
    s.maxSize = m_maxSize;
    s.horizontalOverflow = m_horizontalOverflow;
    s.verticalOverflow = m_verticalOverflow;
    s.rect = rect;
    s.pixelsPerUnit = pixelsPerUnit;
    return s;
}

void Text::Populate(CanvasBuilder& out, const Rect& rect) {
    FontLibrary& fonts = out.fonts();
    TextGenerationSettings s = Settings(rect, out.pixelsPerUnit());
    // The glyph quads hold atlas positions, so a new atlas generation also forces a layout.
    if (!laidOutValid_ || !(s == laidOut_) || m_text != laidOutText_ || laidOutGeneration_ != fonts.atlas().generation()) {
        laidOutText_ = m_text;
        // Stored before s.text is set: Settings leaves the view empty, so both sides of the
        // comparison above have an empty one and the text is compared separately.
        laidOut_ = s;
        s.text = laidOutText_;
        // A failed layout stays invalid and is tried again on the next call.
        laidOutValid_ = generator_.Populate(s, fonts, glyphs_);
        laidOutGeneration_ = fonts.atlas().generation();
        if (generator_.atlasFull()) out.ReportAtlasFull();
    }
    if (m_text.empty()) return;
    const Color color = out.VertexColor(*this);
    const float invW = 1.0f / static_cast<float>(fonts.atlas().width());
    const float invH = 1.0f / static_cast<float>(fonts.atlas().height());
    out.SetPixelSnap(true);
    for (const UiGlyphQuad& g : glyphs_) {
        const Rect uv{static_cast<float>(g.atlasX) * invW, static_cast<float>(g.atlasY) * invH,
                      static_cast<float>(g.atlasWidth) * invW, static_cast<float>(g.atlasHeight) * invH};
        out.Quad(g.rect, uv, color, kUiTextureFont);
    }
    out.SetPixelSnap(false);
}
