#include "platform/core/Gradient.h"

#include <utility>

namespace {

// The keys at or before t and at or after t (the nearest ones), and the blend between them.
// A scan instead of a sort: content may list keys in any order, and there are only a few.
template <class Key, class Value, class Lerp>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Value fallback, Value Key::*member, Lerp lerp) {
    if (keys.empty()) return fallback;
    const Key* before = nullptr;
    const Key* after = nullptr;
    const Key* first = &keys.front();
    const Key* last = &keys.front();
    for (const Key& k : keys) {
        if (k.time <= t && (!before || k.time >= before->time)) before = &k;
        if (k.time >= t && (!after || k.time < after->time)) after = &k;
        if (k.time < first->time) first = &k;
        if (k.time > last->time) last = &k;
    }
    if (!before) return first->*member;
    if (!after) return last->*member;
    if (mode == GradientMode::Fixed) return after->*member;
    const float span = after->time - before->time;
    if (span <= 0.0f) return before->*member;
    return lerp(before->*member, after->*member, (t - before->time) / span);
}

}  // namespace

const EnumNameTable& ReflectEnum(GradientMode) {
    static const EnumNameTable names{{"Blend", 0}, {"Fixed", 1}};
    return names;
}

void Gradient::ColorKey::Reflect(ClassBuilder& r) { r.Field("color", &ColorKey::color).Field("time", &ColorKey::time); }

void Gradient::AlphaKey::Reflect(ClassBuilder& r) { r.Field("alpha", &AlphaKey::alpha).Field("time", &AlphaKey::time); }

void Gradient::Reflect(ClassBuilder& r) {
    r.Field("mode", &Gradient::mode).Field("colorKeys", &Gradient::colorKeys).Field("alphaKeys", &Gradient::alphaKeys);
}

Gradient::Gradient(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas, GradientMode gradientMode)
    : mode(gradientMode), colorKeys(std::move(colors)), alphaKeys(std::move(alphas)) {}

Color Gradient::Evaluate(float t) const {
    // NaN and out-of-range times land on the ends.
    t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
    Color c = Sample(colorKeys, t, mode, Color::white, &ColorKey::color,
                     [](const Color& a, const Color& b, float k) { return Color::LerpUnclamped(a, b, k); });
    c.a = Sample(alphaKeys, t, mode, 1.0f, &AlphaKey::alpha, [](float a, float b, float k) { return a + (b - a) * k; });
    return c;
}
