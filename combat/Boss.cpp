/*
 * Drives the big enemy of a boss level through the step held in m_actionState. Awake gives it a
 * Unit whose callback leads to Die, and Init must run before it counts as alive. Each Action finds
 * a contender if there is none, runs the current step and, once m_closeRange has been set, adds
 * the fight. Move chases, Punch empties m_contender when a blow finishes it, and finding nobody
 * left leads to Win.
 */
#include "combat/Boss.h"

#include "combat/FlatMath.h"
#include "combat/GangBase.h"
#include "combat/HealthBarImg.h"
#include "combat/Unit.h"
#include "crowd/Follower.h"
#include "game/AssetCointainer.h"
#include "level/LevelController.h"
#include "platform/anim/Animator.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"

namespace {
constexpr float kDefaultBarHeight = 6.5f;
constexpr float kReach = 3.0f;
}  // namespace

void Boss::Reflect(ClassBuilder& r) {
    Fighter::Reflect(r);
    r.Field("m_damage", &Boss::m_damage);
    r.Field("m_healthBarYOffset", &Boss::m_healthBarYOffset);
    r.Method("SetKinematicObj", &Boss::SetKinematicObj);
    r.Method("DieFx", &Boss::DieFx);
    r.Check(&Boss::CheckContent);
}

void Boss::CheckContent(const Boss& boss, ContentCheck& check) {
    if (!boss.m_animator) check.Fail("m_animator", "the boss's blows land through its punch animation; set its animator");
    if (!boss.m_rb) check.Fail("m_rb", "the boss needs its physics body to walk to the crowd");
}

void Boss::Awake() {
    m_unit = Ref<Unit>(gameObject()->AddComponent<Unit>());
    // The callback holds a Ref rather than a bare pointer, so a call after the boss is gone does
    // nothing.
    m_unit->Init(
        [self = Ref<Boss>(this)] {
            if (self) self->Die();
        },
        Unit::Type::boss);
}

void Boss::Init() {
    if (m_rb) {
        // Move adds speed on every step; drag keeps it from growing without end.
        m_rb->SetDrag(5.0f);
        m_rb->SetMass(100.0f);
    }
    m_actionState = static_cast<void (Boss::*)()>(&Boss::Move);
    m_closeRange = false;
    m_alive = true;
    if (m_healthBarYOffset == 0.0f) m_healthBarYOffset = kDefaultBarHeight;
    // A second Init keeps the bar it has; scaling it again would multiply its size once more.
    if (!m_healthBar) {
        HealthBarImg* bar = HealthBarImg::Create(gameObject(), m_healthBarYOffset, true, false, transform());
        m_healthBar = Ref<HealthBarImg>(bar);
        if (bar) {
            // A big man's bar: three times as wide, one and a half times as tall.
            const Vector3 s = bar->transform()->localScale();
            bar->transform()->SetLocalScale(Vector3(3.0f * s.x, 1.5f * s.y, 1.0f));
        }
    }
}

void Boss::Action() {
    if (m_winAnim) return;
    // Empty at the start and after a finished member. Die empties it too, so the caller must skip
    // a dead boss, or a step would be set again here.
    if (!m_contender) {
        LevelController* level = LevelController::Current();
        GangBase* arena = level ? level->m_GangBase.get() : nullptr;
        Follower* nearest = arena ? arena->GetNearestFollower(gameObject()) : nullptr;
        m_contender = Ref<Unit>(nearest ? nearest->GetUnit() : nullptr);
        m_actionState = m_contender ? static_cast<void (Boss::*)()>(&Boss::Move) : &Boss::Win;
        m_closeRange = false;
    }
    // Read before the step runs: the Action in which Move first comes within reach does not fight
    // yet, the next one does.
    const bool closeRange = m_closeRange;
    if (m_actionState) (this->*m_actionState)();
    if (closeRange && m_actionState) StartFight();
}

void Boss::Move() {
    if (!m_contender) return;
    // A kinematic body ignores forces, so it is released before the push.
    if (m_rb) m_rb->SetIsKinematic(false);
    m_isKinematic = false;
    const Vector3 target = m_contender->transform()->position();
    if (m_rb) m_rb->AddForce(FlatMath::Direction(transform()->position(), target) * 2.0f, ForceMode::VelocityChange);
    SetAnimBool("Move", true);
    Rotation(target);
    if (Vector3::Distance(transform()->position(), target) < kReach) {
        m_closeRange = true;  // from now on each step is the chase and then the fight
    } else {
        SetAnimBool("Move", true);
        SetAnimBool("Fight", false);
    }
}

void Boss::StartFight() {
    SetAnimBool("Fight", true);
    if (!m_isKinematic) {
        // Pinned in place a moment later while it punches; the next chase lets it go again.
        Invoke("SetKinematicObj", Random::Range(0.3f, 0.6f));
        m_isKinematic = true;
    }
}

// Turns by a share of the angle still left: with a step of 0.02 s, 0.02 * 3 is 6 % per call.
void Boss::Rotation(const Vector3& target) {
    transform()->SetRotation(
        Quaternion::Lerp(transform()->rotation(), FlatMath::Look(transform()->position(), target), Time::deltaTime() * 3.0f));
}

// Without a contender the blow hits nothing; after a finishing blow the next Action looks for
// somebody new.
void Boss::Punch() {
    if (m_contender && m_contender->GetDamage(m_damage)) m_contender = nullptr;
}

void Boss::UpdateHealthBar(float hpFactor) {
    if (m_healthBar) m_healthBar->UpdateSlider(hpFactor);
}

void Boss::SetKinematicObj() {
    if (m_rb) m_rb->SetIsKinematic(true);
}

void Boss::Die() {
    // A second call does nothing, so the win is reported once. Before Init m_alive is still false,
    // and the call is ignored as well.
    if (!m_alive) return;
    SetAnimTrigger("Die");
    m_alive = false;
    m_contender = nullptr;
    m_actionState = nullptr;
    m_closeRange = false;
    if (LevelController* level = LevelController::Current()) level->WinFight();
    Invoke("DieFx", 1.0f);
}

void Boss::DieFx() {
    gameObject()->SetActive(false);
    const AssetCointainer* assets = AssetCointainer::Instance();
    if (GameObject* fx = assets ? assets->KillFxRed() : nullptr)
        Object::Instantiate(fx, transform()->position(), Quaternion::identity, nullptr);
}

void Boss::Win() {
    if (m_winAnim) return;
    SetAnimTrigger("Win");
    m_winAnim = true;
    m_actionState = nullptr;
}
