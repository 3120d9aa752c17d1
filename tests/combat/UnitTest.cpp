#include "tests/combat/CombatFixture.h"

namespace {

struct InitCase {
    Unit::Type type;
    float hp, fight, pistol, rifle;
};

class UnitInitTest : public CombatTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(UnitInitTest, EachKindOfFighterStartsWithItsHitPointsAndDamages) {
    const InitCase& c = GetParam();
    GameObject* go = GameObject::Create("Fighter");
    auto* unit = go->AddComponent<Unit>();
    bool died = false;
    unit->Init([&died] { died = true; }, c.type);
    EXPECT_EQ(unit->m_hpMaxAmount, c.hp);
    EXPECT_EQ(unit->m_hpAmount, c.hp);
    const std::pair<Skin::WeaponType, float> damages[] = {
        {Skin::WeaponType::hand, c.fight}, {Skin::WeaponType::melle, c.fight}, {Skin::WeaponType::pistol, c.pistol}, {Skin::WeaponType::rifle, c.rifle}};
    for (auto [weapon, damage] : damages) {
        unit->SetWeapon(weapon);
        EXPECT_EQ(unit->Damage(), damage) << static_cast<int>(weapon);
    }
    // A blow of exactly what is left finishes; the points stay and the owner is told.
    EXPECT_FALSE(unit->GetDamage(c.hp - 1.0f));
    EXPECT_FALSE(died);
    EXPECT_TRUE(unit->GetDamage(1.0f));
    EXPECT_TRUE(died);
    EXPECT_EQ(unit->m_hpAmount, 1.0f);
    EXPECT_FALSE(unit->GetDamage(0.0f)) << "the probe: still in the scene";
    go->SetActive(false);
    EXPECT_TRUE(unit->GetDamage(0.0f)) << "the probe: gone from the scene";
}

INSTANTIATE_TEST_SUITE_P(Types, UnitInitTest,
                         ::testing::Values(InitCase{Unit::Type::follower, 350, 110, 25, 25}, InitCase{Unit::Type::gunman, 300, 100, 20, 20},
                                           InitCase{Unit::Type::boss, 1000, 225, 100, 100}));

TEST_F(UnitInitTest, AFinishedFighterWithARoleDiesAsThatRole) {
    Ground();
    Follower* member = Fighter({0, 0, 0});
    auto* role = member->gameObject()->AddComponent<Puncher>();
    role->Init();
    ASSERT_TRUE(role->Alive());
    EXPECT_TRUE(member->GetUnit()->GetDamage(400.0f));
    EXPECT_FALSE(role->Alive());
    EXPECT_FALSE(InCrowd(member)) << "the role took the member out of the crowd";
    EXPECT_FALSE(member->gameObject()->activeSelf());
}

// A crowd member and a gunman in the final fight's steps, one against the other.
class FightRoutineTest : public CombatTest {
protected:
    FightRoutineTest() {
        Ground();
        member = Fighter({0, 0, 0});
        gunman = MakeGunman({0, 0, 2});
        Frames(1);
    }
    void Commit() {
        member->StartFight();
        member->Init(gunman->gameObject());
    }
    Follower* member = nullptr;
    Gunman* gunman = nullptr;
};

TEST_F(FightRoutineTest, BareHandsFinishAGunmanWithFiftyFiveBlowsOfFiveAndAHalf) {
    Commit();
    member->m_rb->SetIsKinematic(true);  // stands where it is: only the blows count
    member->StartFighting();
    ASSERT_TRUE(member->GetUnit()->m_isFighting);
    Frames(7);
    EXPECT_FLOAT_EQ(gunman->GetUnit()->m_hpAmount, 300.0f - 5.5f) << "one blow after 0.1 s";
    const float took = RunUntil([&] { return !gunman->Alive(); }, 8.0f);
    EXPECT_FALSE(gunman->Alive());
    // 54 blows leave 3 points; the 55th finishes: 55 intervals of at least 0.1 s, each ending
    // on the first frame past it (7 frames at 60 a second).
    const float total = took + 7.0f / 60.0f;
    EXPECT_GE(total, 5.5f);
    EXPECT_LE(total, 55.0f * 7.0f / 60.0f + 1e-3f);
    EXPECT_FLOAT_EQ(gunman->GetUnit()->m_hpAmount, 3.0f);
}

TEST_F(FightRoutineTest, APistolNeedsTwelveBulletsOfTwentyFiveAndTheStopCallbackEndsTheRoutine) {
    member->SetWeapon(Skin::WeaponType::pistol, false);
    gunman->transform()->SetPosition({0, 0, 5});
    gunman->m_rb->SetIsKinematic(true);
    Commit();
    member->m_rb->SetIsKinematic(true);
    member->m_actionState = &Follower::Shoot;
    member->Action();
    ASSERT_TRUE(member->GetUnit()->m_isFighting);
    ASSERT_EQ(member->GetUnit()->m_weaponType, Skin::WeaponType::pistol);
    RunUntil([&] { return gunman->GetUnit()->m_hpAmount <= 25.0f; }, 10.0f);
    EXPECT_FLOAT_EQ(gunman->GetUnit()->m_hpAmount, 25.0f) << "eleven bullets of 25";
    EXPECT_TRUE(gunman->Alive());
    RunUntil([&] { return !gunman->Alive(); }, 1.0f);
    EXPECT_FALSE(gunman->Alive()) << "the twelfth finishes him";
    // Once he has faded, the shooter's probe stops the routine and drops him.
    RunUntil([&] { return !member->GetUnit()->m_isFighting; }, 2.0f);
    EXPECT_FALSE(member->GetUnit()->m_isFighting);
    EXPECT_FALSE(member->m_contender);
}

TEST_F(FightRoutineTest, ADeadFighterDealsNoMoreBlowsWhileItFalls) {
    Commit();
    member->m_rb->SetIsKinematic(true);
    member->StartFighting();
    Frames(20);
    const float hp = gunman->GetUnit()->m_hpAmount;
    member->Die();
    Frames(40);  // the fall lasts a second before the member is switched off
    EXPECT_EQ(gunman->GetUnit()->m_hpAmount, hp);
}

}  // namespace
