#pragma once
#include <memory>
#include <string>

#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"

class Material;
struct SpriteInfo;

// A coloured rect, optionally showing one of the UI's procedural sprites ("panel", "circle",
// "coin", "star", "check", "lock"; empty = plain colour). Sliced keeps a sprite's corners
// unstretched (the rounded panel); Filled shows only fillAmount of it, like a health or
// progress bar or a radial timer. A material multiplies the colour by its own; one with the
// background shader paints the rect as a vertical blend from "_Color1" (bottom) to "_Color0"
// (top), a two-colour backdrop.
class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
    // fillOrigin values per method (the reference engine's numbering).
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    static void Reflect(ClassBuilder& r);
    Image();
    ~Image() override;

    // The material the image draws with: its own copy once material() made one, else the
    // shared one (none: plain colour).
    Material* sharedMaterial() const;
    void SetSharedMaterial(Material* value);  // drops the image's own copy
    // The image's own copy, made from the shared material on first use, so that changing it
    // leaves the shared asset and every other image as they were. Null without a material.
    Material* material();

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

    Ref<Material> m_material;
    std::unique_ptr<Material> instance_;
    Ref<Material> instanceSource_;  // the shared material the copy was made from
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
