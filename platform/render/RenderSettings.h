#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Color.h"

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
inline const EnumNameTable& ReflectEnum(FogMode) {
    static const EnumNameTable names{{"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3}};
    return names;
}

// The scene's ambient light and fog. Code reads and changes them through the static calls
// (the level's colour set does, at level start); a RenderSettings component in a scene
// applies its fields when it is enabled, which is how content sets the starting look. The
// values belong to the running engine's RenderSystem (a new engine starts from the defaults).
class RenderSettings final : public Behaviour {
public:
    struct Values {
        Color ambientLight{0.45f, 0.47f, 0.52f, 1.0f};
        bool fog = false;
        Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
        FogMode fogMode = FogMode::Linear;
        float fogDensity = 0.01f;
        float fogStartDistance = 0.0f;
        float fogEndDistance = 300.0f;
    };

    static void Reflect(ClassBuilder& r);
    void OnEnable() override;  // applies this component's values

    static Color ambientLight() { return Current().ambientLight; }
    static void SetAmbientLight(const Color& value) { Current().ambientLight = value; }
    static bool fog() { return Current().fog; }
    static void SetFog(bool value) { Current().fog = value; }
    static Color fogColor() { return Current().fogColor; }
    static void SetFogColor(const Color& value) { Current().fogColor = value; }
    static FogMode fogMode() { return Current().fogMode; }
    static void SetFogMode(FogMode value) { Current().fogMode = value; }
    static float fogDensity() { return Current().fogDensity; }
    static void SetFogDensity(float value) { Current().fogDensity = value; }
    static float fogStartDistance() { return Current().fogStartDistance; }
    static void SetFogStartDistance(float value) { Current().fogStartDistance = value; }
    static float fogEndDistance() { return Current().fogEndDistance; }
    static void SetFogEndDistance(float value) { Current().fogEndDistance = value; }

    // The running engine's values; without a RenderSystem, one set kept for the process.
    static Values& Current();

private:
    Color m_ambientLight = Values{}.ambientLight;
    bool m_fog = false;
    Color m_fogColor = Values{}.fogColor;
    FogMode m_fogMode = FogMode::Linear;
    float m_fogDensity = Values{}.fogDensity;
    float m_fogStartDistance = Values{}.fogStartDistance;
    float m_fogEndDistance = Values{}.fogEndDistance;
};
