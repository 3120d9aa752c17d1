/*
 * Runs the final fight against a single boss. Init gathers the crowd and calls StartFight, which
 * builds m_fighters and opens FixedUpdate; from then on each physics step calls Action on the
 * living fighters. The boss asks GetNearestFollower for its next contender, and that search
 * accepts only members whose Puncher is alive, so it finds nobody before StartFight has handed out
 * the roles.
 */
#include "combat/BossBase.h"

#include "combat/Boss.h"
#include "combat/Puncher.h"
#include "crowd/Follower.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Debug.h"

void BossBase::Reflect(ClassBuilder& r) {
    GangBase::Reflect(r);
    r.Field("m_boss", &BossBase::m_boss);
    r.Field("m_needFollowersForWin", &BossBase::m_needFollowersForWin);
    r.Check(&BossBase::CheckContent);
}

void BossBase::CheckContent(const BossBase& arena, ContentCheck& check) {
    if (!arena.m_boss) check.Fail("m_boss", "the boss level's final fight is against its boss; set it");
    if (arena.m_needFollowersForWin < 1)
        check.Fail("m_needFollowersForWin", "the crowd the last stage plans for; at least 1, not " + std::to_string(arena.m_needFollowersForWin));
}

void BossBase::Init(GameObject* FollowerBase, float) {
    if (!FollowerBase) {
        Debug::LogError("Follower Base Is Null");
        return;
    }
    SetFollowerBase(FollowerBase);
    StartFight();
    m_followerAmount = static_cast<int>(m_followers.size());
}

void BossBase::StartFight() {
    // The list is appended to and not cleared first, so a second call would enter the boss and the
    // crowd again.
    if (m_boss) m_fighters.emplace_back(m_boss.get());
    for (const Ref<Follower>& f : m_followers)
        if (f) m_fighters.emplace_back(f->gameObject()->AddComponent<Puncher>());
    for (const Ref<Fighter>& fighter : m_fighters)
        if (fighter) fighter->Init();
    m_StartFight = true;
}

void BossBase::FixedUpdate() {
    if (!m_StartFight) return;
    // Steps over a copy, so a change to m_fighters during an Action cannot break the loop. Alive
    // is asked just before each turn: whoever died earlier in the same step no longer acts.
    m_stepped = m_fighters;
    for (const Ref<Fighter>& fighter : m_stepped)
        if (fighter && fighter->Alive()) fighter->Action();
    m_stepped.clear();
}

// Compares the crowd size taken in Init, which deaths during the fight do not lower.
bool BossBase::CanFollowersWin() { return m_followerAmount >= m_needFollowersForWin; }

int BossBase::FollowersAlive() {
    int alive = 0;
    for (const Ref<Fighter>& fighter : m_fighters)
        if (fighter && fighter->Alive()) ++alive;
    return alive;
}

Follower* BossBase::GetNearestFollower(const GameObject* sender) {
    if (!sender) return nullptr;
    const Vector3 from = sender->transform()->position();
    Follower* best = nullptr;
    float bestSqr = 0.0f;
    for (const Ref<Follower>& entry : m_followers) {
        Follower* f = entry.get();
        const Puncher* role = f ? f->GetComponent<Puncher>() : nullptr;
        if (!role || !role->Alive()) continue;
        const float sqr = (f->transform()->position() - from).sqrMagnitude();
        if (!best || sqr < bestSqr) {
            best = f;
            bestSqr = sqr;
        }
    }
    return best;
}

GameObject* BossBase::GetBoss() { return m_boss && m_boss->Alive() ? m_boss->gameObject() : nullptr; }

Vector3 BossBase::CenterGunmansPos() { return m_boss ? m_boss->transform()->position() : transform()->position(); }
