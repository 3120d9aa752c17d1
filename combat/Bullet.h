#pragma once
#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"

// A fired bullet: it passes through its own side, hurts the first person of the other side
// it meets and is gone when it meets anything else solid. It flies 1.4 units a physics step,
// more than a person is wide, so besides its trigger it sweeps the stretch it is about to fly.
class Bullet : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void FixedUpdate() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerStay(Collider* other) override;

    void SetDamage(float damage, std::function<void()> Stopfight, bool isFollowerShooting, GameObject* shooter);
    // What the bullet does to what it meets.
    void Hit(Collider* other);

    float m_damage = 0.0f;
    std::function<void()> m_Stopfight;  // the shooter's, called when this bullet finishes its man
    bool m_isFollowerShooting = false;
    bool m_isUsed = false;
    Ref<GameObject> m_shooter;

private:
    bool Gone() const { return m_isUsed || gameObject()->IsDestroyRequested(); }
};
