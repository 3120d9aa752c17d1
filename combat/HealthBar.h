#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"

class Slider;

// A health bar made of a UI slider on a world-space canvas, for content that wants one: it
// follows its target, turns with the camera and shows only near the crowd, as HealthBarImg.
class HealthBar : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Update() override;

    void Init(GameObject* target, float health, float curHealth, float yOffset);
    void UpdateSlider(float health, float curHealth);

    Ref<Slider> m_slider;  // editor
    Ref<GameObject> m_target;
    float m_Yoffset = 0.0f;

private:
    void Turn();
};
