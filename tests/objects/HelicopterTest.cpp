#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objects/Helicopter.h"
#include "objects/HelicopterStarter.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/TweenManager.h"
#include "tests/TempFolder.h"
#include "tests/crowd/CrowdFixture.h"

namespace {

// The store outlives the engine, which still saves it while it closes.
struct HelicopterTestFolder {
    TempFolder folder;
};

// Crowd members on a floor, a helicopter template with its rope rolled up inside, and the
// starter that clones it. Times are game seconds since the finale began.
class HelicopterTest : protected HelicopterTestFolder, public CrowdMemberTest {
protected:
    HelicopterTest() {
        std::string error;
        auto store = KeyValueStore::Open(folder.path(), error);
        EXPECT_TRUE(store) << error;
        if (store) engine.AddSubsystem(std::move(store));
        engine.AddSubsystem(std::make_unique<TweenManager>());
        Ground();

        GameObject* model = GameObject::Create("Helicopter", &engine.assetScene());
        auto* helicopter = model->AddComponent<Helicopter>();
        GameObject* rope = GameObject::Create("Rope", &engine.assetScene());
        rope->transform()->SetParent(model->transform(), false);
        rope->transform()->SetLocalPosition({0, 1, 0});
        rope->transform()->SetLocalScale({1, 0, 1});
        helicopter->m_rope = Ref<GameObject>(rope);
        starter = GameObject::Create("Starter")->AddComponent<HelicopterStarter>();
        starter->m_helicopterPref = Ref<Helicopter>(helicopter);
    }

    // Starts the finale over the crowd's centre; the callback counts and notes its time.
    void Begin() {
        start = engine.clock().time;
        starter->Init(LevelController::CenterFollowersPos(), [this] {
            ++calls;
            callTime = Now();
        });
        helicopter = starter->m_curHelicopter.get();
        ASSERT_NE(helicopter, nullptr);
    }
    float Now() { return static_cast<float>(engine.clock().time - start); }
    float RopeScale() const { return helicopter->m_rope->transform()->localScale().y; }

    HelicopterStarter* starter = nullptr;
    Helicopter* helicopter = nullptr;
    double start = 0.0;
    int calls = 0;
    float callTime = -1.0f;
};

// When each member was sent to the rope and began to climb, and when the rope and the
// helicopter began to go, frame by frame over `seconds`.
struct Timeline {
    std::map<const Follower*, float> sent, climbing;
    float ropeUp = -1.0f, flyOff = -1.0f;
};

constexpr float kFrame = 1.0f / 60.0f;

class HelicopterTimingTest : public HelicopterTest, public ::testing::WithParamInterface<int> {
protected:
    Timeline Watch(const std::vector<Follower*>& crowd, float seconds) {
        Timeline line;
        const Vector3 hover = helicopter->transform()->position();
        Vector3 last = hover;
        float lastScale = RopeScale();
        while (Now() < seconds) {
            Frames(1);
            for (Follower* f : crowd) {
                const bool listed = std::any_of(helicopter->m_followers.begin(), helicopter->m_followers.end(),
                                                [f](const Ref<Follower>& m) { return m == f; });
                if (!listed && !line.sent.count(f)) line.sent[f] = Now();
                if (f->transform()->parent() == helicopter->transform() && !line.climbing.count(f)) line.climbing[f] = Now();
            }
            const Vector3 now = helicopter->transform()->position();
            if (line.ropeUp < 0 && RopeScale() < lastScale - 1e-4f && lastScale > 4.0f) line.ropeUp = Now();
            if (line.flyOff < 0 && Now() > 2.5f && Vector3::Distance(now, last) > 1e-4f) line.flyOff = Now();
            last = now;
            lastScale = RopeScale();
        }
        return line;
    }
};

TEST_P(HelicopterTimingTest, ThreeMembersClimbOneByOneAndTheHelicopterLeavesWithTheLast) {
    Stats::Instance().SetGloabalLevel(GetParam());
    // Nearest to the helicopter first: a, then b, then c.
    Follower* a = Member({0.5f, 0, 0}, "a");
    Follower* b = Member({-2.0f, 0, 0}, "b");
    Follower* c = Member({3.5f, 0, 0}, "c");
    Begin();
    EXPECT_EQ(helicopter->m_followers.size(), 3u) << "the crowd as the rope came down";
    EXPECT_NEAR(helicopter->transform()->position().y, 6.0f, 1e-4f);
    EXPECT_NEAR(helicopter->transform()->position().x, 15.0f + 2.0f / 3.0f, 1e-4f) << "15 to the camera's right";

    const Timeline line = Watch({a, b, c}, 7.5f);
    // The rope is down at 2 s; the members go at 0, 0.6 and 1.2 s after that (one frame for the start).
    const float down = 2.0f + kFrame;
    const std::vector<Follower*> order{a, b, c};
    for (size_t i = 0; i < order.size(); ++i) {
        const Follower* f = order[i];
        ASSERT_TRUE(line.sent.count(f) && line.climbing.count(f)) << f->gameObject()->name;
        EXPECT_NEAR(line.sent.at(f), down + 0.6f * static_cast<float>(i), 1.5f * kFrame) << f->gameObject()->name;
        EXPECT_NEAR(line.climbing.at(f) - line.sent.at(f), 0.25f, 1.5f * kFrame) << f->gameObject()->name;
        EXPECT_TRUE(f->m_climbedTheRope);
    }
    const float lastClimbs = line.climbing.at(c);
    EXPECT_NEAR(line.ropeUp, lastClimbs + 0.3f, 1.5f * kFrame) << "the rope comes up after the last has begun to climb";
    // The fly-off's ease shapes its pause too, so it sets off a little after the rope.
    EXPECT_GT(line.flyOff, line.ropeUp);
    EXPECT_LT(line.flyOff, lastClimbs + 2.0f) << "it leaves while the last still climbs";
    EXPECT_NEAR(RopeScale(), 0.0f, 1e-4f);

    const float expectedCall = GetParam() > 1 ? 2.0f : lastClimbs + 0.5f;
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(callTime, expectedCall, 1.5f * kFrame);
    for (Follower* f : order) EXPECT_FALSE(f->gameObject()->activeSelf()) << "inside, gone with the helicopter";
    EXPECT_NEAR(helicopter->transform()->position().x, 2.0f / 3.0f - 15.0f, 1e-3f) << "flown 15 on to the left";
}

INSTANTIATE_TEST_SUITE_P(GlobalLevels, HelicopterTimingTest, ::testing::Values(0, 1, 2, 5));

struct EmptyCase {
    int globalLevel;
    float callTime;
};

class EmptyCrowdTest : public HelicopterTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyCrowdTest, TheFinaleStillEndsAndCallsBackOnce) {
    Stats::Instance().SetGloabalLevel(GetParam().globalLevel);
    Begin();
    const Vector3 hover(0, 6, 0);
    while (Now() < 7.0f) Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(callTime, GetParam().callTime, 1.5f * kFrame);
    EXPECT_NEAR(RopeScale(), 0.0f, 1e-4f) << "nobody to wait for: the rope comes up";
    EXPECT_GT(Vector3::Distance(helicopter->transform()->position(), hover), 14.0f) << "and it flies off";
}

// Above the first stages the win comes 2 s in; before, half a second into the fly-off, which
// begins 0.3 s after the rope gives up waiting (one frame after it is down).
INSTANTIATE_TEST_SUITE_P(GlobalLevels, EmptyCrowdTest,
                         ::testing::Values(EmptyCase{2, 2.0f}, EmptyCase{0, 2.0f + kFrame + 0.5f},
                                           EmptyCase{1, 2.0f + kFrame + 0.5f}));

TEST_F(HelicopterTest, ASecondInitChangesNothing) {
    Member({0, 0, 0});
    Begin();
    Frames(30);
    int second = 0;
    starter->Init(Vector3(40, 0, 0), [&second] { ++second; });
    EXPECT_EQ(starter->m_curHelicopter.get(), helicopter);
    EXPECT_EQ(Object::FindObjectsOfType<Helicopter>().size(), 1u);
    while (Now() < 6.0f) Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(HelicopterTest, AMemberWhoJoinsAfterTheRopeCameDownClimbsToo) {
    Follower* first = Member({0, 0, 0}, "first");
    Begin();
    Frames(6);
    Follower* late = Member({1, 0, 0}, "late");
    EXPECT_EQ(helicopter->m_followers.size(), 1u) << "not in the copy taken with the rope";
    while (Now() < 8.0f) Frames(1);
    EXPECT_TRUE(first->m_climbedTheRope);
    EXPECT_TRUE(late->m_climbedTheRope);
    EXPECT_FALSE(late->gameObject()->activeSelf());
    EXPECT_NEAR(RopeScale(), 0.0f, 1e-4f);
    EXPECT_EQ(calls, 1);
}

TEST_F(HelicopterTest, AMemberWhoDiesBeforeItsTurnIsSkipped) {
    Follower* near = Member({0.5f, 0, 0}, "near");
    Follower* far = Member({4, 0, 0}, "far");
    Begin();
    Frames(60);
    far->Die();
    while (Now() < 8.0f) Frames(1);
    EXPECT_TRUE(near->m_climbedTheRope);
    EXPECT_FALSE(far->m_climbedTheRope);
    EXPECT_NE(far->transform()->parent(), helicopter->transform());
    EXPECT_NEAR(RopeScale(), 0.0f, 1e-4f);
    EXPECT_EQ(calls, 1);
}

TEST_F(HelicopterTest, WithoutATemplateTheWinIsReportedAtOnce) {
    starter->m_helicopterPref = Ref<Helicopter>();
    Member({0, 0, 0});
    int won = 0;
    starter->Init(Vector3::zero, [&won] { ++won; });
    EXPECT_EQ(won, 1);
    EXPECT_EQ(Object::FindObjectOfType<Helicopter>(), nullptr);
}

}  // namespace
