/*
 * Mirrors the game's colliders and rigid bodies into a Bullet world, steps it and writes the poses
 * back. Adding, removing or changing a component only fills lists; SyncStructure turns them into
 * Bullet objects at the next step, ray or explicit sync. SyncMovedTransforms then carries over
 * transforms whose hasChanged flag is set, and WriteBack clears that flag after its own writes so
 * they are not taken for moves by game code. Velocities are integrated here and handed to Bullet,
 * which solves contacts and moves the bodies. Contacts gathered in FixedStep are delivered by
 * AfterFixedStep.
 */
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/ContactDelivery.h"
#include "platform/physics/PhysicsSlots.h"
#include "platform/physics/RaycastQuery.h"
#include "platform/physics/Rigidbody.h"

namespace {

// Which kinds of Bullet object may pair at all. Contacts need a dynamic body on one side,
// trigger overlaps a body (kinematic or dynamic) somewhere, as in the reference engine.
enum Group : int { kStatic = 1, kKinematic = 2, kDynamic = 4, kStaticTrigger = 8, kBodyTrigger = 16 };
// The table is symmetric: if a kind accepts another, that one accepts it back, which matters
// because the pair filter checks both directions. Static against static trigger fails, as 8 is not
// in 4 | 16, while the default case, a trigger on a body, accepts all five kinds.
int MaskOf(int group) {
    switch (group) {
        case kStatic: return kDynamic | kBodyTrigger;
        case kKinematic: return kDynamic | kStaticTrigger | kBodyTrigger;
        case kDynamic: return kStatic | kKinematic | kDynamic | kStaticTrigger | kBodyTrigger;
        case kStaticTrigger: return kKinematic | kDynamic | kBodyTrigger;
        default: return kStatic | kKinematic | kDynamic | kStaticTrigger | kBodyTrigger;
    }
}

// Below these speeds (m/s, rad/s) for this long (s), and everything it touches likewise, a
// body falls asleep: the reference engine's energy threshold (0.005 per kg is 0.1 m/s) and
// its 20 steps of 0.02 s.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
constexpr float kSleepAfterSeconds = 0.4f;
constexpr int kSolverIterations = 6;
// Overlapping bodies are pushed apart through their velocities, a tenth of the depth per
// step, as the reference engine does (hence its limit on the speed of depenetration).
// Bullet's separate position pass ("split impulse") is off: it leaves the pushing speed in
// place, so a crowd pushing towards its middle sank into itself step after step, to a
// third of the room its members need, and every extra overlap was one more pair to solve.
constexpr float kDepenetrationPerStep = 0.1f;

// User index 2 of our Bullet objects: the material's combine modes.
int CombineCode(const PhysicMaterial& m) { return static_cast<int>(m.frictionCombine) | (static_cast<int>(m.bounceCombine) << 4); }

btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const int ca = a->getUserIndex2(), cb = b->getUserIndex2();
    // Bullet's default for user index 2 is -1, so a negative code marks an object that got no
    // material here. Such a pair gets Bullet's usual product, held within -10 to 10.
    if (ca < 0 || cb < 0) return std::clamp(a->getFriction() * b->getFriction(), btScalar(-10), btScalar(10));
    // The friction mode sits in the low four bits and the bounce mode above them: Minimum (2) with
    // Maximum (3) is packed as 2 + 48 = 50, and 50 & 15 gives 2 back while 50 >> 4 gives 3.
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
        // User index 3 is the owning body's slot, carried by the body itself and by its triggers.
        // Two objects that both carry 4 are skipped; two static ones both carry -1, so the first
        // test keeps that from counting as the same body.
        return body0 < 0 || body0 != body1;
    }
};

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner)
        : self(owner), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config), contacts(slots), rays(broadphase, slots) {
        world.setGravity(btVector3(0, 0, 0));  // gravity and drag are applied by us, in the reference engine's order
        // The price is that whoever moves a resting object must call updateSingleAabb, or pairs
        // and rays go on using its old box.
        world.setForceUpdateAllAabbs(false);   // resting static objects keep their boxes; we update moved ones
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.getSolverInfo().m_numIterations = kSolverIterations;
        world.getSolverInfo().m_splitImpulse = 0;
        world.getSolverInfo().m_erp2 = kDepenetrationPerStep;  // the contacts' share without split impulse
        // This time and the two callbacks below are globals in Bullet, shared by all worlds in the
        // process, so a world with other values would change this one too.
        gDeactivationTime = kSleepAfterSeconds;  // Bullet's own is 2 s
        gCalculateCombinedFrictionCallback = &CombineFriction;
        gCalculateCombinedRestitutionCallback = &CombineRestitution;
    }

    // Bodies and objects leave the Bullet world before they are deleted, and shapes go last
    // because both point at them. Components that outlive the world get a null world_, so they
    // don't call into it later. The live test skips those already removed, whose world_ may by now
    // belong to another world.
    ~Impl() {
        for (ColliderSlot& c : slots.colliders) {
            if (c.object) {
                world.removeCollisionObject(c.object);
                delete c.object;
            }
            if (Collider* col = c.ref.get(); col && c.live) col->world_ = nullptr;
        }
        for (BodySlot& b : slots.bodies) {
            if (b.body && b.inWorld) world.removeRigidBody(b.body);
            delete b.body;
            delete b.motion;
            delete b.compound;
            if (Rigidbody* rb = b.ref.get(); rb && b.live) rb->world_ = nullptr;
        }
        for (ColliderSlot& c : slots.colliders) delete c.shape;
        for (btCollisionShape* s : graveyard) delete s;
        for (ConstantForce* f : forces)
            if (f) f->world_ = nullptr;
    }

    // ---- registration ----

    void QueueCollider(int s) {
        // The queued flag keeps a slot in the list once, however many changes arrive before the
        // sync. It is cleared when the entry is handled.
        structureDirty = true;
        if (slots.collider(s).queued) return;
        slots.collider(s).queued = true;
        dirtyColliders.push_back(s);
    }

    void QueueBody(int b) {
        structureDirty = true;
        if (slots.body(b).queued) return;
        slots.body(b).queued = true;
        dirtyBodies.push_back(b);
    }

    void AddCollider(Collider* c) {
        const int s = slots.NewCollider();
        // Taken after NewCollider, which can move the records. Bullet knows nothing of the
        // collider yet: Attach makes its shape and object at the next sync.
        ColliderSlot& slot = slots.collider(s);
        slot.collider = c;
        slot.ref = c;
        slot.transform = c->transform();
        slot.live = slot.used = true;
        c->world_ = &self;
        c->slot_ = s;
        QueueCollider(s);
    }

    // Cuts the link to the component at once, since it may be destroyed next, but leaves the
    // Bullet side for SyncStructure. The slot is not freed until then, so its number can't go to
    // another collider while Bullet objects still carry it.
    void RemoveCollider(Collider* c) {
        const int s = c->slot_;
        c->world_ = nullptr;
        c->slot_ = -1;
        ColliderSlot& slot = slots.collider(s);
        slot.live = false;
        slot.collider = nullptr;
        leavingColliders.push_back(s);
        structureDirty = true;
        contacts.Forget(s);
    }

    void AddBody(Rigidbody* rb) {
        const int b = slots.NewBody();
        BodySlot& slot = slots.body(b);
        slot.rb = rb;
        slot.ref = rb;
        slot.transform = rb->transform();
        slot.live = slot.used = true;
        rb->world_ = &self;
        rb->slot_ = b;
        rb->propsDirty_ = true;
        // The btRigidBody itself is made in SyncStructure, so the slot's `body` is null until
        // then.
        newBodies.push_back(b);
        structureDirty = true;
    }

    void RemoveBody(Rigidbody* rb) {
        const int b = rb->slot_;
        rb->world_ = nullptr;
        rb->slot_ = -1;
        slots.body(b).live = false;
        slots.body(b).rb = nullptr;
        // The colliders that belonged to this body are handed on in SyncStructure, where they look
        // for another owner or become static.
        leavingBodies.push_back(b);
        structureDirty = true;
    }

    // ---- structure ----

    int ResolveOwner(const Collider* c) const {
        // The nearest body wins, starting with the collider's own object. A Rigidbody that is not
        // in this world is passed over, so the collider may belong to one further up; with none
        // left it is static.
        for (const Transform* t = c->transform(); t; t = t->parent()) {
            const Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
            if (rb && rb->world_ == &self && rb->slot_ >= 0 && slots.body(rb->slot_).live) return rb->slot_;
        }
        return -1;
    }

    static void ApplyMaterial(btCollisionObject* o, const Collider* c) {
        // Values are copied into the Bullet object, so editing a material afterwards shows up when
        // the collider is attached or its body reshaped again. Without a material the struct's
        // defaults apply: friction 0.6, bounciness 0.
        const PhysicMaterial m = c && c->sharedMaterial() ? *c->sharedMaterial() : PhysicMaterial{};
        o->setFriction(m.dynamicFriction);
        o->setRestitution(m.bounciness);
        o->setUserIndex2(CombineCode(m));
    }

    // Takes the collider out of Bullet (its own object, or its owner's shape).
    void Detach(int s) {
        ColliderSlot& c = slots.collider(s);
        if (c.object) {
            world.removeCollisionObject(c.object);
            delete c.object;
            c.object = nullptr;
        }
        // The slot may be in either list, so both are searched. The body's compound still points
        // at the shape until Reshape has run, hence the queueing here and the delayed deletion of
        // shapes. A body that is leaving needs no new shape.
        if (c.owner >= 0) {
            BodySlot& b = slots.body(c.owner);
            std::erase(b.solids, s);
            std::erase(b.triggers, s);
            if (b.live) QueueBody(c.owner);
        }
        c.owner = -1;
    }

    void Attach(int s) {
        ColliderSlot& c = slots.collider(s);
        Collider* col = c.collider;
        const Vector3 scale = c.transform->lossyScale();
        // A collider that just changed owner or trigger state keeps its shape; a new one is made
        // on request, on first use or when the scale differs from the one built in.
        if (c.rebuild || !c.shape || !(scale == c.builtScale)) {
            // The old shape is still in use by the collider's object or its body here, so it is
            // set aside and deleted at the end of SyncStructure.
            if (c.shape) graveyard.push_back(c.shape);
            c.shape = col->CreateShape(scale);
            c.builtScale = scale;
            c.rebuild = false;
        }
        // Removes the old object and list entry first; otherwise a collider attached again would
        // appear twice among its body's solids.
        Detach(s);
        c.owner = ResolveOwner(col);
        c.trigger = col->isTrigger();
        // A solid collider on a body gets no Bullet object of its own: it becomes part of the
        // body's shape when Reshape runs later in the same sync.
        if (!c.trigger && c.owner >= 0) {
            slots.body(c.owner).solids.push_back(s);
            QueueBody(c.owner);
            return;
        }
        auto* o = new btCollisionObject();
        o->setCollisionShape(c.shape);
        o->setUserIndex(s * 2);
        // Both indices must be set before the object enters the world, because the pair filter
        // reads user index 3 as soon as pairs are formed.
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
        // The pose too comes before the insertion, which works out the object's box from it.
        o->setWorldTransform(ColliderFrame(col));
        c.object = o;
        world.addCollisionObject(o, group, MaskOf(group));
        // Bullet skips pairs in which both sides are inactive, so a static collider marked asleep
        // costs nothing under a sleeping body. A trigger stays active so that its pairs go on
        // being tested.
        o->forceActivationState(c.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        if (c.owner >= 0) {
            slots.body(c.owner).triggers.push_back(s);
            QueueBody(c.owner);  // places the trigger on the body
        }
    }

    void ApplyProps(int b) {
        // Copies the Rigidbody's settings to Bullet and puts the body into the world, or takes it
        // out and in again when its kind or mask changes. It runs after each reshape, as the
        // inertia depends on the shape, and before a step when propsDirty_ is set.
        BodySlot& B = slots.body(b);
        Rigidbody* rb = B.rb;
        btRigidBody* body = B.body;
        const bool kinematic = rb->m_isKinematic;
        btCollisionShape* shape = body->getCollisionShape();
        if (kinematic) {
            // Bullet reads mass 0 as infinite: contacts can't push the body.
            body->setMassProps(0, btVector3(0, 0, 0));
        } else {
            // An empty shape has no inertia to offer, so a body without solids gets that of a
            // solid ball of radius 0.5: 2/5 * m * 0.25 = 0.1 m, or 0.2 for 2 kg.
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
        // setMassProps changes the inertia in the body's own frame; this brings the world-space
        // inverse up to date, which Integrate multiplies torques by.
        body->updateInertiaTensor();
        if (kinematic && !B.kinematic) {
            // Bullet moves a kinematic body to its motion state's pose: start from where it is.
            B.motion->setWorldTransform(body->getWorldTransform());
            body->setInterpolationWorldTransform(body->getWorldTransform());
        }
        const RigidbodyConstraints k = rb->m_constraints;
        // A frozen axis gets factor 0 and a free one 1. Integrate multiplies the velocities by the
        // same factors, so gravity and forces don't build up on a frozen axis.
        auto free = [&](RigidbodyConstraints f) { return HasAny(k, f) ? 0.0f : 1.0f; };
        body->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                                        free(RigidbodyConstraints::FreezePositionZ)));
        body->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                                         free(RigidbodyConstraints::FreezeRotationZ)));
        const int group = kinematic ? kKinematic : kDynamic;
        // A body without solid colliders still moves and carries its triggers, but itself pairs
        // with nothing.
        const int mask = B.solids.empty() ? 0 : MaskOf(group);
        // Bullet takes the group and mask when a body is added, so changing them means removing it
        // and adding it again below.
        if (B.inWorld && (kinematic != B.kinematic || body->getBroadphaseHandle()->m_collisionFilterMask != mask)) {
            world.removeRigidBody(body);
            B.inWorld = false;
        }
        // A queued body waits for its shape; Reshape calls this method again and adds it then.
        if (!B.inWorld && !B.queued) {
            world.addRigidBody(body, group, mask);
            B.inWorld = true;
        }
        if (kinematic) {
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
        }
        if (kinematic != B.kinematic) body->activate(true);
        B.kinematic = kinematic;
        rb->propsDirty_ = false;
    }

    // Rebuilds the body's shape from its solid colliders and places it and its triggers.
    void Reshape(int b) {
        // The body's frame is not the object's: pose = object pose * offset. The offset is worked
        // out here, and later code that moves the body or writes its pose back has to apply or
        // undo it.
        BodySlot& B = slots.body(b);
        const btTransform objPose = ObjectPose(B.transform);
        const btTransform objInv = objPose.inverse();
        btCollisionShape* shape = &emptyShape;
        btCompoundShape* oldCompound = B.compound;
        B.compound = nullptr;
        B.offset = btTransform::getIdentity();
        // One collider needs no compound: its shape is used directly and the body's frame becomes
        // the collider's. A collider centred 1 m above the object gives an offset of (0, 1, 0).
        if (B.solids.size() == 1) {
            ColliderSlot& c = slots.collider(B.solids[0]);
            B.offset = objInv * ColliderFrame(c.collider);
            c.local = btTransform::getIdentity();
            shape = c.shape;
        } else if (B.solids.size() > 1) {
            // The body's frame sits at the middle of its colliders, so it turns about them.
            btVector3 middle(0, 0, 0);
            // The mean of the colliders' origins in the object's frame, whatever their sizes:
            // origins at x = 0 and x = 2 put the frame at x = 1, and the children then sit at -1
            // and +1.
            for (int s : B.solids) middle += (objInv * ColliderFrame(slots.collider(s).collider)).getOrigin();
            middle /= static_cast<btScalar>(B.solids.size());
            B.offset = btTransform(btQuaternion::getIdentity(), middle);
            B.compound = new btCompoundShape(true, static_cast<int>(B.solids.size()));
            const btTransform frameInv = (objPose * B.offset).inverse();
            for (int s : B.solids) {
                ColliderSlot& c = slots.collider(s);
                c.local = frameInv * ColliderFrame(c.collider);
                // Children are added in the order of B.solids, which lets ColliderOf turn a child
                // index back into a collider slot. The compound does not own the child shapes.
                B.compound->addChildShape(c.local, c.shape);
            }
            shape = B.compound;
        }
        btRigidBody* body = B.body;
        body->setCollisionShape(shape);
        const btTransform pose = objPose * B.offset;
        // Bullet keeps the pose in three places. The motion state matters most for a kinematic
        // body, which would otherwise jump back to the old pose at the next step.
        body->setWorldTransform(pose);
        body->setInterpolationWorldTransform(pose);
        B.motion->setWorldTransform(pose);
        // A Bullet body has one friction and one restitution, so the first solid collider's
        // material stands for the whole body.
        ApplyMaterial(body, B.solids.empty() ? nullptr : slots.collider(B.solids[0]).collider);
        // Cached pairs hold collision algorithms chosen for the old shape's type; dropping them
        // makes Bullet choose again for the new one.
        if (B.inWorld) world.getPairCache()->cleanProxyFromPairs(body->getBroadphaseHandle(), &dispatcher);
        ApplyProps(b);  // mass and inertia follow the shape; adds the body to the world
        body->activate(true);  // a new shape may press on what sleeps beside it
        B.placed = true;
        world.updateSingleAabb(body);
        // Deleted this late because the body pointed at it until setCollisionShape, and the cached
        // pairs until they were cleaned.
        delete oldCompound;
        const btTransform poseInv = pose.inverse();
        for (int t : B.triggers) {
            ColliderSlot& c = slots.collider(t);
            // Triggers are placed relative to the body's frame, which has just changed, so their
            // local poses are worked out afresh.
            c.local = poseInv * ColliderFrame(c.collider);
            c.object->setUserIndex3(b);
            c.object->setWorldTransform(pose * c.local);
            world.updateSingleAabb(c.object);
        }
    }

    void SyncStructure() {
        // The order of the passes matters: leaving colliders detach while their bodies' records
        // still exist, new bodies are made before colliders look for an owner, and bodies are
        // reshaped once their lists of solids are complete. A body with three new colliders is
        // thus reshaped once.
        if (!structureDirty) return;
        structureDirty = false;
        for (int s : leavingColliders) {
            Detach(s);
            if (ColliderSlot& c = slots.collider(s); c.shape) graveyard.push_back(c.shape);
            slots.FreeCollider(s);
        }
        leavingColliders.clear();
        for (int b : leavingBodies) {
            BodySlot& B = slots.body(b);
            if (B.inWorld) world.removeRigidBody(B.body);
            for (int s : B.solids) {
                // Cleared before the body's slot is freed; otherwise Detach, called from the later
                // Attach, would look the owner up in a record that no longer describes it.
                slots.collider(s).owner = -1;
                QueueCollider(s);
            }
            for (int s : B.triggers) {
                slots.collider(s).owner = -1;
                QueueCollider(s);
            }
            delete B.body;
            delete B.motion;
            delete B.compound;
            slots.FreeBody(b);
        }
        leavingBodies.clear();
        for (int b : newBodies) {
            BodySlot& B = slots.body(b);
            // A body added and removed before this sync is still listed, but its slot is no longer
            // live.
            if (!B.live || B.body) continue;
            B.motion = new btDefaultMotionState(ObjectPose(B.transform));
            // The empty shape stands in until Reshape, which the call to QueueBody brings about
            // later in this sync.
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
        // Walked by index, so an entry added on the way is handled too and a growing vector does
        // no harm.
        for (size_t i = 0; i < dirtyColliders.size(); ++i) {
            const int s = dirtyColliders[i];
            slots.collider(s).queued = false;
            if (slots.collider(s).live) Attach(s);
        }
        dirtyColliders.clear();
        for (size_t i = 0; i < dirtyBodies.size(); ++i) {
            const int b = dirtyBodies[i];
            // Must be cleared before Reshape: ApplyProps does not add a queued body to the world.
            slots.body(b).queued = false;
            if (slots.body(b).live) Reshape(b);
        }
        dirtyBodies.clear();
        // By now the objects and bodies that used these shapes have been deleted or given new
        // ones.
        for (btCollisionShape* s : graveyard) delete s;
        graveyard.clear();
        // Attach and Detach call QueueBody, which sets the flag again during the passes; the lists
        // are empty now.
        structureDirty = false;
    }

    void Teleport(BodySlot& B, const btTransform& pose) {
        // Puts the body at a pose without sweeping it there, leaving its velocity alone. The
        // motion state is set as well, or a kinematic body would return to its former pose.
        btRigidBody* body = B.body;
        body->setWorldTransform(pose);
        body->setInterpolationWorldTransform(pose);
        B.motion->setWorldTransform(pose);
        body->activate(true);  // a kinematic one wakes what it lands on
        B.placed = true;
        world.updateSingleAabb(body);
        PlaceTriggers(B, pose);
    }

    void PlaceTriggers(BodySlot& B, const btTransform& pose) {
        // Triggers are separate Bullet objects that don't follow the body by themselves. Their
        // boxes are updated at once, so ray queries find them without waiting for a step.
        for (int t : B.triggers) {
            ColliderSlot& c = slots.collider(t);
            c.object->setWorldTransform(pose * c.local);
            world.updateSingleAabb(c.object);
        }
    }

    // Game code moved transforms: static colliders follow, bodies teleport, a collider that
    // moved against its body or changed scale or parent is rebuilt.
    void SyncMovedTransforms() {
        for (size_t s = 0; s < slots.colliders.size(); ++s) {
            ColliderSlot& c = slots.colliders[s];
            // A queued collider is skipped because Attach will read its current pose anyway.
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
            BodySlot& B = slots.body(owner);
            // On the body's own object the collider can't have moved against the body; the
            // teleport below carries it along.
            if (c.transform == B.transform) continue;
            const btTransform rel = (ObjectPose(B.transform) * B.offset).inverse() * ColliderFrame(c.collider);
            // The collider kept its place on the body, so it merely moved with it and the shape
            // stays as it is.
            if (SamePose(rel, c.local)) continue;
            // A trigger is not part of the body's shape, so a new local pose is enough;
            // PlaceTriggers uses it. A solid needs the shape rebuilt.
            if (c.trigger) c.local = rel;
            else QueueBody(owner);
        }
        // Runs before the teleports because Reshape can change B.offset, which they use.
        SyncStructure();
        for (BodySlot& B : slots.bodies) {
            if (!B.live || !B.transform->hasChanged) continue;
            Teleport(B, ObjectPose(B.transform) * B.offset);
        }
        // The flags are cleared after both passes: a collider and its body often share one
        // transform, and clearing it in the first pass would hide the move from the second.
        for (ColliderSlot& c : slots.colliders)
            if (c.live) c.transform->hasChanged = false;
        for (BodySlot& B : slots.bodies)
            if (B.live) B.transform->hasChanged = false;
    }

    // ---- the step ----

    void PrepareBody(BodySlot& B, float dt) {
        Rigidbody* rb = B.rb;
        btRigidBody* body = B.body;
        // The slot number is the record's position in the vector.
        if (rb->propsDirty_) ApplyProps(static_cast<int>(&B - slots.bodies.data()));
        const bool moved = rb->hasMovePosition_ || rb->hasMoveRotation_;
        btTransform frame = body->getWorldTransform();
        if (moved) {
            // Requested moves are for the object, so the offset is undone, the given position or
            // rotation replaced, and the offset applied again. With offset (0, 1, 0) and no
            // rotation, a move to (5, 0, 0) puts the body at (5, 1, 0).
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
                body->activate(true);                // and wakes what it touches on the way
            } else if (!B.placed && body->isActive()) {
                // Standing still it lets what rests on it sleep, and pushes nothing.
                body->setLinearVelocity(btVector3(0, 0, 0));
                body->setAngularVelocity(btVector3(0, 0, 0));
                body->forceActivationState(ISLAND_SLEEPING);
            }
            // The triggers go to the end of the sweep before the step, so it tests their overlaps
            // there.
            PlaceTriggers(B, frame);
            // Forces don't move a kinematic body; they are dropped here so they can't act later,
            // should it become dynamic.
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
            // Also clears wake_, so the test below does not wake the body that was just put to
            // sleep.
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
        // Forces and accelerations act over dt, while impulses and velocity changes count in full.
        // For 2 kg and a step of 0.02 s, a force of 10 adds 10 * 0.02 / 2 = 0.1 m/s and an impulse
        // of 10 adds 5 m/s.
        Vector3 v = rb->velocity_ + rb->force_ * (dt * invMass) + rb->acceleration_ * dt + rb->impulse_ * invMass +
                    rb->velocityChange_;
        if (rb->m_useGravity) v += self.gravity_ * dt;
        v = Vector3::Scale(v, FromBt(body->getLinearFactor()));
        // A drag of 1 at 0.02 s keeps 0.98 of the velocity. With 60 the factor would be -0.2 and
        // turn the body round, so it stops at 0.
        v *= std::max(0.0f, 1.0f - rb->m_drag * dt);

        const btMatrix3x3& invInertia = body->getInvInertiaTensorWorld();
        Vector3 w = rb->angularVelocity_ + FromBt(invInertia * ToBt(rb->torque_ * dt + rb->angularImpulse_)) +
                    rb->angularAcceleration_ * dt + rb->angularVelocityChange_;
        w = Vector3::Scale(w, FromBt(body->getAngularFactor()));
        w *= std::max(0.0f, 1.0f - rb->m_angularDrag * dt);
        const float speed = w.magnitude();
        // Shortens the spin to the limit and keeps its axis: a speed of 14 with a limit of 7 is
        // halved.
        if (speed > rb->m_maxAngularVelocity && speed > 0.0f) w *= rb->m_maxAngularVelocity / speed;

        body->setLinearVelocity(ToBt(v));
        body->setAngularVelocity(ToBt(w));
        rb->velocity_ = v;
        rb->angularVelocity_ = w;
        // Kept apart from rb->velocity_, which WriteBack overwrites with the result of the
        // contacts; VelocityOf hands out this value from before them.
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
        B.placed = false;
        if (B.kinematic) {
            rb->velocity_ = FromBt(body->getLinearVelocity());
            rb->angularVelocity_ = FromBt(body->getAngularVelocity());
            B.stepVelocity = rb->velocity_;
            // A kinematic body that was not asked to move keeps its transform as it is, and its
            // hasChanged flag too.
            if (!B.moving) return;
            B.moving = false;
            // Uses the requested target and not the pose Bullet arrived at, so the object ends
            // exactly where it was sent.
            SetPose(B.transform, B.target * B.offset.inverse());
        } else {
            rb->velocity_ = FromBt(body->getLinearVelocity());  // zero once Bullet put it to sleep
            rb->angularVelocity_ = FromBt(body->getAngularVelocity());
            // The pose of a sleeping body stays as last written, so its transform is not touched.
            if (!body->isActive()) {
                B.stepVelocity = Vector3::zero;
                return;
            }
            SetPose(B.transform, body->getWorldTransform() * B.offset.inverse());
            PlaceTriggers(B, body->getWorldTransform());  // queries until the next step see them here
        }
        // Our own write-back is not a move by game code.
        B.transform->hasChanged = false;
        // The colliders' transforms are covered as well; a flag left set would make the next sync
        // examine them for a move that came from here.
        for (int s : B.solids) slots.collider(s).transform->hasChanged = false;
        for (int s : B.triggers) slots.collider(s).transform->hasChanged = false;
    }

    void Step(float dt) {
        // Pending additions and moves come first, so the step sees the scene as game code left it.
        // Constant forces then join the other forces, PrepareBody turns those into velocities, and
        // WriteBack copies the results before contacts are gathered.
        SyncStructure();
        SyncMovedTransforms();
        for (ConstantForce* f : forces)
            if (f) f->Apply();
        for (BodySlot& B : slots.bodies)
            if (B.live) PrepareBody(B, dt);
        // With no substeps allowed Bullet makes one step of exactly dt, without saving up time or
        // interpolating poses.
        world.stepSimulation(dt, 0, dt);
        for (BodySlot& B : slots.bodies)
            if (B.live) WriteBack(B);
        contacts.Gather(dispatcher);
    }

    bool CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                 QueryTriggerInteraction query, RaycastHit* nearest, std::vector<RaycastHit>* all) {
        // New, changed and removed colliders are brought in on each ray, while moved transforms
        // wait for the next step unless autoSyncTransforms is on.
        SyncStructure();
        if (self.autoSyncTransforms_) SyncMovedTransforms();
        const bool hitTriggers = query == QueryTriggerInteraction::Collide ||
                                 (query == QueryTriggerInteraction::UseGlobal && self.queriesHitTriggers_);
        return rays.Cast(origin, direction, maxDistance, layerMask, hitTriggers, nearest, all);
    }

    // The order of these members matters: Bullet's world is built on the four above it, and
    // contacts and rays refer to the slots and broadphase. Destruction runs the other way, so the
    // users go first.
    PhysicsWorld& self;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    PairFilter filter;
    btEmptyShape emptyShape;

    PhysicsSlots slots;
    std::vector<ConstantForce*> forces;  // null where one left
    std::vector<int> dirtyColliders, dirtyBodies, leavingColliders, leavingBodies, newBodies;
    std::vector<btCollisionShape*> graveyard;  // replaced shapes, freed once nothing uses them
    bool structureDirty = false;

    ContactDelivery contacts;
    RaycastQuery rays;
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}
// Defined here because the unique_ptr needs the complete Impl to delete it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Find(const char* user) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return nullptr;
    if (auto* world = engine->GetSubsystem<PhysicsWorld>()) return world;
    // Remembers the last engine it reported, so repeated calls on one engine log a single error
    // and a different engine gets its own. With no engine running, the null answer comes without a
    // message.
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
    // The structure comes first, as SyncMovedTransforms needs the Bullet objects and bodies to
    // exist.
    impl_->SyncStructure();
    impl_->SyncMovedTransforms();
}

int PhysicsWorld::bodyCount() const {
    const auto& bodies = impl_->slots.bodies;
    return static_cast<int>(std::count_if(bodies.begin(), bodies.end(), [](const BodySlot& b) { return b.live; }));
}

int PhysicsWorld::colliderCount() const {
    const auto& colliders = impl_->slots.colliders;
    return static_cast<int>(std::count_if(colliders.begin(), colliders.end(), [](const ColliderSlot& c) { return c.live; }));
}

int PhysicsWorld::solverIterations() const { return impl_->world.getSolverInfo().m_numIterations; }
// At least one iteration is kept, so 0 or a negative value becomes 1.
void PhysicsWorld::SetSolverIterations(int value) { impl_->world.getSolverInfo().m_numIterations = std::max(1, value); }

int PhysicsWorld::touchingPairCount() const { return static_cast<int>(impl_->contacts.pairCount()); }

void PhysicsWorld::FixedStep(float fixedDeltaTime) { impl_->Step(fixedDeltaTime); }
void PhysicsWorld::AfterFixedStep() { impl_->contacts.Dispatch(); }

void PhysicsWorld::AddCollider(Collider* c) { impl_->AddCollider(c); }
void PhysicsWorld::RemoveCollider(Collider* c) { impl_->RemoveCollider(c); }
void PhysicsWorld::ColliderChanged(Collider* c) {
    // Makes Attach build a new shape even when the scale is unchanged. The collider must be in
    // this world, since its slot_ is used as an index.
    impl_->slots.collider(c->slot_).rebuild = true;
    impl_->QueueCollider(c->slot_);
}
void PhysicsWorld::AddBody(Rigidbody* b) { impl_->AddBody(b); }
void PhysicsWorld::RemoveBody(Rigidbody* b) { impl_->RemoveBody(b); }

bool PhysicsWorld::IsBodySleeping(const Rigidbody* b) const {
    const BodySlot& slot = impl_->slots.body(b->slot_);
    // A body not yet made in Bullet, or with a wake-up pending, counts as awake. So does a
    // kinematic one, although PrepareBody puts it to sleep in Bullet while it stands still.
    return slot.body && !b->wake_ && !slot.kinematic && !slot.body->isActive();
}

void PhysicsWorld::AddConstantForce(ConstantForce* f) {
    auto& list = impl_->forces;
    auto hole = std::find(list.begin(), list.end(), nullptr);
    // The first hole is reused. Without one, `hole` is the end of the list, so the slot equals the
    // size, which is where push_back then puts the entry.
    f->slot_ = static_cast<int>(hole - list.begin());
    if (hole == list.end()) list.push_back(f);
    else *hole = f;
    f->world_ = this;
}

void PhysicsWorld::RemoveConstantForce(ConstantForce* f) {
    // Leaves a hole instead of erasing, so the slot_ of the other forces stays right; Step skips
    // the null.
    impl_->forces[static_cast<size_t>(f->slot_)] = nullptr;
    f->world_ = nullptr;
    f->slot_ = -1;
}
