/*
 * Feeds pointer events to the stick and checks the static Input and Pressed values it publishes
 * and what the crowd does with them in later frames. The fixture builds ground, one follower and
 * the stick, and counts the down and up events. Where a test must prove that nothing happened, it
 * calls MarkUntouched before running frames, so that Moved and Idled report only what those frames
 * did.
 */
#include "game/Game.h"
#include "level/CameraController.h"
#include "platform/ui/Screen.h"
#include "tests/crowd/CrowdFixture.h"

// Test-local names stay in this file.
namespace {

// The stick on its screen area, with a one-member crowd on walkable ground.
class StickTest : public CrowdMemberTest {
protected:
    StickTest() {
        Ground();
        leader = Member({0, 0, 0}, "Leader");
        stick = GameObject::Create("Stick")->AddComponent<JoysctikHandler>();
        JoysctikHandler::EPointerDown.Subscribe([this] { ++downs; });
        JoysctikHandler::EPointerUp.Subscribe([this] { ++ups; });
    }

    // Leaves the crowd in a state that neither a crowd step nor an idle step keeps.
    void MarkUntouched() {
        leader->m_resetAnim = false;         // an idle step sets it
        leader->m_rb->SetIsKinematic(true);  // standing: a crowd step gives it walking speed
    }
    // A steered leader walks at 7, as the direction cases expect, so 3 clearly separates walking
    // from standing.
    bool Moved() const { return leader->m_rb->velocity().magnitude() > 3.0f; }
    // Tells something only after MarkUntouched has cleared the flag.
    bool Idled() const { return leader->m_resetAnim; }

    static float Width() { return static_cast<float>(Screen::width()); }

    Follower* leader = nullptr;
    JoysctikHandler* stick = nullptr;
    int downs = 0;
    int ups = 0;
};

TEST_F(StickTest, ADragAcrossAThirdOfTheWidthIsFullDeflectionAndIsNotClamped) {
    stick->PointerDownAt({100, 200});
    EXPECT_TRUE(JoysctikHandler::Pressed());
    EXPECT_EQ(JoysctikHandler::Input, Vector2::zero);
    // Input is the offset from the press point divided by a third of the screen width, on both
    // axes.
    stick->DragTo({100 + Width() / 3, 200});
    EXPECT_EQ(JoysctikHandler::Input, Vector2(1, 0));
    stick->DragTo({100, 200 - Width()});
    EXPECT_EQ(JoysctikHandler::Input, Vector2(0, -3)) << "vertical drags are measured in widths too";
    stick->PointerUpAt();
    EXPECT_FALSE(JoysctikHandler::Pressed());
    EXPECT_EQ(JoysctikHandler::Input, Vector2::zero);
    // An offset still measured from (100, 200) would give a non-zero Input here.
    stick->PointerDownAt({300, 300});
    EXPECT_EQ(JoysctikHandler::Input, Vector2::zero) << "a new press starts from its own point";
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 1);
}

TEST_F(StickTest, TheEngineUiCallbacksFeedTheStick) {
    PointerEventData data;
    data.position = {50, 50};
    stick->OnPointerDown(data);
    // A sixth of the width is half of the third that means full deflection, hence 0.5.
    data.position = {50 + Width() / 6, 50};
    stick->OnDrag(data);
    EXPECT_EQ(JoysctikHandler::Input, Vector2(0.5f, 0));
    stick->OnPointerUp(data);
    EXPECT_EQ(ups, 1) << "a release fires even when nothing else happened";
    EXPECT_FALSE(JoysctikHandler::Pressed());
}

// dx and dy are multiples of the dead-zone radius, which the test scales to pixels, so 0.95 stops
// just short of the edge at any screen width.
struct DeadZoneCase {
    const char* name;
    float dx, dy;  // pixels from the touch-down point
    bool steers;
};

class StickDeadZoneTest : public StickTest, public ::testing::WithParamInterface<DeadZoneCase> {};

// The diagonal cases show that the zone is round: (0.6, -0.7) has length 0.92 and stays inside,
// while (-0.75, 0.75) has length 1.06 and steers although neither axis reaches 1.
TEST_P(StickDeadZoneTest, InsideTheDeadZoneTheCrowdNeitherMovesNorIdles) {
    const float r = Width() / 60;  // the dead zone's radius
    stick->PointerDownAt({200, 200});
    stick->DragTo({200 + GetParam().dx * r, 200 + GetParam().dy * r});
    MarkUntouched();
    Frames(3);
    EXPECT_EQ(Moved(), GetParam().steers);
    // Holds for the steering cases too: a pressed stick keeps the idle step away.
    EXPECT_FALSE(Idled());
}

// Offsets in dead-zone radii.
INSTANTIATE_TEST_SUITE_P(Offsets, StickDeadZoneTest,
                         ::testing::Values(DeadZoneCase{"Still", 0, 0, false}, DeadZoneCase{"JustInsideRight", 0.95f, 0, false},
                                           DeadZoneCase{"JustInsideDiagonal", 0.6f, -0.7f, false},
                                           DeadZoneCase{"JustOutsideRight", 1.05f, 0, true},
                                           DeadZoneCase{"JustOutsideDiagonal", -0.75f, 0.75f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DirectionCase {
    const char* name;
    float cameraYaw;
    Vector2 drag;  // on screen, up is +y
    Vector3 walk;  // the leader's world direction
};

class StickDirectionTest : public StickTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(StickDirectionTest, TheCrowdWalksTheDragTurnedByTheCameraHeading) {
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<CameraController>();
    // The pitch of 30 must not tilt or shorten the walk; only the heading counts. With a yaw of
    // 90, a drag up the screen becomes world +x.
    cam->transform()->SetRotation(Quaternion::Euler(30, GetParam().cameraYaw, 0));
    stick->PointerDownAt({200, 200});
    // 40 pixels must clear the dead zone of Width() / 60, which they do on screens narrower than
    // 2400 pixels.
    stick->DragTo(Vector2(200, 200) + GetParam().drag * 40.0f);
    Frames(1);
    const Vector3 v = leader->m_rb->velocity();
    // The speed is 7 whatever the drag's length: six times the drag in the last case still walks
    // at 7.
    EXPECT_NEAR(v.x, GetParam().walk.x * 7, 1e-3f);
    EXPECT_NEAR(v.z, GetParam().walk.z * 7, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Drags, StickDirectionTest,
                         ::testing::Values(DirectionCase{"UpAwayFromTheCamera", 0, {0, 1}, {0, 0, 1}},
                                           DirectionCase{"RightToTheCamerasRight", 0, {1, 0}, {1, 0, 0}},
                                           DirectionCase{"UpWithTheCameraTurnedRight", 90, {0, 1}, {1, 0, 0}},
                                           DirectionCase{"LongDragSameSpeed", 0, {0, -6}, {0, 0, -1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StickTest, ReleasedTheCrowdIdles) {
    MarkUntouched();
    Frames(1);
    EXPECT_TRUE(Idled());
    EXPECT_FALSE(Moved());
}

TEST_F(StickTest, DuringTheFinalFightTheStickReportsButDoesNotSteer) {
    GameObject* holder = GameObject::Create("Holder");
    holder->SetActive(false);
    auto* game = holder->AddComponent<Game>();
    auto* level = holder->AddComponent<LevelController>();
    game->m_levelController = Ref<LevelController>(level);
    // The one level value this test sets; the stick has to find it through the Game's
    // m_levelController.
    level->m_startFight = true;

    MarkUntouched();
    stick->PointerDownAt({100, 100});
    stick->DragTo({100, 100 + Width()});
    Frames(2);
    EXPECT_FALSE(Moved());
    stick->PointerUpAt();
    Frames(2);
    // The fight suspends both branches: no walking while the stick is held, and no idling once it
    // is released.
    EXPECT_FALSE(Idled());
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(JoysctikHandler::Input, Vector2::zero);
}

}  // namespace
