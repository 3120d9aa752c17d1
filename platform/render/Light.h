#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Color.h"

enum class LightType { Directional };
inline const EnumNameTable& ReflectEnum(LightType) {
    static const EnumNameTable names{{"Directional", 0}};
    return names;
}

// Sunlight: shines along its object's forward with a colour and intensity. The first enabled
// light lights the scene; without one a default sun comes from above and behind the camera.
class Light final : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);
    void OnEnable() override;
    void OnDisable() override;
    ~Light() override;

    LightType type() const { return m_type; }
    Color color() const { return m_color; }
    void SetColor(const Color& value) { m_color = value; }
    float intensity() const { return m_intensity; }
    void SetIntensity(float value) { m_intensity = value; }

    int registryIndex = -1;

private:
    LightType m_type = LightType::Directional;
    Color m_color{1.0f, 0.96f, 0.9f, 1.0f};
    float m_intensity = 1.0f;
};
