/*
 * Runs the final fight between a gang of gunmen and the crowd. m_Gunmans is the list set in the
 * editor and m_gunmans the working copy taken from it. Init reads the crowd from the children of
 * the given object, pairs gunmen with followers in StartFight and so opens FixedUpdate, which
 * steps both sides. The counting and nearest-target queries read the same two lists, so they
 * answer for the crowd as last gathered.
 */
#include "combat/GangBase.h"

#include "combat/Gunman.h"
#include "crowd/Follower.h"
#include "level/LevelController.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Debug.h"

namespace {
// A fighter this far below the square has fallen off it.
constexpr float kFallenOutDepth = -10.0f;

// The living entry of `list` nearest to `sender` by squared distance, the earlier on ties.
template <class T, class Alive>
T* NearestOf(const std::vector<Ref<T>>& list, const GameObject* sender, Alive alive) {
    if (!sender) return nullptr;
    const Vector3 from = sender->transform()->position();
    T* best = nullptr;
    float bestSqr = 0.0f;
    for (const Ref<T>& entry : list) {
        T* e = entry.get();
        if (!e || !alive(*e)) continue;
        const float sqr = (e->transform()->position() - from).sqrMagnitude();
        // bestSqr starts at 0, so without the test for an empty best no entry could ever be taken.
        if (!best || sqr < bestSqr) {
            best = e;
            bestSqr = sqr;
        }
    }
    return best;
}
}  // namespace

void GangBase::Reflect(ClassBuilder& r) {
    r.Field("m_Gunmans", &GangBase::m_Gunmans);
    r.Check(&GangBase::CheckContent);
}

void GangBase::CheckContent(const GangBase& gang, ContentCheck& check) {
    // Bases that bring no gunmen of their own, such as the boss arena, skip these checks.
    if (!gang.NeedsGunmen()) return;
    if (gang.m_Gunmans.empty()) check.Fail("m_Gunmans", "the final fight is against these gunmen; a gang needs at least one");
    for (size_t i = 0; i < gang.m_Gunmans.size(); ++i)
        if (!gang.m_Gunmans[i]) check.Fail("m_Gunmans/" + std::to_string(i), "empty; every entry is a gunman of the gang");
}

void GangBase::Awake() { m_gunmans = m_Gunmans; }

void GangBase::Start() { SetGangBase(); }

void GangBase::SetGangBase() {
    m_gunmans = m_Gunmans;
    for (const Ref<Gunman>& g : m_gunmans)
        if (g) g->InitWeapon();
}

// Collects direct children only, in their order under the parent. A null base leaves the crowd
// empty.
void GangBase::SetFollowerBase(GameObject* followerBase) {
    m_FollowerBase = Ref<GameObject>(followerBase);
    m_followers.clear();
    if (!followerBase) return;
    for (Transform* child : followerBase->transform()->children())
        if (Follower* f = child->gameObject()->GetComponent<Follower>()) m_followers.emplace_back(f);
}

void GangBase::Init(GameObject* FollowerBase, float) {
    if (!FollowerBase) {
        Debug::LogError("Follower Base IsN ull");
        return;
    }
    SetFollowerBase(FollowerBase);
    SetGangBase();
    StartFight(FollowerBase);
    // Counted after StartFight, because GetEmptyFollower rebuilds m_followers for each gunman. The
    // number then stays fixed while members die.
    m_followerAmount = static_cast<int>(m_followers.size());
    for (const Ref<Gunman>& g : m_gunmans)
        if (g) g->InitWeapon();
    if (GunMansAlive() == 0) {
        // Nobody to fight: the fight would never end, so it is won at once.
        Debug::LogError("GangBase '" + gameObject()->name + "': the final fight starts without a living gunman");
        if (LevelController* level = LevelController::Current()) level->WinFight();
    }
}

// Besides searching, it rebuilds m_followers and starts the fight of the member it returns. The
// result is null when nobody can fight.
Follower* GangBase::GetEmptyFollower(GameObject* FollowerBase) {
    if (!FollowerBase) return nullptr;
    m_followers.clear();
    for (Transform* child : FollowerBase->transform()->children())
        if (Follower* f = child->gameObject()->GetComponent<Follower>()) m_followers.emplace_back(f);
    for (const Ref<Follower>& f : m_followers)
        if (f && f->m_CanFight()) {
            f->StartFight();
            return f.get();
        }
    return nullptr;
}

// A gunman for whom no free follower is left is initialised with null.
void GangBase::StartFight(GameObject* FollowerBase) {
    for (const Ref<Gunman>& g : m_Gunmans)
        if (g) g->InitGunman(GetEmptyFollower(FollowerBase));
    m_StartAction = true;
}

void GangBase::FixedUpdate() {
    if (!m_StartAction) return;
    // Pushed off the square a fighter falls for ever; while the fight is open he is out of it,
    // or it could never end.
    const LevelController* level = LevelController::Current();
    // Once the level is finished, or without a level, nobody is killed for falling any more.
    const bool open = level && !level->m_levelFinished;
    // Compares world height, not height above this object: y = -10.5 counts as fallen, exactly -10
    // does not.
    auto fellOff = [](const Component& c) { return c.transform()->position().y < kFallenOutDepth; };
    for (const Ref<Gunman>& g : m_gunmans) {
        if (!g) continue;
        // Die comes before Action, so the fallen fighter is already out when his turn comes.
        // Action is called on the dead as well.
        if (open && g->Alive() && fellOff(*g)) g->Die();
        g->Action();
    }
    for (const Ref<Follower>& f : m_followers) {
        if (!f) continue;
        if (open && f->Alive() && fellOff(*f)) f->Die();
        f->Action();
    }
}

// Compares the starting crowd with the whole gang, dead gunmen included: 5 against 5 is enough, 4
// is not.
bool GangBase::CanFollowersWin() { return m_followerAmount >= static_cast<int>(m_gunmans.size()); }

int GangBase::GunMansAlive() {
    int alive = 0;
    for (const Ref<Gunman>& g : m_gunmans)
        if (g && g->Alive()) ++alive;
    return alive;
}

int GangBase::FollowersAlive() {
    int alive = 0;
    for (const Ref<Follower>& f : m_followers)
        if (f && f->Alive()) ++alive;
    return alive;
}

Follower* GangBase::GetNearestFollower(const GameObject* sender) {
    return NearestOf(m_followers, sender, [](const Follower& f) { return f.Alive(); });
}

Gunman* GangBase::GetNearestGunman(const GameObject* sender) {
    return NearestOf(m_gunmans, sender, [](const Gunman& g) { return g.Alive(); });
}

GameObject* GangBase::GetBoss() { return nullptr; }

// Averages the positions of the editor's gunmen, living or not: two at x = 2 and x = 4 give 3.
// With none, its own position is returned instead of dividing by zero.
Vector3 GangBase::CenterGunmansPos() {
    Vector3 sum = Vector3::zero;
    int count = 0;
    for (const Ref<Gunman>& g : m_Gunmans)
        if (g) {
            sum += g->transform()->position();
            ++count;
        }
    return count > 0 ? sum / static_cast<float>(count) : transform()->position();
}
