/*
 * Computes how many screen pixels one canvas unit takes, from a fixed factor or from the screen's
 * size relative to a reference resolution.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

const EnumNameTable& ReflectEnum(CanvasScaler::ScaleMode) {
    static const EnumNameTable names{{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}};
    return names;
}

const EnumNameTable& ReflectEnum(CanvasScaler::ScreenMatchMode) {
    static const EnumNameTable names{{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}};
    return names;
}

void CanvasScaler::Reflect(ClassBuilder& r) {
    r.Field("m_uiScaleMode", &CanvasScaler::m_uiScaleMode);
    r.Field("m_scaleFactor", &CanvasScaler::m_scaleFactor);
    r.Field("m_referenceResolution", &CanvasScaler::m_referenceResolution);
    r.Field("m_screenMatchMode", &CanvasScaler::m_screenMatchMode);
    r.Field("m_matchWidthOrHeight", &CanvasScaler::m_matchWidthOrHeight);
}

// The fixed factor also serves when either side of the reference is zero or negative, which avoids
// dividing by it.
float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight) const {
    float scale = m_scaleFactor;
    if (m_uiScaleMode == ScaleMode::ScaleWithScreenSize && m_referenceResolution.x > 0.0f && m_referenceResolution.y > 0.0f) {
        const float byWidth = screenWidth / m_referenceResolution.x;
        const float byHeight = screenHeight / m_referenceResolution.y;
        switch (m_screenMatchMode) {
            case ScreenMatchMode::MatchWidthOrHeight: {
                // Blended in log space, so a match of 0.5 treats twice as wide and half as high alike.
                const float match = std::clamp(m_matchWidthOrHeight, 0.0f, 1.0f);
                // For a 2160 x 960 screen and the 1080 x 1920 reference the ratios are 2 and 0.5.
                // A match of 0.5 averages their logarithms, 1 and -1, to 0, so the scale is 1.
                scale = std::exp2(std::log2(byWidth) * (1.0f - match) + std::log2(byHeight) * match);
                break;
            }
            // The smaller ratio keeps the whole reference area on screen, 0.5 in that example;
            // Shrink takes 2 and lets part of it fall outside.
            case ScreenMatchMode::Expand: scale = std::min(byWidth, byHeight); break;
            case ScreenMatchMode::Shrink: scale = std::max(byWidth, byHeight); break;
        }
    }
    // A zero or broken scale would divide the canvas into infinities.
    return std::isfinite(scale) && scale > 1e-4f ? scale : 1.0f;
}
