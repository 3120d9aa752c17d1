/*
 * Walks both sides to a line of meeting points before handing the fight to the wrapped base. Init
 * keeps the crowd object and the delay for that later call, and DisperseFollowers sorts the crowd,
 * builds the points and sets m_move. FixedUpdate then moves everyone until somebody arrives, and
 * WrappedInit clears the line and starts the real fight.
 */
#include "combat/GandBaseDecor.h"

#include <algorithm>

#include "combat/Gunman.h"
#include "crowd/Follower.h"

namespace {
constexpr int kPoints = 5;
constexpr float kPointSpacing = 1.75f;
constexpr float kLineShare = 0.6f;  // of the way from the crowd's centre to the gunmen's
constexpr float kArrived = 0.15f;
}  // namespace

void GandBaseDecor::Reflect(ClassBuilder& r) { GangBase::Reflect(r); }

void GandBaseDecor::Init(GameObject* FollowerBase, float delayToFight) {
    m_followerBase = Ref<GameObject>(FollowerBase);
    m_delay = delayToFight;
    DisperseFollowers(FollowerBase);
}

int GandBaseDecor::GunMansAlive() { return m_wrapped ? m_wrapped->GunMansAlive() : 0; }

// For example 5 gives 6 - 5 = 1, and from 6 on the max holds the result at 0, so it stays inside
// the five points.
int GandBaseDecor::PointIndex(int i) { return i < kPoints ? i : std::max(0, 6 - i); }

void GandBaseDecor::DisperseFollowers(GameObject* FollowerBase) {
    SetFollowerBase(FollowerBase);
    // Without a wrapped base m_move stays false, and FixedUpdate does nothing.
    if (!m_wrapped) return;
    m_gunmans = m_wrapped->m_gunmans;
    m_gunmansCenter = m_wrapped->CenterGunmansPos();
    Vector3 sum = Vector3::zero;
    int count = 0;
    for (const Ref<Follower>& f : m_followers)
        if (f) {
            sum += f->transform()->position();
            ++count;
        }
    // With nobody in the crowd the gunmen's centre stands in, which avoids a division by zero.
    m_followersCenter = count > 0 ? sum / static_cast<float>(count) : m_gunmansCenter;
    const Vector3 g = m_gunmansCenter;
    // Nearest to the gunmen first, because the place in this list decides the meeting point. Empty
    // entries count as distance 0 and go to the front; equal distances keep their order.
    std::stable_sort(m_followers.begin(), m_followers.end(), [&g](const Ref<Follower>& a, const Ref<Follower>& b) {
        const float da = a ? (a->transform()->position() - g).sqrMagnitude() : 0.0f;
        const float db = b ? (b->transform()->position() - g).sqrMagnitude() : 0.0f;
        return da < db;
    });

    // With the crowd at z = 0 and the gunmen at z = 10 the line stands at z = 6.
    const Vector3 at = m_followersCenter + (m_gunmansCenter - m_followersCenter) * kLineShare;
    GameObject* line = GameObject::Create("CenterPos");
    line->transform()->SetParent(transform(), false);  // goes with the level
    line->transform()->SetPosition(at);
    line->transform()->SetRotation(Quaternion::LookRotation(m_followersCenter - at));  // facing the crowd
    m_cnterPos = Ref<GameObject>(line);
    m_childs.clear();
    for (int i = 0; i < kPoints; ++i) {
        GameObject* point = GameObject::Create("CenterPos");
        point->transform()->SetParent(line->transform(), false);
        // Centres the five points on the line: x is -3.5, -1.75, 0, 1.75 and 3.5.
        point->transform()->SetLocalPosition(Vector3(static_cast<float>(i) * kPointSpacing - 3.5f, 0.0f, 0.0f));
        m_childs.emplace_back(point);
    }
    m_move = true;
}

// Takes over the walker's own height, so a height difference cannot keep it from arriving. If the
// point is gone the goal is the walker's own position, which counts as arrived.
Vector3 GandBaseDecor::Goal(int index, const Vector3& position) const {
    const GameObject* point = m_childs[static_cast<size_t>(index)].get();
    const Vector3 p = point ? point->transform()->position() : position;
    return Vector3(p.x, position.y, p.z);
}

int GandBaseDecor::NearestPoint(const Vector3& position) const {
    int best = 0;
    float bestSqr = 0.0f;
    for (int i = 0; i < static_cast<int>(m_childs.size()); ++i) {
        const GameObject* point = m_childs[static_cast<size_t>(i)].get();
        if (!point) continue;
        const float sqr = (point->transform()->position() - position).sqrMagnitude();
        if (i == 0 || sqr < bestSqr) {
            best = i;
            bestSqr = sqr;
        }
    }
    return best;
}

void GandBaseDecor::FixedUpdate() {
    // Goal indexes m_childs without a check of its own, so all the points must be there.
    if (!m_move || static_cast<int>(m_childs.size()) < kPoints) return;
    bool arrived = false;
    for (int i = 0; i < static_cast<int>(m_followers.size()); ++i) {
        Follower* f = m_followers[static_cast<size_t>(i)].get();
        if (!f || !f->Alive()) continue;
        // Goes by the place in the list, dead members included, so a death does not shift the
        // others to new points.
        m_moveindex = PointIndex(i);
        const Vector3 goal = Goal(m_moveindex, f->transform()->position());
        if (Vector3::Distance(f->transform()->position(), goal) > kArrived)
            f->Move(goal);
        else
            arrived = true;
    }
    for (const Ref<Gunman>& g : m_gunmans) {
        if (!g || !g->Alive()) continue;
        const Vector3 goal = Goal(NearestPoint(g->transform()->position()), g->transform()->position());
        if (Vector3::Distance(g->transform()->position(), goal) > kArrived)
            g->Move(goal);
        else
            arrived = true;
    }
    // Called after both loops, since WrappedInit clears the points that Goal reads.
    if (arrived) WrappedInit();
}

void GandBaseDecor::WrappedInit() {
    // The fight starts once, when the first unit reaches its point.
    if (!m_move) return;
    m_move = false;
    // The points are children of the line and go with it.
    if (m_cnterPos) Object::Destroy(m_cnterPos.get());
    m_childs.clear();
    if (m_wrapped) m_wrapped->Init(m_followerBase.get(), m_delay);
}
