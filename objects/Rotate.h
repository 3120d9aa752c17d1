#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"

class MoveTrigger;
class Rigidbody;

// A spinning hazard or prop (a turnstile arm, a fan): turns its object every physics step
// until one of its detectors is hit, then stops for good, drops its body and swaps its look.
class Rotate : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Start() override;
    void FixedUpdate() override;
    // Stops the spin: the body no longer kills, the broken look replaces the working one.
    void EnableRagdoll();

    Ref<Rigidbody> m_movedRigidbogy;              // editor
    float RotateX = 0.0f, RotateY = 0.0f, RotateZ = 0.0f;  // editor: degrees per physics step
    std::vector<Ref<MoveTrigger>> m_moveTriggers;  // editor
    std::vector<Ref<GameObject>> m_objToDisable;   // editor: shown while it spins
    std::vector<Ref<GameObject>> m_objToEnable;    // editor: shown once it stopped
    std::vector<Ref<GameObject>> m_skidmarks;      // editor: left where the spin put them
    std::vector<Ref<GameObject>> m_nightObjects;   // editor: lit on night levels
    bool m_isWorking = true;
};
