/*
 * Tests the crowd list that LevelController keeps in static state: joining, leaving, counting,
 * distance queries and the step that moves everyone. Each test boots a level through FlowTest,
 * which starts with one member, and then adds people with Join. Joining order matters throughout,
 * because the first member is the leader and ties go to the earlier one. The later tests check
 * that stragglers die, that the stick follows the camera and that clearing destroys the members.
 */
#include <cmath>

#include "platform/core/Debug.h"
#include "tests/level/FlowFixture.h"

namespace {

// Adds nothing to FlowTest; it gives these tests their own suite name and a common base for the
// parameterized ones.
class CrowdRegistryTest : public FlowTest {};

TEST_F(CrowdRegistryTest, FirstToJoinLeadsAndTheNextInJoiningOrderTakesOver) {
    Boot(LevelShape{});
    // The member the level itself started with, so it joined before the two added below.
    Follower* first = Member(0);
    Follower* second = Join(Vector3(1, 0, 0));
    Follower* third = Join(Vector3(2, 0, 0));
    EXPECT_EQ(LevelController::GetFirstFollower(), first->gameObject());
    EXPECT_EQ(second->transform()->parent(), Level()->m_FollowerBase->transform());
    EXPECT_TRUE(second->m_isInCrowd);

    LevelController::RemoveFollower(first);
    EXPECT_EQ(LevelController::GetFirstFollower(), second->gameObject());
    EXPECT_FALSE(first->m_isInCrowd);
    // Leaving the crowd moves the person from the crowd base to the level's own object, so it
    // stays in the scene.
    EXPECT_EQ(first->transform()->parent(), Level()->transform());
    EXPECT_EQ(first->transform()->position(), Vector3(0, 0, 0)) << "world position kept";
    // The list closes up after the removal: the second member is now at index 0 and the third at
    // index 1.
    EXPECT_EQ(Member(1), third);
}

TEST_F(CrowdRegistryTest, AddingAMemberTwiceIsRefusedWithALogLine) {
    Boot(LevelShape{});
    int logged = 0;
    // The comparison adds 1 for the matching message and 0 for others, so unrelated log lines do
    // not spoil the count.
    const auto token = Debug::logMessageReceived().Subscribe([&logged](const std::string& message, const std::string&, LogType) {
        logged += message == "Added Dublicate";
    });
    Follower* member = Join(Vector3(1, 0, 0));
    // Join has already added this member once, so this is the second attempt; the crowd must stay
    // at two, the starter and this one.
    LevelController::AddingHumanInCrowd(member);
    Debug::logMessageReceived().Unsubscribe(token);  // `logged` dies with this test
    EXPECT_EQ(logged, 1);
    EXPECT_EQ(Crowd(), 2);
}

TEST_F(CrowdRegistryTest, LosingTheLastMemberEndsTheLevelOnce) {
    Boot(LevelShape{});
    Follower* member = Join(Vector3(1, 0, 0));
    // One of two members leaves, which must not end the level; emptying the list below does.
    LevelController::RemoveFollower(member);
    EXPECT_FALSE(game->IsGamover());
    LoseCrowd();
    EXPECT_TRUE(Level()->m_levelFinished);
    ASSERT_NO_FATAL_FAILURE(ExpectGameOver(false, 0));
    // Read after ExpectGameOver has run its frames. If the window were shown anew its countdown
    // would start over and differ from this value.
    const float countdown = windows.over->m_timeShow;
    // Adding and removing the same person empties the crowd a second time, the one event that
    // could end the level twice.
    LevelController::AddingHumanInCrowd(member);
    LevelController::RemoveFollower(member);
    EXPECT_EQ(windows.over->m_timeShow, countdown) << "a second loss would show the window again";
    EXPECT_EQ(Named(events, "LEVEL_FAIL").size(), 1u);
}

struct AmountCase {
    int stages;
    int index;
    int members;
    int allies;
    int expected;
};

class FollowersAmountTest : public CrowdRegistryTest, public ::testing::WithParamInterface<AmountCase> {};

// Before the last stage the stage's allies are taken off the count: with 4 stages at index 1, 7
// members and 2 allies give 5. At index 3, or at index 0 of a single stage, the last stage is
// reached and all 7 count.
TEST_P(FollowersAmountTest, PeopleWhoJustJoinedAtTheTargetDoNotCountBeforeTheLastStage) {
    const AmountCase& c = GetParam();
    // The shape is given in field order: stages, gunmen, allies, starting followers.
    Boot(LevelShape{c.stages, 2, c.allies, 1});
    while (Crowd() < c.members) Join(Vector3(static_cast<float>(Crowd()), 0, 0));
    // Sets the stage directly, so the count can be tested without playing up to it.
    Level()->m_index = c.index;
    EXPECT_EQ(LevelController::GetFollowersAmount(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Stages, FollowersAmountTest,
                         ::testing::Values(AmountCase{4, 1, 7, 2, 5}, AmountCase{4, 3, 7, 2, 7}, AmountCase{4, 0, 7, 3, 4},
                                           AmountCase{1, 0, 7, 2, 7}));

struct DistanceCase {
    std::vector<Vector3> members;  // in joining order
    Vector3 sender;
    float toNearest;
    float toFirst;  // to the member nearest the stage target at (0, 0, 30)
};

class DistanceQueryTest : public CrowdRegistryTest, public ::testing::WithParamInterface<DistanceCase> {};

// The two distances may refer to different people: one to the member nearest the sender, the other
// to the member nearest the stage target.
TEST_P(DistanceQueryTest, NearestMemberAndFrontMemberWithTiesToTheEarlier) {
    Boot(LevelShape{});
    // Removes the level's own starter, so the crowd is exactly the list of the case, which may be
    // empty.
    LevelController::ClearFollowers();
    for (const Vector3& p : GetParam().members) Join(p);
    GameObject* sender = GameObject::Create("Sender");
    sender->transform()->SetPosition(GetParam().sender);
    ASSERT_EQ(Level()->GetTargetPos(), Vector3(0, 0, 30));
    EXPECT_NEAR(LevelController::DistanceToNearestFollower(sender), GetParam().toNearest, 1e-4f);
    EXPECT_NEAR(LevelController::DistanceToFirstFollower(sender), GetParam().toFirst, 1e-4f);
}

// An empty crowd answers 0 to both. In the second case the sender at z = -3 is 3 from the member
// at 0 and 23 from the front at 20. In the third, the member at the origin is 30 from the target
// and closer than the others, so it is the front, 2 from the sender. The last two cases swap the
// joining order, which changes who is the front.
INSTANTIATE_TEST_SUITE_P(
    Crowds, DistanceQueryTest,
    ::testing::Values(
        DistanceCase{{}, {5, 0, 5}, 0.0f, 0.0f},
        // The front is not the leader: the member at z = 20 is nearer the target.
        DistanceCase{{{0, 0, 0}, {0, 0, 20}}, {0, 0, -3}, 3.0f, 23.0f},
        DistanceCase{{{0, 0, 0}, {5, 0, 0}, {-3, 0, 0}}, {-2, 0, 0}, 1.0f, 2.0f},
        // Both 10 from the target: the earlier member is the front.
        DistanceCase{{{0, 0, 20}, {10, 0, 30}}, {10, 0, 30}, 0.0f, std::sqrt(200.0f)},
        DistanceCase{{{10, 0, 30}, {0, 0, 20}}, {10, 0, 30}, 0.0f, 0.0f}));

// The stage target is at (0, 0, 30); the member at z = 20 is the front. Lag is measured to it
// as the step began, for every member, even after the leader fell behind and died.
TEST_F(CrowdRegistryTest, TheCrowdStepKillsWhoLagsMoreThanTenBehindTheFront) {
    Boot(LevelShape{});
    LevelController::ClearFollowers();
    auto walker = [this](float z) {
        Follower* f = Join({0, 0, z});
        f->m_rb = Ref<Rigidbody>(f->gameObject()->AddComponent<Rigidbody>());  // the crowd step moves bodies
        return f;
    };
    // The lags behind the front at 20 are 20 for the leader, 10.5 for the third and 9 for the
    // fourth, so the limit of 10 lies between the last two.
    Follower* leader = walker(0);
    Follower* front = walker(20);
    Follower* lagging = walker(9.5f);
    Follower* close = walker(11);
    ASSERT_EQ(LevelController::FrontFollower(), front);
    LevelController::CrowdMove({0, 1});
    EXPECT_FALSE(leader->Alive());
    EXPECT_FALSE(lagging->Alive());
    EXPECT_TRUE(front->Alive());
    EXPECT_TRUE(close->Alive());
    // With the leader dead, the next in joining order leads, and here that is also the front.
    EXPECT_EQ(LevelController::GetFirstFollower(), front->gameObject());
    EXPECT_EQ(Crowd(), 2);
}

struct SteerCase {
    float yaw;
    Vector2 stick;
    Vector3 direction;
};

class SteerTest : public CrowdRegistryTest, public ::testing::WithParamInterface<SteerCase> {};

// The stick's y means away from the camera and its x means to the right. With the camera turned by
// 90 degrees, pushing up moves the crowd along +x and pushing right moves it along -z.
TEST_P(SteerTest, StickIsTurnedByTheCameraHeading) {
    Boot(LevelShape{});
    camera->transform()->SetRotation(Quaternion::Euler(0.0f, GetParam().yaw, 0.0f));
    LevelController::CrowdMove(GetParam().stick);
    const Vector3 v = Member(0)->m_rb->velocity();
    // Speed is 7 whatever the stick's length. The case {3, 4} has length 5 but gives the same
    // speed, with direction 0.6 and 0.8.
    EXPECT_NEAR(v.magnitude(), 7.0f, 1e-3f);
    const Vector3 d = v.normalized();
    EXPECT_NEAR(d.x, GetParam().direction.x, 1e-4f);
    EXPECT_NEAR(d.y, 0.0f, 1e-4f);
    EXPECT_NEAR(d.z, GetParam().direction.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Headings, SteerTest,
                         ::testing::Values(SteerCase{0.0f, {0, 1}, {0, 0, 1}}, SteerCase{90.0f, {0, 1}, {1, 0, 0}},
                                           SteerCase{90.0f, {1, 0}, {0, 0, -1}}, SteerCase{180.0f, {0, 1}, {0, 0, -1}},
                                           SteerCase{0.0f, {3, 4}, {0.6f, 0, 0.8f}}));

// The starter at the origin counts too: x is (0 + 2 + 4) / 3 = 2 and z is (0 + 0 + 6) / 3 = 2.
TEST_F(CrowdRegistryTest, CentreIsTheMeanAndClearingDestroysEveryMember) {
    Boot(LevelShape{});
    Join(Vector3(2, 0, 0));
    Join(Vector3(4, 0, 6));
    EXPECT_EQ(LevelController::CenterFollowersPos(), Vector3(2, 0, 2));
    // Own references are taken before clearing, because the crowd list is empty afterwards and
    // could not say whether the people are gone.
    std::vector<Ref<GameObject>> members;
    for (const Ref<Follower>& f : LevelController::GetFolowers()) members.emplace_back(f->gameObject());
    LevelController::ClearFollowers();
    EXPECT_TRUE(LevelController::GetFolowers().empty());
    EXPECT_EQ(LevelController::GetFirstFollower(), nullptr);
    // The references are tested after a frame has run, which gives the engine time to finish the
    // destruction.
    Frames(1);
    for (const Ref<GameObject>& m : members) EXPECT_FALSE(m);
}

}  // namespace
