/*
 * Turns a sprite, a colour and an optional material into textured quads for one rect. Populate
 * settles the colour first, then draws one quad, a bordered grid or a partial fill, depending on
 * the image's type. Each path cuts the rect and the sprite's uv area in step, so the picture stays
 * in place on the part that is drawn. The material may be shared or a private copy made on demand,
 * and drawing uses the copy while it is valid.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/render/Material.h"
#include "platform/ui/CanvasBuilder.h"
#include "platform/ui/SpriteAtlas.h"

const EnumNameTable& ReflectEnum(Image::Type) {
    static const EnumNameTable names{{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}};
    return names;
}

const EnumNameTable& ReflectEnum(Image::FillMethod) {
    static const EnumNameTable names{{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}};
    return names;
}

void Image::Reflect(ClassBuilder& r) {
    Graphic::Reflect(r);
    r.Field("m_material", &Image::m_material);
    r.Field("m_sprite", &Image::m_sprite);
    r.Field("m_type", &Image::m_type);
    r.Field("m_fillMethod", &Image::m_fillMethod);
    r.Field("m_fillOrigin", &Image::m_fillOrigin);
    r.Field("m_fillAmount", &Image::m_fillAmount);
    r.Field("m_fillClockwise", &Image::m_fillClockwise);
    r.Field("m_pixelsPerUnitMultiplier", &Image::m_pixelsPerUnitMultiplier);
}

Image::Image() = default;
Image::~Image() = default;

Material* Image::sharedMaterial() const {
    // The copy counts only while m_material is still the one it was made from; if the field has
    // changed by another way than SetSharedMaterial, the stale copy is passed over.
    if (instance_ && instanceSource_ == m_material) return instance_.get();
    return m_material.get();
}

// Drops the private copy even when the same material is set again, so changes made through
// material() are lost.
void Image::SetSharedMaterial(Material* value) {
    m_material = Ref<Material>(value);
    instance_.reset();
    instanceSource_ = nullptr;
}

// Copies the shared material on the first call, so edits through the result touch this image
// alone; sharedMaterial() returns the copy from then on. Null when no material is set.
Material* Image::material() {
    if (instance_ && instanceSource_ == m_material) return instance_.get();
    if (!m_material) return nullptr;
    instance_.reset(Material::CopyOf(*m_material));
    instanceSource_ = m_material;
    return instance_.get();
}

void Image::SetFillAmount(float value) { m_fillAmount = std::clamp(value, 0.0f, 1.0f); }

void Image::Populate(CanvasBuilder& out, const Rect& rect) {
    const SpriteInfo& sprite = out.Sprite(m_sprite);
    Color color = out.VertexColor(*this);
    if (const Material* mat = sharedMaterial()) {
        const Material::Look& look = mat->look();
        // Returns before m_type is looked at: a Background material gets one quad over the whole
        // rect, with two colours, even on a sliced or filled image.
        if (look.program == ShaderProgram::Background) {
            out.Quad(rect, sprite.uv, color * look.color2, color * look.color, sprite.texture);
            return;
        }
        color = color * look.color;
    }
    switch (m_type) {
        case Type::Simple: out.Quad(rect, sprite.uv, color, sprite.texture); return;
        case Type::Sliced: PopulateSliced(out, rect, sprite, color); return;
        case Type::Filled: PopulateFilled(out, rect, sprite, color); return;
    }
}

// Draws up to nine quads: corners keep their border size while edges and middle stretch. Borders
// are ordered left, bottom, right, top and divided by the multiplier, so 12 at multiplier 2 is
// drawn 6 wide; a multiplier of zero or less counts as 1.
void Image::PopulateSliced(CanvasBuilder& out, const Rect& rect, const SpriteInfo& sprite, const Color& color) {
    const float perUnit = m_pixelsPerUnitMultiplier > 0.0f ? m_pixelsPerUnitMultiplier : 1.0f;
    float left = sprite.border[0] / perUnit, bottom = sprite.border[1] / perUnit;
    float right = sprite.border[2] / perUnit, top = sprite.border[3] / perUnit;
    if (left + right + bottom + top <= 0.0f) {
        out.Quad(rect, sprite.uv, color, sprite.texture);
        return;
    }
    // A rect smaller than its corners shrinks them alike instead of folding them over.
    if (left + right > rect.width && left + right > 0.0f) {
        // Width 30 with borders of 20 and 20 gives s = 0.75, so 15 each; the middle column is then
        // empty and skipped below.
        const float s = rect.width / (left + right);
        left *= s;
        right *= s;
    }
    if (bottom + top > rect.height && bottom + top > 0.0f) {
        const float s = rect.height / (bottom + top);
        bottom *= s;
        top *= s;
    }
    const Rect& uv = sprite.uv;
    // uv per sprite pixel. The texture is cut at the unscaled borders, so a shrunken corner still
    // shows its whole artwork: uv width 0.25 over 50 pixels puts a border of 10 at 0.05.
    const float du = uv.width / sprite.size.x, dv = uv.height / sprite.size.y;
    const float xs[4] = {rect.xMin(), rect.xMin() + left, rect.xMax() - right, rect.xMax()};
    const float ys[4] = {rect.yMin(), rect.yMin() + bottom, rect.yMax() - top, rect.yMax()};
    const float us[4] = {uv.xMin(), uv.xMin() + sprite.border[0] * du, uv.xMax() - sprite.border[2] * du, uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + sprite.border[1] * dv, uv.yMax() - sprite.border[3] * dv, uv.yMax()};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                out.Quad(Rect::MinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]), Rect::MinMax(us[i], vs[j], us[i + 1], vs[j + 1]),
                         color, sprite.texture);
}

void Image::PopulateFilled(CanvasBuilder& out, const Rect& rect, const SpriteInfo& sprite, const Color& color) {
    // Clamped again because m_fillAmount is also a reflected field, which can be set without
    // SetFillAmount.
    const float f = std::clamp(m_fillAmount, 0.0f, 1.0f);
    if (f <= 0.0f) return;
    if (m_fillMethod == FillMethod::Radial360) {
        PopulateRadial(out, rect, sprite, color);
        return;
    }
    // Rect and uv lose the same fraction, so the fill uncovers the picture instead of squeezing
    // it. At width 200, amount 0.25 and origin Right, the quad is the last 50 units; any other
    // origin value fills from the left.
    Rect r = rect, uv = sprite.uv;
    if (m_fillMethod == FillMethod::Horizontal) {
        if (m_fillOrigin == static_cast<int>(OriginHorizontal::Right)) {
            r.x = rect.xMax() - rect.width * f;
            uv.x = sprite.uv.xMax() - sprite.uv.width * f;
        }
        r.width = rect.width * f;
        uv.width = sprite.uv.width * f;
    } else {
        if (m_fillOrigin == static_cast<int>(OriginVertical::Top)) {
            r.y = rect.yMax() - rect.height * f;
            uv.y = sprite.uv.yMax() - sprite.uv.height * f;
        }
        r.height = rect.height * f;
        uv.height = sprite.uv.height * f;
    }
    out.Quad(r, uv, color, sprite.texture);
}

namespace {
// Where a ray at `degrees` from the centre leaves the square [-1, 1]^2.
Vector2 SquareEdge(float degrees) {
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    Vector2 d{std::cos(a), std::sin(a)};
    // Dividing by the larger component puts it at 1 or -1: 45 degrees gives (1, 1), 30 degrees
    // about (1, 0.58). That component is never near zero, since sine and cosine do not vanish
    // together.
    return d / std::max(std::abs(d.x), std::abs(d.y));
}
}  // namespace

// The swept sector is cut by the four quadrants into at most one convex piece each (centre,
// the two edge points and the quadrant's corner when the sweep passes it), worked out on the
// unit square and stretched onto the rect, as the reference engine's radial fill looks.
void Image::PopulateRadial(CanvasBuilder& out, const Rect& rect, const SpriteInfo& sprite, const Color& color) {
    // Degrees counterclockwise from the right: bottom, right, top, left. An origin outside 0 to 3
    // is clamped.
    static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // Origin360 order
    const float start = kStart[std::clamp(m_fillOrigin, 0, 3)];
    const float sweep = std::clamp(m_fillAmount, 0.0f, 1.0f) * 360.0f;
    // Clockwise runs towards smaller angles, so the start becomes the upper end and from never
    // exceeds to. Origin 2, clockwise, amount 0.25 sweeps 0 to 90, the upper right quarter.
    const float from = m_fillClockwise ? start - sweep : start;
    const float to = from + sweep;

    const Vector2 centre = rect.center(), half = rect.size() * 0.5f;
    const Vector2 uvCentre = sprite.uv.center(), uvHalf = sprite.uv.size() * 0.5f;
    auto place = [&](Vector2 s, Vector2& pos, Vector2& uv) {
        pos = centre + s * half;
        uv = uvCentre + s * uvHalf;
    };
    for (int q = 0; q < 4; ++q) {
        const float q0 = static_cast<float>(q) * 90.0f;
        // The sweep can lie anywhere from -450 to 540 degrees, so each quadrant is tried at four
        // whole-turn shifts. A sweep of -90 to 0 meets quadrant 3 at turn -1, giving lo = 270 and
        // hi = 360.
        for (int turn = -2; turn <= 1; ++turn) {
            const float shift = static_cast<float>(turn) * 360.0f;
            const float lo = std::max(from, q0 + shift) - shift, hi = std::min(to, q0 + 90.0f + shift) - shift;
            // Skips turns that do not overlap, where hi is below lo, as well as slivers too thin
            // to matter.
            if (hi - lo <= 1e-3f) continue;
            Vector2 s[4] = {{0.0f, 0.0f}, SquareEdge(lo), SquareEdge(hi), SquareEdge(hi)};
            // A full quadrant 0 becomes (0, 0), (1, 0), (1, 1), (0, 1). When the sweep misses the
            // corner, points 2 and 3 stay equal and the quad is really a triangle.
            if (lo < q0 + 45.0f && hi > q0 + 45.0f) s[2] = SquareEdge(q0 + 45.0f);
            Vector2 pos[4], uv[4];
            for (int i = 0; i < 4; ++i) place(s[i], pos[i], uv[i]);
            out.Quad(pos, uv, color, sprite.texture);
        }
    }
}
