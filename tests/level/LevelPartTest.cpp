/*
 * Checks how a stage begins, finishes and is continued after a loss. The continue tests write the
 * saved crowd size, weapon and positions directly, lose the crowd and see where the new one
 * appears. The others let a stage become ready, press on it, or send bodies into its target, and
 * then follow the people and signs there. Helpers build a prepared formation and people who can
 * walk into a trigger.
 */
#include "tests/level/FlowFixture.h"

namespace {

class LevelPartTest : public FlowTest {
protected:
    // A prepared formation of ten crowd members one unit apart along x.
    GameObject* Formation() {
        // Each member stands at its own index along x, so a respawned position shows which member
        // was used.
        GameObject* root = Asset("Formation");
        for (int i = 0; i < 10; ++i) {
            GameObject* member = AssetChild(root, "Member " + std::to_string(i), Vector3(static_cast<float>(i), 0, 0));
            member->tag = "Follower";
            // Prepared members start switched off; the continue test later requires the spawned
            // ones to be active.
            member->SetActive(false);
            member->AddComponent<SkinChange>();
            member->AddComponent<Follower>();
        }
        return root;
    }
    // A person with a body that can walk into a trigger; in the crowd or not.
    Follower* Walker(const Vector3& at, bool inCrowd) {
        GameObject* go = GameObject::Create("Walker");
        go->tag = "Follower";
        go->transform()->SetPosition(at);
        go->AddComponent<SkinChange>();
        auto* body = go->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        // Without gravity and as a kinematic body, the person moves only when a test calls
        // MovePosition(), so falling or pushing can't disturb the path.
        body->SetIsKinematic(true);
        go->AddComponent<CapsuleCollider>();
        auto* f = go->AddComponent<Follower>();
        // Joined last, when all components are in place.
        if (inCrowd) LevelController::AddingHumanInCrowd(f);
        return f;
    }
};

struct SpawnCase {
    int crowd;    // saved crowd size of the stage before
    int gunmen;   // living gunmen of the level's gang
    Skin::WeaponType saved;
    enum Where { StartPoint, SavedPositions, FormationAtStart } where;
};

class ContinueSpawnTest : public LevelPartTest, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(ContinueSpawnTest, ContinuedStageRespawnsTheSavedCrowd) {
    const SpawnCase& c = GetParam();
    // Provided before the boot, so it is there whenever the level looks for it.
    saver->m_followerBaseForWin = Ref<GameObject>(Formation());
    Boot(LevelShape{4, c.gunmen, 2, 1});
    // The saved state is written by hand, which stands in for playing through the earlier stages.
    LevelController::m_lastFollowersAmount = c.crowd;
    LevelController::m_weaponType = c.saved;
    saver->m_followersData.pos.clear();
    // Ten places, more than the largest crowd of eight, and all far from the start point and the
    // formation, so each way of placing gives different positions.
    for (int i = 0; i < 10; ++i) saver->m_followersData.pos.push_back(Vector3(-5.0f - i, 0, 70));
    Level()->m_index = 2;
    // A continue follows a lost game, so the crowd has to go first.
    LoseCrowd();
    game->Continue();
    Frames(2);

    ASSERT_EQ(Level()->m_index, 2);
    ASSERT_EQ(Crowd(), c.crowd);
    const Vector3 start = Part(2)->m_ballPoint->position();
    for (int i = 0; i < c.crowd; ++i) {
        const Vector3 at = Member(i)->transform()->position();
        switch (c.where) {
            case SpawnCase::StartPoint: EXPECT_EQ(at, start); break;
            case SpawnCase::SavedPositions: EXPECT_EQ(at, saver->GetFollowerPos(i)); break;
            case SpawnCase::FormationAtStart: EXPECT_EQ(at, start + Vector3(static_cast<float>(i), 0, 0)); break;
        }
        EXPECT_TRUE(Member(i)->gameObject()->activeInHierarchy());
        EXPECT_TRUE(Member(i)->m_startMove);
        EXPECT_EQ(Member(i)->transform()->parent(), Level()->m_FollowerBase->transform());
        // Compares only whether the member has a gun, not which weapon it holds.
        EXPECT_EQ(Member(i)->IsHaveGun(), Skin::IsHaveGun(c.saved)) << "member " << i;
    }
    if (c.where == SpawnCase::FormationAtStart) {
        // In this case the formation itself becomes the crowd's base, so its children are the
        // crowd.
        GameObject* formation = Level()->m_FollowerBase.get();
        EXPECT_EQ(formation->transform()->parent(), Level()->transform());
        EXPECT_EQ(formation->transform()->childCount(), c.crowd);
        int leftOver = 0;
        // Counts the children whose name starts with "Member"; each match adds one. For a crowd of
        // eight, two members must have moved from the formation to the level.
        for (Transform* child : Level()->transform()->children()) leftOver += child->gameObject()->name.rfind("Member", 0) == 0;
        EXPECT_EQ(leftOver, 10 - c.crowd) << "the rest leave the formation";
    }
}

// A single person restarts at the start point. A larger crowd takes its saved places while it is
// smaller than the gang, as with 5 against 6, and the formation once it matches or exceeds it, as
// with 6 or 8 against 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContinueSpawnTest,
    ::testing::Values(SpawnCase{1, 6, Skin::WeaponType::hand, SpawnCase::StartPoint},
                      SpawnCase{3, 6, Skin::WeaponType::rifle, SpawnCase::SavedPositions},
                      SpawnCase{5, 6, Skin::WeaponType::melle, SpawnCase::SavedPositions},
                      SpawnCase{8, 6, Skin::WeaponType::pistol, SpawnCase::FormationAtStart},
                      SpawnCase{6, 6, Skin::WeaponType::hand, SpawnCase::FormationAtStart}));

struct ReadyCase {
    int frames;    // after the level start
    bool pressed;  // Game's pressed state during them
    bool ready;
};

class StageReadyTest : public LevelPartTest, public ::testing::WithParamInterface<ReadyCase> {};

TEST_P(StageReadyTest, FirstStartIsReadyAfterAThirdOfASecondOrOnAPress) {
    Boot(LevelShape{});
    game->m_isPressed = GetParam().pressed;
    Frames(GetParam().frames);
    EXPECT_EQ(Part(0)->m_isReady, GetParam().ready);
    EXPECT_FALSE(Part(1)->m_isReady) << "only the active stage";
}

// At 60 frames a second, 15 frames are 0.25 s and too early, while 20 reach the third of a second.
// With a press one frame is enough.
INSTANTIATE_TEST_SUITE_P(Timing, StageReadyTest,
                         ::testing::Values(ReadyCase{15, false, false}, ReadyCase{20, false, true},
                                           ReadyCase{1, true, true}));

struct ShotCase {
    bool trajectoryOnStarted;
    bool stageReady;
    int indexAfter;
    bool readyAfter;  // the controller takes another press
};

class ShotTest : public LevelPartTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ShotTest, APressOnAReadyStageFinishesItUnlessTrajectoriesStartIt) {
    Boot(LevelShape{});
    game->m_TrajectoryOnStarted = GetParam().trajectoryOnStarted;
    // Set directly, so the case doesn't depend on the waiting time.
    Part(0)->m_isReady = GetParam().stageReady;
    Level()->Shot();
    Frames(2);  // the finish runs as delayed calls, and hands the press back one frame later
    EXPECT_EQ(Level()->m_index, GetParam().indexAfter);
    EXPECT_EQ(Level()->isReady, GetParam().readyAfter);
}

// A normal press finishes the stage and the controller takes the next one. When trajectories start
// it, the stage stays and the press remains taken. A press on a stage that isn't ready changes
// nothing.
INSTANTIATE_TEST_SUITE_P(Presses, ShotTest,
                         ::testing::Values(ShotCase{false, true, 1, true}, ShotCase{true, true, 0, false},
                                           ShotCase{false, false, 0, true}));

TEST_F(LevelPartTest, TargetFinishesTheStageOnceForCrowdMembersOnly) {
    Boot(LevelShape{3, 2, 2, 1});
    const Vector3 finish = Part(0)->m_target->transform()->position();
    // Starts ten units before the target and is moved into it, so the trigger sees a body
    // entering.
    Follower* stranger = Walker(finish + Vector3(0, 0, -10), false);
    stranger->m_rb->MovePosition(finish);
    Frames(4);
    EXPECT_EQ(Level()->m_index, 0) << "a person outside the crowd does not finish";

    Follower* a = Walker(finish + Vector3(-1, 0, -10), true);
    Follower* b = Walker(finish + Vector3(1, 0, -10), true);
    // Both members enter during the same few frames, so the target is reached twice while the
    // stage, the score and the event may count only once.
    a->m_rb->MovePosition(finish + Vector3(-1, 0, 0));
    b->m_rb->MovePosition(finish + Vector3(1, 0, 0));
    Frames(4);
    EXPECT_EQ(Level()->m_index, 1);
    EXPECT_EQ(Stats::Instance().scores(), 1);
    EXPECT_EQ(Named(events, "STAGE_COMPL").size(), 1u);
    // With its collider off, the target can't be set off again by people still passing through.
    EXPECT_FALSE(Part(0)->m_target->GetComponent<BoxCollider>()->enabled());
}

TEST_F(LevelPartTest, FinishBurstsBothSignsToTheFirstSignsSizeAndReleasesThePeople) {
    Boot(LevelShape{3, 2, 2, 1});
    Target* target = Part(0)->m_target.get();
    target->m_sign1->transform()->SetLocalScale(Vector3(1, 2, 1.5f));
    // Deliberately a different size from the first sign, so the test shows whose scale sets the
    // burst.
    target->m_sign2->transform()->SetLocalScale(Vector3(3, 3, 3));
    std::vector<Follower*> waiting;
    // Listed before the finish, because afterwards these people belong to the crowd and no longer
    // wait here.
    for (const Ref<GameObject>& p : target->m_people->GetComponent<Character>()->GetEnabledFollowers())
        waiting.push_back(p->GetComponent<Follower>());
    ASSERT_EQ(waiting.size(), 2u);
    Level()->CheckFinish();

    EXPECT_EQ(Crowd(), 3);
    // They join behind the leader in the order in which they were waiting.
    EXPECT_EQ(Member(1), waiting[0]);
    EXPECT_EQ(Member(2), waiting[1]);
    for (Follower* f : waiting) {
        EXPECT_TRUE(f->m_isInCrowd);
        EXPECT_TRUE(f->m_startMove);
        EXPECT_EQ(f->transform()->parent(), Level()->m_FollowerBase->transform());
    }
    EXPECT_TRUE(target->m_signRing->activeSelf());
    // 66 frames are 1.1 seconds, enough for the effects to run out.
    Frames(66);
    // The effects end on their eased curve's last frame, a hair short of the end value.
    const auto near = [](const Vector3& a, const Vector3& b) { return Vector3::Distance(a, b) < 1e-3f; };
    // Taken from the first sign's (1, 2, 1.5) with x and z doubled and the height kept. The second
    // sign ends at the same size, although it has to shrink from 3 in x and y.
    const Vector3 burst(2, 2, 3);
    EXPECT_TRUE(near(target->m_sign1->transform()->localScale(), burst));
    EXPECT_TRUE(near(target->m_sign2->transform()->localScale(), burst));
    EXPECT_TRUE(near(target->m_signRing->transform()->localScale(), Vector3(2.5f, 2.5f, 2.5f)));
}

// After 60 frames, one second at 30 degrees per second, the first sign stands at 30. The second
// has turned to -30, which reads as 330. The tolerance of 0.6 allows for one frame's turn of 0.5.
TEST_F(LevelPartTest, SignsTurnOppositeWaysAtTheirSpeed) {
    Boot(LevelShape{});
    Target* target = Part(0)->m_target.get();
    target->m_rotateSpeed = 30.0f;
    Frames(60);
    const float y1 = target->m_sign1->transform()->localEulerAngles().y;
    const float y2 = target->m_sign2->transform()->localEulerAngles().y;
    EXPECT_NEAR(y1, 30.0f, 0.6f);
    EXPECT_NEAR(y2, 330.0f, 0.6f);
}

}  // namespace
