/*
 * Puts rigid bodies through fixed physics steps and compares the resulting velocities and poses
 * with values worked out in the tests. Most tests build a body with FreeBody or the fixture's
 * helpers, queue forces or settings on it, call Steps, then read the body, its transform or a
 * raycast. What is queued before Steps shows in the state after it. RunHeap instead builds its own
 * engine for each run, and the last test uses a fixture without a physics world.
 */
#include <cmath>
#include <cstring>

#include "platform/core/Random.h"
#include "platform/physics/ConstantForce.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace {

// A free box in empty space with no gravity, moving along x.
Rigidbody* FreeBody(float drag, const Vector3& velocity = {10, 0, 0}) {
    GameObject* go = GameObject::Create("Free");
    // The box keeps its default size, which the teleport test counts on: its top lies 0.5 above
    // the body's centre.
    go->AddComponent<BoxCollider>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetDrag(drag);
    rb->SetVelocity(velocity);
    return rb;
}

}  // namespace

class DragTest : public PhysicsTest, public ::testing::WithParamInterface<float> {};

// The expected order is drag first, then movement by the new velocity. With drag 10 and a 0.02 s
// step the factor is 0.8, so the first step gives v = 8 and x = 0.16, not 0.2.
TEST_P(DragTest, EachStepScalesVelocityByOneMinusDragTimesStep) {
    const float drag = GetParam();
    Rigidbody* rb = FreeBody(drag);
    // Without the floor at 0, drag 150 would give 1 - 3 = -2 and send the body backwards.
    const float factor = std::max(0.0f, 1.0f - drag * dt());
    float v = 10.0f, x = 0.0f;
    for (int step = 1; step <= 5; ++step) {
        Steps(1);
        v *= factor;
        x += v * dt();
        EXPECT_NEAR(rb->velocity().x, v, 1e-4f * 10.0f) << "drag " << drag << ", step " << step;
        EXPECT_NEAR(rb->transform()->position().x, x, 1e-4f) << "drag " << drag << ", step " << step;
    }
    if (drag >= 50.0f) {
        EXPECT_EQ(rb->transform()->position().x, 0.0f) << "a drag of 50 or more stops the body at once";
    }
}

// Drag scales the sum of old velocity, gravity and force, not the old velocity alone. With drag 10
// the first step gives (0 - 7.81 * 0.02) * 0.8 = -0.125; scaling before adding would give -0.156.
TEST_P(DragTest, DragScalesTheVelocityAfterGravityAndForces) {
    const float drag = GetParam();
    Rigidbody* rb = FreeBody(drag, Vector3::zero);
    rb->SetUseGravity(true);
    const float factor = std::max(0.0f, 1.0f - drag * dt());
    float v = 0.0f;
    for (int step = 1; step <= 5; ++step) {
        rb->AddForce({0, 2, 0}, ForceMode::Acceleration);
        Steps(1);
        v = (v + (2.0f - 9.81f) * dt()) * factor;
        EXPECT_NEAR(rb->velocity().y, v, 1e-5f) << "drag " << drag << ", step " << step;
    }
    if (drag >= 50.0f) {
        EXPECT_EQ(rb->transform()->position().y, 0.0f) << "so heavy drag holds a body in the air";
    }
}

// The factors are 1, 0.98, 0.8, 0 and the clamped 0: no drag, two ordinary ones, the stopping
// point and one beyond it.
INSTANTIATE_TEST_SUITE_P(Drags, DragTest, ::testing::Values(0.0f, 1.0f, 10.0f, 50.0f, 150.0f));

struct ForceCase {
    ForceMode mode;
    float expectedDv;  // for F = 4 along x on a 2 kg body, in one 0.02 s step
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityOnceAtTheNextStep) {
    Rigidbody* rb = FreeBody(0.0f, Vector3::zero);
    rb->SetMass(2.0f);
    rb->AddForce({4, 0, 0}, GetParam().mode);
    EXPECT_EQ(rb->velocity().x, 0.0f) << "nothing changes before the step";
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedDv, 1e-5f);
    Steps(2);
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedDv, 1e-5f) << "a force acts for one step only";
}

// Force uses both mass and step (0.04), Acceleration the step alone (0.08), Impulse the mass alone
// (2), VelocityChange neither (4). Mass 2 keeps the four results apart, so a mode taken for
// another fails.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 4 * 0.02f / 2}, ForceCase{ForceMode::Acceleration, 4 * 0.02f},
                                           ForceCase{ForceMode::Impulse, 4.0f / 2}, ForceCase{ForceMode::VelocityChange, 4.0f}));

TEST_F(PhysicsTest, ForcesAddUpBetweenStepsWhileVelocityIsReplaced) {
    // The crowd sets a velocity and adds a force in the same frame: both count.
    Rigidbody* rb = FreeBody(0.0f, Vector3::zero);
    // The two pushes must sum to 300, which gives 6 m/s in y on a body of mass 1; a second one
    // replacing the first would give 3. SetVelocity comes last to show that it leaves queued
    // forces in place.
    rb->AddForce({0, 150, 0});
    rb->AddForce({0, 150, 0});
    rb->SetVelocity({7, 0, 0});
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 7.0f, 1e-5f);
    EXPECT_NEAR(rb->velocity().y, 300 * dt(), 1e-4f);
}

TEST_F(PhysicsTest, TorqueTurnsTheBodyThroughItsInertia) {
    Rigidbody* rb = FreeBody(0.0f, Vector3::zero);
    rb->SetAngularDrag(0.0f);
    rb->AddTorque({0, 1, 0}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity().y, 1.0f, 1e-5f);
    EXPECT_GT(rb->transform()->eulerAngles().y, 0.5f);  // 1 rad/s for 0.02 s is about 1.15 degrees
}

TEST_F(PhysicsTest, GravityPullsOnlyBodiesThatUseIt) {
    GameObject* a = Make("Falls", {0, 10, 0});
    a->AddComponent<SphereCollider>();
    Rigidbody* falls = AddBody(a, true);
    GameObject* b = Make("Floats", {5, 10, 0});
    b->AddComponent<SphereCollider>();
    Rigidbody* floats = AddBody(b, false);
    Steps(10);
    EXPECT_NEAR(falls->velocity().y, -9.81f * 10 * dt(), 1e-4f);
    EXPECT_EQ(floats->velocity().y, 0.0f);
    EXPECT_EQ(b->transform()->position().y, 10.0f);

    Physics::SetGravity({0, 0, 0});
    Steps(5);
    EXPECT_NEAR(falls->velocity().y, -9.81f * 10 * dt(), 1e-4f) << "no gravity, no change";
    EXPECT_EQ(Physics::gravity(), Vector3::zero);
}

// Unlike AddForce, the component needs no renewal while it is enabled. A force of 1 on a mass of 2
// adds 0.01 m/s a step, so ten steps give 0.1 on both axes.
TEST_F(PhysicsTest, ConstantForceActsEveryStep) {
    Rigidbody* rb = FreeBody(0.0f, Vector3::zero);
    rb->SetMass(2.0f);
    auto* push = rb->gameObject()->AddComponent<ConstantForce>();
    push->SetForce({1, 0, 0});
    push->SetRelativeForce({0, 0, 1});  // the body is unrotated: along world z
    Steps(10);
    EXPECT_NEAR(rb->velocity().x, 10 * 1 * dt() / 2, 1e-5f);
    EXPECT_NEAR(rb->velocity().z, 10 * 1 * dt() / 2, 1e-5f);
    push->SetEnabled(false);
    Steps(5);
    EXPECT_NEAR(rb->velocity().x, 10 * 1 * dt() / 2, 1e-5f) << "a disabled constant force stops pushing";
}

struct FreezeCase {
    RigidbodyConstraints constraints;
    bool movesX, movesY;
    bool turns;
};

class ConstraintTest : public PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

// The start velocity drives x, gravity drives y and the torque drives the turn. In 0.2 s a free
// body goes 0.6 along x, falls about 0.22 and, before any angular drag, turns about 57 degrees,
// all far above the thresholds. Comparing booleans checks freedom as well as freezing.
TEST_P(ConstraintTest, FrozenAxesNeitherMoveNorTurn) {
    Rigidbody* rb = FreeBody(0.0f, {3, 0, 0});
    rb->SetUseGravity(true);
    rb->SetConstraints(GetParam().constraints);
    rb->AddTorque({0, 0, 5}, ForceMode::VelocityChange);
    Steps(10);
    const Vector3 p = rb->transform()->position();
    EXPECT_EQ(std::fabs(p.x) > 0.1f, GetParam().movesX);
    EXPECT_EQ(std::fabs(p.y) > 0.01f, GetParam().movesY);
    EXPECT_EQ(Quaternion::Angle(rb->transform()->rotation(), Quaternion::identity) > 1.0f, GetParam().turns);
}

// The third row combines two flags; freezing rotation about z is enough there because the torque
// has no other component.
INSTANTIATE_TEST_SUITE_P(
    Constraints, ConstraintTest,
    ::testing::Values(FreezeCase{RigidbodyConstraints::None, true, true, true},
                      FreezeCase{RigidbodyConstraints::FreezePositionY, true, false, true},
                      FreezeCase{RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationZ, false, true, false},
                      FreezeCase{RigidbodyConstraints::FreezeRotation, true, true, false},
                      FreezeCase{RigidbodyConstraints::FreezeAll, false, false, false}));

TEST_F(PhysicsTest, KinematicMovePositionSweepsAndPushesDynamicBodies) {
    Ground();
    GameObject* plough = Make("Plough", {0, 1, 0});
    AddBox(plough, {1, 2, 4});
    Rigidbody* kin = AddBody(plough, false, true);
    GameObject* crate = Make("Crate", {2, 0.5f, 0});
    AddBox(crate, {1, 1, 1});
    AddBody(crate);
    Steps(5);  // the crate settles
    for (int i = 1; i <= 100; ++i) {
        kin->MovePosition({i * 0.05f, 1, 0});  // 2.5 m/s
        Steps(1);
        ASSERT_NEAR(plough->transform()->position().x, i * 0.05f, 1e-4f) << "the kinematic body follows its path exactly";
    }
    EXPECT_NEAR(kin->velocity().x, 2.5f, 0.01f);
    const float crateX = crate->transform()->position().x;
    // With half widths of 0.5 each, touching boxes put the crate at 5 + 1 = 6; the test allows 0.1
    // of overlap.
    EXPECT_GT(crateX, 5.0f + 0.9f) << "the crate was pushed ahead of the plough";
    EXPECT_GT(crate->transform()->position().y, 0.3f);
}

TEST_F(PhysicsTest, TeleportingATransformMovesTheBody) {
    Rigidbody* rb = FreeBody(0.0f, Vector3::zero);
    rb->transform()->SetPosition({4, 5, 6});
    Steps(1);
    EXPECT_EQ(rb->transform()->position(), (Vector3{4, 5, 6}));
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({4, 20, 6}, Vector3::down, hit));
    // The ray shows that the collision shape moved too: it starts at 20 and meets the top of the
    // box at 5.5, after 14.5.
    EXPECT_NEAR(hit.distance, 20 - 5 - 0.5f, 1e-4f);
}

TEST_F(PhysicsTest, SwitchingKinematicStopsAndResumesTheBody) {
    Rigidbody* rb = FreeBody(0.0f);
    Steps(2);
    rb->SetIsKinematic(true);
    const float x = rb->transform()->position().x;
    Steps(5);
    EXPECT_EQ(rb->transform()->position().x, x) << "a kinematic body stays where it was switched";
    rb->SetIsKinematic(false);
    rb->SetVelocity({0, 0, 1});
    Steps(5);
    EXPECT_NEAR(rb->transform()->position().z, 5 * dt(), 1e-4f);
    EXPECT_EQ(rb->transform()->position().x, x);
}

TEST_F(PhysicsTest, CapsuleRadiusChangeReachesBullet) {
    Ground();
    GameObject* member = Make("Member", {0, 0, 0});
    auto* capsule = member->AddComponent<CapsuleCollider>();
    // The offset puts the bottom of the 2 high capsule at the object's origin, so standing on the
    // floor means y = 0.
    capsule->SetCenter({0, 1, 0});
    capsule->SetRadius(0.5f);
    capsule->SetHeight(2.0f);
    Rigidbody* rb = AddBody(member);
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Steps(25);
    EXPECT_NEAR(member->transform()->position().y, 0.0f, 0.03f) << "stands on its caps";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 1, 0}, Vector3::right, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 0.03f);

    capsule->SetRadius(1.5f);  // taller than its height: a ball of radius 1.5 around the centre
    ASSERT_TRUE(Physics::Raycast({-5, 1, 0}, Vector3::right, hit)) << "queries see the new size before any step";
    EXPECT_NEAR(hit.distance, 3.5f, 0.03f);
    // The ball's centre must rise from 1 to 1.5 and lies 1 above the origin, hence y = 0.5. Fifty
    // steps give the overlap 1 s to be pushed out.
    Steps(50);
    EXPECT_NEAR(member->transform()->position().y, 0.5f, 0.05f) << "the ball pushed the body up until its bottom rests on the floor";
}

TEST_F(PhysicsTest, ChildCollidersMoveWithTheirBody) {
    GameObject* root = Make("Cart", {0, 5, 0});
    AddBox(root, {1, 1, 1});
    GameObject* wing = Make("Wing", {3, 5, 0});
    // SetParent is expected to keep the world position; taking {3, 5, 0} as local would put the
    // wing at y = 10.
    wing->transform()->SetParent(root->transform());
    auto* wingBox = AddBox(wing, {1, 1, 1});
    Rigidbody* rb = AddBody(root, false);
    rb->SetVelocity({0, -1, 0});
    Steps(10);
    EXPECT_EQ(wingBox->attachedRigidbody(), rb);
    EXPECT_NEAR(wing->transform()->position().y, 5 - 10 * dt(), 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 20, 0}, Vector3::down, hit));
    EXPECT_EQ(hit.collider, wingBox);
    EXPECT_EQ(hit.rigidbody(), rb);
    EXPECT_EQ(hit.transform(), root->transform()) << "a hit reports the body's transform";
}

TEST_F(PhysicsTest, DeactivatedBodyLeavesTheWorldAndComesBack) {
    Ground();
    GameObject* box = Make("Box", {0, 3, 0});
    AddBox(box, {1, 1, 1});
    AddBody(box);
    Steps(1);
    EXPECT_EQ(world->bodyCount(), 1);
    box->SetActive(false);
    // A ray of length 8 from y = 10 ends at y = 2, short of the floor, so a hit could come from
    // the box alone.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::down, 8.0f)) << "gone from queries at once";
    const float y = box->transform()->position().y;
    Steps(10);
    EXPECT_EQ(world->bodyCount(), 0);
    EXPECT_EQ(box->transform()->position().y, y) << "an inactive body does not fall";
    box->SetActive(true);
    Steps(100);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f) << "back in the world, it falls to the floor";
}

namespace {
// Positions of a heap of mixed bodies after `steps` steps from one seed.
std::vector<float> RunHeap(uint32_t seed, int steps) {
    // A new engine for each run, and a seed set before the first draw, keep an earlier run from
    // altering the result.
    Engine engine;
    engine.AddSubsystem(std::make_unique<PhysicsWorld>());
    FrameLoop loop(engine);
    Random::InitState(seed);
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({50, 1, 50});
    std::vector<Transform*> bodies;
    for (int i = 0; i < 40; ++i) {
        GameObject* go = GameObject::Create("Body");
        // Braces evaluate their elements from left to right, so x, y and z take their random
        // numbers in a fixed order; function arguments would leave that order to the compiler. A
        // draw added here shifts the ones after it.
        go->transform()->SetPosition({Random::Range(-2.0f, 2.0f), Random::Range(0.5f, 6.0f), Random::Range(-2.0f, 2.0f)});
        if (i % 2) go->AddComponent<CapsuleCollider>();
        else go->AddComponent<BoxCollider>();
        go->AddComponent<Rigidbody>()->SetVelocity({Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f)});
        bodies.push_back(go->transform());
    }
    while (engine.clock().fixedTime + 1e-9 < steps * 0.02) loop.StepHeadless(1);
    // The loop above ran until fixedTime reached steps * 0.02, which is 3 s for 150. Its slack of
    // 1e-9 keeps a rounding error in that sum from costing one more step.
    std::vector<float> out;
    for (Transform* t : bodies) {
        const Vector3 p = t->position();
        const Quaternion q = t->rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}
}  // namespace

TEST(PhysicsDeterminism, SameSeedGivesBitIdenticalPoses) {
    Debug::SetConsoleOutput(false);
    const std::vector<float> first = RunHeap(7, 150);
    const std::vector<float> second = RunHeap(7, 150);
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes leaves no tolerance: a difference in the last bit of one float fails. The
    // sizes are asserted first because memcmp reads the same length from both.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    const std::vector<float> other = RunHeap(8, 150);
    EXPECT_NE(std::memcmp(first.data(), other.data(), first.size() * sizeof(float)), 0) << "the seed matters";
    Debug::SetConsoleOutput(true);
}

TEST_F(EngineTest, PhysicsWithoutAWorldLogsOnceAndDoesNothing) {
    const int errorsBefore = Debug::errorCount();
    GameObject* go = GameObject::Create("Lonely");
    go->AddComponent<BoxCollider>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->AddForce({1, 0, 0});
    GameObject::Create("Lonely too")->AddComponent<SphereCollider>();
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down));
    Frames(10);
    EXPECT_EQ(Debug::errorCount() - errorsBefore, 1);
    EXPECT_EQ(go->transform()->position(), Vector3::zero);
    // Destruction waits for the end of the frame, so one more frame is needed to take a body down
    // without a world.
    Object::Destroy(go);
    Frames(1);
}
