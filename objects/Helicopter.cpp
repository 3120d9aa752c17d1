/*
 * Runs the closing pickup as a chain of tweens and coroutines. StartMove launches the flight and
 * the rope together, the end of the rope tween starts ClimbingFollowers, and that coroutine starts
 * itself again after each member it sends. m_followers holds who is still to go and m_sent who was
 * handed over, while the crowd list in LevelController decides who can climb and when the rope may
 * rise. PickUpRope closes the chain and starts the fly-off in the same call.
 */
#include "objects/Helicopter.h"

#include <algorithm>
#include <utility>

#include "crowd/Follower.h"
#include "level/LevelController.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Quaternion.h"
#include "platform/tween/Tweens.h"
#include "progress/Stats.h"

namespace {
constexpr float kFlyInSeconds = 2.0f;
constexpr float kTurnBackSeconds = 0.5f;
constexpr float kRopeSeconds = 2.0f;
constexpr float kRopeDownScale = 4.2f;
constexpr float kRopeDownY = -3.2f;
constexpr float kRopeUpScale = 0.0f;
constexpr float kRopeUpY = 1.0f;
constexpr float kRopeUpPause = 0.3f;
constexpr float kRopeUpSeconds = 2.2f;
constexpr float kTurnToHelicopterSeconds = 0.7f;
constexpr float kSendEverySeconds = 0.6f;
constexpr float kRunToRopeSeconds = 0.5f;
constexpr float kRopeSide = 0.2f;        // members stand this far from the rope, on their side
constexpr float kClimbAfterSeconds = 0.25f;  // halfway through the run to the rope
constexpr float kClimbSeconds = 2.0f;
const Vector3 kInsideHelicopter(0.0f, -0.3f, 0.0f);
constexpr float kFlyOffPause = 0.3f;
constexpr float kFlyOffSeconds = 3.0f;
constexpr float kFlyOffDistance = 15.0f;
constexpr float kCallBackEarlySeconds = 2.0f;
constexpr float kCallBackAfterFlyOffSeconds = 0.5f;

Vector3 Flat(Vector3 v) {
    v.y = 0.0f;
    return v;
}

bool Contains(const std::vector<Ref<Follower>>& list, const Follower* f) {
    return std::any_of(list.begin(), list.end(), [f](const Ref<Follower>& m) { return m == f; });
}

// A member who can still climb: it exists, lives and is in the crowd.
bool CanClimb(const Follower* f) { return f && f->Alive() && Contains(LevelController::m_followers, f); }
}  // namespace

void Helicopter::Reflect(ClassBuilder& r) {
    r.Field("m_rope", &Helicopter::m_rope);
    // ThrowRope and EndMove pass this name to Invoke as a string, so the spellings must stay the
    // same.
    r.Method("CallBack", &Helicopter::CallBack);
    r.Check(&Helicopter::CheckContent);
}

void Helicopter::CheckContent(const Helicopter& self, ContentCheck& check) {
    if (!self.m_rope) {
        check.Fail("m_rope", "the helicopter needs its rope");
        return;
    }
    // Walks up from the rope's parent, so a rope nested several levels down passes, while the
    // helicopter set as its own rope is refused.
    for (const Transform* t = self.m_rope->transform()->parent(); t; t = t->parent())
        if (t == self.transform()) return;
    check.Fail("m_rope", "'" + self.m_rope->name + "' is not a child of the helicopter; the rope comes down from it");
}

// Null entries count as climbed, so a member that is gone cannot hold the rope down.
bool Helicopter::m_canPickUpRope() const {
    return std::all_of(LevelController::m_followers.begin(), LevelController::m_followers.end(),
                       [](const Ref<Follower>& f) { return !f || f->m_climbedTheRope; });
}

void Helicopter::StartMove(Vector3 point, std::function<void()> callBack) {
    m_callBack = std::move(callBack);
    m_startRot = transform()->eulerAngles();
    Ref<Helicopter> self(this);
    // Only x and z of the point are used and the height is kept: from (15, 6, 10) with point (0,
    // 0, 10) the flight ends at (0, 6, 10).
    Tweens::Sequence()
        ->Append(Tweens::Move(transform(), Vector3(point.x, transform()->position().y, point.z), kFlyInSeconds))
        ->OnComplete([self] {
            if (self) Tweens::Rotate(self->transform(), self->m_startRot, kTurnBackSeconds);
        })
        ->SetTarget(gameObject());
    ThrowRope();
}

void Helicopter::ThrowRope() {
    // A working copy: members are taken off it as they are sent, and the crowd list itself stays
    // untouched.
    m_followers = LevelController::m_followers;
    Ref<Helicopter> self(this);
    SequencePtr rope = Tweens::Sequence();
    if (m_rope) {
        rope->Append(Tweens::ScaleY(m_rope->transform(), kRopeDownScale, kRopeSeconds));
        rope->Join(Tweens::LocalMoveY(m_rope->transform(), kRopeDownY, kRopeSeconds));
    } else {
        // Without a rope the same 2 s still pass, so the climbing starts when the flight is due to
        // end and not before.
        rope->AppendInterval(kRopeSeconds);
    }
    rope->SetEase(Ease::Linear)->SetTarget(gameObject())->OnComplete([self] {
        if (self) self->StartClimping();
    });
    if (Stats::Instance().gloabalLevel() > 1) Invoke("CallBack", kCallBackEarlySeconds);
}

void Helicopter::StartClimping() {
    RotationFollowers();
    StartCoroutine(ClimbingFollowers(0.0f));
}

void Helicopter::RotationFollowers() {
    const Vector3 here = transform()->position();
    for (const Ref<Follower>& member : LevelController::m_followers) {
        Follower* f = member.get();
        if (!f) continue;
        // Dropping the height difference makes the members turn about the vertical only, instead
        // of leaning back to look up.
        const Vector3 look = Flat(here - f->transform()->position());
        if (look.sqrMagnitude() > 1e-8f)
            Tweens::Rotate(f->transform(), Quaternion::LookRotation(look).eulerAngles(), kTurnToHelicopterSeconds);
    }
}

// One run sends one member, starts the next run and ends. With three members the sends come at 0,
// 0.6 and 1.2 s, and the run at 1.8 s finds nobody and closes the chain.
Coroutine Helicopter::ClimbingFollowers(float delay) {
    {
        WaitForSeconds wait(delay);
        co_await wait;
    }
    Follower* next = GetNearestFollower();
    if (!next && TakeLatecomers()) next = GetNearestFollower();
    if (!next) {
        // Nobody is left to send. With nobody climbing either (an empty crowd, or the last
        // ones died on the way) the rope would wait for ever and the finale never end.
        PickUpRope();
        // The last climb began 0.25 s after its send and this run comes 0.6 s after it, so no
        // climber is still waiting in MoveFollowerUp.
        StopAllCoroutines();
        co_return;
    }
    MoveToRope(next);
    StartCoroutine(ClimbingFollowers(kSendEverySeconds));
}

Follower* Helicopter::GetNearestFollower() {
    // Must come first: the loop below uses the entries without a null test, and members may have
    // died or left since the list was filled.
    std::erase_if(m_followers, [](const Ref<Follower>& f) { return !CanClimb(f.get()); });
    if (m_followers.empty()) return nullptr;
    const Vector3 here = transform()->position();
    size_t best = 0;
    float bestSqr = 0.0f;
    for (size_t i = 0; i < m_followers.size(); ++i) {
        const float sqr = (m_followers[i]->transform()->position() - here).sqrMagnitude();
        if (i == 0 || sqr < bestSqr) {
            best = i;
            bestSqr = sqr;
        }
    }
    Follower* nearest = m_followers[best].get();
    m_followers.erase(m_followers.begin() + static_cast<std::ptrdiff_t>(best));
    return nearest;
}

// Called only once m_followers is empty, so nobody gets listed twice. The m_sent test covers
// members still running to the rope, who have not climbed yet and would otherwise be sent again.
bool Helicopter::TakeLatecomers() {
    for (const Ref<Follower>& member : LevelController::m_followers) {
        Follower* f = member.get();
        if (CanClimb(f) && !f->m_climbedTheRope && !Contains(m_sent, f)) m_followers.push_back(member);
    }
    return !m_followers.empty();
}

void Helicopter::MoveToRope(Follower* follower) {
    m_sent.emplace_back(follower);
    const Vector3 here = transform()->position();
    const Vector3 n = Flat(follower->transform()->position() - here).normalized();
    // Tweens carry the member from here on; the physics must not pull it back.
    follower->SetKinematicObj();
    follower->PlayMoveAnim();
    // The goal lies 0.2 from the rope on the member's own side, at height 0. With the helicopter
    // over (0, 0) and the member at (3, 4) in x and z, n is (0.6, 0.8) and the goal (0.12, 0.16).
    Tweens::Sequence()
        ->Append(Tweens::Move(follower->transform(), Vector3(here.x + n.x * kRopeSide, 0.0f, here.z + n.z * kRopeSide),
                              kRunToRopeSeconds))
        ->SetEase(Ease::Linear);
    StartCoroutine(MoveFollowerUp(Ref<Follower>(follower), kClimbAfterSeconds));
}

Coroutine Helicopter::MoveFollowerUp(Ref<Follower> follower, float delay) {
    {
        WaitForSeconds wait(delay);
        co_await wait;
    }
    // A member that died on its way does not climb; the others may all be up by now.
    if (Follower* f = follower.get(); CanClimb(f)) {
        // The climb is a local move under the helicopter because the fly-off can begin 0.3 s after
        // the last member starts climbing, which takes 2 s; as a child the climber is carried
        // along.
        f->transform()->SetParent(transform(), true);
        f->PlayRopeAnim();
        f->IsClimbed();
        Tweens::Sequence()
            ->Append(Tweens::LocalMove(f->transform(), kInsideHelicopter, kClimbSeconds))
            ->SetEase(Ease::Linear)
            ->OnComplete([follower] {
                if (follower) follower->gameObject()->SetActive(false);
            });
    }
    PickUpRope();
}

// Tried after each run to the rope and again when nobody is left to send. The flag lets only the
// first successful call through; a second one would start another fly-off.
void Helicopter::PickUpRope() {
    if (!m_canPickUpRope() || m_ropePulledUp) return;
    m_ropePulledUp = true;
    SequencePtr rope = Tweens::Sequence()->AppendInterval(kRopeUpPause);
    if (m_rope) {
        rope->Append(Tweens::ScaleY(m_rope->transform(), kRopeUpScale, kRopeUpSeconds));
        rope->Join(Tweens::LocalMoveY(m_rope->transform(), kRopeUpY, kRopeUpSeconds));
    }
    rope->SetEase(Ease::Linear)->SetTarget(gameObject());
    EndMove();
}

// The goal is fixed at the call, 15 units along the present heading. The 0.3 s pause equals the
// rope's, so both start together, and CallBack at 0.5 s comes 0.2 s into the movement.
void Helicopter::EndMove() {
    Tweens::Sequence()
        ->AppendInterval(kFlyOffPause)
        ->Append(Tweens::Move(transform(), transform()->position() + transform()->forward() * kFlyOffDistance, kFlyOffSeconds))
        ->SetEase(Ease::InCirc)
        ->SetTarget(gameObject());
    Invoke("CallBack", kCallBackAfterFlyOffSeconds);
}

// Two timers can lead here, one from ThrowRope and one from EndMove; the later one finds
// m_callBack empty and does nothing.
void Helicopter::CallBack() {
    // Taken first, so a callback that ends the level cannot reach this one twice.
    std::function<void()> call = std::move(m_callBack);
    m_callBack = nullptr;
    if (call) call();
}
