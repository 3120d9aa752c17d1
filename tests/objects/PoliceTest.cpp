/*
 * Follows a police car through its life: waiting at the path start, running an arc after a start
 * signal, gliding into the stop pose and staying there. The fixture builds the car with physics,
 * animation and shipped assets, and the tests advance the engine clock and read the car's pose,
 * flags and lights. Order matters: the car needs about a fifth of a second to become ready, and
 * StartCar moves it only if its path could be built and it has not stopped. Times are checked in
 * physics steps or in frames of a sixtieth of a second.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "crowd/Follower.h"
#include "objects/ParabolaController.h"
#include "objects/Police.h"
#include "objects/PoliceStart.h"
#include "platform/anim/AnimationTypes.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorManager.h"
#include "platform/content/AssetDatabase.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "tests/platform/EngineFixture.h"

namespace {

// Length of one physics step in seconds; it turns elapsed fixed time into a step count and back.
constexpr float kStep = 0.02f;

// A police car as the level template makes one: a path of markers under one parent, the car
// body with its lights and the shipped police animator.
class PoliceTest : public EngineTest {
protected:
    PoliceTest() {
        engine.AddSubsystem(std::make_unique<PhysicsWorld>());
        engine.AddSubsystem(std::make_unique<AnimatorManager>());
        auto* content = engine.AddSubsystem(std::make_unique<AssetDatabase>(THRONGWAY_SOURCE_CONTENT_DIR));
        // The animation asset kinds must be registered before the load, which needs them to build
        // a controller. The cast yields null if the asset is missing or of another kind.
        RegisterAnimationAssetKinds(*content);
        controller = dynamic_cast<AnimatorController*>(content->Load("@animators/police_car"));
    }

    static GameObject* Child(GameObject* parent, const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }

    // Markers at these world points; the stop point (the third) turned to `stopYaw`.
    Police* Make(const std::vector<Vector3>& path, float stopYaw = 0.0f) {
        // Built inactive, so that the car wakes with its editor values set, as a clone does.
        GameObject* root = GameObject::Create("Police");
        root->SetActive(false);
        GameObject* markers = Child(root, "Path");
        police = root->AddComponent<Police>();
        for (size_t i = 0; i < path.size(); ++i) {
            GameObject* m = Child(markers, "P" + std::to_string(i));
            m->transform()->SetPosition(path[i]);
            // Only the stop marker is turned. The car takes this rotation at the end of its glide,
            // so `stopYaw` is the final heading the tests expect.
            if (i == 2) m->transform()->SetRotation(Quaternion::Euler(0, stopYaw, 0));
            // A renderer on each marker lets the tests see that the car hides it at start.
            m->AddComponent<MeshRenderer>()->SetMesh("sphere");
            police->m_wayPoints.emplace_back(m);
        }
        car = Child(root, "Car");
        body = car->AddComponent<Rigidbody>();
        car->AddComponent<BoxCollider>()->SetSize({1.8f, 1.4f, 4.0f});
        auto* animator = car->AddComponent<Animator>();
        animator->SetController(Ref<AnimatorController>(controller));
        police->m_animator = Ref<Animator>(animator);
        police->m_car = Ref<GameObject>(car);
        police->m_upLightL = Ref<GameObject>(Child(car, "Light L"));
        police->m_upLightR = Ref<GameObject>(Child(car, "Light R"));
        police->m_brakeLight = Ref<GameObject>(Child(car, "Brake Light"));
        root->SetActive(true);
        return police;
    }

    // Runs whole frames, so it may overshoot by part of a frame. The small tolerance in the loop
    // keeps rounding in the clock from adding an extra frame when the target is already reached.
    void Seconds(float s) {
        const double until = engine.clock().time + s;
        while (engine.clock().time + 1e-9 < until) Frames(1);
    }
    // Physics steps until the car stopped (at most `limit`); how many ran.
    int StepsUntilStopped(int limit) {
        int steps = 0;
        while (!police->isCarStop && steps < limit) {
            // A rendered frame need not hold exactly one physics step, so steps are counted by how
            // far the fixed clock moved. Rounding absorbs floating-point error in the division.
            const double fixed = engine.clock().fixedTime;
            Frames(1);
            steps += static_cast<int>(std::lround((engine.clock().fixedTime - fixed) / kStep));
        }
        return steps;
    }
    Vector3 CarPos() const { return car->transform()->position(); }
    std::string State() const { return police->m_animator->GetCurrentStateName(); }

    AnimatorController* controller = nullptr;
    Police* police = nullptr;
    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
};

// One arc whose measured length (0 to 1, then 1 to 2) is 10 + 10 = 20.
const std::vector<Vector3> kArc{{0, 0, 0}, {8, 6, 0}, {16, 0, 0}};

TEST_F(PoliceTest, WaitsReadyAtThePathStartWithItsMarkersAndLightsHidden) {
    Make(kArc);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_NE(police->m_parabola.get(), nullptr) << "a path component is attached when none is set";
    EXPECT_EQ(police->m_parabola->ParabolaRoot->name, "Path");
    for (const Ref<GameObject>& m : police->m_wayPoints) EXPECT_FALSE(m->GetComponent<MeshRenderer>()->enabled());
    EXPECT_FALSE(police->m_upLightL->activeSelf());
    EXPECT_FALSE(police->m_upLightR->activeSelf());
    EXPECT_FALSE(police->m_brakeLight->activeSelf());

    // Together the two waits bracket the moment of readiness: not yet at 0.15 s, but ready by 0.25
    // s.
    Seconds(0.15f);
    EXPECT_FALSE(police->isReady);
    Seconds(0.1f);
    ASSERT_TRUE(police->isReady);
    EXPECT_NEAR(Vector3::Distance(CarPos(), kArc[0]), 0.0f, 1e-4f);
    // Path time equals path distance, so time 1 is a point one unit ahead of the start.
    const Vector3 ahead = (police->m_parabola->GetPositionAtTime(1.0f) - kArc[0]).normalized();
    EXPECT_GT(Vector3::Dot(car->transform()->forward(), ahead), 0.999f) << "looks one unit along the path";
    Seconds(1.0f);
    EXPECT_NEAR(Vector3::Distance(CarPos(), kArc[0]), 0.0f, 1e-4f) << "no run without the start signal";
}

TEST_F(PoliceTest, RunsTheArcInAboutHalfASecondAndGlidesIntoTheStopPose) {
    Make(kArc, 120.0f);
    Seconds(0.3f);
    ASSERT_TRUE(police->isReady);
    EXPECT_NEAR(police->m_parabola->GetDuration(), 20.0f, 1e-3f) << "path time is path distance";
    police->StartCar();
    EXPECT_EQ(State(), "car_start");
    // The run does not begin at the signal itself but after a short wait, which is over within
    // this tenth of a second.
    Seconds(0.1f);
    EXPECT_TRUE(police->m_isOnTrajectory);
    EXPECT_FLOAT_EQ(police->speed, 40.0f);

    // The limit of 100 steps, 2 s, ends the loop if the car never stops; the assert on isCarStop
    // below tells the two outcomes apart.
    const int steps = StepsUntilStopped(100);
    // 20 units at 40 a second is 0.5 s; it stops as soon as it is within 2 of the stop point.
    EXPECT_GE(steps * kStep, 0.4f);
    EXPECT_LE(steps * kStep, 0.52f);
    ASSERT_TRUE(police->isCarStop);
    EXPECT_LT(Vector3::Distance(CarPos(), kArc[2]), 2.0f);
    EXPECT_FALSE(police->isReady);
    EXPECT_EQ(police->speed, 0.0f);
    EXPECT_TRUE(police->m_brakeLight->activeSelf());
    EXPECT_EQ(State(), "Stop");

    // Stopping leaves the car up to 2 units short. The glide closes that gap and turns the car to
    // the marker's yaw within this quarter second.
    Seconds(0.25f);
    EXPECT_NEAR(Vector3::Distance(CarPos(), kArc[2]), 0.0f, 1e-3f) << "glided onto the stop point";
    EXPECT_LT(Quaternion::Angle(car->transform()->rotation(), Quaternion::Euler(0, 120, 0)), 0.5f);
    // lerpTime is the run's progress. If it stays equal over a further second, nothing is still
    // moving the car along the path.
    const float lerp = police->lerpTime;
    Seconds(1.0f);
    EXPECT_EQ(police->lerpTime, lerp) << "stopped for good";
    EXPECT_NEAR(Vector3::Distance(CarPos(), kArc[2]), 0.0f, 1e-3f);
}

TEST_F(PoliceTest, ASecondStartSignalChangesNothingEvenBeforeTheRunBegins) {
    Make(kArc);
    Seconds(0.3f);
    police->StartCar();
    Frames(3);
    police->StartCar();  // during the wait before the run
    // Twelve frames, 0.2 s, have now passed since the first signal, enough for the run to be under
    // way; the assert confirms it.
    Frames(9);
    const float lerp = police->lerpTime;
    ASSERT_GT(lerp, 0.0f);
    police->StartCar();  // during the run
    // A restart would set the progress back, so a larger value after one more frame shows that the
    // third signal was ignored.
    Frames(1);
    EXPECT_GT(police->lerpTime, lerp) << "the run goes on from where it was";

    // The roof lights swap every 0.3 s from 0.3 s after the first signal; looked at halfway
    // between swaps (18 frames are 0.3 s), one of them is on and they alternate.
    Frames(27 - 13);
    std::vector<bool> left;
    for (int i = 0; i < 4; ++i) {
        // The samples fall at 0.45, 0.75, 1.05 and 1.35 s. Each lies 0.15 s from the nearest swap,
        // so a frame of drift cannot change what is seen.
        EXPECT_NE(police->m_upLightL->activeSelf(), police->m_upLightR->activeSelf());
        left.push_back(police->m_upLightL->activeSelf());
        Frames(18);
    }
    EXPECT_EQ(left, (std::vector<bool>{true, false, true, false})) << "one swap per 0.3 s, after the stop too";
}

TEST_F(PoliceTest, ACarThatStartsNearTheStopPointStopsAsSoonAsItIsReady) {
    // Start and stop lie 1.5 apart, inside the stopping distance of 2, so the car counts as
    // arrived without any start signal.
    Make({{0, 0, 0}, {0.75f, 2.0f, 0}, {1.5f, 0, 0}}, 90.0f);
    Seconds(0.19f);
    EXPECT_FALSE(police->isCarStop);
    // At most three steps separate "not stopped" at 0.19 s from "stopped", which ties the stop to
    // the moment of readiness.
    StepsUntilStopped(3);
    EXPECT_TRUE(police->isCarStop);
    EXPECT_TRUE(police->m_brakeLight->activeSelf());
    Seconds(0.3f);
    EXPECT_NEAR(Vector3::Distance(CarPos(), {1.5f, 0, 0}), 0.0f, 1e-3f);
    police->StartCar();
    Seconds(0.5f);
    EXPECT_NEAR(Vector3::Distance(CarPos(), {1.5f, 0, 0}), 0.0f, 1e-3f) << "a stopped car stays stopped";
}

TEST_F(PoliceTest, APathThatCannotBeBuiltLeavesTheCarParked) {
    // The arcs above use three markers. With four the path is not built, the car never becomes
    // ready and a start signal leaves it at the first marker.
    Make({{0, 0, 0}, {5, 3, 0}, {10, 0, 0}, {15, 3, 0}});  // four markers
    Seconds(0.3f);
    EXPECT_FALSE(police->isReady);
    police->StartCar();
    Seconds(0.5f);
    EXPECT_NEAR(Vector3::Distance(CarPos(), Vector3::zero), 0.0f, 1e-6f);
}

TEST_F(PoliceTest, TheStartVolumeAnswersTheFirstCrowdMemberOnly) {
    Make(kArc);
    GameObject* volume = GameObject::Create("Police Start");
    auto* start = volume->AddComponent<PoliceStart>();
    start->m_police.emplace_back(police);
    volume->AddComponent<BoxCollider>()->SetIsTrigger(true);
    Seconds(0.3f);

    GameObject* waiting = GameObject::Create("Waiting");
    auto* person = waiting->AddComponent<Follower>();
    // The handler is called by hand, so the test chooses the moment and the collider. The
    // collider's object carries the Follower whose crowd flag is looked at.
    start->OnTriggerEnter(waiting->AddComponent<BoxCollider>());
    Frames(2);
    EXPECT_FALSE(police->m_isOnTrajectory) << "people waiting to join do not count";

    // The same person and collider come again with just this flag changed, and now the volume
    // passes the signal on to the car.
    person->m_isInCrowd = true;
    start->OnTriggerEnter(waiting->GetComponent<BoxCollider>());
    Seconds(0.12f);
    EXPECT_TRUE(police->m_isOnTrajectory);
}

}  // namespace
