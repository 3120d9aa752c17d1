/*
 * Puts one crowd member against one gunman and drives the member through its final-fight steps by
 * hand. The member keeps its current step as a member function pointer, m_actionState; Action()
 * runs that step, which may store the next one, so a test calls it once per step and then compares
 * the pointer. Commit must come first, because it chooses the weapon, the distance and the
 * opponent that the steps read. Distances are changed between steps by moving the gunman. Frames
 * or physics steps run just where a timer or a force has to act.
 */
#include "combat/Gunman.h"
#include "tests/crowd/CrowdFixture.h"

// Test-local names stay in this file.
namespace {

using Step = void (Follower::*)();
// Move is overloaded: besides this chase step without arguments there is one taking a slot
// position and one taking a direction and a flag. The cast names the one that is meant.
const Step kChase = static_cast<Step>(&Follower::Move);
const Step kMelee = &Follower::StartFighting;
const Step kShoot = &Follower::Shoot;

// A crowd member committed to a gunman of the final fight.
class FollowerFightTest : public CrowdMemberTest {
protected:
    // The gunman gets no rigid body, collider or animator from this setup, and its Unit gets an
    // empty finish callback. The tests place it and mark it dead by hand.
    FollowerFightTest() {
        Ground();
        member = Member({0, 0, 0});
        gunmanObject = GameObject::Create("Gunman");
        gunmanObject->tag = "Gunman";
        gunman = gunmanObject->AddComponent<Gunman>();
        gunmanObject->AddComponent<Unit>()->Init([] {}, Unit::Type::gunman);
    }

    // The member stands at the origin, so `distance` along z is the gap the steps measure.
    // StartFight marks the member as committed, and Init with the gunman's object then selects the
    // opponent and the chase step.
    void Commit(Skin::WeaponType weapon, float distance) {
        member->m_skin->m_weaponType = weapon;
        gunmanObject->transform()->SetPosition({0, 0, distance});
        member->StartFight();
        member->Init(gunmanObject);
    }

    Follower* member = nullptr;
    GameObject* gunmanObject = nullptr;
    Gunman* gunman = nullptr;
};

TEST_F(FollowerFightTest, CommittingPicksTheOpponentAndStartsWithTheChase) {
    Commit(Skin::WeaponType::hand, 5.0f);
    EXPECT_EQ(member->m_contender.get(), gunmanObject->GetComponent<Unit>());
    EXPECT_TRUE(member->m_actionState == kChase);
    // Committing narrows the capsule from the 0.3 the fixture gave it.
    EXPECT_FLOAT_EQ(member->GetComponent<CapsuleCollider>()->radius(), 0.22f);
    EXPECT_GE(member->m_rb->mass(), 35.0f);
    EXPECT_LE(member->m_rb->mass(), 50.0f);
    EXPECT_FLOAT_EQ(member->DistToContenter(), 5.0f);
}

struct ChaseCase {
    const char* name;
    Skin::WeaponType weapon;
    float distance;
    // Copied into m_collisionSender, the mark that a contact leaves on the member.
    bool touched;
    Step next;
};

class FollowerChaseTest : public FollowerFightTest, public ::testing::WithParamInterface<ChaseCase> {};

TEST_P(FollowerChaseTest, TheChaseTurnsIntoMeleeUpCloseOrShootingFromMidRange) {
    const ChaseCase& c = GetParam();
    Commit(c.weapon, c.distance);
    member->m_collisionSender = c.touched;
    member->Action();
    EXPECT_TRUE(member->m_actionState == c.next);
    // The step that hands over still leaves the walk flag on, so this holds in the rows that
    // switch as well as in those that go on chasing.
    EXPECT_TRUE(MoveFlag(member));
}

// At 2.5 bare hands already fight while a pistol still shoots; the pistol gives way to melee at
// 2.0. A contact outweighs distance: hands at 5.0 chase when untouched and fight when touched. A
// rifle at 8.0 is still too far to shoot.
INSTANTIATE_TEST_SUITE_P(
    Steps, FollowerChaseTest,
    ::testing::Values(ChaseCase{"HandsFar", Skin::WeaponType::hand, 5.0f, false, kChase},
                      ChaseCase{"HandsNear", Skin::WeaponType::hand, 2.5f, false, kMelee},
                      ChaseCase{"HandsTouching", Skin::WeaponType::hand, 5.0f, true, kMelee},
                      ChaseCase{"PistolMidRange", Skin::WeaponType::pistol, 5.0f, false, kShoot},
                      ChaseCase{"PistolJustInsideMelee", Skin::WeaponType::pistol, 2.5f, false, kShoot},
                      ChaseCase{"PistolClose", Skin::WeaponType::pistol, 2.0f, false, kMelee},
                      ChaseCase{"RifleOutOfRange", Skin::WeaponType::rifle, 8.0f, false, kChase}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FollowerFightTest, AShootingRoutineKeepsRunningWhenTheStepTurnsToMelee) {
    Commit(Skin::WeaponType::pistol, 5.0f);
    member->Action();  // chase: switches to shooting
    member->Action();  // shooting: the routine starts
    ASSERT_TRUE(member->m_actionState == kShoot);
    ASSERT_TRUE(member->Fight);
    // The handle is kept to tell "the same routine still runs" from "a new one was started", which
    // a plain check for a running routine could not.
    const CoroutineHandle shooting = member->Fight;
    EXPECT_TRUE(member->GetUnit()->m_isFighting);
    EXPECT_EQ(member->GetUnit()->m_weaponType, Skin::WeaponType::pistol);

    gunmanObject->transform()->SetPosition({0, 0, 1.5f});
    member->Action();  // shooting sees the gunman close: melee next
    EXPECT_TRUE(member->m_actionState == kMelee);
    member->Action();
    EXPECT_TRUE(member->Fight == shooting) << "melee starts no routine while one runs";
    EXPECT_TRUE(member->m_animator->GetBool("Fight"));

    member->StopFight();  // the routine's stop callback
    EXPECT_FALSE(member->GetUnit()->m_isFighting);
    EXPECT_FALSE(member->m_contender) << "dropped, so that the next step looks for another gunman";
}

// Melee is entered at 2.5 but left only beyond 4, so a gunman shifting a little does not flip the
// member between the two steps.
TEST_F(FollowerFightTest, MeleeFallsBackToTheChaseBeyondFour) {
    Commit(Skin::WeaponType::hand, 2.0f);
    member->Action();
    ASSERT_TRUE(member->m_actionState == kMelee);
    // Gives the fallback something to clear. If the mark stayed on, the next chase step would
    // return to melee at 4.5 just as the touching case does at 5.0.
    member->m_collisionSender = true;
    gunmanObject->transform()->SetPosition({0, 0, 4.5f});
    member->Action();
    EXPECT_TRUE(member->m_actionState == kChase);
    EXPECT_FALSE(member->m_collisionSender);
}

// Dropping the dead opponent and looking for another take two separate steps, hence two calls of
// Action().
TEST_F(FollowerFightTest, ADeadGunmanIsDroppedAndWithNoneLeftTheMemberWinsOnce) {
    Commit(Skin::WeaponType::hand, 5.0f);
    gunman->m_alive = false;
    member->Action();
    EXPECT_FALSE(member->m_contender);
    member->Action();  // no gang base offers another gunman
    EXPECT_TRUE(member->m_winAnim);
    EXPECT_TRUE(member->m_actionState == nullptr);
    EXPECT_TRUE(member->m_rb->isKinematic());
    EXPECT_TRUE(member->m_animator->GetBool("Win"));
    // 99 is the distance reported when there is no opponent, which keeps the member outside the
    // fighting ranges.
    EXPECT_FLOAT_EQ(member->DistToContenter(), 99.0f);
    // Cleared by hand so that a second Win() setting the trigger again would show.
    member->m_animator->ResetTrigger("Win");
    member->Win();
    EXPECT_FALSE(member->m_animator->GetBool("Win")) << "the win pose plays once";
}

TEST_F(FollowerFightTest, ADropKickRunsOnceUntilItsPauseIsOver) {
    Commit(Skin::WeaponType::hand, 2.0f);
    member->m_dropKickRandom = true;
    member->StartFighting();
    EXPECT_TRUE(member->m_wasDropKick);
    Frames(60);
    EXPECT_TRUE(member->m_wasDropKick) << "at least 1 s of kick and 1 s of pause";
    // At 60 frames a second this makes 4 s in all, past the longest cycle of 3.3 s; the check
    // before it, at 1 s, falls inside the shortest one of 2 s.
    Frames(60 * 3);
    EXPECT_FALSE(member->m_wasDropKick) << "at most 0.3 + 1 + 2 s";
}

TEST_F(FollowerFightTest, OnlyContactsWithTheOpponentOrNearItLetTheChaseSwitchToMelee) {
    Commit(Skin::WeaponType::hand, 6.0f);
    Follower* mate = Member({1, 0, 0}, "Mate");
    GameObject* wall = GameObject::Create("Wall");
    member->m_startFight = false;  // contact begin is ignored while committed
    member->OnCollisionEnter(ContactWith(wall));
    member->OnCollisionEnter(ContactWith(mate->gameObject()));
    EXPECT_FALSE(member->m_collisionSender) << "a crowd mate counts only within 4 of the opponent";
    member->OnCollisionEnter(ContactWith(gunmanObject));
    EXPECT_TRUE(member->m_collisionSender);
    member->m_collisionSender = false;
    // At 3.0 the mate is close enough to the opponent to count, so the ignored contact below can
    // come only from the commitment.
    gunmanObject->transform()->SetPosition({0, 0, 3.0f});
    member->m_startFight = true;
    member->OnCollisionEnter(ContactWith(mate->gameObject()));
    EXPECT_FALSE(member->m_collisionSender) << "ignored while committed";
    member->OnCollisionStay(ContactWith(mate->gameObject()));
    EXPECT_TRUE(member->m_collisionSender) << "while touching counts even then";
}

TEST_F(FollowerFightTest, TheCrowdAndIdleStepsLeaveACommittedMemberAlone) {
    Commit(Skin::WeaponType::hand, 5.0f);
    member->m_rb->SetVelocity(Vector3::zero);
    // An arbitrary value that the crowd step would replace with 10, so finding 3 afterwards shows
    // the step did nothing.
    member->m_rb->SetDrag(3.0f);
    member->Move({0, 0, 1}, false);
    member->IdleMove();
    EXPECT_EQ(member->m_rb->velocity(), Vector3::zero);
    EXPECT_FLOAT_EQ(member->m_rb->drag(), 3.0f);
    member->StopFighting();
    member->Move({1, 0, 0}, false);
    EXPECT_EQ(member->m_rb->velocity(), Vector3(7, 0, 0));
}

TEST_F(FollowerFightTest, TheSlotStepWalksToTheSlotAndStopWonStandsStill) {
    member->StartFight();
    member->Move(Vector3(0, 5, 6));  // a slot ahead; only its ground position counts
    EXPECT_FALSE(member->m_rb->isKinematic());
    EXPECT_TRUE(MoveFlag(member));
    EXPECT_FLOAT_EQ(member->m_rb->drag(), 10.0f);
    // Without gravity the velocity after one physics step comes from the step's own push.
    member->m_rb->SetUseGravity(false);
    Steps(1);
    EXPECT_GT(member->m_rb->velocity().z, 0.5f);
    EXPECT_NEAR(member->m_rb->velocity().x, 0.0f, 1e-4f);

    // Selects the chase again, so that Stop() has a step to clear.
    member->Init(gunmanObject);
    member->Stop();
    EXPECT_TRUE(member->m_actionState == nullptr);
    EXPECT_FALSE(MoveFlag(member));
    EXPECT_FALSE(member->m_animator->GetBool("Fight"));
}

}  // namespace
