/*
 * Checks how a crowd's positions are saved and how a walking object's trail is recorded. The
 * snapshot tests build a parent with children, save it and read positions back by index after the
 * live crowd has moved or been replaced. The trail tests move an object one frame at a time and
 * look at the list of recorded points.
 */
#include <string>
#include <vector>

#include "level/FollowerPath.h"
#include "level/FollowerPathController.h"
#include "level/FollowerSaver.h"
#include "platform/core/Debug.h"
#include "tests/platform/EngineFixture.h"

// Test-local names stay in this file.
namespace {

class SnapshotTest : public EngineTest {
protected:
    // The first test saves through Instance() and reads through this pointer, so both have to
    // reach the same component.
    SnapshotTest() { saver = GameObject::Create("Saver")->AddComponent<FollowerSaver>(); }

    static GameObject* CrowdParent(const std::vector<Vector3>& positions) {
        GameObject* parent = GameObject::Create("Followers");
        parent->transform()->SetPosition({100, 0, 0});  // children are saved in world space
        for (const Vector3& p : positions) {
            GameObject* child = GameObject::Create("Member");
            child->transform()->SetParent(parent->transform());
            // With the parent at x = 100, a child at world x = 1 has local x = -99, so a save of
            // local positions would fail the comparisons.
            child->transform()->SetPosition(p);
        }
        return parent;
    }

    FollowerSaver* saver = nullptr;
};

TEST_F(SnapshotTest, TheSnapshotKeepsWorldPositionsInChildOrderAsTheyWereAtSaveTime) {
    GameObject* crowd = CrowdParent({{1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {4, 0, 4}});
    FollowerSaver::Instance()->SaveFollowersData(crowd);
    // Moved after the save: index 2 must still give (3, 0, 3), which proves the positions were
    // copied and not read from the live children.
    crowd->transform()->GetChild(2)->SetPosition({50, 0, 50});
    EXPECT_EQ(saver->GetFollowerPos(2), Vector3(3, 0, 3));
    EXPECT_EQ(saver->GetFollowerPos(0), Vector3(1, 0, 1));

    saver->SaveFollowersData(CrowdParent({{7, 0, 7}}));
    EXPECT_EQ(saver->GetFollowerPos(0), Vector3(7, 0, 7)) << "a new save replaces the old one";
    EXPECT_EQ(saver->m_followersData.pos.size(), 1u);
}

TEST_F(SnapshotTest, AskingPastTheSnapshotGivesTheOriginAndAnError) {
    saver->SaveFollowersData(CrowdParent({{1, 0, 1}, {2, 0, 2}}));
    const int before = Debug::errorCount();
    EXPECT_EQ(saver->GetFollowerPos(2), Vector3::zero);
    // Index 2 is one past the two saved entries and -1 lies below the range; each request logs one
    // error, hence the + 2.
    EXPECT_EQ(saver->GetFollowerPos(-1), Vector3::zero);
    EXPECT_EQ(Debug::errorCount(), before + 2);
}

// ---- The trail recorder ----

class TrailTest : public EngineTest {
protected:
    TrailTest() {
        walker = GameObject::Create("Walker");
        trail = walker->AddComponent<FollowerPath>();
    }
    // One frame after walking `step` units further along z.
    void Walk(float step, int frames) {
        for (int i = 0; i < frames; ++i) {
            walker->transform()->SetPosition(walker->transform()->position() + Vector3(0, 0, step));
            Frames(1);
        }
    }
    size_t Count() const { return trail->m_pathData.m_points.size(); }

    GameObject* walker = nullptr;
    FollowerPath* trail = nullptr;
};

TEST_F(TrailTest, StandingStillLeavesOnlyTheFirstPoint) {
    EXPECT_EQ(trail->m_color, Color::green);
    Frames(30);
    EXPECT_EQ(Count(), 1u);
    EXPECT_TRUE(trail->m_rightPathData.m_points.empty());
}

TEST_F(TrailTest, APointIsAddedOncePastTheSpacingAndTheTrailIsCapped) {
    trail->m_step = 0.1f;
    Frames(1);
    // Two steps make 0.08 and the third makes 0.12, the first distance past the 0.1 spacing.
    Walk(0.04f, 2);
    EXPECT_EQ(Count(), 1u) << "0.08 is not yet past 0.1";
    Walk(0.04f, 1);
    EXPECT_EQ(Count(), 2u);
    // Far more than the cap needs: 300 steps cover 12 units, and a point about every third step
    // gives roughly 100 points.
    Walk(0.04f, 300);
    EXPECT_EQ(Count(), 31u) << "the cap of 30 plus the newest";
    EXPECT_EQ(trail->m_pathData.m_points.back(), walker->transform()->position());
    EXPECT_LT(trail->m_pathData.m_points.front().z, trail->m_pathData.m_points[1].z) << "oldest first";
    EXPECT_GT(trail->m_pathData.m_points.front().z, 1.0f) << "the oldest were dropped";
}

TEST_F(TrailTest, TheTrailsControllerIsFoundOrMadeOnce) {
    FollowerPathController* first = FollowerPathController::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name, "[Singleton]FollowerPathController");
    EXPECT_EQ(FollowerPathController::Instance(), first);
}

}  // namespace
