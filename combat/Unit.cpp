#include "combat/Unit.h"

#include "crowd/Follower.h"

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
    if (type == Type::follower) m_follower = Ref<Follower>(GetComponent<Follower>());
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

void Unit::StopFight() {
    m_isFighting = false;
    StopAllCoroutines();
}

bool Unit::IsHaveContender() const { return m_contender && m_contender->gameObject()->activeInHierarchy(); }

Transform* Unit::GetContenterTransform() const { return IsHaveContender() ? m_contender->transform() : nullptr; }

Coroutine Unit::Fight(Ref<Unit> contender, Ref<Unit> thisUnit, std::function<void()> StopFight, bool, Ref<GameObject>) {
    if (!thisUnit) co_return;
    thisUnit->m_Stopfight = std::move(StopFight);
    thisUnit->m_contender = contender;
    while (thisUnit && thisUnit->m_isFighting) {
        NextFrame next;
        co_await next;
    }
}
