#include <cmath>
#include <vector>

#include "combat/SquadBase.h"
#include "game/AutoPlayer.h"
#include "game/GameTypes.h"
#include "platform/content/AssetDatabase.h"
#include "game/StickClick.h"
#include "objects/DestructibleObject.h"
#include "objects/Helicopter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Time.h"
#include "platform/ui/UiSystem.h"
#include "tests/level/FlowFixture.h"
#include "tests/platform/ui/TouchArea.h"
#include "ui/wndGameWin.h"

namespace {

// The flow fixture's levels with the UI event system, the shipped screens over a full-screen
// touch stick wired to Game.onClick (as in the game's scene), and the bot. Reports are
// collected as the bot hands them over.
class AutoPlayerTest : public FlowTest {
protected:
    AutoPlayerTest() {
        uiSystem = engine.AddSubsystem(std::make_unique<UiSystem>());
        RegisterProgramTypes();
        AssetDatabase* content = engine.AddSubsystem(std::make_unique<AssetDatabase>(THRONGWAY_SOURCE_CONTENT_DIR));
        // Under the screens' canvas, as in the scene: the windows' buttons take the presses on them.
        GameObject* area = uitest::FullScreenTouchArea("Stick Area", RenderMode::ScreenSpaceCamera);
        area->AddComponent<JoysctikHandler>();
        area->AddComponent<StickClick>();
        GameObject* prefab = content->LoadPrefab("prefabs/ui/screens");
        EXPECT_NE(prefab, nullptr) << content->FirstErrorText();
        if (prefab) screens = Object::Instantiate(prefab)->GetComponent<UIProc>();
        bot = GameObject::Create("Bot")->AddComponent<AutoPlayer>();
        bot->m_onLevelDone = [this](const LevelReport& r) { reports.push_back(r); };
    }

    // Every stage's camera marker turned to `yaw` degrees: the camera takes the first one.
    static void TurnCameras(GameObject* level, float yaw) {
        for (const Ref<LevelPart>& part : level->GetComponent<LevelController>()->m_levelParts)
            part->m_camera->transform()->SetRotation(Quaternion::Euler(30.0f, yaw, 0.0f));
    }

    // As the shipped scene has it: a press starts play but does not finish the stage.
    void BootPlayable(const std::vector<GameObject*>& levels) {
        Boot(levels);
        game->m_TrajectoryOnStarted = true;
    }

    // Frames until `done` holds or `seconds` of game clock have gone by.
    template <class Done>
    void RunUntil(Done done, float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int i = 0; i < frames && !done(); ++i) Frames(1);
    }

    UiSystem* uiSystem = nullptr;
    UIProc* screens = nullptr;
    AutoPlayer* bot = nullptr;
    std::vector<LevelReport> reports;
};

class AutoPlayerHeadingTest : public AutoPlayerTest, public ::testing::WithParamInterface<float> {};

// Whatever way the camera looks, the bot's drag walks the crowd to every target, and the
// final fight it cannot win is left through the skip flow.
TEST_P(AutoPlayerHeadingTest, WalksEveryStageToTheFinalFightAndSkipsIt) {
    LevelShape shape;
    shape.stages = 3;
    shape.allies = 2;
    GameObject* level = LevelTemplate("Level", shape);
    TurnCameras(level, GetParam());
    // This world has no ground: held at their height the crowd stays in the fight (one who fell
    // off the world would leave it), and the gang stands out of its reach, high above.
    assets->m_follower->GetComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezePositionY);
    Transform* gang = level->transform()->Find("Gang");
    gang->SetPosition(gang->position() + Vector3(0.0f, 50.0f, 0.0f));
    BootPlayable({level});
    RunUntil([&] { return Level() && Level()->m_StartFight(); }, 90.0f);
    ASSERT_TRUE(Level() && Level()->m_StartFight()) << "stage " << Level()->GetLevelIndex();
    EXPECT_EQ(Crowd(), 1 + 2 * shape.allies);  // the last stage's people do not wait
    EXPECT_EQ(bot->MembersLost(), 0);
    EXPECT_FALSE(JoysctikHandler::Pressed());  // the fight steers itself

    RunUntil([&] { return !reports.empty(); }, bot->m_fightWaitSeconds + 1.0f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].outcome, "final_fight");
    EXPECT_EQ(reports[0].level, 1);
    EXPECT_EQ(reports[0].stages, 3);
    EXPECT_EQ(reports[0].stagesPassed, 3);
    EXPECT_EQ(reports[0].crowd, 1 + 2 * shape.allies);
    // Each stage's people joined at its end; the last stage's people do not wait.
    EXPECT_EQ(reports[0].crowdPerStage, (std::vector<int>{1 + shape.allies, 1 + 2 * shape.allies, 1 + 2 * shape.allies}));
    EXPECT_EQ(Stats::Instance().level(), 2);
    EXPECT_EQ(bot->LevelsDone(), 1);
}

INSTANTIATE_TEST_SUITE_P(CameraYaw, AutoPlayerHeadingTest, ::testing::Values(0.0f, 90.0f, -135.0f));

TEST_F(AutoPlayerTest, ALevelWithoutProgressEndsStuckWithAReasonAndIsSkipped) {
    GameObject* level = LevelTemplate("Level", {});
    // A wall across the first stage between the start and the target.
    GameObject* wall = AssetChild(level, "Wall", Vector3(0.0f, 0.0f, 12.0f));
    wall->AddComponent<BoxCollider>()->SetSize(Vector3(60.0f, 20.0f, 1.0f));
    bot->m_stuckSeconds = 10.0f;
    BootPlayable({level});
    RunUntil([&] { return !reports.empty(); }, 20.0f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].outcome, "stuck");
    EXPECT_NE(reports[0].reason.find("stage 1"), std::string::npos) << reports[0].reason;
    EXPECT_EQ(reports[0].stagesPassed, 0);
    EXPECT_GE(reports[0].gameSeconds, 10.0);
    EXPECT_EQ(Stats::Instance().level(), 2);
}

TEST_F(AutoPlayerTest, ALostCrowdIsReportedAndTheSameLevelRestarts) {
    BootPlayable({LevelTemplate("Level", {})});
    RunUntil([&] { return JoysctikHandler::Pressed(); }, 5.0f);
    ASSERT_TRUE(JoysctikHandler::Pressed());
    LoseCrowd();
    RunUntil([&] { return !reports.empty(); }, 2.0f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].outcome, "lost");
    EXPECT_EQ(reports[0].crowd, 0);
    EXPECT_FALSE(JoysctikHandler::Pressed());
    // The bot restarts from the game-over window, as a player does.
    RunUntil([&] { return Stats::Instance().restarts() == 1; }, 2.0f);
    EXPECT_EQ(Stats::Instance().level(), 1);
    EXPECT_EQ(Stats::Instance().restarts(), 1);
    EXPECT_FALSE(screens->m_wndGameOver->IsVisible());
    // The restarted level is played again: a second report is not due, the crowd is back.
    Frames(60);
    EXPECT_GE(Crowd(), 1);
    EXPECT_EQ(reports.size(), 1u);
}

// After the first stage the game-over window offers a continue for a rewarded advert: the bot
// takes it once in a try, watches the advert, plays on from the lost stage, and after a second
// loss in the same try restarts. The try's line says it was continued and counts the advert.
TEST_F(AutoPlayerTest, ALossAfterTheFirstStageIsContinuedOnceThroughAnAdvert) {
    LevelShape shape;
    shape.gunmen = 10;  // a continued crowd smaller than the gang stands where it was saved
    BootPlayable({LevelTemplate("Level", shape)});
    RunUntil([&] { return Level() && Level()->GetLevelIndex() == 1 && JoysctikHandler::Pressed(); }, 60.0f);
    ASSERT_EQ(Level()->GetLevelIndex(), 1);
    LoseCrowd();
    RunUntil([&] { return Named(events, "REWARDED_OK_CLICK_CONTINUE").size() == 1 && Crowd() > 0; }, 10.0f);
    ASSERT_EQ(Named(events, "REWARDED_OK_CLICK_CONTINUE").size(), 1u);
    EXPECT_TRUE(reports.empty()) << "a continued try goes on";
    RunUntil([&] { return JoysctikHandler::Pressed(); }, 5.0f);
    ASSERT_GE(Crowd(), 1) << "the lost stage is played again";
    EXPECT_EQ(Level()->GetLevelIndex(), 1);
    LoseCrowd();
    RunUntil([&] { return !reports.empty(); }, 5.0f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].outcome, "lost");
    EXPECT_TRUE(reports[0].continued);
    EXPECT_EQ(reports[0].rewardedAdverts, 1);
    EXPECT_EQ(reports[0].tryNumber, 1);
    RunUntil([&] { return Stats::Instance().restarts() == 1; }, 2.0f);
    EXPECT_EQ(Named(events, "CLICK_CONTINUE").size(), 1u) << "once a try";
    EXPECT_NE(reports[0].ToJson().find("\"continued\": true, \"adverts\": {\"interstitial\": 0, \"rewarded\": 1}"),
              std::string::npos)
        << reports[0].ToJson();
}

// The continue's copy of the level has its own squads: the bot stops for the fresh one on the
// replayed stage as it did for the first, instead of walking into it holding the stick.
TEST_F(AutoPlayerTest, AfterAContinueTheBotDealsWithTheCopysSquads) {
    LevelShape shape;
    shape.gunmen = 10;  // a continued crowd smaller than the gang stands where it was saved
    GameObject* level = LevelTemplate("Level", shape);
    const Vector3 at(0.0f, 0.0f, 55.0f);  // on the second stage's way
    GameObject* squadObject = AssetChild(level->transform()->Find("Stage 1")->gameObject(), "Squad", at);
    auto* squad = squadObject->AddComponent<SquadBase>();
    squad->m_distanceToFight = squad->m_distanceToShoot = 0.1f;  // it stands and never engages
    AssetChild(squadObject, "Gunman", at)->AddComponent<Gunman>();
    BootPlayable({level});
    auto stoppedAtSquad = [&] {
        const GameObject* leader = LevelController::GetFirstFollower();
        return leader && !JoysctikHandler::Pressed() && Level()->GetLevelIndex() == 1 &&
               Vector3::Distance(leader->transform()->position(), at) < 5.0f;
    };
    RunUntil(stoppedAtSquad, 60.0f);
    ASSERT_TRUE(stoppedAtSquad()) << "the first pass stops short of the squad";
    LoseCrowd();
    RunUntil([&] { return Named(events, "REWARDED_OK_CLICK_CONTINUE").size() == 1 && Crowd() > 0; }, 10.0f);
    ASSERT_EQ(Named(events, "REWARDED_OK_CLICK_CONTINUE").size(), 1u);
    RunUntil([&] { return JoysctikHandler::Pressed(); }, 5.0f);
    RunUntil([&] {
        const GameObject* leader = LevelController::GetFirstFollower();
        return stoppedAtSquad() || (leader && leader->transform()->position().z > at.z);
    }, 30.0f);
    EXPECT_TRUE(stoppedAtSquad()) << "the copy's squad is met as the first was";
}

TEST_F(AutoPlayerTest, ALostLevelIsTriedThreeTimesInAllAndThenSkipped) {
    BootPlayable({LevelTemplate("Level", {})});
    for (int attempt = 1; attempt <= 3; ++attempt) {
        RunUntil([&] { return JoysctikHandler::Pressed(); }, 5.0f);
        ASSERT_TRUE(JoysctikHandler::Pressed()) << "try " << attempt << " is played";
        LoseCrowd();
        RunUntil([&] { return static_cast<int>(reports.size()) == attempt; }, 2.0f);
        ASSERT_EQ(static_cast<int>(reports.size()), attempt);
        EXPECT_EQ(reports.back().tryNumber, attempt);
        EXPECT_EQ(reports.back().outcome, "lost");
        EXPECT_EQ(reports.back().level, 1);
    }
    // The third restart brings the skip button; the bot presses it and watches the advert.
    RunUntil([&] { return Stats::Instance().level() == 2; }, 10.0f);
    EXPECT_EQ(Stats::Instance().level(), 2) << "skipped after the third loss";
    EXPECT_EQ(bot->LevelsDone(), 1);
    EXPECT_EQ(Named(events, "CLICK_SKIP").size(), 1u);
    EXPECT_EQ(reports.size(), 3u) << "the skipped start is no try";
    RunUntil([&] { return JoysctikHandler::Pressed(); }, 5.0f);
    LoseCrowd();
    RunUntil([&] { return reports.size() == 4u; }, 2.0f);
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports.back().level, 2);
    EXPECT_EQ(reports.back().tryNumber, 1) << "a new level starts counting again";
}

// The crowd at each stage's end belongs to its try: a try lost on the second stage has the
// first stage's figure once, though the stage was continued and lost again; the next try
// starts with none.
TEST_F(AutoPlayerTest, TheCrowdAtEachStagesEndIsReportedPerTry) {
    LevelShape shape;
    shape.allies = 2;
    shape.gunmen = 10;  // a continued crowd smaller than the gang stands where it was saved
    BootPlayable({LevelTemplate("Level", shape)});
    RunUntil([&] { return Level() && Level()->GetLevelIndex() == 1; }, 30.0f);
    ASSERT_EQ(Level()->GetLevelIndex(), 1);
    Frames(5);
    LoseCrowd();
    RunUntil([&] { return Named(events, "REWARDED_OK_CLICK_CONTINUE").size() == 1 && JoysctikHandler::Pressed(); },
             10.0f);
    ASSERT_TRUE(JoysctikHandler::Pressed()) << "the continued stage is played";
    EXPECT_TRUE(reports.empty());
    LoseCrowd();
    RunUntil([&] { return reports.size() == 1u; }, 5.0f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].continued);
    EXPECT_EQ(reports[0].crowdPerStage, (std::vector<int>{1 + shape.allies}));
    EXPECT_EQ(reports[0].stagesPassed, 1);

    RunUntil([&] { return JoysctikHandler::Pressed(); }, 5.0f);
    ASSERT_TRUE(JoysctikHandler::Pressed()) << "the second try is played";
    LoseCrowd();
    RunUntil([&] { return reports.size() == 2u; }, 2.0f);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].tryNumber, 2);
    EXPECT_TRUE(reports[1].crowdPerStage.empty()) << reports[1].ToJson();
}

TEST_F(AutoPlayerTest, StopsAfterTheLevelsItWasAskedFor) {
    bot->m_levelsToPlay = 2;
    bot->m_fightWaitSeconds = 0.5f;
    LevelShape shape;
    shape.stages = 1;
    BootPlayable({LevelTemplate("Level", shape)});
    RunUntil([&] { return bot->Finished(); }, 60.0f);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].level, 1);
    EXPECT_EQ(reports[1].level, 2);
    Frames(120);
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_FALSE(JoysctikHandler::Pressed());
}

struct BotFinaleCase {
    int globalLevel;
    float reportAfter;  // game seconds from the won fight to the helicopter's report
};

class AutoPlayerFinaleTest : public AutoPlayerTest, public ::testing::WithParamInterface<BotFinaleCase> {};

// A gang without gunmen is beaten as the crowd arrives; the level counts as won only once the
// helicopter has reported it: past the first stages 2 s in, else after it lifted a crowd of
// three (sent 0.6 s apart, the last climbs 0.25 s after setting off, the report 0.5 s later).
TEST_P(AutoPlayerFinaleTest, AWonLevelIsReportedOnlyOnceTheHelicopterReportsTheWin) {
    Stats::Instance().SetGloabalLevel(GetParam().globalLevel);
    LevelShape shape;
    shape.stages = 2;
    shape.gunmen = 0;
    BootPlayable({LevelTemplate("Level", shape)});
    RunUntil([&] { return Level() && Level()->m_levelFinished; }, 90.0f);
    ASSERT_TRUE(Level() && Level()->m_levelFinished);
    ASSERT_EQ(Crowd(), 3);
    const float won = Time::time();
    RunUntil([&] { return !reports.empty(); }, 20.0f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].outcome, "won");
    EXPECT_NEAR(Time::time() - won, GetParam().reportAfter, 2.5f / 60.0f);
    EXPECT_NEAR(reports[0].finaleSeconds, GetParam().reportAfter, 2.5f / 60.0f);
    EXPECT_TRUE(screens->m_wndGameWin->IsVisible()) << "the game showed the win the bot reported";
    EXPECT_EQ(Stats::Instance().level(), 2);
}

INSTANTIATE_TEST_SUITE_P(GlobalLevels, AutoPlayerFinaleTest,
                         ::testing::Values(BotFinaleCase{0, 2.0f + 2 * 0.6f + 0.25f + 0.5f}, BotFinaleCase{2, 2.0f}));

TEST_F(AutoPlayerTest, AFinaleThatNeverReportsTheWinEndsTheLevelAsFinaleAndSkipsIt) {
    LevelShape shape;
    shape.stages = 1;
    shape.gunmen = 0;
    bot->m_finaleWaitSeconds = 1.0f;
    BootPlayable({LevelTemplate("Level", shape)});
    RunUntil([&] { return starter->m_curHelicopter; }, 90.0f);
    ASSERT_TRUE(starter->m_curHelicopter);
    Object::Destroy(starter->m_curHelicopter->gameObject());  // gone with its callback
    const float won = Time::time();
    RunUntil([&] { return !reports.empty(); }, 10.0f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].outcome, "finale");
    EXPECT_NE(reports[0].reason.find("helicopter"), std::string::npos) << reports[0].reason;
    // A crowd of one: 2.75 s for the helicopter, 1 s more for the bot.
    EXPECT_NEAR(Time::time() - won, 3.75f, 2.5f / 60.0f);
    EXPECT_FALSE(screens->m_wndGameWin->IsVisible());
    EXPECT_EQ(Stats::Instance().level(), 2) << "skipped";
}

// A member who leaves the crowd while walking counts for the stage being walked, even when
// the people at a target join in the same frame.
TEST_F(AutoPlayerTest, LossesAreCountedPerStageEvenWhenOthersJoinInTheSameFrame) {
    bot->m_fightWaitSeconds = 0.5f;
    BootPlayable({LevelTemplate("Level", {})});
    RunUntil([&] { return Level() && Level()->GetLevelIndex() == 1; }, 30.0f);
    ASSERT_EQ(Level()->GetLevelIndex(), 1);
    Frames(5);
    const int before = Crowd();
    ASSERT_GE(before, 2);
    LevelController::RemoveFollower(Member(1));
    Join(Member(0)->transform()->position());
    Frames(1);
    EXPECT_EQ(Crowd(), before);
    EXPECT_EQ(bot->MembersLost(), 1);
    RunUntil([&] { return !reports.empty(); }, 90.0f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].lostPerStage, (std::vector<int>{0, 1, 0}));
}

struct BotPropCase {
    const char* name;
    bool inView;  // without a renderer a breakable counts as always on screen
};

class AutoPlayerPropTest : public AutoPlayerTest, public ::testing::WithParamInterface<BotPropCase> {};

// A breakable beside the way: on screen the bot lets go of the stick beside it so that the
// crowd smashes it; out of view it would take no attackers, so the bot walks on past it.
TEST_P(AutoPlayerPropTest, TheBotStopsOnlyForABreakableOnScreen) {
    LevelShape shape;
    shape.stages = 2;
    GameObject* level = LevelTemplate("Level", shape);
    // The second one far away: the level names a nearest breakable once it has two.
    for (float z : {14.0f, 300.0f}) {
        GameObject* go = AssetChild(level, "Prop", Vector3(2.0f, 0.0f, z));
        go->AddComponent<BoxCollider>()->SetCenter({0, 0.5f, 0});
        auto* prop = go->AddComponent<DestructibleObject>();
        prop->m_helth = 1000.0f;
        prop->m_Colors = {Color::white};
        if (!GetParam().inView) go->AddComponent<MeshRenderer>();  // drawn by no camera
    }
    BootPlayable({level});
    bool stopped = false;
    RunUntil([&] {
        const GameObject* leader = LevelController::GetFirstFollower();
        if (leader && Time::time() > 1.0f && !JoysctikHandler::Pressed() &&
            Vector3::Distance(leader->transform()->position(), Vector3(2.0f, 0.0f, 14.0f)) < 3.0f)
            stopped = true;
        return stopped || (Level() && Level()->GetLevelIndex() == 1);
    }, 30.0f);
    EXPECT_EQ(stopped, GetParam().inView);
    EXPECT_EQ(Level()->GetLevelIndex(), GetParam().inView ? 0 : 1) << "out of view it walks on to the stage's end";
}

INSTANTIATE_TEST_SUITE_P(Props, AutoPlayerPropTest,
                         ::testing::Values(BotPropCase{"OnScreen", true}, BotPropCase{"OutOfView", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
