#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/Rigidbody.h"

namespace {

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Which kinds of Bullet object may pair at all. Contacts need a dynamic body on one side,
// trigger overlaps a body (kinematic or dynamic) somewhere, as in the reference engine.
enum Group : int { kStatic = 1, kKinematic = 2, kDynamic = 4, kStaticTrigger = 8, kBodyTrigger = 16 };
int MaskOf(int group) {
    switch (group) {
        case kStatic: return kDynamic | kBodyTrigger;
        case kKinematic: return kDynamic | kStaticTrigger | kBodyTrigger;
        case kDynamic: return kStatic | kKinematic | kDynamic | kStaticTrigger | kBodyTrigger;
        case kStaticTrigger: return kKinematic | kDynamic | kBodyTrigger;
        default: return kStatic | kKinematic | kDynamic | kStaticTrigger | kBodyTrigger;
    }
}

// Solid pairs count as touching within this gap (the reference engine's contact offset);
// trigger pairs only when they overlap, because Bullet keeps separated points for a while.
constexpr float kContactOffset = 0.01f;
// Rays have to end somewhere for the broadphase.
constexpr float kLongestRay = 1.0e6f;
// Below these speeds (m/s, rad/s) a body may fall asleep, close to the reference engine's.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
constexpr int kSolverIterations = 6;

// Our Bullet objects carry: user index = slot * 2 (+ 1 for a body), user index 2 = the
// material's combine modes, user index 3 = the owning body's slot or -1.
int CombineCode(const PhysicMaterial& m) { return static_cast<int>(m.frictionCombine) | (static_cast<int>(m.bounceCombine) << 4); }

btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const int ca = a->getUserIndex2(), cb = b->getUserIndex2();
    if (ca < 0 || cb < 0) return std::clamp(a->getFriction() * b->getFriction(), btScalar(-10), btScalar(10));
    return PhysicMaterial::Combine(a->getFriction(), static_cast<PhysicMaterialCombine>(ca & 15), b->getFriction(),
                                   static_cast<PhysicMaterialCombine>(cb & 15));
}

btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    const int ca = a->getUserIndex2(), cb = b->getUserIndex2();
    if (ca < 0 || cb < 0) return a->getRestitution() * b->getRestitution();
    return PhysicMaterial::Combine(a->getRestitution(), static_cast<PhysicMaterialCombine>(ca >> 4), b->getRestitution(),
                                   static_cast<PhysicMaterialCombine>(cb >> 4));
}

// Group masks, plus: the parts of one body never pair with each other.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const int body0 = o0->getUserIndex3(), body1 = o1->getUserIndex3();
        return body0 < 0 || body0 != body1;
    }
};

// Every broadphase proxy whose box the ray crosses; the exact test is ours.
struct RayCandidates : btBroadphaseRayCallback {
    explicit RayCandidates(std::vector<const btCollisionObject*>& out) : found(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& found;
};

btTransform ObjectPose(const Transform* t) { return btTransform(ToBt(t->rotation()), ToBt(t->position())); }

// The collider's frame in the world: the object's pose moved by the scaled centre.
btTransform ColliderFrame(const Collider* c) {
    const Transform* t = c->transform();
    const Quaternion r = t->rotation();
    const Vector3 centre = t->position() + r * Vector3::Scale(c->center(), t->lossyScale());
    return btTransform(ToBt(r), ToBt(centre));
}

bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f && std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

void SetPose(Transform* t, const btTransform& pose) {
    t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
}

}  // namespace

struct PhysicsWorld::Impl {
    struct ColliderSlot {
        Collider* collider = nullptr;  // set while live
        Ref<Collider> ref;
        Transform* transform = nullptr;
        btCollisionShape* shape = nullptr;    // owned
        btCollisionObject* object = nullptr;  // owned: the collider's own object (static or trigger)
        btTransform local = btTransform::getIdentity();  // frame in the owner body's frame
        Vector3 builtScale;
        int owner = -1;        // body slot
        bool live = false;     // enabled and in this world
        bool used = false;     // live, or waiting for the next sync to leave Bullet
        bool queued = false;   // in dirtyColliders
        bool rebuild = true;   // the shape must be (re)made
        bool trigger = false;  // as attached
    };
    struct BodySlot {
        Rigidbody* rb = nullptr;
        Ref<Rigidbody> ref;
        Transform* transform = nullptr;
        btRigidBody* body = nullptr;  // owned, with motion and compound
        btDefaultMotionState* motion = nullptr;
        btCompoundShape* compound = nullptr;
        std::vector<int> solids;    // collider slots making the shape, in compound order
        std::vector<int> triggers;  // trigger collider slots riding on the body
        btTransform offset = btTransform::getIdentity();  // the body's frame in its object's frame
        btTransform target = btTransform::getIdentity();  // a kinematic body's frame after this step
        Vector3 stepVelocity;  // the velocity it entered the step with, for contacts
        bool live = false;
        bool used = false;
        bool queued = false;
        bool inWorld = false;
        bool kinematic = false;
        bool moving = false;  // a kinematic body sweeps to `target` in this step
    };
    enum class Phase : uint8_t { Enter, Stay, Exit };
    struct Event {
        Phase phase;
        bool trigger;
        int a, b;  // collider slots
        Ref<Collider> refA, refB;
        uint32_t firstContact, contactCount;
        Vector3 relativeVelocity;  // b's velocity minus a's
        Vector3 impulse;           // on a
    };
    struct Contact {
        Vector3 point, normal;  // normal from b towards a
        float separation;
    };

    explicit Impl(PhysicsWorld& owner)
        : self(owner), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        world.setGravity(btVector3(0, 0, 0));  // gravity and drag are applied by us, in the reference engine's order
        world.setForceUpdateAllAabbs(false);   // resting static objects keep their boxes; we update moved ones
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.getSolverInfo().m_numIterations = kSolverIterations;
        gCalculateCombinedFrictionCallback = &CombineFriction;
        gCalculateCombinedRestitutionCallback = &CombineRestitution;
    }

    ~Impl() {
        for (ColliderSlot& c : colliders) {
            if (c.object) {
                world.removeCollisionObject(c.object);
                delete c.object;
            }
            if (Collider* col = c.ref.get(); col && c.live) col->world_ = nullptr;
        }
        for (BodySlot& b : bodies) {
            if (b.body && b.inWorld) world.removeRigidBody(b.body);
            delete b.body;
            delete b.motion;
            delete b.compound;
            if (Rigidbody* rb = b.ref.get(); rb && b.live) rb->world_ = nullptr;
        }
        for (ColliderSlot& c : colliders) delete c.shape;
        for (btCollisionShape* s : graveyard) delete s;
        for (ConstantForce* f : forces)
            if (f) f->world_ = nullptr;
    }

    // ---- registration ----

    int NewColliderSlot() {
        if (!freeColliders.empty()) {
            int s = freeColliders.back();
            freeColliders.pop_back();
            return s;
        }
        colliders.emplace_back();
        return static_cast<int>(colliders.size()) - 1;
    }

    void QueueCollider(int s) {
        structureDirty = true;
        if (colliders[static_cast<size_t>(s)].queued) return;
        colliders[static_cast<size_t>(s)].queued = true;
        dirtyColliders.push_back(s);
    }

    void QueueBody(int b) {
        structureDirty = true;
        if (bodies[static_cast<size_t>(b)].queued) return;
        bodies[static_cast<size_t>(b)].queued = true;
        dirtyBodies.push_back(b);
    }

    void AddCollider(Collider* c) {
        const int s = NewColliderSlot();
        ColliderSlot& slot = colliders[static_cast<size_t>(s)];
        slot = ColliderSlot{};
        slot.collider = c;
        slot.ref = c;
        slot.transform = c->transform();
        slot.live = slot.used = true;
        c->world_ = &self;
        c->slot_ = s;
        QueueCollider(s);
    }

    void RemoveCollider(Collider* c) {
        const int s = c->slot_;
        c->world_ = nullptr;
        c->slot_ = -1;
        ColliderSlot& slot = colliders[static_cast<size_t>(s)];
        slot.live = false;
        slot.collider = nullptr;
        leavingColliders.push_back(s);
        structureDirty = true;
        const Ref<Collider> ref = slot.ref;  // handlers may grow the slot table
        SendExitsOf(s, ref);
    }

    void AddBody(Rigidbody* rb) {
        int b;
        if (!freeBodies.empty()) {
            b = freeBodies.back();
            freeBodies.pop_back();
        } else {
            bodies.emplace_back();
            b = static_cast<int>(bodies.size()) - 1;
        }
        BodySlot& slot = bodies[static_cast<size_t>(b)];
        slot = BodySlot{};
        slot.rb = rb;
        slot.ref = rb;
        slot.transform = rb->transform();
        slot.live = slot.used = true;
        rb->world_ = &self;
        rb->slot_ = b;
        rb->propsDirty_ = true;
        newBodies.push_back(b);
        structureDirty = true;
    }

    void RemoveBody(Rigidbody* rb) {
        const int b = rb->slot_;
        rb->world_ = nullptr;
        rb->slot_ = -1;
        bodies[static_cast<size_t>(b)].live = false;
        bodies[static_cast<size_t>(b)].rb = nullptr;
        leavingBodies.push_back(b);
        structureDirty = true;
    }

    // ---- structure ----

    int ResolveOwner(const Collider* c) const {
        for (const Transform* t = c->transform(); t; t = t->parent()) {
            const Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
            if (rb && rb->world_ == &self && rb->slot_ >= 0 && bodies[static_cast<size_t>(rb->slot_)].live) return rb->slot_;
        }
        return -1;
    }

    static void ApplyMaterial(btCollisionObject* o, const Collider* c) {
        const PhysicMaterial m = c && c->sharedMaterial() ? *c->sharedMaterial() : PhysicMaterial{};
        o->setFriction(m.dynamicFriction);
        o->setRestitution(m.bounciness);
        o->setUserIndex2(CombineCode(m));
    }

    // Takes the collider out of Bullet (its own object, or its owner's shape).
    void Detach(int s) {
        ColliderSlot& c = colliders[static_cast<size_t>(s)];
        if (c.object) {
            world.removeCollisionObject(c.object);
            delete c.object;
            c.object = nullptr;
        }
        if (c.owner >= 0) {
            BodySlot& b = bodies[static_cast<size_t>(c.owner)];
            std::erase(b.solids, s);
            std::erase(b.triggers, s);
            if (b.live) QueueBody(c.owner);
        }
        c.owner = -1;
    }

    void Attach(int s) {
        ColliderSlot& c = colliders[static_cast<size_t>(s)];
        Collider* col = c.collider;
        const Vector3 scale = c.transform->lossyScale();
        if (c.rebuild || !c.shape || !(scale == c.builtScale)) {
            if (c.shape) graveyard.push_back(c.shape);
            c.shape = col->CreateShape(scale);
            c.builtScale = scale;
            c.rebuild = false;
        }
        Detach(s);
        c.owner = ResolveOwner(col);
        c.trigger = col->isTrigger();
        if (!c.trigger && c.owner >= 0) {
            bodies[static_cast<size_t>(c.owner)].solids.push_back(s);
            QueueBody(c.owner);
            return;
        }
        auto* o = new btCollisionObject();
        o->setCollisionShape(c.shape);
        o->setUserIndex(s * 2);
        o->setUserIndex3(c.owner);
        ApplyMaterial(o, col);
        int group = kStatic;
        if (c.trigger) {
            // Triggers never sleep, so a body resting inside one keeps reporting it.
            o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                 (c.owner >= 0 ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
            group = c.owner >= 0 ? kBodyTrigger : kStaticTrigger;
        } else {
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        }
        o->setWorldTransform(ColliderFrame(col));
        c.object = o;
        world.addCollisionObject(o, group, MaskOf(group));
        o->forceActivationState(c.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        if (c.owner >= 0) {
            bodies[static_cast<size_t>(c.owner)].triggers.push_back(s);
            QueueBody(c.owner);  // places the trigger on the body
        }
    }

    void ApplyProps(int b) {
        BodySlot& B = bodies[static_cast<size_t>(b)];
        Rigidbody* rb = B.rb;
        btRigidBody* body = B.body;
        const bool kinematic = rb->m_isKinematic;
        btCollisionShape* shape = body->getCollisionShape();
        if (kinematic) {
            body->setMassProps(0, btVector3(0, 0, 0));
        } else {
            btVector3 inertia(0, 0, 0);
            if (shape && shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE)
                shape->calculateLocalInertia(rb->m_mass, inertia);
            else
                inertia.setValue(rb->m_mass * 0.1f, rb->m_mass * 0.1f, rb->m_mass * 0.1f);  // a 0.5 m ball
            body->setMassProps(rb->m_mass, inertia);
        }
        // setMassProps(0) marks the body static; a kinematic body must stay kinematic.
        int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        body->updateInertiaTensor();
        if (kinematic && !B.kinematic) {
            // Bullet moves a kinematic body to its motion state's pose: start from where it is.
            B.motion->setWorldTransform(body->getWorldTransform());
            body->setInterpolationWorldTransform(body->getWorldTransform());
        }
        const RigidbodyConstraints k = rb->m_constraints;
        auto free = [&](RigidbodyConstraints f) { return HasAny(k, f) ? 0.0f : 1.0f; };
        body->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                                        free(RigidbodyConstraints::FreezePositionZ)));
        body->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                                         free(RigidbodyConstraints::FreezeRotationZ)));
        const int group = kinematic ? kKinematic : kDynamic;
        const int mask = B.solids.empty() ? 0 : MaskOf(group);
        if (B.inWorld && (kinematic != B.kinematic || body->getBroadphaseHandle()->m_collisionFilterMask != mask)) {
            world.removeRigidBody(body);
            B.inWorld = false;
        }
        if (!B.inWorld && !B.queued) {
            world.addRigidBody(body, group, mask);
            B.inWorld = true;
        }
        if (kinematic) {
            body->forceActivationState(DISABLE_DEACTIVATION);
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
        } else if (B.kinematic || body->getActivationState() == DISABLE_DEACTIVATION) {
            body->forceActivationState(ACTIVE_TAG);
        }
        B.kinematic = kinematic;
        rb->propsDirty_ = false;
    }

    // Rebuilds the body's shape from its solid colliders and places it and its triggers.
    void Reshape(int b) {
        BodySlot& B = bodies[static_cast<size_t>(b)];
        const btTransform objPose = ObjectPose(B.transform);
        const btTransform objInv = objPose.inverse();
        btCollisionShape* shape = &emptyShape;
        btCompoundShape* oldCompound = B.compound;
        B.compound = nullptr;
        B.offset = btTransform::getIdentity();
        if (B.solids.size() == 1) {
            ColliderSlot& c = colliders[static_cast<size_t>(B.solids[0])];
            B.offset = objInv * ColliderFrame(c.collider);
            c.local = btTransform::getIdentity();
            shape = c.shape;
        } else if (B.solids.size() > 1) {
            // The body's frame sits at the middle of its colliders, so it turns about them.
            btVector3 middle(0, 0, 0);
            for (int s : B.solids) middle += (objInv * ColliderFrame(colliders[static_cast<size_t>(s)].collider)).getOrigin();
            middle /= static_cast<btScalar>(B.solids.size());
            B.offset = btTransform(btQuaternion::getIdentity(), middle);
            B.compound = new btCompoundShape(true, static_cast<int>(B.solids.size()));
            const btTransform frameInv = (objPose * B.offset).inverse();
            for (int s : B.solids) {
                ColliderSlot& c = colliders[static_cast<size_t>(s)];
                c.local = frameInv * ColliderFrame(c.collider);
                B.compound->addChildShape(c.local, c.shape);
            }
            shape = B.compound;
        }
        btRigidBody* body = B.body;
        body->setCollisionShape(shape);
        const btTransform pose = objPose * B.offset;
        body->setWorldTransform(pose);
        body->setInterpolationWorldTransform(pose);
        B.motion->setWorldTransform(pose);
        ApplyMaterial(body, B.solids.empty() ? nullptr : colliders[static_cast<size_t>(B.solids[0])].collider);
        if (B.inWorld) world.getPairCache()->cleanProxyFromPairs(body->getBroadphaseHandle(), &dispatcher);
        ApplyProps(b);  // mass and inertia follow the shape; adds the body to the world
        world.updateSingleAabb(body);
        delete oldCompound;
        const btTransform poseInv = pose.inverse();
        for (int t : B.triggers) {
            ColliderSlot& c = colliders[static_cast<size_t>(t)];
            c.local = poseInv * ColliderFrame(c.collider);
            c.object->setUserIndex3(b);
            c.object->setWorldTransform(pose * c.local);
            world.updateSingleAabb(c.object);
        }
    }

    void SyncStructure() {
        if (!structureDirty) return;
        structureDirty = false;
        for (int s : leavingColliders) {
            Detach(s);
            ColliderSlot& c = colliders[static_cast<size_t>(s)];
            if (c.shape) graveyard.push_back(c.shape);
            c = ColliderSlot{};
            freeColliders.push_back(s);
        }
        leavingColliders.clear();
        for (int b : leavingBodies) {
            BodySlot& B = bodies[static_cast<size_t>(b)];
            if (B.inWorld) world.removeRigidBody(B.body);
            for (int s : B.solids) {
                colliders[static_cast<size_t>(s)].owner = -1;
                QueueCollider(s);
            }
            for (int s : B.triggers) {
                colliders[static_cast<size_t>(s)].owner = -1;
                QueueCollider(s);
            }
            delete B.body;
            delete B.motion;
            delete B.compound;
            B = BodySlot{};
            freeBodies.push_back(b);
        }
        leavingBodies.clear();
        for (int b : newBodies) {
            BodySlot& B = bodies[static_cast<size_t>(b)];
            if (!B.live || B.body) continue;
            B.motion = new btDefaultMotionState(ObjectPose(B.transform));
            btRigidBody::btRigidBodyConstructionInfo info(B.rb->m_mass, B.motion, &emptyShape);
            B.body = new btRigidBody(info);
            B.body->setUserIndex(b * 2 + 1);
            B.body->setUserIndex3(b);
            B.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
            QueueBody(b);
            // Colliders already in the world below this body now belong to it.
            for (Collider* c : B.rb->GetComponentsInChildren<Collider>(true))
                if (c->world_ == &self && c->slot_ >= 0) QueueCollider(c->slot_);
        }
        newBodies.clear();
        for (size_t i = 0; i < dirtyColliders.size(); ++i) {
            const int s = dirtyColliders[i];
            colliders[static_cast<size_t>(s)].queued = false;
            if (colliders[static_cast<size_t>(s)].live) Attach(s);
        }
        dirtyColliders.clear();
        for (size_t i = 0; i < dirtyBodies.size(); ++i) {
            const int b = dirtyBodies[i];
            bodies[static_cast<size_t>(b)].queued = false;
            if (bodies[static_cast<size_t>(b)].live) Reshape(b);
        }
        dirtyBodies.clear();
        for (btCollisionShape* s : graveyard) delete s;
        graveyard.clear();
        structureDirty = false;
    }

    void Teleport(BodySlot& B, const btTransform& pose) {
        btRigidBody* body = B.body;
        body->setWorldTransform(pose);
        body->setInterpolationWorldTransform(pose);
        B.motion->setWorldTransform(pose);
        if (!B.kinematic) body->activate(true);
        world.updateSingleAabb(body);
        PlaceTriggers(B, pose);
    }

    void PlaceTriggers(BodySlot& B, const btTransform& pose) {
        for (int t : B.triggers) {
            ColliderSlot& c = colliders[static_cast<size_t>(t)];
            c.object->setWorldTransform(pose * c.local);
            world.updateSingleAabb(c.object);
        }
    }

    // Game code moved transforms: static colliders follow, bodies teleport, a collider that
    // moved against its body or changed scale or parent is rebuilt.
    void SyncMovedTransforms() {
        for (size_t s = 0; s < colliders.size(); ++s) {
            ColliderSlot& c = colliders[s];
            if (!c.live || c.queued || !c.transform->hasChanged) continue;
            const int owner = ResolveOwner(c.collider);
            if (owner != c.owner || !(c.transform->lossyScale() == c.builtScale)) {
                c.rebuild = true;
                QueueCollider(static_cast<int>(s));
                continue;
            }
            if (owner < 0) {
                c.object->setWorldTransform(ColliderFrame(c.collider));
                world.updateSingleAabb(c.object);
                continue;
            }
            BodySlot& B = bodies[static_cast<size_t>(owner)];
            if (c.transform == B.transform) continue;
            const btTransform rel = (ObjectPose(B.transform) * B.offset).inverse() * ColliderFrame(c.collider);
            if (SamePose(rel, c.local)) continue;
            if (c.trigger) c.local = rel;
            else QueueBody(owner);
        }
        SyncStructure();
        for (BodySlot& B : bodies) {
            if (!B.live || !B.transform->hasChanged) continue;
            Teleport(B, ObjectPose(B.transform) * B.offset);
        }
        for (ColliderSlot& c : colliders)
            if (c.live) c.transform->hasChanged = false;
        for (BodySlot& B : bodies)
            if (B.live) B.transform->hasChanged = false;
    }

    // ---- the step ----

    void PrepareBody(BodySlot& B, float dt) {
        Rigidbody* rb = B.rb;
        btRigidBody* body = B.body;
        if (rb->propsDirty_) ApplyProps(static_cast<int>(&B - bodies.data()));
        const bool moved = rb->hasMovePosition_ || rb->hasMoveRotation_;
        btTransform frame = body->getWorldTransform();
        if (moved) {
            const btTransform objPose = frame * B.offset.inverse();
            const btVector3 pos = rb->hasMovePosition_ ? ToBt(rb->movePosition_) : objPose.getOrigin();
            const btQuaternion rot = rb->hasMoveRotation_ ? ToBt(rb->moveRotation_) : objPose.getRotation();
            frame = btTransform(rot, pos) * B.offset;
            rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
        }
        if (B.kinematic) {
            B.moving = moved;
            if (moved) {
                B.target = frame;
                B.motion->setWorldTransform(frame);  // Bullet sweeps the body there and derives its velocity
            }
            PlaceTriggers(B, frame);
            ClearAccumulators(rb);
            return;
        }
        if (moved) Teleport(B, frame);
        if (rb->sleepRequested_) {
            rb->sleepRequested_ = false;
            rb->velocity_ = rb->angularVelocity_ = Vector3::zero;
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            body->forceActivationState(ISLAND_SLEEPING);
            ClearAccumulators(rb);
        }
        if (rb->wake_) body->activate(true);
        if (body->isActive()) Integrate(B, dt);
        ClearAccumulators(rb);
        PlaceTriggers(B, body->getWorldTransform());
    }

    // The reference engine's order: forces and gravity change the velocity, then drag scales
    // it; contacts are solved after that and the pose moves by the result.
    void Integrate(BodySlot& B, float dt) {
        Rigidbody* rb = B.rb;
        btRigidBody* body = B.body;
        const float invMass = 1.0f / rb->m_mass;
        Vector3 v = rb->velocity_ + rb->force_ * (dt * invMass) + rb->acceleration_ * dt + rb->impulse_ * invMass +
                    rb->velocityChange_;
        if (rb->m_useGravity) v += self.gravity_ * dt;
        v = Vector3::Scale(v, FromBt(body->getLinearFactor()));
        v *= std::max(0.0f, 1.0f - rb->m_drag * dt);

        const btMatrix3x3& invInertia = body->getInvInertiaTensorWorld();
        Vector3 w = rb->angularVelocity_ + FromBt(invInertia * ToBt(rb->torque_ * dt + rb->angularImpulse_)) +
                    rb->angularAcceleration_ * dt + rb->angularVelocityChange_;
        w = Vector3::Scale(w, FromBt(body->getAngularFactor()));
        w *= std::max(0.0f, 1.0f - rb->m_angularDrag * dt);
        const float speed = w.magnitude();
        if (speed > rb->m_maxAngularVelocity && speed > 0.0f) w *= rb->m_maxAngularVelocity / speed;

        body->setLinearVelocity(ToBt(v));
        body->setAngularVelocity(ToBt(w));
        rb->velocity_ = v;
        rb->angularVelocity_ = w;
        B.stepVelocity = v;
    }

    static void ClearAccumulators(Rigidbody* rb) {
        rb->force_ = rb->acceleration_ = rb->impulse_ = rb->velocityChange_ = Vector3::zero;
        rb->torque_ = rb->angularAcceleration_ = rb->angularImpulse_ = rb->angularVelocityChange_ = Vector3::zero;
        rb->wake_ = false;
    }

    void WriteBack(BodySlot& B) {
        Rigidbody* rb = B.rb;
        btRigidBody* body = B.body;
        if (B.kinematic) {
            rb->velocity_ = FromBt(body->getLinearVelocity());
            rb->angularVelocity_ = FromBt(body->getAngularVelocity());
            B.stepVelocity = rb->velocity_;
            if (!B.moving) return;
            B.moving = false;
            SetPose(B.transform, B.target * B.offset.inverse());
        } else {
            rb->velocity_ = FromBt(body->getLinearVelocity());  // zero once Bullet put it to sleep
            rb->angularVelocity_ = FromBt(body->getAngularVelocity());
            if (!body->isActive()) {
                B.stepVelocity = Vector3::zero;
                return;
            }
            SetPose(B.transform, body->getWorldTransform() * B.offset.inverse());
            PlaceTriggers(B, body->getWorldTransform());  // queries until the next step see them here
        }
        // Our own write-back is not a move by game code.
        B.transform->hasChanged = false;
        for (int s : B.solids) colliders[static_cast<size_t>(s)].transform->hasChanged = false;
        for (int s : B.triggers) colliders[static_cast<size_t>(s)].transform->hasChanged = false;
    }

    void Step(float dt) {
        SyncStructure();
        SyncMovedTransforms();
        for (ConstantForce* f : forces)
            if (f) f->Apply();
        for (BodySlot& B : bodies)
            if (B.live) PrepareBody(B, dt);
        world.stepSimulation(dt, 0, dt);
        for (BodySlot& B : bodies)
            if (B.live) WriteBack(B);
        GatherContacts();
    }

    // ---- contacts ----

    int ColliderOf(int userIndex, int part) const {
        if (!(userIndex & 1)) return userIndex >> 1;
        const BodySlot& B = bodies[static_cast<size_t>(userIndex >> 1)];
        if (B.solids.empty()) return -1;
        if (part < 0 || B.solids.size() == 1) return B.solids[0];
        return part < static_cast<int>(B.solids.size()) ? B.solids[static_cast<size_t>(part)] : -1;
    }

    Vector3 VelocityOfSlot(int s) const {
        const int owner = colliders[static_cast<size_t>(s)].owner;
        return owner >= 0 ? bodies[static_cast<size_t>(owner)].stepVelocity : Vector3::zero;
    }

    void GatherContacts() {
        events.clear();
        contacts.clear();
        tracker.BeginStep();
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            const int u0 = m->getBody0()->getUserIndex(), u1 = m->getBody1()->getUserIndex();
            if (u0 < 0 || u1 < 0) continue;
            // Up to four points; a compound's points may belong to different colliders.
            int pa[4], pb[4];
            for (int p = 0; p < points && p < 4; ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                pa[p] = ColliderOf(u0, pt.m_index0);
                pb[p] = ColliderOf(u1, pt.m_index1);
            }
            for (int p = 0; p < points && p < 4; ++p) {
                if (pa[p] < 0 || pb[p] < 0) continue;
                bool seen = false;
                for (int q = 0; q < p; ++q) seen = seen || (pa[q] == pa[p] && pb[q] == pb[p]);
                if (!seen) AddPair(m, pa, pb, p, points);
            }
        }
        tracker.ForEachEnded([&](uint32_t a, uint32_t b, bool trigger) {
            events.push_back({Phase::Exit, trigger, static_cast<int>(a), static_cast<int>(b),
                              colliders[a].ref, colliders[b].ref, 0, 0, Vector3::zero, Vector3::zero});
        });
    }

    void AddPair(btPersistentManifold* m, const int* pa, const int* pb, int first, int points) {
        const int a = pa[first], b = pb[first];
        const bool trigger = colliders[static_cast<size_t>(a)].trigger || colliders[static_cast<size_t>(b)].trigger;
        const float threshold = trigger ? 0.0f : kContactOffset;
        const uint32_t start = static_cast<uint32_t>(contacts.size());
        Vector3 impulse;
        for (int p = first; p < points && p < 4; ++p) {
            if (pa[p] != a || pb[p] != b) continue;
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > threshold) continue;
            const Vector3 normal = FromBt(pt.m_normalWorldOnB);
            const Vector3 onB = FromBt(pt.getPositionWorldOnB());
            contacts.push_back({onB + normal * (pt.getDistance() * 0.5f), normal, pt.getDistance()});
            impulse += normal * pt.getAppliedImpulse();
        }
        const uint32_t count = static_cast<uint32_t>(contacts.size()) - start;
        if (count == 0) return;
        const ContactTracker::Phase phase = tracker.Touch(static_cast<uint32_t>(a), static_cast<uint32_t>(b), trigger);
        if (phase == ContactTracker::Phase::Repeat) return;
        events.push_back({phase == ContactTracker::Phase::Enter ? Phase::Enter : Phase::Stay, trigger, a, b,
                          colliders[static_cast<size_t>(a)].ref, colliders[static_cast<size_t>(b)].ref, start,
                          trigger ? 0u : count, VelocityOfSlot(b) - VelocityOfSlot(a), impulse});
    }

    // ---- delivery ----

    bool IsCurrent(int s, const Ref<Collider>& ref) const {
        const ColliderSlot& c = colliders[static_cast<size_t>(s)];
        return c.live && c.ref == ref;
    }

    // The collider's body: the world's record while it is in, else the hierarchy's.
    Rigidbody* BodyOf(int s, const Ref<Collider>& ref, Collider* c) const {
        if (IsCurrent(s, ref)) {
            const int owner = colliders[static_cast<size_t>(s)].owner;
            return owner >= 0 ? bodies[static_cast<size_t>(owner)].rb : nullptr;
        }
        return c->attachedRigidbody();
    }

    static bool HasListener(const GameObject* go, uint32_t flag) {
        if (!go->activeInHierarchy() || go->IsDestroyRequested()) return false;
        for (const auto& c : go->components())
            if ((c->GetClass().callbacks & flag) && !c->IsDestroyRequested()) return true;
        return false;
    }

    // Calls the message on every behaviour of `go` that handles it; handlers may change the
    // scene, so the list is re-read each time and nothing is kept across calls.
    static void Send(GameObject* go, Phase phase, bool trigger, Collider* other, const Collision* collision) {
        if (!go->activeInHierarchy() || go->IsDestroyRequested()) return;
        const uint32_t flag = trigger ? kCallTriggerMessages : kCallCollisionMessages;
        const size_t count = go->components().size();
        for (size_t i = 0; i < count && i < go->components().size(); ++i) {
            Component* c = go->components()[i].get();
            if (!(c->GetClass().callbacks & flag) || c->IsDestroyRequested()) continue;
            auto* b = static_cast<Behaviour*>(c);  // only behaviours carry message flags
            if (trigger) {
                if (phase == Phase::Enter) b->OnTriggerEnter(other);
                else if (phase == Phase::Stay) b->OnTriggerStay(other);
                else b->OnTriggerExit(other);
            } else {
                if (phase == Phase::Enter) b->OnCollisionEnter(*collision);
                else if (phase == Phase::Stay) b->OnCollisionStay(*collision);
                else b->OnCollisionExit(*collision);
            }
            if (!go->activeInHierarchy()) return;
        }
    }

    void DeliverSide(const Event& e, bool sideA) {
        const int s = sideA ? e.a : e.b;
        const int o = sideA ? e.b : e.a;
        const Ref<Collider>& selfRef = sideA ? e.refA : e.refB;
        const Ref<Collider>& otherRef = sideA ? e.refB : e.refA;
        Collider* self = selfRef.get();
        Collider* other = otherRef.get();
        if (!self || !other) return;
        Rigidbody* selfBody = BodyOf(s, selfRef, self);
        GameObject* go = self->gameObject();
        GameObject* bodyGo = selfBody && selfBody->gameObject() != go ? selfBody->gameObject() : nullptr;
        const uint32_t flag = e.trigger ? kCallTriggerMessages : kCallCollisionMessages;
        if (!HasListener(go, flag) && !(bodyGo && HasListener(bodyGo, flag))) return;
        Ref<GameObject> bodyRef(bodyGo);
        if (e.trigger) {
            Send(go, e.phase, true, other, nullptr);
            if (bodyRef && otherRef) Send(bodyRef.get(), e.phase, true, otherRef.get(), nullptr);
            return;
        }
        // Nested deliveries (a handler disabling a collider) get their own record.
        if (depth >= collisionPool.size()) collisionPool.push_back(std::make_unique<Collision>());
        Collision& c = *collisionPool[depth];
        Rigidbody* otherBody = BodyOf(o, otherRef, other);
        c.collider = other;
        c.rigidbody = otherBody;
        c.gameObject = otherBody ? otherBody->gameObject() : other->gameObject();
        c.transform = c.gameObject->transform();
        c.relativeVelocity = sideA ? e.relativeVelocity : -e.relativeVelocity;
        c.impulse = sideA ? e.impulse : -e.impulse;
        c.contacts.clear();
        for (uint32_t i = 0; i < e.contactCount; ++i) {
            const Contact& k = contacts[e.firstContact + i];
            c.contacts.push_back({k.point, sideA ? k.normal : -k.normal, k.separation, self, other});
        }
        ++depth;
        Send(go, e.phase, false, other, &c);
        if (bodyRef && otherRef) Send(bodyRef.get(), e.phase, false, other, &c);
        --depth;
    }

    void Deliver(const Event& e) {
        if (!e.refA || !e.refB) return;
        // Enter and stay of a collider that left meanwhile are stale; its exit was sent.
        if (e.phase != Phase::Exit && (!IsCurrent(e.a, e.refA) || !IsCurrent(e.b, e.refB))) return;
        DeliverSide(e, true);
        DeliverSide(e, false);
    }

    void DispatchEvents() {
        // Delivery may disable colliders (exits at once) but never adds to this list.
        for (size_t i = 0; i < events.size(); ++i) {
            const Event e = events[i];
            Deliver(e);
        }
        events.clear();
    }

    void SendExitsOf(int s, const Ref<Collider>& ref) {
        std::vector<std::pair<int, bool>> owed;
        tracker.Forget(static_cast<uint32_t>(s), [&](uint32_t other, bool trigger) { owed.emplace_back(static_cast<int>(other), trigger); });
        for (auto [other, trigger] : owed) {
            const Event e{Phase::Exit, trigger, s, other, ref, colliders[static_cast<size_t>(other)].ref, 0, 0, Vector3::zero,
                          Vector3::zero};
            Deliver(e);
        }
    }

    // ---- queries ----

    bool CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                 QueryTriggerInteraction query, RaycastHit* nearest, std::vector<RaycastHit>* all) {
        SyncStructure();
        if (self.autoSyncTransforms_) SyncMovedTransforms();
        const Vector3 dir = direction.normalized();
        if (dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
        const float length = std::min(maxDistance, kLongestRay);
        const bool hitTriggers = query == QueryTriggerInteraction::Collide ||
                                 (query == QueryTriggerInteraction::UseGlobal && self.queriesHitTriggers_);
        const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
        candidates.clear();
        RayCandidates cb(candidates);
        const btVector3 unit = ToBt(dir);
        for (int i = 0; i < 3; ++i) {
            cb.m_rayDirectionInverse[i] = unit[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / unit[i];
            cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0f;
        }
        cb.m_lambda_max = length;
        broadphase.rayTest(from, to, cb);

        bool found = false;
        RaycastHit best;
        best.distance = length;
        auto test = [&](int s, const btTransform& frame) {
            const ColliderSlot& c = colliders[static_cast<size_t>(s)];
            if (!c.live) return;
            const Collider* col = c.collider;
            const int layer = col->gameObject()->layer;
            if (layer < 0 || layer > 31 || !((layerMask >> layer) & 1u)) return;
            if (c.trigger && !hitTriggers) return;
            const btTransform inv = frame.inverse();
            const Vector3 localOrigin = FromBt(inv * from);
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
        for (const btCollisionObject* o : candidates) {
            const int u = o->getUserIndex();
            if (u < 0) continue;
            if (!(u & 1)) {
                test(u >> 1, o->getWorldTransform());
                continue;
            }
            const BodySlot& B = bodies[static_cast<size_t>(u >> 1)];
            const btTransform& pose = o->getWorldTransform();
            for (int s : B.solids) test(s, pose * colliders[static_cast<size_t>(s)].local);
        }
        if (all) std::stable_sort(all->begin(), all->end(), [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
        if (found && nearest) *nearest = best;
        return found;
    }

    PhysicsWorld& self;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    PairFilter filter;
    btEmptyShape emptyShape;

    std::vector<ColliderSlot> colliders;
    std::vector<int> freeColliders;
    std::vector<BodySlot> bodies;
    std::vector<int> freeBodies;
    std::vector<ConstantForce*> forces;  // null where one left
    std::vector<int> dirtyColliders, dirtyBodies, leavingColliders, leavingBodies, newBodies;
    std::vector<btCollisionShape*> graveyard;  // replaced shapes, freed once nothing uses them
    bool structureDirty = false;

    ContactTracker tracker;
    std::vector<Event> events;
    std::vector<Contact> contacts;
    std::vector<std::unique_ptr<Collision>> collisionPool;
    size_t depth = 0;
    std::vector<const btCollisionObject*> candidates;
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Find(const char* user) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return nullptr;
    if (auto* world = engine->GetSubsystem<PhysicsWorld>()) return world;
    static const Engine* warned = nullptr;
    if (warned != engine) {
        warned = engine;
        Debug::LogError(std::string(user) +
                        ": this engine has no PhysicsWorld, so nothing is simulated; add one where the engine is made: "
                        "engine.AddSubsystem(std::make_unique<PhysicsWorld>())");
    }
    return nullptr;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction query) {
    return impl_->CastRay(origin, direction, maxDistance, layerMask, query, hit, nullptr);
}

void PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                              float maxDistance, uint32_t layerMask, QueryTriggerInteraction query) {
    hits.clear();
    impl_->CastRay(origin, direction, maxDistance, layerMask, query, nullptr, &hits);
}

void PhysicsWorld::SyncTransforms() {
    impl_->SyncStructure();
    impl_->SyncMovedTransforms();
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(std::count_if(impl_->bodies.begin(), impl_->bodies.end(), [](const Impl::BodySlot& b) { return b.live; }));
}

int PhysicsWorld::colliderCount() const {
    return static_cast<int>(
        std::count_if(impl_->colliders.begin(), impl_->colliders.end(), [](const Impl::ColliderSlot& c) { return c.live; }));
}

int PhysicsWorld::solverIterations() const { return impl_->world.getSolverInfo().m_numIterations; }
void PhysicsWorld::SetSolverIterations(int value) { impl_->world.getSolverInfo().m_numIterations = std::max(1, value); }

int PhysicsWorld::touchingPairCount() const { return static_cast<int>(impl_->tracker.pairCount()); }

void PhysicsWorld::FixedStep(float fixedDeltaTime) { impl_->Step(fixedDeltaTime); }
void PhysicsWorld::AfterFixedStep() { impl_->DispatchEvents(); }

void PhysicsWorld::AddCollider(Collider* c) { impl_->AddCollider(c); }
void PhysicsWorld::RemoveCollider(Collider* c) { impl_->RemoveCollider(c); }
void PhysicsWorld::ColliderChanged(Collider* c) {
    impl_->colliders[static_cast<size_t>(c->slot_)].rebuild = true;
    impl_->QueueCollider(c->slot_);
}
void PhysicsWorld::AddBody(Rigidbody* b) { impl_->AddBody(b); }
void PhysicsWorld::RemoveBody(Rigidbody* b) { impl_->RemoveBody(b); }

bool PhysicsWorld::IsBodySleeping(const Rigidbody* b) const {
    const Impl::BodySlot& slot = impl_->bodies[static_cast<size_t>(b->slot_)];
    return slot.body && !b->wake_ && !slot.kinematic && !slot.body->isActive();
}

void PhysicsWorld::AddConstantForce(ConstantForce* f) {
    auto& list = impl_->forces;
    auto hole = std::find(list.begin(), list.end(), nullptr);
    f->slot_ = static_cast<int>(hole - list.begin());
    if (hole == list.end()) list.push_back(f);
    else *hole = f;
    f->world_ = this;
}

void PhysicsWorld::RemoveConstantForce(ConstantForce* f) {
    impl_->forces[static_cast<size_t>(f->slot_)] = nullptr;
    f->world_ = nullptr;
    f->slot_ = -1;
}
