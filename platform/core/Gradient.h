#pragma once
#include <vector>

#include "platform/core/ClassInfo.h"
#include "platform/core/Color.h"

enum class GradientMode { Blend = 0, Fixed = 1 };
const EnumNameTable& ReflectEnum(GradientMode);

// A colour that changes along t in [0, 1]: colour keys and alpha keys placed at times, blended
// between neighbours (or held until the next key with Fixed). Particles read one over their
// life; splats pick a random point of one. In content:
//   {"mode": "Blend", "colorKeys": [{"color": "#FF0000", "time": 0}, ...],
//    "alphaKeys": [{"alpha": 1, "time": 0}, ...]}
// Keys may come in any order. Without colour keys the colour is white; without alpha keys
// the alpha is 1.
class Gradient {
public:
    struct ColorKey {
        Color color = Color::white;  // its alpha is not used: alpha comes from the alpha keys
        float time = 0.0f;
        static void Reflect(ClassBuilder& r);
    };
    struct AlphaKey {
        float alpha = 1.0f;
        float time = 0.0f;
        static void Reflect(ClassBuilder& r);
    };

    GradientMode mode = GradientMode::Blend;
    std::vector<ColorKey> colorKeys;
    std::vector<AlphaKey> alphaKeys;

    Gradient() = default;
    Gradient(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas, GradientMode gradientMode = GradientMode::Blend);

    // t is clamped to [0, 1]; before the first key and after the last the end keys hold.
    Color Evaluate(float t) const;
    static void Reflect(ClassBuilder& r);
};
