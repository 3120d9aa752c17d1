#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

class Animator;
class Rigidbody;
class Unit;

// The fighting role of a character that a squad, the boss arena or a destructible object
// drives every physics step through Action(): Puncher on people and squad members, Boss.
// Those drivers keep lists of fighters and call only these operations.
class Fighter : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    virtual bool Alive() const = 0;
    virtual void Reset() = 0;
    virtual void Init() = 0;
    virtual void Action() = 0;
    virtual void Die() = 0;
    virtual void Move() = 0;
    virtual void Rotation(const Vector3& target) = 0;
    virtual void StartFight() = 0;
    virtual void Win() = 0;

    Ref<Rigidbody> m_rb;
    Ref<Animator> m_animator;
    Ref<Unit> m_contender;
    bool m_alive = false;

protected:
    // The animator of the first child, where character models keep it.
    Animator* FirstChildAnimator() const;
    void SetAnimBool(const char* name, bool value);
    void SetAnimTrigger(const char* name);
};
