/*
 * Plays small levels built from a LevelShape and checks what the level controller does from the
 * first frame to the finale. Most tests boot a level, push it on by calling CheckFinish() instead
 * of walking the crowd, and then read the controller, the camera, the saved progress and the
 * reported events. Passing the last stage starts the final fight, so tests of the ending call
 * CheckFinish() first and then win the fight or lose the crowd. Other tests cover the camera rail,
 * the search for destructible objects and the colour set.
 */
#include <cmath>

#include "combat/GandBaseDecor.h"
#include "objects/DestructibleObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "tests/level/FlowFixture.h"

namespace {

class LevelControllerTest : public FlowTest {};

struct RailCase {
    float distance;   // leader to camera
    float startLerp;  // < 0: that far below the way's end
    float rate;       // expected change per second, before clamping
};

class RailTest : public LevelControllerTest, public ::testing::WithParamInterface<RailCase> {};

// Runs one frame with the leader at a chosen distance from the camera and compares the new rail
// position with the old one plus a sixtieth of the expected rate. At 21 units that is 50 + 9 / 60
// = 50.15.
TEST_P(RailTest, RailDistanceHoldsEighteenToNineteenUnitsAndStaysOnTheWay) {
    Boot(LevelShape{});
    LevelController* level = Level();
    const float length = level->m_wayLength;
    ASSERT_GT(length, 100.0f);
    // A negative start counts back from the end, since the way's length is known only after the
    // boot: -0.01 becomes length - 0.01.
    const float start = GetParam().startLerp < 0 ? length + GetParam().startLerp : GetParam().startLerp;
    level->m_lerpTime = start;
    // Placed relative to the camera's current position, so the gap is exact when the frame begins.
    Member(0)->transform()->SetPosition(camera->GetCamPos() + Vector3(0.0f, 0.0f, GetParam().distance));

    Frames(1);
    const float expected = std::clamp(start + GetParam().rate / 60.0f, 0.0f, length);
    EXPECT_NEAR(level->m_lerpTime, expected, 1e-4f);
    const Vector3 rail = level->m_way->GetPosByDist(level->m_lerpTime);
    EXPECT_NEAR(camera->m_targetPos.z, rail.z, 1e-4f);
    EXPECT_FLOAT_EQ(camera->m_targetPos.y, Part(0)->GetCamPosition().y) << "the stage's camera height";
}

// Both rates are measured from 18 units. Below it the rail runs back at 0.8 * 3 per missing unit,
// so 12 units gives -14.4; beyond 19 it runs forward at 3 per unit past 18, so 21 gives 9. From 18
// to 19 it rests, both edges included. The last two cases overshoot in one frame: 0.05 - 0.52 is
// held at 0, and a step of 1.1 from just before the end is held at the length.
INSTANTIATE_TEST_SUITE_P(Gaps, RailTest,
                         ::testing::Values(RailCase{17.0f, 50.0f, -0.8f * 3.0f * 1.0f}, RailCase{12.0f, 50.0f, -0.8f * 3.0f * 6.0f},
                                           RailCase{18.0f, 50.0f, 0.0f}, RailCase{18.5f, 50.0f, 0.0f},
                                           RailCase{19.0f, 50.0f, 0.0f}, RailCase{21.0f, 50.0f, 9.0f},
                                           RailCase{5.0f, 0.05f, -0.8f * 3.0f * 13.0f},
                                           RailCase{40.0f, -0.01f, 3.0f * 22.0f}));

TEST_F(LevelControllerTest, LevelStartPlacesTheCameraAndShowsThisStageAndTheNextTwo) {
    Boot(LevelShape{4, 2, 2, 1});
    EXPECT_EQ(camera->GetCamPos(), Part(0)->GetCamPosition());
    EXPECT_TRUE(Part(0)->m_isPartActive);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Part(k)->gameObject()->activeSelf(), k < 3) << "stage " << k;
        // Stages ahead are already visible, but their targets stay hidden until the stage is the
        // current one.
        EXPECT_EQ(Part(k)->m_target->gameObject()->activeSelf(), k == 0) << "target " << k;
        EXPECT_EQ(Part(k)->m_target->m_isLast, k == 3);
    }
    EXPECT_EQ(Crowd(), 1);
    EXPECT_EQ(Member(0)->transform()->parent(), Level()->m_FollowerBase->transform());
    EXPECT_EQ(Member(0)->transform()->position(), Part(0)->m_ballPoint->position());
    ExpectStageMarks(4, 0);
}

// Follows one hand-over through everything it changes. The order inside it matters: the stage
// event counts the followers before the waiting people join, while the saved amount and the
// position snapshot are taken with them included.
TEST_F(LevelControllerTest, HandOverBanksCoinsSavesTheCheckpointAndHidesThePassedStageASecondLater) {
    Boot(LevelShape{3, 2, 2, 1});
    for (int i = 0; i < 3; ++i) Level()->AddCoin();
    Frames(30);
    Level()->m_lerpTime = 12.5f;
    // Read before the finish, because the checkpoint has to hold the camera's place at the moment
    // of the hand-over.
    const Vector3 camAt = camera->GetCamPos();
    Level()->CheckFinish();

    EXPECT_EQ(Crowd(), 3) << "the two waiting at the target joined";
    EXPECT_EQ(LevelController::m_lastFollowersAmount, 3);
    EXPECT_EQ(LevelController::m_collectedCoinsTotal, 3);
    // The three coins moved into the total, so the stage counter starts again at zero and they
    // can't be banked twice.
    EXPECT_EQ(Level()->m_collectedCoins, 0);
    EXPECT_EQ(Stats::Instance().scores(), 1);
    EXPECT_EQ(hud->m_txtScore->text(), "1");
    ExpectStageMarks(3, 1);
    const auto stages = Named(events, "STAGE_COMPL");
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_EQ(stages[0].parameters->at("stage").asText(), "1");
    EXPECT_EQ(stages[0].parameters->at("followers").asText(), "1") << "without the two who just joined";
    EXPECT_EQ(Level()->m_index, 1);
    EXPECT_FLOAT_EQ(LevelController::m_lerpTimeSaved, 12.5f);
    EXPECT_EQ(camera->m_checkpointPos, camAt);
    ASSERT_EQ(saver->m_followersData.pos.size(), 3u);
    // The last index belongs to someone who has just joined, so the snapshot must have been made
    // after the joining.
    EXPECT_EQ(saver->GetFollowerPos(2), Member(2)->transform()->position());
    EXPECT_FALSE(Part(0)->m_isPartActive);
    EXPECT_TRUE(Part(1)->m_isPartActive);
    EXPECT_TRUE(Part(1)->m_target->gameObject()->activeSelf());

    // 58 frames are just short of a second and 61 just past it, which brackets the delayed hiding
    // of the old stage.
    Frames(58);
    EXPECT_TRUE(Part(0)->gameObject()->activeSelf());
    Frames(3);
    EXPECT_FALSE(Part(0)->gameObject()->activeSelf());
}

struct FightCase {
    Skin::WeaponType leaderWeapon;
    bool approach;  // a GandBaseDecor runs the fight
};

class FightStartTest : public LevelControllerTest, public ::testing::WithParamInterface<FightCase> {};

// With a single stage, one finish leads straight into the fight. The leader's weapon decides how
// it is run: bare hands put a GandBaseDecor around the gang, while a rifle or pistol lets the gang
// face the crowd directly.
TEST_P(FightStartTest, PassingTheOnlyStageStartsTheFinalFightAtOnce) {
    Boot(LevelShape{1, 3, 2, 1});
    // Set before the finish, because the way the fight is run is chosen during that call.
    Member(0)->SetWeapon(GetParam().leaderWeapon, false);
    int fired = 0;
    // Subscribed before the finish, since the event fires inside it and a later subscriber would
    // count nothing.
    Level()->m_StartFightEvent.Subscribe([&fired] { ++fired; });
    Level()->CheckFinish();

    EXPECT_TRUE(Level()->m_StartFight());
    EXPECT_TRUE(LevelController::SInitFight);
    EXPECT_EQ(fired, 1);
    // The stored amount is the shape's three gunmen plus two, and not the real crowd, which is
    // still one.
    EXPECT_EQ(LevelController::m_lastFollowersAmount, 3 + 2);
    EXPECT_EQ(Level()->m_index, 0);
    EXPECT_EQ(Crowd(), 1) << "nobody waits at the last target";
    EXPECT_FALSE(Part(0)->m_target->m_people->activeSelf());
    auto* decor = Level()->GetComponent<GandBaseDecor>();
    EXPECT_EQ(decor != nullptr, GetParam().approach);
    // With a decorator the crowd's base is handed to the decorator, which also keeps the wrapped
    // gang; without one the gang gets the base itself.
    if (decor) {
        EXPECT_EQ(decor->m_wrapped.get(), Level()->m_GangBase.get());
        EXPECT_EQ(decor->m_followerBase.get(), Level()->m_FollowerBase.get());
    } else {
        EXPECT_EQ(Level()->m_GangBase->m_FollowerBase.get(), Level()->m_FollowerBase.get());
    }
}

INSTANTIATE_TEST_SUITE_P(Leaders, FightStartTest,
                         ::testing::Values(FightCase{Skin::WeaponType::hand, true}, FightCase{Skin::WeaponType::rifle, false},
                                           FightCase{Skin::WeaponType::pistol, false}));

// Coins of the running stage stay out of the total until CheckFinish() banks them. The first three
// are banked, the next two are not yet, so the total reads 3 + 20. Two more finishes bank those
// two and start the fight, where four further coins are ignored: 5 + 20 = 25.
TEST_F(LevelControllerTest, CoinsCountOnceTheirStageIsPassedAndNotInTheFinalFight) {
    Boot(LevelShape{3, 2, 2, 1});
    for (int i = 0; i < 3; ++i) Level()->AddCoin();
    Level()->CheckFinish();
    for (int i = 0; i < 2; ++i) Level()->AddCoin();
    EXPECT_EQ(Level()->GetTotalCoins(), 3 + 20);
    Level()->CheckFinish();
    Level()->CheckFinish();
    for (int i = 0; i < 4; ++i) Level()->AddCoin();
    EXPECT_EQ(Level()->GetTotalCoins(), 25);
}

TEST_F(LevelControllerTest, AWinEndsTheLevelSoALaterLossIsNotReported) {
    Boot(LevelShape{1, 2, 2, 1});
    Level()->CheckFinish();
    Level()->WinFight();
    // The repeated call must not send a second helicopter or report a second win.
    Level()->WinFight();
    EXPECT_EQ(Object::FindObjectsOfType<Helicopter>().size(), 1u);
    Frames(4 * 60);  // the helicopter lifts the crowd away, then reports the win
    ExpectWin(2, 20);
    EXPECT_EQ(Named(events, "LEVEL_COMPL").size(), 1u);
    // The crowd is lost only after the win has been reported, so a game over here could come only
    // from the level still listening for losses.
    LoseCrowd();
    EXPECT_FALSE(game->IsGamover());
    EXPECT_FALSE(windows.over->IsVisible());
}

struct FinaleCase {
    int globalLevel;
    float winAfter;  // seconds after the won fight, to within a frame
};

class FinaleTest : public LevelControllerTest, public ::testing::WithParamInterface<FinaleCase> {};

TEST_P(FinaleTest, TheHelicopterComesOverTheCrowdAndTheWinFollowsIt) {
    // Stored before the boot, so the level runs its whole course with this value.
    Stats::Instance().SetGloabalLevel(GetParam().globalLevel);
    Boot(LevelShape{1, 2, 2, 1});
    Level()->CheckFinish();
    const Vector3 centre = LevelController::CenterFollowersPos();
    // The clock is read before the win, so the measured time includes the helicopter's whole
    // approach.
    const float start = Time::time();
    Level()->WinFight();

    auto* helicopter = Object::FindObjectOfType<Helicopter>();
    ASSERT_NE(helicopter, nullptr);
    EXPECT_EQ(helicopter->transform()->parent(), Level()->transform()) << "it goes with the level";
    EXPECT_NEAR(helicopter->transform()->position().y, centre.y + 6.0f, 1e-4f);
    // The helicopter starts at its hovering height, so the 15 units to the point six above the
    // crowd are purely horizontal.
    EXPECT_NEAR(Vector3::Distance(helicopter->transform()->position(), centre + Vector3::up * 6.0f), 15.0f, 1e-3f);
    while (!windows.win->IsVisible() && Time::time() - start < 6.0f) Frames(1);
    // The first case adds up to about 2.77 seconds. The loop above gives up after six, so a win
    // that never comes fails here instead of hanging the test.
    EXPECT_NEAR(Time::time() - start, GetParam().winAfter, 1.5f / 60.0f);
    Frames(5 * 60);
    ExpectWin(2, 20);
    EXPECT_EQ(Named(events, "LEVEL_COMPL").size(), 1u) << "the win is reported once";
    EXPECT_TRUE(Member(0)->m_climbedTheRope);
    EXPECT_FALSE(Member(0)->gameObject()->activeSelf());
}

// A crowd of one: it is sent one frame after the rope is down (2 s), climbs 0.25 s later,
// and the helicopter leaves at once; before the third stage won the win comes 0.5 s later.
INSTANTIATE_TEST_SUITE_P(GlobalLevels, FinaleTest,
                         ::testing::Values(FinaleCase{0, 2.0f + 1.0f / 60.0f + 0.25f + 0.5f}, FinaleCase{2, 2.0f}));

TEST_F(LevelControllerTest, ALossEndsTheLevelSoALaterWinDoesNothing) {
    Boot(LevelShape{1, 2, 2, 1});
    Level()->CheckFinish();
    LoseCrowd();
    Level()->WinFight();
    // Longer than the slowest win in the finale cases, so a helicopter or a delayed win would have
    // shown itself by now.
    Frames(4 * 60);
    EXPECT_EQ(Object::FindObjectOfType<Helicopter>(), nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectGameOver(false, 1));
    EXPECT_EQ(Stats::Instance().level(), 1);
}

struct NearestCase {
    std::vector<float> xs;  // destructible objects along x; the leader stands at the origin
    int nearest;            // index into xs, -1 for none
};

class NearestDestructableTest : public LevelControllerTest, public ::testing::WithParamInterface<NearestCase> {};

TEST_P(NearestDestructableTest, NearestNeedsTwoObjectsLeft) {
    Boot(LevelShape{});
    std::vector<DestructibleObject*> objects;
    for (float x : GetParam().xs) {
        GameObject* go = GameObject::Create("Prop");
        go->transform()->SetPosition(Vector3(x, 0.0f, 0.0f));
        objects.push_back(go->AddComponent<DestructibleObject>());
    }
    // The search is asked only after the late start has run, which the next line confirms.
    Frames(8);  // after the late start
    ASSERT_TRUE(Level()->m_isLateStart);
    DestructibleObject* expected = GetParam().nearest < 0 ? nullptr : objects[static_cast<size_t>(GetParam().nearest)];
    EXPECT_EQ(Level()->GetNearestDestructable(), expected);
}

// Distance counts, not the sign: of 9 and -4 the second is nearer. A lone object gives none,
// although it stands only three units away.
INSTANTIATE_TEST_SUITE_P(Counts, NearestDestructableTest,
                         ::testing::Values(NearestCase{{}, -1}, NearestCase{{3.0f}, -1}, NearestCase{{9.0f, -4.0f}, 1},
                                           NearestCase{{7.0f, 2.0f, -5.0f}, 1}));

TEST_F(LevelControllerTest, DestroyedDestructablesLeaveTheList) {
    Boot(LevelShape{});
    std::vector<GameObject*> props;
    for (float x : {2.0f, 6.0f, 9.0f}) {
        GameObject* go = GameObject::Create("Prop");
        go->transform()->SetPosition(Vector3(x, 0.0f, 0.0f));
        go->AddComponent<DestructibleObject>();
        props.push_back(go);
    }
    Frames(8);
    Object::Destroy(props[0]);
    // Gives the destroyed prop time to drop out of the list before it is counted. With the prop at
    // 2 gone, the one at 6 becomes the nearest.
    Frames(2);
    EXPECT_EQ(Level()->m_dObj.size(), 2u);
    EXPECT_EQ(Level()->GetNearestDestructable(), props[1]->GetComponent<DestructibleObject>());
    Object::Destroy(props[1]);
    Frames(2);
    EXPECT_EQ(Level()->GetNearestDestructable(), nullptr) << "one left is not enough";
}

TEST_F(LevelControllerTest, ColourSetOfTheStoredLevelLightsTheSceneAndBlendsTheBuildings) {
    assets->m_levelColors.clear();
    for (int i = 0; i < 3; ++i) {
        // Each set differs from its neighbours by 0.1 in one channel per colour, so a wrongly
        // chosen set shows up in the comparisons.
        LevelColorParam c;
        c.ambientColor = Color(0.1f * i, 0.0f, 0.0f, 1.0f);
        c.fogColor = Color(0.0f, 0.1f * i, 0.0f, 1.0f);
        c.backgroundColor = Color(0.0f, 0.0f, 0.1f * i, 1.0f);
        c.buildingColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
        // Together with black as the first colour, this makes the blend readable from the result:
        // red equals the blend factor and green is half of it.
        c.buildingColor2 = Color(1.0f, 0.5f, 0.0f, 1.0f);
        assets->m_levelColors.push_back(c);
    }
    assets->m_dayShader = Ref<Shader>(Shader::Builtin(ShaderProgram::Lit));
    Stats::Instance().SetLevel(6);  // colour set 2
    GameObject* level = LevelTemplate("Level", LevelShape{});
    GameObject* buildings = AssetChild(level, "Buildings", Vector3::zero);
    for (int i = 0; i < 8; ++i) AssetChild(buildings, "House", Vector3::zero)->AddComponent<MeshRenderer>();
    AssetChild(buildings, "Sign", Vector3::zero);  // no renderer: left alone
    // The root is assigned on the template before the boot, so the controller already has it when
    // it applies the colours.
    level->GetComponent<LevelController>()->m_buildingsRoot = Ref<Transform>(buildings->transform());
    Boot({level});

    const LevelColorParam& set = assets->m_levelColors[2];
    EXPECT_EQ(RenderSettings::ambientLight(), set.ambientColor);
    EXPECT_EQ(RenderSettings::fogColor(), set.fogColor);
    EXPECT_EQ(camera->m_camera->backgroundColor(), set.backgroundColor);
    for (Transform* house : Level()->m_buildingsRoot->children()) {
        auto* renderer = house->gameObject()->GetComponent<Renderer>();
        if (!renderer) continue;
        const Material* m = renderer->sharedMaterial();
        EXPECT_EQ(m->shader(), assets->m_dayShader.get());
        const float t = m->color().r;  // the blend runs from 0 to 1 in red
        // Blends lie 0.2 apart from 0 to 1, which makes six. A red of 0.4 gives step 2 and must
        // come with a green of 0.2.
        const float step = t / 0.2f;
        EXPECT_NEAR(step, std::round(step), 1e-4f) << "one of the six blends";
        EXPECT_LE(t, 1.0f + 1e-6f);
        EXPECT_NEAR(m->color().g, 0.5f * t, 1e-5f);
    }
}

}  // namespace
