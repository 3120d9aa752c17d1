#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"

class EffectProc;

// A prop (a cone, a bin) that tips over the first time a vehicle tagged "Player" runs into
// it, away from the way the vehicle moved: turned by timed effects (m_useFx) or knocked
// over by an angular velocity of its physics body.
class PropsEffects : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Awake() override;
    void OnTriggerEnter(Collider* other) override;

    float m_effectPower = 2.0f;   // editor: tilt, degrees (effects) or radians per second (body)
    float m_yRotatePower = 0.0f;  // editor: the twist about the vertical
    bool m_dontCollde = false;    // editor: tagged "NoCollide" once it tipped
    bool m_useFx = false;         // editor
    Ref<EffectProc> proc;
    bool isWorked = false;
};
