/*
 * Keeps a fighter's hit points and damages and runs its side of a duel. Init fills the numbers for
 * one type; a caller then sets m_isFighting and starts Fight, which on a timer strikes the
 * opponent through GetDamage or fires a bullet. GetDamage either lowers the points and reports
 * them to the owner's bar, or hands the death to the owner. Once the opponent is finished, Fight
 * runs the stop callback, and the loop ends when m_isFighting is cleared.
 */
#include "combat/Unit.h"

#include "combat/Boss.h"
#include "combat/Bullet.h"
#include "combat/Gunman.h"
#include "combat/Puncher.h"
#include "crowd/Follower.h"
#include "game/AssetCointainer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"

namespace {
constexpr float kMeleeInterval = 0.1f;
constexpr float kShotInterval = 0.6f;
constexpr float kBulletSpeed = 70.0f;
constexpr float kBulletLifeSeconds = 2.0f;

bool Inactive(const Unit* unit) { return !unit || !unit->gameObject()->activeInHierarchy(); }
}  // namespace

void Unit::Reflect(ClassBuilder& r) {
    r.Field("m_type", &Unit::m_type);
    r.Field("m_weaponType", &Unit::m_weaponType);
    r.Field("m_hpMaxAmount", &Unit::m_hpMaxAmount);
    r.Field("m_hpAmount", &Unit::m_hpAmount);
    r.Field("m_damageFight", &Unit::m_damageFight);
    r.Field("m_damagePistol", &Unit::m_damagePistol);
    r.Field("m_damageRifle", &Unit::m_damageRifle);
}

const EnumNameTable& ReflectEnum(Unit::Type) {
    static const EnumNameTable names{{"follower", 0}, {"gunman", 1}, {"boss", 2}};
    return names;
}

void Unit::Init(std::function<void()> die, Type type) {
    m_type = type;
    m_Die = std::move(die);
    struct Values {
        float hp, fight, pistol, rifle;
    };
    const Values v = type == Type::follower ? Values{350, 110, 25, 25}
                     : type == Type::gunman ? Values{300, 100, 20, 20}
                                            : Values{1000, 225, 100, 100};
    m_hpMaxAmount = m_hpAmount = v.hp;
    m_damageFight = v.fight;
    m_damagePistol = v.pistol;
    m_damageRifle = v.rifle;
    switch (type) {
        // The reference matching the type is the one looked up; BulletShot later reads m_follower
        // to tell which side fired.
        case Type::follower: m_follower = Ref<Follower>(GetComponent<Follower>()); break;
        case Type::gunman: m_gunman = Ref<Gunman>(GetComponent<Gunman>()); break;
        case Type::boss: m_boss = Ref<Boss>(GetComponent<Boss>()); break;
    }
}

float Unit::Damage() const {
    switch (m_weaponType) {
        case Skin::WeaponType::hand:
        case Skin::WeaponType::melle: return m_damageFight;
        case Skin::WeaponType::pistol: return m_damagePistol;
        case Skin::WeaponType::rifle: return m_damageRifle;
    }
    return 0.0f;
}

void Unit::ReportHealth() const {
    // A unit nobody initialised (a destructible object's) has no bar of its own here.
    const float factor = m_hpMaxAmount > 0.0f ? m_hpAmount / m_hpMaxAmount : 0.0f;
    switch (m_type) {
        case Type::boss:
            if (m_boss) m_boss->UpdateHealthBar(factor);
            break;
        case Type::gunman:
            if (m_gunman) m_gunman->UpdateHealthBar(factor);
            break;
        case Type::follower:
            if (m_follower) m_follower->UpdateHealthBar(factor);
            break;
    }
}

// The comparison is strict, so a blow equal to the remaining points kills. The points stay as they
// were on that path, so another strong enough blow runs the death again and the owner has to
// tolerate the repeat.
bool Unit::GetDamage(float damage) {
    if (damage < m_hpAmount) {
        // The probe changes nothing, so it tells the bar nothing: a bar shown by every probe
        // would ignore its own visibility rule.
        if (damage > 0.0f) {
            m_hpAmount -= damage;
            ReportHealth();
        }
        return !gameObject()->activeInHierarchy();
    }
    // A role fighting for this object dies as that role (it leaves its squad or the crowd).
    if (Puncher* role = GetComponent<Puncher>())
        role->Die();
    else if (m_Die)
        m_Die();
    return true;
}

// Fight runs on its caller's component, out of reach of StopAllCoroutines here, so clearing the
// flag is what ends it.
void Unit::StopFight() {
    m_isFighting = false;
    StopAllCoroutines();
}

bool Unit::IsHaveContender() const { return m_contender && m_contender->gameObject()->activeInHierarchy(); }

Transform* Unit::GetContenterTransform() const { return IsHaveContender() ? m_contender->transform() : nullptr; }

// The parameters are taken by value because the coroutine outlives the call that created it.
// m_isFighting must already be true, or the loop is never entered.
Coroutine Unit::Fight(Ref<Unit> contender, Ref<Unit> thisUnit, std::function<void()> StopFight, bool isShooting,
                      Ref<GameObject> weapon) {
    if (!thisUnit) co_return;
    const float interval = isShooting ? kShotInterval : kMeleeInterval;
    float timer = interval;
    thisUnit->m_Stopfight = StopFight;
    thisUnit->m_contender = contender;
    // Zero while shooting turns the timed GetDamage below into a probe, since the bullet carries
    // the damage.
    const float meleePerSecond = isShooting ? 0.0f : thisUnit->Damage();
    while (thisUnit && thisUnit->m_isFighting) {
        {
            NextFrame next;
            co_await next;
        }
        // The unit may have been destroyed or stopped during the wait.
        if (!thisUnit || !thisUnit->m_isFighting) break;
        timer -= Time::deltaTime();
        // The opponent left the scene (died and faded, or was switched off).
        if (Inactive(contender.get()) || contender->GetDamage(0.0f)) {
            thisUnit->m_contender = nullptr;
            if (StopFight) StopFight();
        }
        // The callback may have ended the fight or destroyed this unit, so both are tested again.
        if (timer < 0.0f && thisUnit && thisUnit->m_isFighting) {
            // The overshoot is dropped: with 0.03 s frames a melee blow lands on every fourth
            // frame. A follower's blow is 110 * 0.1 * 0.5 = 5.5, so a gunman's 300 points last 55
            // blows.
            timer = interval;
            if (Inactive(contender.get())) {
                thisUnit->m_contender = nullptr;
                if (StopFight) StopFight();
            } else if (contender->GetDamage(meleePerSecond * interval * 0.5f)) {
                if (StopFight) StopFight();
                if (thisUnit) thisUnit->m_contender = nullptr;
            } else if (isShooting) {
                thisUnit->BulletShot(contender->transform()->position(), weapon.get(), thisUnit->Damage());
            }
        }
    }
}

void Unit::BulletShot(const Vector3& target, GameObject* weapon, float damage) {
    const AssetCointainer* assets = AssetCointainer::Instance();
    if (!weapon || !assets || !assets->m_bullet) return;
    const Vector3 from = weapon->transform()->position();
    GameObject* shot = Object::Instantiate(assets->m_bullet.get(), from, Quaternion::identity, nullptr);
    if (!shot) return;
    auto* body = shot->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    // Normalising makes the speed independent of distance: from (0, 1, 0) to (3, 0, 4) the
    // velocity is (42, 0, 56).
    body->SetVelocity(Vector3(target.x - from.x, 0.0f, target.z - from.z).normalized() * kBulletSpeed);
    if (Bullet* bullet = shot->GetComponent<Bullet>()) bullet->SetDamage(damage, m_Stopfight, static_cast<bool>(m_follower), gameObject());
    // Two seconds at this speed is a reach of about 140 units.
    Object::Destroy(shot, kBulletLifeSeconds);
}
