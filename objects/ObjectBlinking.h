#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"

// Objects switched on and off together at random intervals (a neon sign, a hazard light).
// With m_blinlinkChance 1 every sign blinks; below that some stay dark.
class ObjectBlinking : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Start() override;
    void EnableObj();   // show them, DisableObj after a while
    void DisableObj();  // hide them, EnableObj after a while

    std::vector<Ref<GameObject>> m_objects;  // editor
    float m_blinlinkChance = 1.0f;
    float m_enableTimeMin = 0.5f;
    float m_enableTimeMax = 0.5f;
    float m_disableTimeMin = 0.5f;
    float m_disableTimeMax = 0.5f;
};
