/*
 * Runs a squad's fight against the crowd. Each FixedUpdate() gives squad members in range a
 * Puncher role through MeleeMatch() or RangeMatch(), lets InitFight() give the crowd members
 * theirs, and then steps the fighters of both sides from the shared list m_fighters. m_StartFight
 * says that the whole crowd is matched; until then InitFight() is tried again on each step, unless
 * the crowd is held back. A death or a new gunman clears the roles through Reset(), and later
 * steps match everybody afresh.
 */
#include "combat/SquadBase.h"

#include <algorithm>

#include "combat/Gunman.h"
#include "combat/Puncher.h"
#include "crowd/Follower.h"
#include "crowd/JoysctikHandler.h"
#include "level/LevelController.h"

namespace {
constexpr float kNoMemberDistance = 1000.0f;
// An armed squad holds the crowd back until it comes this close.
constexpr float kHoldBackDistance = 3.0f;

// No leader, or one without a Follower, counts as unarmed.
bool LeaderHasGun() {
    GameObject* leader = LevelController::GetFirstFollower();
    const Follower* f = leader ? leader->GetComponent<Follower>() : nullptr;
    return f && f->IsHaveGun();
}
}  // namespace

void SquadBase::Reflect(ClassBuilder& r) {
    r.Field("m_baseWeaponType", &SquadBase::m_baseWeaponType);
    r.Field("m_distanceToFight", &SquadBase::m_distanceToFight);
    r.Field("m_distanceToShoot", &SquadBase::m_distanceToShoot);
}

void SquadBase::Start() {
    if (LevelController* level = LevelController::Current()) level->m_StartFightEvent.Subscribe(this, [this] { OnFinish(); });
    JoysctikHandler::EPointerDown.Subscribe(this, [this] { JoystickPressed(); });
    m_enemyList.clear();
    for (Transform* child : transform()->children()) {
        Gunman* gunman = child->gameObject()->GetComponent<Gunman>();
        if (!gunman || !child->gameObject()->activeInHierarchy()) continue;
        m_enemyList.emplace_back(gunman);
        gunman->InitType(m_baseWeaponType, true);
        gunman->SetSquadBase(this);
    }
    // Stays false when no active child carries a Gunman.
    m_started = !m_enemyList.empty();
}

bool SquadBase::HasFighter(const Fighter* fighter) const {
    return std::any_of(m_fighters.begin(), m_fighters.end(), [fighter](const Ref<Fighter>& f) { return f == fighter; });
}

void SquadBase::AddFighter(Fighter* fighter) {
    // A fighter listed twice would take two steps per update.
    if (!HasFighter(fighter)) m_fighters.emplace_back(fighter);
}

void SquadBase::MeleeMatch(Gunman* member, GameObject* leader) {
    Puncher* role = member->GetComponent<Puncher>();
    // A shooter caught in melee range starts over as a fighter (its role goes at the frame's end).
    if (role && role->m_isShooting) Object::Destroy(role);
    // Also returns for a shooter whose role was just destroyed: it is still attached in this step,
    // and the fighting role is added on a later one.
    if (role) return;
    role = member->gameObject()->AddComponent<Puncher>();
    role->Init(leader, false);
    role->m_squadBase = Ref<SquadBase>(this);
    AddFighter(role);
}

void SquadBase::RangeMatch(Gunman* member, GameObject* leader) {
    if (member->GetComponent<Puncher>()) return;
    auto* role = member->gameObject()->AddComponent<Puncher>();
    // The gun has to be in hand before Init(), which looks at the skin to choose between Shoot()
    // and Move().
    role->InitType(m_baseWeaponType);
    role->Init(leader, true);
    role->m_squadBase = Ref<SquadBase>(this);
    AddFighter(role);
}

void SquadBase::FixedUpdate() {
    LevelController* level = LevelController::Current();
    // Once the final fight has begun the squad takes no more steps.
    if (level && level->m_StartFight()) return;

    m_isShooting = true;
    float nearest = 10.0f;
    GameObject* leader = LevelController::GetFirstFollower();
    if (leader && !m_enemyList.empty()) {
        const bool armed = Skin::IsHaveGun(m_baseWeaponType);
        for (size_t i = 0; i < m_enemyList.size(); ++i) {
            Gunman* member = m_enemyList[i].get();
            if (!member) continue;
            const float x = LevelController::DistanceToNearestFollower(member->gameObject());
            nearest = std::min(nearest, x);
            if (x < m_distanceToFight && member->Alive()) {
                MeleeMatch(member, leader);
                m_isShooting = false;
            } else if (x < m_distanceToShoot && member->Alive() && armed) {
                RangeMatch(member, leader);
                m_isShooting = true;
            }
        }
    }
    // A gunfight from afar cannot be answered with fists: the crowd walks on until it is close.
    const bool leaderHasGun = LeaderHasGun();
    // Worked out before the next line clears m_isShooting. Against a pistol squad 5 away, a crowd
    // with an unarmed leader gets no roles; at 2.9 it does, and as fist fighters. An armed leader
    // lifts the hold at once.
    const bool heldBack = m_isShooting && nearest > kHoldBackDistance && !leaderHasGun;
    if (m_isShooting && !leaderHasGun) m_isShooting = false;
    if (!m_StartFight && !heldBack) InitFight(m_isShooting, false);

    // A step may end the fight and empty the list (a death re-forms it): walk a copy.
    m_stepped = m_fighters;
    for (const Ref<Fighter>& fighter : m_stepped)
        if (fighter && fighter->Alive()) fighter->Action();
    m_stepped.clear();
}

void SquadBase::InitFight(bool isShooting, bool forced) {
    // Until a squad member has a role there is nobody to fight, unless the call is forced.
    if (m_fighters.empty() && !forced) return;
    for (const Ref<Follower>& memberRef : LevelController::GetFolowers()) {
        Follower* member = memberRef.get();
        if (!member) continue;
        GameObject* target = GetNearestContender(member->gameObject(), true);
        const float d = DistanceToNearestGunman(member->gameObject());
        // Returns instead of skipping: one crowd member too far from the squad leaves m_StartFight
        // false, so the next step tries again. A target that already has a Puncher is accepted at
        // whatever distance.
        if (!target || (d > m_distanceToShoot && !target->GetComponent<Puncher>())) return;
        // Members matched on an earlier step keep their roles.
        Puncher* existing = member->GetComponent<Puncher>();
        if (existing && !existing->IsDestroyRequested() && HasFighter(existing)) continue;
        // A role from another fight, or one already on its way out, is replaced and not reused.
        if (existing) Object::Destroy(existing);
        auto* role = member->gameObject()->AddComponent<Puncher>();
        role->Init(target, isShooting);
        m_fighters.emplace_back(role);
    }
    // Reached just when the loop has passed the whole crowd.
    m_StartFight = true;
}

void SquadBase::Die(Gunman* gunman) {
    // The dead gunman leaves the list first, so the count of the living below can't include him.
    std::erase_if(m_enemyList, [gunman](const Ref<Gunman>& g) { return !g || g == gunman; });
    m_StartFight = false;
    const bool anyAlive = std::any_of(m_enemyList.begin(), m_enemyList.end(), [](const Ref<Gunman>& g) { return g && g->Alive(); });
    if (!anyAlive) {
        LevelController* level = LevelController::Current();
        if (level) level->WinFightFollowers();
    } else {
        // Empties m_fighters, so the unforced InitFight() returns at once; the survivors are
        // matched again by FixedUpdate() when their old roles are gone.
        Reset();
        InitFight(m_isShooting, false);
    }
    if (m_enemyList.empty()) m_DieEvent.Invoke();
}

void SquadBase::Reset() {
    // Roles remove themselves; keep the list until all have been told.
    std::vector<Ref<Fighter>> fighters;
    fighters.swap(m_fighters);
    for (const Ref<Fighter>& fighter : fighters) {
        if (!fighter) continue;
        if (Follower* follower = fighter->GetComponent<Follower>()) follower->ResetAnim();
        fighter->Reset();
    }
    m_StartFight = false;
}

void SquadBase::OnDisable() {
    // Resets the crowd's animations only; roles and list stay as they are.
    for (const Ref<Fighter>& fighter : m_fighters)
        if (fighter)
            if (Follower* follower = fighter->GetComponent<Follower>()) follower->ResetAnim();
}

void SquadBase::KillAllMovement() {
    // Walks a copy, because a death can reach Die(), which erases from m_enemyList.
    for (const Ref<Gunman>& member : std::vector<Ref<Gunman>>(m_enemyList))
        if (member) member->Die();
    Reset();
}

void SquadBase::AddGunman(Gunman* gunman) {
    if (!gunman) return;
    if (LevelController* level = LevelController::Current()) gunman->transform()->SetParent(level->transform(), true);
    m_enemyList.emplace_back(gunman);
    gunman->SetSquadBase(this);
    m_started = true;
    // Drops the current pairings so that the crowd's targets are chosen again with the newcomer
    // among them.
    Reset();
    InitFight(m_isShooting, false);
}

// Compares squared distances and takes one root at the end. Unlike GetNearestContender() it counts
// members without asking whether they are alive; an empty squad gives 1000, meant as out of reach.
float SquadBase::DistanceToNearestGunman(const GameObject* sender) const {
    if (!sender) return kNoMemberDistance;
    const Vector3 from = sender->transform()->position();
    const Gunman* best = nullptr;
    float bestSqr = 0.0f;
    for (const Ref<Gunman>& g : m_enemyList) {
        if (!g) continue;
        const float sqr = (g->transform()->position() - from).sqrMagnitude();
        if (!best || sqr < bestSqr) {
            best = g.get();
            bestSqr = sqr;
        }
    }
    return best ? Vector3::Distance(from, best->transform()->position()) : kNoMemberDistance;
}

// Looks among the living of the other side. On equal distances the first one listed wins, and with
// nobody left the result is null, which makes InitFight() give up for this step.
GameObject* SquadBase::GetNearestContender(const GameObject* sender, bool senderIsFollower) const {
    if (!sender) return nullptr;
    const Vector3 from = sender->transform()->position();
    GameObject* best = nullptr;
    float bestSqr = 0.0f;
    auto consider = [&](GameObject* candidate) {
        const float sqr = (candidate->transform()->position() - from).sqrMagnitude();
        if (!best || sqr < bestSqr) {
            best = candidate;
            bestSqr = sqr;
        }
    };
    if (senderIsFollower) {
        for (const Ref<Gunman>& g : m_enemyList)
            if (g && g->Alive()) consider(g->gameObject());
    } else {
        for (const Ref<Follower>& f : LevelController::GetFolowers())
            if (f && f->Alive()) consider(f->gameObject());
    }
    return best;
}
