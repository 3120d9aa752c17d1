#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

class Animator;
class EffectProc;
class Rigidbody;

// A vehicle that could ride the way. Nothing places or steers one; it only records how far
// it moved each physics step, for props that react to the "Player" tag.
class Hero : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Awake() override;
    void FixedUpdate() override;

    Ref<GameObject> m_vehicle;  // editor: the model with the animation controller
    float m_speed = 0.0f;       // editor
    float m_startSpeed = 0.0f;
    bool m_isOnRail = false;
    bool m_isActive = false;
    bool m_isCrashed = false;
    bool m_isReady = false;
    Vector3 m_lastPos;
    Vector3 m_moveVector;  // movement during the last physics step
    Ref<Rigidbody> m_rb;
    Ref<Animator> m_animator;
    Ref<EffectProc> proc;
};
