#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Vector2.h"

// How a screen-space canvas sizes its units. The game's layouts are made for a portrait
// 1080 x 1920 reference screen and match its width by default (the reference engine's
// default): every phone shows the same width of layout and a taller phone shows more of it
// above and below; matchWidthOrHeight 1 keeps the height instead, 0.5 the mean of both.
class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    static void Reflect(ClassBuilder& r);

    ScaleMode uiScaleMode() const { return m_uiScaleMode; }
    void SetUiScaleMode(ScaleMode value) { m_uiScaleMode = value; }
    // ConstantPixelSize: screen pixels per canvas unit.
    float scaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float value) { m_scaleFactor = value; }
    Vector2 referenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(const Vector2& value) { m_referenceResolution = value; }
    ScreenMatchMode screenMatchMode() const { return m_screenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode value) { m_screenMatchMode = value; }
    // 0 matches the width, 1 the height, between them a blend on a logarithmic scale.
    float matchWidthOrHeight() const { return m_matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float value) { m_matchWidthOrHeight = value; }

    // Screen pixels per canvas unit on a screen of this size.
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;

private:
    ScaleMode m_uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float m_scaleFactor = 1.0f;
    Vector2 m_referenceResolution{1080.0f, 1920.0f};
    ScreenMatchMode m_screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_matchWidthOrHeight = 0.0f;
};

const EnumNameTable& ReflectEnum(CanvasScaler::ScaleMode);
const EnumNameTable& ReflectEnum(CanvasScaler::ScreenMatchMode);
