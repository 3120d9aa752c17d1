#include "combat/HealthBarImg.h"

#include "platform/core/Mathf.h"

void HealthBarImg::Reflect(ClassBuilder& r) {
    r.Field("m_slider", &HealthBarImg::m_slider);
    r.Method("DisableObject", &HealthBarImg::DisableObject);
}

void HealthBarImg::Init(GameObject* target, float healthFactor, float yOffset, bool isEnemy, bool isObject) {
    m_target = Ref<GameObject>(target);
    m_Yoffset = yOffset;
    m_isEnemy = isEnemy;
    m_isObject = isObject;
    UpdateSlider(healthFactor);
}

void HealthBarImg::UpdateSlider(float factor) {
    m_factor = Mathf::Clamp01(factor);
    if (m_slider) {
        Vector3 s = m_slider->transform()->localScale();
        s.x = m_factor;
        m_slider->transform()->SetLocalScale(s);
    }
}

void HealthBarImg::DisableObject() { gameObject()->SetActive(false); }
