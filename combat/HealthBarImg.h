#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"

// The floating health bar. For now it records what it follows and the last health fraction
// and can be switched off; it neither follows, turns nor hides by distance.
class HealthBarImg : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Init(GameObject* target, float healthFactor, float yOffset, bool isEnemy, bool isObject);
    // Fraction of health left, clamped to [0, 1].
    void UpdateSlider(float factor);
    void DisableObject();

    Ref<GameObject> m_slider;
    Ref<GameObject> m_target;
    float m_Yoffset = 0.0f;
    bool m_isObject = false;
    bool m_isEnemy = false;
    float m_factor = 1.0f;  // last fraction shown
};
