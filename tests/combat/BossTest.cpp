/*
 * Tests the final fight against a boss, from the crowd's arrival to the win. The fixture builds
 * the level, arena and boss by hand and wires their references; each test then makes a crowd,
 * calls StartFinalFight and checks roles, blows, timing or the health bar. The crowd has to exist
 * before the fight starts, since that is when the arena hands out the fighters. Some tests call
 * the blow directly, others let the animation deliver it.
 */
#include <vector>

#include "combat/Boss.h"
#include "combat/BossBase.h"
#include "combat/GangBase.h"
#include "tests/combat/CombatFixture.h"

namespace {

// A boss arena at z = 6 on a boss level, and a bare-handed or armed crowd at the origin.
class BossTest : public CombatTest {
protected:
    BossTest() {
        Ground();
        level->m_isBossLevel = true;
        GameObject* arena = GameObject::Create("Boss Base");
        arena->transform()->SetParent(level->transform(), false);
        GameObject* go = GameObject::Create("Boss");
        go->transform()->SetParent(arena->transform(), false);
        go->transform()->SetPosition({0, 0, 6});
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.8f);
        capsule->SetHeight(5.4f);
        // Half the height of 5.4, which puts the foot of the capsule at the boss's origin.
        capsule->SetCenter({0, 2.7f, 0});
        GameObject* model = GameObject::Create("Model");
        model->transform()->SetParent(go->transform(), false);
        auto* animator = model->AddComponent<Animator>();
        animator->SetController(Ref<AnimatorController>(person));
        // On the model beside the animator, whose clip events it receives; the Boss that takes the
        // punches sits on the parent.
        model->AddComponent<PunchEvent>();
        boss = go->AddComponent<Boss>();
        boss->m_rb = Ref<Rigidbody>(rb);
        boss->m_animator = Ref<Animator>(animator);
        base = arena->AddComponent<BossBase>();
        base->m_boss = Ref<Boss>(boss);
        // More than some tests bring along, so the planned number and the real one can be told
        // apart.
        base->m_needFollowersForWin = 6;
        level->m_GangBase = Ref<GangBase>(base);
    }
    std::vector<Follower*> MakeCrowd(int n, Skin::WeaponType weapon = Skin::WeaponType::hand) {
        std::vector<Follower*> out;
        // Rows of five, 0.8 apart, filling backwards: member 7 has column 2 and row 1, so it
        // stands at x = 0, z = -0.8.
        for (int i = 0; i < n; ++i) out.push_back(Fighter({(i % 5 - 2.0f) * 0.8f, 0, -(i / 5) * 0.8f}, weapon, "Member " + std::to_string(i)));
        return out;
    }
    // Bare-handed, the crowd first walks to the meeting line; the arena starts on arrival.
    void StartFinalFight() {
        Frames(1);
        level->InitFight();
        RunUntil([this] { return base->m_StartFight; }, 10.0f);
        // A failed ASSERT leaves only this helper, so the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(base->m_StartFight);
    }
    Boss* boss = nullptr;
    BossBase* base = nullptr;
};

TEST_F(BossTest, EveryoneGetsARoleAndFightsBareHandedEvenWithARifle) {
    std::vector<Follower*> members = MakeCrowd(3, Skin::WeaponType::rifle);
    ASSERT_NO_FATAL_FAILURE(StartFinalFight());
    ASSERT_TRUE(base->m_StartFight);
    // Three members and the boss.
    ASSERT_EQ(base->m_fighters.size(), 4u);
    EXPECT_EQ(base->m_fighters[0].get(), boss) << "the boss first";
    EXPECT_EQ(base->FollowersAlive(), 4);
    Steps(1);
    for (Follower* f : members) {
        Puncher* role = f->GetComponent<Puncher>();
        ASSERT_NE(role, nullptr);
        EXPECT_FALSE(role->m_isHaveGun);
        EXPECT_EQ(role->m_contender.get(), boss->m_unit.get()) << "the boss is everyone's opponent";
        EXPECT_TRUE(role->m_actionState != &Puncher::Shoot);
    }
    // The 6 is m_needFollowersForWin from the fixture, not the three members made here.
    EXPECT_EQ(base->GunMansAlive(), 6) << "the arena counts the crowd it plans for";
}

TEST_F(BossTest, EveryBlowFinishesAMemberAndTheBossTurnsToTheNextNearest) {
    std::vector<Follower*> members = MakeCrowd(3);
    ASSERT_NO_FATAL_FAILURE(StartFinalFight());
    Steps(1);
    ASSERT_TRUE(boss->m_contender);
    Follower* first = nullptr;
    // Which member the boss picks first is not assumed; the one behind its contender is looked up.
    for (Follower* f : members)
        if (f->GetUnit() == boss->m_contender.get()) first = f;
    ASSERT_NE(first, nullptr);
    // Called directly, without the animation, so exactly one blow falls before the checks.
    boss->Punch();
    EXPECT_FALSE(first->GetComponent<Puncher>()->Alive());
    EXPECT_FALSE(InCrowd(first));
    EXPECT_FALSE(boss->m_contender) << "dropped once finished";
    // The boss picks its next contender in a step, not inside Punch.
    Steps(1);
    ASSERT_TRUE(boss->m_contender);
    const Follower* next = base->GetNearestFollower(boss->gameObject());
    EXPECT_EQ(boss->m_contender.get(), next->GetUnit());
    EXPECT_NE(next, first);
}

TEST_F(BossTest, TheBossesPunchAnimationDealsTheBlows) {
    MakeCrowd(2);
    ASSERT_NO_FATAL_FAILURE(StartFinalFight());
    const size_t before = LevelController::m_followers.size();
    // Nothing here calls Punch, so a smaller crowd means that a blow came from the running fight
    // itself.
    RunUntil([&] { return LevelController::m_followers.size() < before; }, 10.0f);
    EXPECT_LT(LevelController::m_followers.size(), before) << "the boss reached someone and its fight clip's event landed";
}

TEST_F(BossTest, TenMembersInMeleeFinishTheBossInAboutTwoSecondsAndWinTheLevel) {
    std::vector<Follower*> members = MakeCrowd(10);
    ASSERT_NO_FATAL_FAILURE(StartFinalFight());
    // Keeps all ten alive, as a lost member would lower the damage per blow and lengthen the
    // fight.
    boss->m_damage = 0.0f;  // only the crowd's blows count here
    boss->m_rb->SetIsKinematic(true);
    for (Follower* f : members) {
        // All ten share one spot in reach of the boss. Being kinematic, they and the boss are not
        // pushed apart by the overlap.
        f->transform()->SetPosition(boss->transform()->position() + Vector3(0, 0, -1.2f));
        f->m_rb->SetIsKinematic(true);
    }
    // The clock below starts only once a member is fighting, so getting into the fight is not
    // measured.
    RunUntil([&] { return members[0]->GetUnit()->m_isFighting; }, 2.0f);
    const float took = RunUntil([&] { return !boss->Alive(); }, 5.0f);
    EXPECT_FALSE(boss->Alive());
    // 1000 points at 10 x 5.5 every 0.1 s: 19 intervals (of 7 frames at 60 a second).
    EXPECT_GE(took, 1.7f);
    // 1000 / 55 is 18.2, so the 19th round of blows finishes the boss; 19 x 7 / 60 s is about 2.2
    // s, inside both bounds.
    EXPECT_LE(took, 2.4f);
    EXPECT_TRUE(level->m_levelFinished);
    EXPECT_EQ(base->GetBoss(), nullptr);
}

TEST_F(BossTest, TheBossesBarIsThreeTimesAsWideAndSitsSixAndAHalfUp) {
    MakeCrowd(1);
    ASSERT_NO_FATAL_FAILURE(StartFinalFight());
    ASSERT_TRUE(boss->m_healthBar);
    const Transform* bar = boss->m_healthBar->transform();
    EXPECT_EQ(bar->localScale(), Vector3(3.0f, 1.5f, 1.0f));
    // The height is checked after a frame has run, so that the bar has had an update to follow the
    // boss.
    Frames(1);
    EXPECT_NEAR(bar->position().y, boss->transform()->position().y + 6.5f, 1e-3f);
    EXPECT_EQ(boss->m_healthBar->m_sprite->color(), Color(1, 0, 0, 1));
}

TEST_F(BossTest, GunmenDyingOnABossLevelNeverWinIt) {
    MakeCrowd(2);
    // Stands off to the side and is not the arena's boss, so its death alone must leave the level
    // open.
    Gunman* stray = MakeGunman({5, 0, 3});
    ASSERT_NO_FATAL_FAILURE(StartFinalFight());
    stray->Die();
    EXPECT_FALSE(level->m_levelFinished);
}

}  // namespace
