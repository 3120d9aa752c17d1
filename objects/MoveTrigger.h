#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"

// The contact detector of a moving car or spinning hazard: its object is tagged "Kill", so a
// crowd member touching it dies, and a counting touch marks the detector hit, which crashes
// the car (MoveBetweenPoints) or stops the spinner (Rotate) at their next physics step.
class MoveTrigger : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Awake() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider* other) override;

    // Once per detector: a medium vibration and the brake sound.
    void CollideFX();

    bool m_isEnableRagdoll = false;  // hit
    bool m_checkOnlyPlayer = true;   // editor: only crowd members ("Follower") count
    bool m_used = false;             // the hit sound has played
    int m_enemyAmount = 1;           // editor: gunmen released when the car crashes

private:
    void Touched(GameObject* other);
};
