/*
 * Follows a squad on the way through the level as it meets the crowd, matches fighters, and is
 * beaten or left behind. The squad collects and arms its members on its first frame; later physics
 * steps give fighters a role component that makes them punch or shoot. The tests place the bodies,
 * step, and read those roles together with the squad's list of fighters and its fight flag. A
 * death or a touch of the stick dissolves the fight, and the following steps form it anew.
 */
#include <vector>

#include "tests/combat/CombatFixture.h"

namespace {

// A squad at z = 10 facing a crowd coming from z = 0; members stand in a row across.
class SquadBaseTest : public CombatTest {
protected:
    SquadBaseTest() {
        Ground();
        stick = MakeOff<JoysctikHandler>("Stick");
    }

    // Gunmen are made bare-handed and placed under the root before the squad component is added,
    // and its weapon is set before the frame runs, because that first frame both collects and arms
    // them.
    SquadBase* MakeSquad(Skin::WeaponType weapon, const std::vector<Vector3>& at) {
        GameObject* root = GameObject::Create("Squad");
        root->transform()->SetParent(level->transform(), false);
        for (size_t i = 0; i < at.size(); ++i) {
            Gunman* g = MakeGunman(at[i], Skin::WeaponType::hand, "Gunman " + std::to_string(i));
            g->transform()->SetParent(root->transform(), true);
            members.push_back(g);
        }
        squad = root->AddComponent<SquadBase>();
        squad->m_baseWeaponType = weapon;
        // The event is shared by all squads, so this counts the end of any of them. The fixture
        // clears it on teardown, which keeps the captured pointer from outliving the test.
        squad->m_DieEvent.Subscribe([this] { ++dieEvents; });
        Frames(1);  // the squad collects its members on its first frame
        return squad;
    }
    // A role whose removal has been requested may still be found on its object, so it counts as no
    // role. That lets a test check right after a fight dissolves, without waiting a frame.
    static Puncher* RoleOf(const Component* c) {
        Puncher* p = c->GetComponent<Puncher>();
        return p && !p->IsDestroyRequested() ? p : nullptr;
    }
    // Each member's body stays where it is put: only matching is looked at.
    void Pin() {
        for (Gunman* g : members) g->m_rb->SetIsKinematic(true);
    }

    JoysctikHandler* stick = nullptr;
    SquadBase* squad = nullptr;
    std::vector<Gunman*> members;
    int dieEvents = 0;
};

// One distance between a lone crowd member and a lone gunman, with what should come of it: whether
// the gunman gets a role at all, and whether that role shoots or punches.
struct ReachCase {
    const char* name;
    Skin::WeaponType weapon;
    float distance;
    bool joins;
    bool shoots;
};

class SquadReachTest : public SquadBaseTest, public ::testing::WithParamInterface<ReachCase> {};

// Bare hands reach 5 but not 8, while a pistol reaches 8 but not 13. The weapon is checked only
// when a role exists.
TEST_P(SquadReachTest, AMemberJoinsWithinMeleeReachOrArmedWithinShootingReach) {
    const ReachCase& c = GetParam();
    Fighter({0, 0, 0}, Skin::WeaponType::hand, "Leader");
    MakeSquad(c.weapon, {{0, 0, c.distance}});
    Steps(1);
    Puncher* role = RoleOf(members[0]);
    EXPECT_EQ(role != nullptr, c.joins);
    if (role) {
        EXPECT_EQ(role->m_actionState == &Puncher::Shoot, c.shoots);
        EXPECT_EQ(members[0]->m_skin->GetWeaponType(), c.weapon) << "the squad armed its members";
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, SquadReachTest,
                         ::testing::Values(ReachCase{"BareHandsAtFive", Skin::WeaponType::hand, 5.0f, true, false},
                                           ReachCase{"BareHandsAtEight", Skin::WeaponType::hand, 8.0f, false, false},
                                           ReachCase{"PistolAtEight", Skin::WeaponType::pistol, 8.0f, true, true},
                                           ReachCase{"PistolAtThirteen", Skin::WeaponType::pistol, 13.0f, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two sides are judged apart: the gunmen already have roles at a distance of 8, while the
// bare-handed leader has none and the squad's fight flag stays off.
TEST_F(SquadBaseTest, AnArmedSquadHoldsABareHandedCrowdBackUntilItComesClose) {
    Follower* leader = Fighter({0, 0, 0}, Skin::WeaponType::hand, "Leader");
    MakeSquad(Skin::WeaponType::pistol, {{0, 0, 8}, {1.5f, 0, 8}});
    Pin();
    Steps(3);
    ASSERT_NE(RoleOf(members[0]), nullptr) << "the squad shoots from afar";
    EXPECT_EQ(RoleOf(leader), nullptr) << "but the crowd is not drawn in";
    EXPECT_FALSE(squad->m_StartFight);

    // The gunmen stand at z = 8, so this leaves 2.5 to the nearer one.
    leader->transform()->SetPosition({0, 0, 5.5f});
    Steps(3);
    EXPECT_NE(RoleOf(leader), nullptr) << "2.5 away the crowd joins the fight";
    EXPECT_TRUE(squad->m_StartFight);
}

// Same distance of 8 as for the bare-handed crowd, but here the leader carries a pistol and so
// gets a shooting role of his own.
TEST_F(SquadBaseTest, WithAGunTheCrowdAnswersFromAfar) {
    Follower* leader = Fighter({0, 0, 0}, Skin::WeaponType::pistol, "Leader");
    MakeSquad(Skin::WeaponType::pistol, {{0, 0, 8}});
    Pin();
    Steps(3);
    Puncher* role = RoleOf(leader);
    ASSERT_NE(role, nullptr);
    EXPECT_TRUE(role->m_actionState == &Puncher::Shoot);
}

TEST_F(SquadBaseTest, TouchingTheStickDissolvesTheFightAndReleasingItLetsItReform) {
    Follower* leader = Fighter({0, 0, 0}, Skin::WeaponType::hand, "Leader");
    Follower* second = Fighter({1, 0, 0}, Skin::WeaponType::hand, "Second");
    MakeSquad(Skin::WeaponType::hand, {{0, 0, 4}, {1, 0, 4}});
    Pin();
    Steps(2);
    ASSERT_TRUE(squad->m_StartFight);
    ASSERT_NE(RoleOf(leader), nullptr);
    ASSERT_NE(RoleOf(second), nullptr);

    // The dissolving happens inside this call: no step runs before the checks, and neither side
    // may keep a role.
    stick->PointerDownAt({100, 100});
    EXPECT_TRUE(squad->m_fighters.empty());
    EXPECT_FALSE(squad->m_StartFight);
    for (const Component* c : {static_cast<const Component*>(leader), static_cast<const Component*>(second),
                               static_cast<const Component*>(members[0]), static_cast<const Component*>(members[1])})
        EXPECT_EQ(RoleOf(c), nullptr) << c->gameObject()->name << " keeps no role";

    stick->PointerUpAt();
    Steps(6);
    EXPECT_TRUE(squad->m_StartFight) << "matched again a few steps later";
    EXPECT_NE(RoleOf(leader), nullptr);
}

TEST_F(SquadBaseTest, MembersMatchedEarlierKeepTheirRolesWhileTheCrowdIsStillComingIn) {
    Follower* leader = Fighter({0, 0, 0}, Skin::WeaponType::hand, "Leader");
    // Far out, and nearest to a squad member nobody has engaged yet.
    Follower* straggler = Fighter({30, 0, -10}, Skin::WeaponType::hand, "Straggler");
    // He is about 24 from the far gunman and 33 from the near one, and must stay there, so the
    // crowd never counts as fully matched.
    straggler->m_rb->SetIsKinematic(true);
    MakeSquad(Skin::WeaponType::hand, {{0, 0, 4}, {20, 0, 12}});
    Pin();
    Steps(2);
    // Comparing this pointer after ten more steps shows whether the role was kept or was taken off
    // and made again.
    Puncher* first = RoleOf(leader);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(squad->m_StartFight) << "the straggler is too far to be matched";
    Steps(10);
    EXPECT_EQ(RoleOf(leader), first) << "not made again every step";
}

// The first death only dissolves the fight so that it can form again around the survivor. The
// second one ends the squad: the crowd's state and its fight animation are cleared and the event
// is raised once.
TEST_F(SquadBaseTest, TheLastMembersDeathStopsTheCrowdAndRaisesTheDieEventOnce) {
    Follower* leader = Fighter({0, 0, 0}, Skin::WeaponType::hand, "Leader");
    MakeSquad(Skin::WeaponType::hand, {{0, 0, 4}, {1, 0, 4}});
    Pin();
    Steps(2);
    ASSERT_NE(RoleOf(members[0]), nullptr);
    // Serves as a marker: it must survive the first death and be gone after the last.
    leader->m_actionState = &Follower::Shoot;  // something the win must clear

    EXPECT_TRUE(members[0]->GetUnit()->GetDamage(1000.0f));
    EXPECT_FALSE(members[0]->Alive());
    EXPECT_EQ(squad->m_enemyList.size(), 1u);
    EXPECT_TRUE(squad->m_fighters.empty()) << "the fight dissolves to re-form";
    EXPECT_EQ(dieEvents, 0);
    EXPECT_TRUE(leader->m_actionState == &Follower::Shoot);

    Steps(3);
    ASSERT_NE(RoleOf(members[1]), nullptr) << "the fight re-formed";
    EXPECT_TRUE(members[1]->GetUnit()->GetDamage(1000.0f));
    EXPECT_TRUE(squad->IsEnemyEmpty());
    EXPECT_TRUE(squad->IsBeaten());
    EXPECT_EQ(dieEvents, 1);
    EXPECT_TRUE(leader->m_actionState == nullptr) << "the crowd stops";
    EXPECT_FALSE(leader->m_animator->GetBool("Fight"));
    // The leader's role is not gone at the moment of the win; it ends within these steps, and they
    // must not raise the event again.
    Steps(3);
    EXPECT_EQ(RoleOf(leader), nullptr) << "with nobody left the crowd member's role ends";
    EXPECT_EQ(dieEvents, 1);
}

// Nobody strikes the gunman here. Passing him is enough to take him out, and as he was the only
// member the squad ends with him and must still raise its event.
TEST_F(SquadBaseTest, AMemberThePassingCrowdLeftBehindLeavesItsSquad) {
    Follower* leader = Fighter({0, 0, 0}, Skin::WeaponType::hand, "Leader");
    MakeSquad(Skin::WeaponType::hand, {{0, 0, 40}});
    leader->transform()->SetPosition({0, 0, 60});
    Frames(2);
    EXPECT_FALSE(members[0]->Alive()) << "14 behind the leader";
    EXPECT_TRUE(squad->IsEnemyEmpty());
    EXPECT_EQ(dieEvents, 1) << "the squad's end is not missed";
}

TEST_F(SquadBaseTest, TheFinalFightEndsEverySquad) {
    Fighter({0, 0, 0}, Skin::WeaponType::hand, "Leader");
    MakeSquad(Skin::WeaponType::hand, {{0, 0, 4}, {1, 0, 4}});
    Steps(2);
    // The flag is set before the event is raised, standing in for the level controller's own start
    // of the final fight. It is static, so it is put back at the end or later tests would begin
    // with it on.
    LevelController::SInitFight = true;
    level->m_StartFightEvent.Invoke();
    for (Gunman* g : members) EXPECT_FALSE(g->Alive());
    EXPECT_TRUE(squad->m_fighters.empty());
    LevelController::SInitFight = false;
}

// Bodies asleep side by side get no contact stays. The fight's own pushes wake them, and the
// member at the back of the line, out of melee reach, joins the melee through its contact with
// the mate in front, who is already in it.
TEST_F(SquadBaseTest, ACrowdThatFellAsleepAgainstASquadStillFightsIt) {
    std::vector<Follower*> line;
    // The members stand 0.6 apart from z = 0 to 2.4, and the gunman at z = 3 closes the line, so
    // the back member is 3 away from him.
    for (int i = 0; i < 5; ++i) line.push_back(Fighter({0, 0, 0.6f * static_cast<float>(i)}, Skin::WeaponType::hand, "Member " + std::to_string(i)));
    GameObject* root = GameObject::Create("Squad");
    root->transform()->SetParent(level->transform(), false);
    Gunman* gunman = MakeGunman({0, 0, 3.0f}, Skin::WeaponType::hand, "Gunman 0");
    gunman->transform()->SetParent(root->transform(), true);
    auto asleep = [&] {
        for (Follower* f : line)
            if (!f->m_rb->IsSleeping()) return false;
        return gunman->m_rb->IsSleeping();
    };
    // The squad component is added only after all bodies sleep. Built through the usual helper it
    // would be running from the start, and the line would never come to rest.
    RunUntil(asleep, 5.0f);
    ASSERT_TRUE(asleep());

    squad = root->AddComponent<SquadBase>();
    squad->m_baseWeaponType = Skin::WeaponType::hand;
    bool backInMelee = false;
    const float took = RunUntil([&] {
        const Puncher* back = RoleOf(line[0]);
        // Noted during the fight and kept once true, because the role may be gone by the end. The
        // distance is part of the test so that a back member who has simply walked into reach does
        // not count.
        backInMelee = backInMelee || (back && back->m_collisionSender && Vector3::Distance(line[0]->transform()->position(), gunman->transform()->position()) > 2.5f);
        return !gunman->Alive();
    }, 20.0f);
    EXPECT_FALSE(gunman->Alive()) << "the fight was fought out in " << took << " s";
    EXPECT_TRUE(backInMelee) << "the back member, more than 2.5 away, counted its contact with the line";
}

}  // namespace
