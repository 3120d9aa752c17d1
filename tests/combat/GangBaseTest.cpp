/*
 * Plays the final fight between a gang and the crowd, from pairing up to the win. A test builds
 * the gang and the crowd first, since the level controller must hold both, and then starts the
 * fight through it. With rifles the fight begins at once; bare-handed, both sides first walk to a
 * line and the first arrival begins it. The checks follow the contenders each side holds, the
 * gang's start flag and the level's finished flag.
 */
#include <vector>

#include "combat/GandBaseDecor.h"
#include "combat/GangBase.h"
#include "combat/GangStarter.h"
#include "objects/Helicopter.h"
#include "objects/HelicopterStarter.h"
#include "platform/ui/Keyboard.h"
#include "tests/combat/CombatFixture.h"

namespace {

// A gang at z = 12 and a crowd around the origin, the level controller holding both.
class GangBaseTest : public CombatTest {
protected:
    GangBaseTest() { Ground(); }

    // Gunmen stand 1.5 apart across the square: three of them get x = -1.5, 0 and 1.5. The gang's
    // list and the test's own list are filled in the same order, so an index means the same gunman
    // in both. Zero gives a gang with an empty list.
    GangBase* MakeGang(int gunmen) {
        GameObject* root = GameObject::Create("Gang");
        root->transform()->SetParent(level->transform(), false);
        gang = root->AddComponent<GangBase>();
        for (int i = 0; i < gunmen; ++i) {
            Gunman* g = MakeGunman({(i - 1.0f) * 1.5f, 0, 12}, Skin::WeaponType::hand, "Gunman " + std::to_string(i));
            g->transform()->SetParent(root->transform(), true);
            gang->m_Gunmans.emplace_back(g);
            gunmen_.push_back(g);
        }
        level->m_GangBase = Ref<GangBase>(gang);
        return gang;
    }
    // Members stand in rows of four, 0.9 apart. The row comes from an integer division: members 0
    // to 3 have z = 0 and x from -1.35 to 1.35, and member 4 opens the next row at z = -0.9.
    std::vector<Follower*> MakeCrowd(int n, Skin::WeaponType weapon = Skin::WeaponType::hand) {
        std::vector<Follower*> out;
        for (int i = 0; i < n; ++i) out.push_back(Fighter({(i % 4 - 1.5f) * 0.9f, 0, -(i / 4) * 0.9f}, weapon, "Member " + std::to_string(i)));
        return out;
    }
    // What the level controller does after its last stage.
    void StartFinalFight() {
        Frames(1);
        level->InitFight();
    }

    GangBase* gang = nullptr;
    std::vector<Gunman*> gunmen_;
};

// Pairs are made by index and hold in both directions. The two members left over have no gunman at
// first and get one only when physics steps run.
TEST_F(GangBaseTest, ThreeGunmenTakeTheFirstThreeMembersAndTheOthersPickTheNearestGunman) {
    MakeGang(3);
    std::vector<Follower*> members = MakeCrowd(5, Skin::WeaponType::rifle);
    StartFinalFight();
    EXPECT_EQ(level->GetComponent<GandBaseDecor>(), nullptr) << "with rifles the fight starts at once";
    ASSERT_TRUE(gang->m_StartAction);
    EXPECT_EQ(gang->m_followerAmount, 5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(members[i]->m_startFight) << i;
        EXPECT_EQ(members[i]->m_contender.get(), gunmen_[i]->GetUnit()) << i;
        EXPECT_EQ(gunmen_[i]->m_contender.get(), members[i]->GetUnit()) << i;
    }
    EXPECT_FALSE(members[3]->m_contender);
    // One step is enough for members 3 and 4 to choose; before it member 3 has no contender.
    Steps(1);
    for (int i = 3; i < 5; ++i) {
        const Gunman* nearest = gang->GetNearestGunman(members[i]->gameObject());
        ASSERT_NE(nearest, nullptr);
        EXPECT_EQ(members[i]->m_contender.get(), nearest->GetUnit()) << i;
    }
}

// Gunman 1 finds no member of his own and aims at member 0, but that member's contender stays
// gunman 0, so the pairing here runs one way only.
TEST_F(GangBaseTest, MoreGunmenThanMembersTakeOnTheNearestMemberWithoutTellingHim) {
    MakeGang(3);
    std::vector<Follower*> members = MakeCrowd(1, Skin::WeaponType::rifle);
    StartFinalFight();
    EXPECT_EQ(gunmen_[0]->m_contender.get(), members[0]->GetUnit());
    EXPECT_EQ(gunmen_[1]->m_contender.get(), members[0]->GetUnit());
    EXPECT_EQ(members[0]->m_contender.get(), gunmen_[0]->GetUnit());
}

TEST_F(GangBaseTest, BareHandedBothSidesFirstMeetOnALineAtSixtyPercentOfTheWay) {
    MakeGang(3);
    std::vector<Follower*> members = MakeCrowd(7);
    StartFinalFight();
    auto* decor = level->GetComponent<GandBaseDecor>();
    ASSERT_NE(decor, nullptr);
    EXPECT_FALSE(gang->m_StartAction) << "not before the first arrival";
    ASSERT_EQ(decor->m_childs.size(), 5u);
    const Vector3 line = decor->m_cnterPos->transform()->position();
    // Measured from the crowd's centre, so the line lies nearer to the gang: with centres at z = 0
    // and z = 12 it would be at z = 7.2.
    const Vector3 expected = decor->m_followersCenter + (decor->m_gunmansCenter - decor->m_followersCenter) * 0.6f;
    EXPECT_NEAR(Vector3::Distance(line, expected), 0.0f, 1e-4f);
    // The first and the last of the five points are 7 apart, which is the whole width of the line.
    EXPECT_NEAR(Vector3::Distance(decor->m_childs[0]->transform()->position(), decor->m_childs[4]->transform()->position()), 7.0f, 1e-4f);
    // Units beyond the fifth share points that are already taken: unit 5 goes to point 1, and
    // units 6 and 9 both go to point 0.
    for (auto [unit, point] : {std::pair{0, 0}, {4, 4}, {5, 1}, {6, 0}, {9, 0}}) EXPECT_EQ(GandBaseDecor::PointIndex(unit), point) << unit;

    // The wait ends as soon as the gang starts, and the time it took must exceed 0.2 seconds,
    // which shows that the two sides really walked first.
    const float took = RunUntil([&] { return gang->m_StartAction; }, 10.0f);
    EXPECT_TRUE(gang->m_StartAction) << "the first arrival starts the fight";
    EXPECT_FALSE(decor->m_move);
    EXPECT_GT(took, 0.2f);
    Frames(1);
    EXPECT_FALSE(decor->m_cnterPos) << "the line is gone";
    // Seven members walk to the line but only three may be committed, so later arrivals must not
    // start the fight again.
    int committed = 0;
    for (Follower* f : members) committed += f->m_startFight;
    EXPECT_EQ(committed, 3) << "one member per gunman, once";
}

// The helicopter stands for the finale. It must not appear while one gunman lives, and repeated
// deaths must not bring a second one.
TEST_F(GangBaseTest, KillingTheLastGunmanWinsTheLevelOnce) {
    MakeGang(2);
    MakeCrowd(4, Skin::WeaponType::rifle);
    StartFinalFight();
    HelicopterStarter* heli = HelicopterStarter::Instance();
    // The template and its rope are made in the asset scene, so the count of one at the end is the
    // spawned helicopter alone. They have to be in place before the last gunman dies, because his
    // death spawns from them.
    GameObject* model = Asset("Helicopter");
    heli->m_helicopterPref = Ref<Helicopter>(model->AddComponent<Helicopter>());
    GameObject* rope = Asset("Rope");
    rope->transform()->SetParent(model->transform(), false);
    heli->m_helicopterPref->m_rope = Ref<GameObject>(rope);
    gunmen_[0]->Die();
    EXPECT_FALSE(level->m_levelFinished);
    EXPECT_FALSE(heli->m_curHelicopter);
    gunmen_[1]->Die();
    EXPECT_TRUE(level->m_levelFinished);
    ASSERT_TRUE(heli->m_curHelicopter);
    const Helicopter* first = heli->m_curHelicopter.get();
    // Both gunmen are dead already; dying again must leave the first helicopter as it is.
    gunmen_[1]->Die();
    gunmen_[0]->Die();
    EXPECT_EQ(heli->m_curHelicopter.get(), first);
    EXPECT_EQ(Object::FindObjectsOfType<Helicopter>().size(), 1u) << "the finale is called once";
}

// With no gunman there is no death to announce the win, so starting the fight has to notice it by
// itself. No frame is run between the start and the check.
TEST_F(GangBaseTest, AFightWithoutALivingGunmanIsWonAtOnceInsteadOfHanging) {
    MakeGang(0);
    MakeCrowd(2, Skin::WeaponType::rifle);
    StartFinalFight();
    EXPECT_TRUE(level->m_levelFinished);
}

TEST_F(GangBaseTest, GunmenAndTheCrowdFightItOutToTheEnd) {
    MakeGang(3);
    MakeCrowd(8);
    StartFinalFight();
    // The wait gives up after 60 seconds of game time, so the flag is checked again below to tell
    // a win from a timeout.
    RunUntil([&] { return level->m_levelFinished; }, 60.0f);
    EXPECT_TRUE(level->m_levelFinished);
    EXPECT_EQ(gang->GunMansAlive(), 0);
    EXPECT_GT(LevelController::m_followers.size(), 0u) << "eight beat three";
}

// Pushed off the square, a fighter falls for ever; he is out of the fight, which then ends
// instead of waiting for him.
TEST_F(GangBaseTest, AFighterWhoFellOffTheSquareIsOutOfTheFight) {
    MakeGang(2);
    std::vector<Follower*> crowd = MakeCrowd(3);
    StartFinalFight();
    // The crowd is bare-handed, so the walk to the line has to finish before anyone is dropped;
    // otherwise this would test the approach and not the fight.
    RunUntil([&] { return gang->m_StartAction; }, 5.0f);
    ASSERT_TRUE(gang->m_StartAction);
    // All gunmen and one member are put 40 below the square, and a single step must count them
    // out, without a blow being struck.
    for (Gunman* g : gunmen_) g->transform()->SetPosition({0, -40, 12});
    crowd[0]->transform()->SetPosition({0, -40, 0});
    Steps(1);
    EXPECT_FALSE(crowd[0]->Alive());
    EXPECT_TRUE(crowd[1]->Alive()) << "those on the square fight on";
    EXPECT_EQ(gang->GunMansAlive(), 0);
    EXPECT_TRUE(level->m_levelFinished) << "the gang fell: the fight is won";
}

// The level controller does not start the fight here; only the starter component does, from the
// key. The keyboard's state is shared, so it is reset before the test and again after it.
TEST_F(GangBaseTest, TheSpaceKeyStartsTheFightOnlyOnTheFrameItWentDown) {
    MakeGang(2);
    MakeCrowd(3, Skin::WeaponType::rifle);
    auto* starter = GameObject::Create("Starter")->AddComponent<GangStarter>();
    starter->m_GangBase = Ref<GangBase>(gang);
    starter->m_FollowerBase = Ref<GameObject>(crowd);
    Keyboard::Reset();
    Frames(3);
    EXPECT_FALSE(gang->m_StartAction);
    Keyboard::KeyDown(KeyCode::Space);
    EXPECT_FALSE(Keyboard::GetKeyDown(KeyCode::Space)) << "it counts for the next frame";
    Frames(1);
    EXPECT_TRUE(gang->m_StartAction);
    Keyboard::Reset();
}

}  // namespace
