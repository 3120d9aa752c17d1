#pragma once
#include <string>

#include "platform/ui/Graphic.h"

struct SpriteInfo;

// A coloured rect, optionally showing one of the UI's procedural sprites ("panel", "circle",
// "coin", "star", "check", "lock"; empty = plain colour). Sliced keeps a sprite's corners
// unstretched (the rounded panel); Filled shows only fillAmount of it, like a health or
// progress bar or a radial timer.
class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
    // fillOrigin values per method (the reference engine's numbering).
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    static void Reflect(ClassBuilder& r);

    const std::string& sprite() const { return m_sprite; }
    void SetSprite(const std::string& name) { m_sprite = name; }
    Type type() const { return m_type; }
    void SetType(Type value) { m_type = value; }
    FillMethod fillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod value) { m_fillMethod = value; }
    int fillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int value) { m_fillOrigin = value; }
    float fillAmount() const { return m_fillAmount; }
    void SetFillAmount(float value);  // clamped to 0..1
    bool fillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool value) { m_fillClockwise = value; }
    // Sliced: a larger value draws the sprite's corners smaller.
    float pixelsPerUnitMultiplier() const { return m_pixelsPerUnitMultiplier; }
    void SetPixelsPerUnitMultiplier(float value) { m_pixelsPerUnitMultiplier = value; }

    void Populate(CanvasBuilder& out, const Rect& rect) override;

private:
    void PopulateSliced(CanvasBuilder& out, const Rect& rect, const SpriteInfo& sprite, const Color& color);
    void PopulateFilled(CanvasBuilder& out, const Rect& rect, const SpriteInfo& sprite, const Color& color);
    void PopulateRadial(CanvasBuilder& out, const Rect& rect, const SpriteInfo& sprite, const Color& color);

    std::string m_sprite;
    Type m_type = Type::Simple;
    FillMethod m_fillMethod = FillMethod::Radial360;
    int m_fillOrigin = 0;
    float m_fillAmount = 1.0f;
    bool m_fillClockwise = true;
    float m_pixelsPerUnitMultiplier = 1.0f;
};

const EnumNameTable& ReflectEnum(Image::Type);
const EnumNameTable& ReflectEnum(Image::FillMethod);
