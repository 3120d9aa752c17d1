#pragma once
#include <string>
#include <vector>

#include "combat/Fighter.h"
#include "combat/IPunchListener.h"
#include "platform/core/ClassInfo.h"

class ContentCheck;
class HealthBarImg;

// The big enemy of a boss level: walks to the nearest crowd member and punches. Its blows
// land through its punch animation (PunchEvent on the model calls Punch()); with the
// default damage every blow finishes the member it hits.
class Boss : public Fighter, public IPunchListener {
public:
    static void Reflect(ClassBuilder& r);
    static void CheckContent(const Boss& boss, ContentCheck& check);

    void Awake() override;

    bool Alive() const override { return m_alive; }
    void Reset() override {}  // the arena's fighters are never dissolved
    void Init() override;
    void Action() override;
    void Die() override;
    void Move() override;
    void Rotation(const Vector3& target) override;
    void StartFight() override;
    void Win() override;
    void Punch() override;

    void UpdateHealthBar(float hpFactor);
    void SetKinematicObj();
    void DieFx();

    // The current step; close to its contender the boss runs the chase and then the fight.
    void (Boss::*m_actionState)() = nullptr;
    bool m_closeRange = false;
    bool m_winAnim = false;
    float m_damage = 1200.0f;  // editor: one blow
    Ref<HealthBarImg> m_healthBar;
    float m_healthBarYOffset = 0.0f;  // editor; 0 is taken as 6.5
    Ref<Unit> m_unit;
    bool m_isKinematic = false;
};
