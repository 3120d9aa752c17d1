// Cost of a physics step through our layer against the same bodies in plain Bullet: a walking
// crowd of upright capsules on a floor, their velocities set every step towards one point so
// they press together. Both worlds are stepped in the same iterations, one after the other.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

// Counts every heap allocation of the process (Bullet's too), so a step that allocates shows.
// The sanitizers own malloc, so they go without the count.
#if !defined(__SANITIZE_ADDRESS__)
#define THRONGWAY_COUNT_MALLOC 1
namespace {
std::atomic<long> g_mallocs{0};
}
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* malloc(std::size_t size) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
#endif

namespace {

constexpr float kStep = 0.02f;
constexpr float kRadius = 0.3f;
constexpr float kHeight = 1.8f;  // the whole capsule, caps included
constexpr float kSpacing = 0.75f;
constexpr float kSpeed = 5.0f;
constexpr float kDrag = 10.0f;

long Mallocs() {
#ifdef THRONGWAY_COUNT_MALLOC
    return g_mallocs.load(std::memory_order_relaxed);
#else
    return 0;
#endif
}

// Feet positions on a square grid around the origin, the point the crowd walks to.
std::vector<btVector3> Grid(int count) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    std::vector<btVector3> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back((static_cast<float>(i % side) - side * 0.5f) * kSpacing, 0.0f,
                         (static_cast<float>(i / side) - side * 0.5f) * kSpacing);
    return out;
}

btVector3 TowardsCentre(const btVector3& position, float verticalSpeed) {
    btVector3 flat(-position.x(), 0, -position.z());
    if (flat.length2() > 1e-6f) flat.normalize();
    return flat * kSpeed + btVector3(0, verticalSpeed, 0);
}

// The crowd through the engine's components.
class OurCrowd {
public:
    explicit OurCrowd(int count) {
        world_ = engine_.AddSubsystem(std::make_unique<PhysicsWorld>());
        GameObject* ground = GameObject::Create("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
        for (const btVector3& p : Grid(count)) {
            GameObject* m = GameObject::Create("Member");
            m->transform()->SetPosition({p.x(), p.y(), p.z()});
            auto* capsule = m->AddComponent<CapsuleCollider>();
            capsule->SetCenter({0, kHeight * 0.5f, 0});
            capsule->SetRadius(kRadius);
            capsule->SetHeight(kHeight);
            auto* rb = m->AddComponent<Rigidbody>();
            rb->SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
            rb->SetDrag(kDrag);
            members_.push_back(rb);
        }
    }
    void Step() {
        for (Rigidbody* rb : members_) {
            const Vector3 p = rb->transform()->position();
            const btVector3 v = TowardsCentre(btVector3(p.x, p.y, p.z), rb->velocity().y);
            rb->SetVelocity({v.x(), v.y(), v.z()});
        }
        world_->FixedStep(kStep);
        world_->AfterFixedStep();
    }
    int pairs() const { return world_->touchingPairCount(); }

private:
    Engine engine_;
    PhysicsWorld* world_ = nullptr;
    std::vector<Rigidbody*> members_;
};

// The same crowd in Bullet alone, set up the way a careful Bullet user would.
class PlainCrowd {
public:
    explicit PlainCrowd(int count)
        : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_), capsule_(kRadius, kHeight - 2 * kRadius),
          ground_(btVector3(200, 0.5f, 200)) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        // Solved as our layer does: six passes, overlaps pushed apart through velocity.
        world_.getSolverInfo().m_numIterations = 6;
        world_.getSolverInfo().m_splitImpulse = 0;
        world_.getSolverInfo().m_erp2 = 0.1f;
        Add(&ground_, 0.0f, btVector3(0, -0.5f, 0));
        // Bullet damps as v *= (1 - d)^dt; this d gives the same v *= 1 - drag * dt per step.
        const btScalar damping = 1 - std::pow(1 - kDrag * kStep, 1 / kStep);
        for (const btVector3& p : Grid(count)) {
            btRigidBody* body = Add(&capsule_, 1.0f, p + btVector3(0, kHeight * 0.5f, 0));
            body->setAngularFactor(btVector3(0, 1, 0));
            body->setDamping(damping, 0.05f);
            body->setSleepingThresholds(0.1f, 0.1f);
            members_.push_back(body);
        }
    }
    ~PlainCrowd() {
        for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i) {
            btCollisionObject* o = world_.getCollisionObjectArray()[i];
            btRigidBody* body = btRigidBody::upcast(o);
            if (body) delete body->getMotionState();
            world_.removeCollisionObject(o);
            delete o;
        }
    }
    void Step() {
        for (btRigidBody* body : members_) {
            const btVector3& p = body->getWorldTransform().getOrigin();
            body->setLinearVelocity(TowardsCentre(p, body->getLinearVelocity().y()));
            body->activate(true);
        }
        world_.stepSimulation(kStep, 0, kStep);
    }

private:
    btRigidBody* Add(btCollisionShape* shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        auto* motion = new btDefaultMotionState(btTransform(btQuaternion::getIdentity(), at));
        auto* body = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(mass, motion, shape, inertia));
        body->setFriction(0.6f);
        world_.addRigidBody(body);
        return body;
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btCapsuleShape capsule_;
    btBoxShape ground_;
    std::vector<btRigidBody*> members_;
};

void BM_CrowdPhysicsStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    OurCrowd ours(count);
    PlainCrowd plain(count);
    for (int i = 0; i < 100; ++i) {  // walk until the crowd presses together
        ours.Step();
        plain.Step();
    }
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0, plainSeconds = 0;
    long oursMallocs = 0, plainMallocs = 0;
    for (auto _ : state) {
        long m0 = Mallocs();
        auto t0 = Clock::now();
        ours.Step();
        auto t1 = Clock::now();
        long m1 = Mallocs();
        plain.Step();
        auto t2 = Clock::now();
        oursMallocs += m1 - m0;
        plainMallocs += Mallocs() - m1;
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursSeconds / steps * 1e3;
    state.counters["bullet_ms"] = plainSeconds / steps * 1e3;
    state.counters["ratio"] = plainSeconds > 0 ? oursSeconds / plainSeconds : 0.0;
    state.counters["ours_allocs"] = static_cast<double>(oursMallocs) / steps;
    state.counters["bullet_allocs"] = static_cast<double>(plainMallocs) / steps;
    state.counters["pairs"] = ours.pairs();
}
BENCHMARK(BM_CrowdPhysicsStep)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
