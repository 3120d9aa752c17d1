/*
 * Checks how a person joins the crowd, walks with it, gathers around the leader when the stick is
 * released, and dies. Members enter LevelController's class-level list in the order they are
 * created, and the first one is the leader whose weapon, facing and position the others follow, so
 * the order of the Member() calls matters. Tests call Move or IdleMove directly and read back
 * velocity, drag and flags. Forces and real contacts show up after physics steps, and delayed
 * effects such as the health bar or vanishing after frames. Contact rules are tried both with
 * hand-made contacts and through the physics.
 */
#include <functional>

#include "combat/HealthBarImg.h"
#include "game/AssetCointainer.h"
#include "game/Game.h"
#include "objects/MoveBetweenPoints.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/crowd/CrowdFixture.h"

// Test-local names stay in this file.
namespace {

// ---- Joining ----

struct JoinCase {
    // `leader` is the weapon the leader holds when the newcomer joins; `newcomerAfter` is what the
    // newcomer, who arrives with a melee weapon, holds afterwards.
    const char* name;
    Skin::WeaponType leader;
    Skin::WeaponType newcomerAfter;
};

class FollowerJoinTest : public CrowdMemberTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(FollowerJoinTest, ANewcomerTakesTheLeadersGunOnly) {
    Follower* leader = Member({0, 0, 0}, "Leader");
    leader->m_skin->m_weaponType = GetParam().leader;
    // Created with Person, not Member, because Member would call Init at once, before the
    // newcomer's own weapon is set.
    Follower* newcomer = Person({1, 0, 0});
    newcomer->m_skin->m_weaponType = Skin::WeaponType::melle;  // the newcomer's own skin
    newcomer->Init();
    EXPECT_EQ(newcomer->m_skin->GetWeaponType(), GetParam().newcomerAfter);
    EXPECT_TRUE(newcomer->m_startMove);
    EXPECT_EQ(LevelController::m_weaponType, Skin::WeaponType::hand) << "joining never saves the weapon";
}

// With a rifle or pistol leader the newcomer's melle is replaced. With a bare-handed leader it
// stays melle, which shows that the leader's weapon is copied when it is a gun and not in general.
INSTANTIATE_TEST_SUITE_P(Weapons, FollowerJoinTest,
                         ::testing::Values(JoinCase{"Rifle", Skin::WeaponType::rifle, Skin::WeaponType::rifle},
                                           JoinCase{"Pistol", Skin::WeaponType::pistol, Skin::WeaponType::pistol},
                                           JoinCase{"BareHands", Skin::WeaponType::hand, Skin::WeaponType::melle},
                                           JoinCase{"Melee", Skin::WeaponType::melle, Skin::WeaponType::melle}),
                         [](const auto& info) { return std::string(info.param.name); });

// The second argument of SetWeapon decides about saving: the pistol passed with false leaves the
// stored weapon at hand, the rifle passed with true replaces it.
TEST_F(CrowdMemberTest, APickedUpWeaponIsSavedForLaterLevelsOnlyWhenAsked) {
    Follower* f = Member({0, 0, 0});
    f->SetWeapon(Skin::WeaponType::pistol, false);
    EXPECT_EQ(LevelController::m_weaponType, Skin::WeaponType::hand);
    f->SetWeapon(Skin::WeaponType::rifle, true);
    EXPECT_EQ(LevelController::m_weaponType, Skin::WeaponType::rifle);
    EXPECT_TRUE(f->IsHaveGun());
}

TEST_F(CrowdMemberTest, TheHealthBarComesOneSecondAfterJoiningAtTwoAndAHalfUnits) {
    AssetCointainer* assets = registry;
    GameObject* barTemplate = GameObject::Create("Bar");
    // The template is kept switched off, so it does not act as a bar in the scene itself.
    barTemplate->SetActive(false);
    auto* barKind = barTemplate->AddComponent<HealthBarImg>();
    GameObject* fill = GameObject::Create("Fill");
    fill->transform()->SetParent(barTemplate->transform(), false);
    barKind->m_slider = Ref<GameObject>(fill);
    barKind->m_sprite = Ref<SpriteRenderer>(fill->AddComponent<SpriteRenderer>());
    barKind->m_colorFriendly = Color(0, 1, 0, 1);
    barKind->m_colorEmeny = Color(1, 0, 0, 1);
    assets->m_healthBar = Ref<HealthBarImg>(barKind);
    Ground();
    Follower* f = Member({3, 0, 4});
    f->UpdateHealthBar(0.5f);  // before the bar exists: nothing
    // 59 frames at 60 a second end just short of the one-second delay, and the two frames further
    // down carry it past.
    Frames(59);
    EXPECT_FALSE(f->m_healthBar);
    Frames(2);
    ASSERT_TRUE(f->m_healthBar);
    HealthBarImg* bar = f->m_healthBar.get();
    EXPECT_EQ(bar->transform()->parent(), f->transform());
    EXPECT_EQ(f->m_healthBarYOffset, 2.5f);
    EXPECT_EQ(bar->m_Yoffset, 2.5f);
    EXPECT_EQ(bar->m_target.get(), f->gameObject());
    EXPECT_EQ(bar->m_sprite->color(), Color(0, 1, 0, 1)) << "a crowd member's bar is friendly";
    EXPECT_FALSE(bar->m_isObject);
    // The tolerance leaves room for the body settling on the floor while the bar follows it.
    EXPECT_NEAR(bar->transform()->position().y, f->transform()->position().y + 2.5f, 0.05f);
    // The fraction of points left becomes the fill's x scale directly, so a quarter gives 0.25.
    f->UpdateHealthBar(0.25f);
    EXPECT_FLOAT_EQ(bar->m_slider->transform()->localScale().x, 0.25f);
}

TEST_F(CrowdMemberTest, AReleasedPersonShowsTheJoinedLookAtOnceAndJoinsAfterTheDelay) {
    Material waiting;
    Material joined;
    Follower* f = Person({0, 0, 0});
    auto* body = f->gameObject()->AddComponent<SkinnedMeshRenderer>();
    f->m_skinnedMeshRenderer = Ref<Renderer>(body);
    f->m_StartMateril = Ref<Material>(&waiting);
    f->m_JoinedMaterial = Ref<Material>(&joined);
    // The materials were assigned after the component had been created and enabled, so the object
    // is switched off and on to run the enabling code again with them in place.
    f->gameObject()->SetActive(false);
    f->gameObject()->SetActive(true);  // enabled again: the waiting look
    EXPECT_EQ(body->sharedMaterial(), &waiting);
    auto* collider = f->GetComponent<CapsuleCollider>();
    // Switched off by hand so that the check below shows the release turning it on again.
    collider->SetEnabled(false);

    f->InvokeJoinCrowd(0.7f);
    EXPECT_EQ(body->sharedMaterial(), &joined);
    EXPECT_TRUE(collider->enabled());
    // The delay of 0.7 s is 42 frames at 60 a second: after 40 the person is still waiting, after
    // 45 it has joined. The look and the collider, by contrast, change at the call.
    Frames(40);
    EXPECT_FALSE(f->m_isInCrowd);
    Frames(5);
    EXPECT_TRUE(f->m_isInCrowd);
    EXPECT_TRUE(f->m_startMove);
    EXPECT_TRUE(InCrowd(f));
}

// ---- The crowd step ----

TEST_F(CrowdMemberTest, TheLeaderFacesTheStickAndOthersCopyItAndArePulledBack) {
    Ground();
    Follower* leader = Member({0, 0, 0}, "Leader");
    // The pull starts beyond 1.5 from the leader: this member at 1.4 is inside, while 3 and 1.6 on
    // the other side are outside. Both outer members get the same 2 towards the leader on top of
    // the walking speed of 7, so the pull does not grow with distance.
    Follower* beside = Member({1.4f, 0, 0}, "Beside");
    Follower* lagging = Member({3, 0, 0}, "Lagging");
    Follower* justOut = Member({-1.6f, 0, 0}, "JustOut");
    // Cleared by hand because being pulled sets the flag again: the lagging member must end with
    // it on, the one inside the limit with it off.
    beside->m_idleMove = false;
    lagging->m_idleMove = false;
    const Vector3 up(0, 0, 1);
    // The leader is stepped first because the others copy its rotation during their own step.
    for (Follower* f : {leader, beside, lagging, justOut}) f->Move(up, false);

    EXPECT_EQ(leader->transform()->forward(), up);
    EXPECT_EQ(beside->transform()->rotation(), leader->transform()->rotation());
    EXPECT_EQ(leader->m_rb->velocity(), Vector3(0, 0, 7));
    EXPECT_EQ(beside->m_rb->velocity(), Vector3(0, 0, 7)) << "within 1.5 of the leader: no pull";
    EXPECT_FALSE(beside->m_idleMove);
    EXPECT_EQ(lagging->m_rb->velocity(), Vector3(-2, 0, 7)) << "beyond 1.5: pulled towards the leader";
    EXPECT_TRUE(lagging->m_idleMove);
    EXPECT_EQ(justOut->m_rb->velocity(), Vector3(2, 0, 7));
    for (Follower* f : {leader, beside, lagging, justOut}) {
        EXPECT_FLOAT_EQ(f->m_rb->drag(), 10.0f);
        EXPECT_FALSE(f->m_rb->isKinematic());
        EXPECT_TRUE(MoveFlag(f));
        EXPECT_FALSE(f->m_resetAnim);
    }
}

TEST_F(CrowdMemberTest, WithAnOpponentInSightTheCrowdWalksTheStickDirectionNotItsFacing) {
    Ground();
    Follower* leader = Member({0, 0, 0}, "Leader");
    Follower* other = Member({1, 0, 0}, "Other");
    // Turns the leader away from the stick so that the two directions give different velocities: 7
    // along x when following its facing, 7 along z when following the stick.
    leader->transform()->SetRotation(Quaternion::LookRotation(Vector3::right));
    const Vector3 up(0, 0, 1);
    other->Move(up, false);
    EXPECT_EQ(other->m_rb->velocity(), Vector3(7, 0, 0)) << "walks where the leader faces";
    // The second argument tells the step that an opponent is in sight.
    other->Move(up, true);
    EXPECT_EQ(other->m_rb->velocity(), Vector3(0, 0, 7)) << "walks the stick direction";
    leader->Move(up, true);
    EXPECT_EQ(leader->transform()->forward(), Vector3::right) << "no opponent of its own: the leader does not turn";
}

struct ProbeCase {
    const char* name;
    const char* groundLayer;  // null: nothing below
    float height;             // of the feet above the ground
    bool walks;               // the step reached the velocity
    float drag;
    // A range, because the physics step combines the push with drag and the test is about its size
    // and direction. Above walkable ground the push acts as a force, above other ground as a far
    // stronger impulse, so the two ranges lie well apart.
    float minVy, maxVy;       // vertical speed after one physics step
};

class FollowerGroundTest : public CrowdMemberTest, public ::testing::WithParamInterface<ProbeCase> {};

// The row decides whether the feet count as grounded. Close to either kind of ground the member
// walks with drag 10; one unit above it the walking velocity is withheld, drag drops to 2 and the
// member is pushed down. With nothing below at all it walks as if grounded and gets no push.
TEST_P(FollowerGroundTest, TheGroundProbesDecideBetweenWalkingAndFalling) {
    const ProbeCase& c = GetParam();
    if (c.groundLayer) Ground(c.groundLayer);
    Follower* f = Member({0, c.height, 0});
    f->m_rb->SetUseGravity(false);  // only the step's own forces
    f->Move({0, 0, 1}, false);
    // The body starts at rest, so any velocity before the first physics step was set by the
    // walking part of Move.
    EXPECT_EQ(f->m_rb->velocity() != Vector3::zero, c.walks);
    EXPECT_FLOAT_EQ(f->m_rb->drag(), c.drag);
    Steps(1);
    EXPECT_GE(f->m_rb->velocity().y, c.minVy);
    EXPECT_LE(f->m_rb->velocity().y, c.maxVy);
}

// Mass 40: the force of gravity x 250 is about -1.2 m/s a step, as an impulse about -61 m/s;
// the lift of 150 near the ground about +0.07 m/s.
INSTANTIATE_TEST_SUITE_P(
    Probes, FollowerGroundTest,
    ::testing::Values(ProbeCase{"OnWalkableGround", "Raycast", 0.05f, true, 10.0f, 0.01f, 0.2f},
                      ProbeCase{"AboveWalkableGround", "Raycast", 1.0f, false, 2.0f, -1.5f, -0.8f},
                      ProbeCase{"OnOtherGround", "Default", 0.2f, true, 10.0f, -0.01f, 0.01f},
                      ProbeCase{"AboveOtherGround", "Default", 1.0f, false, 2.0f, -70.0f, -50.0f},
                      ProbeCase{"NothingBelow", nullptr, 1.0f, true, 10.0f, -0.01f, 0.01f}),
    [](const auto& info) { return std::string(info.param.name); });

struct LagCase {
    const char* name;
    bool idle;  // the idle step, else the crowd step
    // Distance behind the leader along z. The limit lies between the 9 that survives and the 11
    // that kills, and both steps apply it.
    float behind;
    bool dies;
};

class FollowerLagTest : public CrowdMemberTest, public ::testing::WithParamInterface<LagCase> {};

TEST_P(FollowerLagTest, AMemberTooFarBehindDies) {
    Ground();
    Follower* leader = Member({0, 0, 0}, "Leader");
    Follower* f = Member({0, 0, -GetParam().behind});
    if (GetParam().idle)
        f->IdleMove();
    else
        f->Move({0, 0, 1}, false);
    EXPECT_EQ(f->m_cantMove, GetParam().dies);
    EXPECT_EQ(!f->Alive(), GetParam().dies);
    // A member that dies of lag also leaves the crowd list at once, within the same step call.
    EXPECT_EQ(InCrowd(f), !GetParam().dies);
    EXPECT_TRUE(InCrowd(leader));
}

INSTANTIATE_TEST_SUITE_P(Distances, FollowerLagTest,
                         ::testing::Values(LagCase{"CrowdStepNine", false, 9.0f, false},
                                           LagCase{"CrowdStepEleven", false, 11.0f, true},
                                           LagCase{"IdleStepNine", true, 9.0f, false},
                                           LagCase{"IdleStepEleven", true, 11.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both tested members are within 10 of the leader, at 6 and 3, so a lag measured to the leader
// would spare both. Measured to the member nearest the target, 8 survives and 11 does not.
TEST_F(CrowdMemberTest, TheCrowdStepMeasuresLagToTheMemberNearestTheTarget) {
    Ground();
    // Without a level the target is the origin: the front member is the one at z = 0.
    Member({0, 0, 14}, "Leader");
    Follower* front = Member({0, 0, 0}, "Front");
    Follower* f = Member({0, 0, 8}, "Middle");
    f->Move({0, 0, 1}, false);
    EXPECT_TRUE(f->Alive()) << "6 from the leader but 8 from the front";
    Follower* far = Member({0, 0, 11}, "Far");
    far->Move({0, 0, 1}, false);
    EXPECT_FALSE(far->Alive()) << "3 from the leader but 11 from the front";
    EXPECT_TRUE(front->Alive());
}

// ---- The idle step ----

struct IdleCase {
    const char* name;
    float distance;
    // An input, unlike the fields after it: whether the member is free to push towards the leader,
    // or packed against a mate.
    bool idleMove;
    float drag;  // < 0: left as it was
    bool moveFlag;
    bool pulled;
};

class FollowerIdleTest : public CrowdMemberTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(FollowerIdleTest, WhileReleasedMembersGatherAroundTheLeader) {
    const IdleCase& c = GetParam();
    Ground();
    Member({0, 0, 0}, "Leader");
    Follower* f = Member({0, 0, -c.distance});
    f->m_idleMove = c.idleMove;
    f->m_resetAnim = false;
    // A drag that neither branch sets, so a step that leaves drag alone shows as 7 afterwards.
    f->m_rb->SetDrag(7.0f);
    f->m_rb->SetUseGravity(false);
    f->IdleMove();
    EXPECT_TRUE(f->m_resetAnim);
    EXPECT_FLOAT_EQ(f->m_rb->drag(), c.drag < 0 ? 7.0f : c.drag);
    EXPECT_EQ(MoveFlag(f), c.moveFlag);
    Steps(1);
    // The member stands on the negative z side and gravity is off, so a positive z velocity can
    // come only from the pull towards the leader.
    EXPECT_EQ(f->m_rb->velocity().z > 0.5f, c.pulled);
}

// At 5 the member is pulled with drag 10; at 2 it is near enough and is held by drag 150. Exactly
// 10 falls outside the pulling range too and is treated like standing near. A packed member at 5
// is not pulled and its drag is not touched.
INSTANTIATE_TEST_SUITE_P(Distances, FollowerIdleTest,
                         ::testing::Values(IdleCase{"FiveAway", 5.0f, true, 10.0f, true, true},
                                           IdleCase{"TwoAway", 2.0f, true, 150.0f, false, false},
                                           IdleCase{"ExactlyTen", 10.0f, true, 150.0f, false, false},
                                           IdleCase{"PackedFiveAway", 5.0f, false, -1.0f, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// No floor and no physics steps here: each contact is passed in directly, so the result depends on
// who is touched and on the distance to the leader. Near stands at 1 and Far at 3, on either side
// of the 2.3 limit.
TEST_F(CrowdMemberTest, PackingAgainstACrowdMateNearTheLeaderStopsThePullUntilTheContactEnds) {
    Follower* leader = Member({0, 0, 0}, "Leader");
    Follower* near = Member({1, 0, 0}, "Near");
    Follower* far = Member({3, 0, 0}, "Far");
    GameObject* wall = GameObject::Create("Wall");
    near->OnCollisionStay(ContactWith(wall));
    EXPECT_TRUE(near->m_idleMove) << "only crowd mates count";
    near->OnCollisionStay(ContactWith(leader->gameObject()));
    EXPECT_FALSE(near->m_idleMove);
    far->OnCollisionStay(ContactWith(near->gameObject()));
    EXPECT_TRUE(far->m_idleMove) << "2.3 or more from the leader keeps pushing";
    near->OnCollisionExit(ContactWith(leader->gameObject()));
    EXPECT_TRUE(near->m_idleMove);
}

// Through the physics: a mate that dies switches its collider off, which ends the contact
// without a contact end (as in the reference engine), so the member packed against it near
// the leader stays packed until the crowd walks again.
TEST_F(CrowdMemberTest, AMateThatDiesLeavesTheMemberPackedAgainstItPacked) {
    Ground();
    Member({0, 0, 0}, "Leader");
    Follower* packed = Member({1.5f, 0, 0}, "Packed");  // alone it would not touch the leader
    Follower* mate = Member({2.1f, 0, 0}, "Mate");      // capsules of 0.3 side by side
    // The three steps let the physics report the touch itself. Packed is 1.5 from the leader,
    // inside the 2.3 limit, so the contact with the mate clears its flag.
    Steps(3);
    ASSERT_FALSE(packed->m_idleMove) << "packed against a mate 1.5 from the leader";
    mate->Die();
    Steps(3);
    EXPECT_FALSE(packed->m_idleMove);
}

// ---- Deadly contacts ----

struct KillCase {
    const char* name;
    bool joined;
    // Set directly as m_startFight, without an opponent, because that flag alone shields the
    // member from deadly objects.
    bool committed;  // to a gang fight
    // Whether the deadly box is a volume to be entered or a solid to be touched; the two reach the
    // member through different physics callbacks and must follow the same rule.
    bool trigger;
    bool dies;
};

class FollowerKillTest : public CrowdMemberTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(FollowerKillTest, KillObjectsKillOnlyJoinedMembersOutsideAFight) {
    const KillCase& c = GetParam();
    Ground();
    Follower* f = c.joined ? Member({0, 0, 0}) : Person({0, 0, 0});
    f->m_startFight = c.committed;
    // A car: the route driver on the parent, the deadly body a child that touches the member.
    GameObject* car = GameObject::Create("Car");
    auto* route = car->AddComponent<MoveBetweenPoints>();
    route->m_isWorking = true;
    GameObject* body = GameObject::Create("Body");
    body->tag = "Kill";
    body->transform()->SetParent(car->transform());
    // The box is 1 wide, so its near face is at 0.2 while the member's capsule reaches 0.3: they
    // overlap by 0.1 from the start and no driving is needed.
    body->transform()->SetPosition({0.7f, 0.9f, 0});
    auto* carBody = body->AddComponent<Rigidbody>();
    carBody->SetIsKinematic(true);
    route->m_movedRigidbogy = Ref<Rigidbody>(carBody);
    auto* box = body->AddComponent<BoxCollider>();
    box->SetSize({1, 1, 1});
    box->SetIsTrigger(c.trigger);
    Steps(3);
    EXPECT_EQ(f->m_cantMove, c.dies);
    // The route driver sits on the parent and not on the body that touches, so a kill has to reach
    // up the hierarchy to stop it.
    EXPECT_EQ(route->m_isWorking, !c.dies) << "a car that killed stops";
    EXPECT_EQ(body->tag, c.dies ? "Untagged" : "Kill") << "and no longer kills";
}

INSTANTIATE_TEST_SUITE_P(Contacts, FollowerKillTest,
                         ::testing::Values(KillCase{"JoinedTouches", true, false, false, true},
                                           KillCase{"JoinedEntersVolume", true, false, true, true},
                                           KillCase{"WaitingTouches", false, false, false, false},
                                           KillCase{"WaitingEntersVolume", false, false, true, false},
                                           KillCase{"CommittedTouches", true, true, false, false},
                                           KillCase{"CommittedEntersVolume", true, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class FollowerAsleepKillTest : public CrowdMemberTest, public ::testing::WithParamInterface<bool> {};

// A member standing still falls asleep; a car driving into it (a kinematic body moved every
// step) still kills it, by contact or through its volume.
TEST_P(FollowerAsleepKillTest, AMovingCarKillsAMemberThatFellAsleepInItsWay) {
    Ground();
    Follower* f = Member({0, 0, 0});
    GameObject* car = GameObject::Create("Car");
    car->AddComponent<MoveBetweenPoints>()->m_isWorking = true;
    GameObject* body = GameObject::Create("Body");
    body->tag = "Kill";
    body->transform()->SetParent(car->transform());
    body->transform()->SetPosition({-5, 0.9f, 0});
    body->AddComponent<BoxCollider>()->SetIsTrigger(GetParam());
    auto* drive = body->AddComponent<Rigidbody>();
    drive->SetIsKinematic(true);
    // Gives the member time to come to rest and fall asleep while the car waits 5 units away; the
    // asserts below make sure the test really starts from a sleeping, living member.
    Steps(40);
    ASSERT_TRUE(f->m_rb->IsSleeping());
    ASSERT_TRUE(f->Alive());
    // Moves 0.2 a step, at most 12 units, so the car would pass right through the member's place
    // if nothing happened. Reaching x = 0 takes 25 steps, so ending below zero means the kill came
    // before the car's centre got there.
    for (int i = 0; i < 60 && f->Alive(); ++i) {
        drive->MovePosition(body->transform()->position() + Vector3(0.2f, 0, 0));
        Steps(1);
    }
    EXPECT_FALSE(f->Alive());
    EXPECT_LT(body->transform()->position().x, 0.0f) << "killed as the car reached it";
}

INSTANTIATE_TEST_SUITE_P(ByContactAndByVolume, FollowerAsleepKillTest, ::testing::Bool());

TEST_F(CrowdMemberTest, DeathLeavesTheCrowdOnceAndVanishesASecondLater) {
    Ground();
    Follower* leader = Member({0, 0, 0}, "Leader");
    Follower* second = Member({1, 0, 0}, "Second");
    leader->Die();
    EXPECT_EQ(LevelController::GetFirstFollower(), second->gameObject()) << "the next in joining order leads";
    EXPECT_TRUE(leader->m_rb->isKinematic());
    EXPECT_FALSE(leader->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_FALSE(leader->m_isInCrowd);
    EXPECT_TRUE(leader->m_animator->GetBool("Die"));
    LevelController::AddingHumanInCrowd(leader);  // back in the list: a second death would take it out
    leader->Die();
    EXPECT_TRUE(InCrowd(leader)) << "a second death changes nothing";
    // Taken out by hand because the ignored second death left it in the list.
    LevelController::RemoveFollower(leader);
    // 55 frames fall short of the one-second fall and 65 go past it. The second death must not
    // restart that time.
    Frames(55);
    EXPECT_TRUE(leader->gameObject()->activeSelf());
    Frames(10);
    EXPECT_FALSE(leader->gameObject()->activeSelf());
    EXPECT_TRUE(second->gameObject()->activeSelf());
}

TEST_F(CrowdMemberTest, LosingTheLastMemberLosesTheLevelOnce) {
    GameObject* holder = GameObject::Create("Holder");
    holder->SetActive(false);  // no first frames: only the crowd's report is under test
    auto* game = holder->AddComponent<Game>();
    auto* level = holder->AddComponent<LevelController>();
    // The loss travels from the crowd to the level and the game, so the two are linked before the
    // first member dies.
    game->m_levelController = Ref<LevelController>(level);
    Ground();
    Follower* a = Member({0, 0, 0}, "A");
    Follower* b = Member({1, 0, 0}, "B");
    // One member remains after this, so neither the level nor the game may end yet.
    a->Die();
    EXPECT_FALSE(level->m_levelFinished);
    EXPECT_FALSE(game->IsGamover());
    b->Die();
    EXPECT_TRUE(level->m_levelFinished);
    EXPECT_TRUE(game->IsGamover());
    EXPECT_EQ(b->transform()->parent(), level->transform()) << "the dead stay in the level, out of the crowd";
}

}  // namespace
