/*
 * Casts a ray in two stages: Bullet's broadphase collects the objects whose boxes the ray crosses,
 * then each live collider behind them is tested exactly in its own local space. Layer and trigger
 * filters run before the exact test. Both stages share the candidate list kept in the object, so
 * two casts on one RaycastQuery must not overlap.
 */
#include "platform/physics/RaycastQuery.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSlots.h"

namespace {

// Rays have to end somewhere for the broadphase.
constexpr float kLongestRay = 1.0e6f;

// Every broadphase proxy whose box the ray crosses; the exact test is ours.
struct RayCandidates : btBroadphaseRayCallback {
    explicit RayCandidates(std::vector<const btCollisionObject*>& out) : found(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& found;
};

}  // namespace

bool RaycastQuery::Cast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                        bool hitTriggers, RaycastHit* nearest, std::vector<RaycastHit>* all) {
    const Vector3 dir = direction.normalized();
    // Written as a negated comparison so that a NaN distance is rejected too. An early return
    // leaves both outputs untouched.
    if (dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
    const float length = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    candidates_.clear();
    RayCandidates cb(candidates_);
    const btVector3 unit = ToBt(dir);
    for (int i = 0; i < 3; ++i) {
        // A zero component would divide by zero, so it gets a huge inverse instead. Direction (0,
        // -1, 0) gives a y inverse of -1 and sets only the y sign.
        cb.m_rayDirectionInverse[i] = unit[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / unit[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0f;
    }
    cb.m_lambda_max = length;
    broadphase_.rayTest(from, to, cb);

    bool found = false;
    RaycastHit best;
    best.distance = length;
    auto test = [&](int s, const btTransform& frame) {
        const ColliderSlot& c = slots_.collider(s);
        if (!c.live) return;
        const Collider* col = c.collider;
        const int layer = col->gameObject()->layer;
        // The range check comes first because shifting a 32-bit mask by a negative count or by 32
        // or more is undefined. Layer 3 passes with mask 8, as 8 >> 3 is 1.
        if (layer < 0 || layer > 31 || !((layerMask >> layer) & 1u)) return;
        if (c.trigger && !hitTriggers) return;
        const btTransform inv = frame.inverse();
        const Vector3 localOrigin = FromBt(inv * from);
        // Only the rotation applies to a direction; the frame's translation must not shift it.
        const Vector3 localDir = FromBt(inv.getBasis() * unit);
        float distance = 0.0f;
        Vector3 normal;
        if (!col->RaycastShape(localOrigin, localDir, c.builtScale, length, distance, normal)) return;
        RaycastHit hit;
        hit.distance = distance;
        hit.point = origin + dir * distance;
        hit.normal = FromBt(frame.getBasis() * ToBt(normal));
        hit.collider = const_cast<Collider*>(col);
        if (all) all->push_back(hit);
        if (!found || distance < best.distance) {
            best = hit;
            found = true;
        }
    };
    for (const btCollisionObject* o : candidates_) {
        const int u = o->getUserIndex();
        if (u < 0) continue;
        // The low bit tells the slot kind and the rest is the index: 6 is collider slot 3, 7 is
        // body slot 3, whose solids are each tested.
        if (!(u & 1)) {
            test(u >> 1, o->getWorldTransform());
            continue;
        }
        const BodySlot& B = slots_.body(u >> 1);
        const btTransform& pose = o->getWorldTransform();
        for (int s : B.solids) test(s, pose * slots_.collider(s).local);
    }
    // Hits are appended without clearing, so entries already in the list get sorted in as well.
    // Ties keep the order in which they were found.
    if (all) std::stable_sort(all->begin(), all->end(), [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
    if (found && nearest) *nearest = best;
    return found;
}
