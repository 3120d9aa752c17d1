/*
 * These tests check how a breakable object takes damage, breaks, releases coins or people, and
 * draws in nearby crowd members as attackers. The fixture fills the registry with templates for
 * pieces, coins and people, so whatever a break spawns can be counted as clones under the level. A
 * test usually makes an object, swaps it to the front of the level's list and runs a frame before
 * doing anything else. From there it either calls SetDamage directly, for exact numbers, or steps
 * the game until the crowd strikes by itself. The follower list and the list of landing people are
 * static, shared by all objects of their class.
 */
#include <vector>

#include "objects/DestructibleObject.h"
#include "objects/StreetCarColor.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Sequence.h"
#include "tests/combat/CombatFixture.h"

namespace {

// A crate at z = 3 (the level's nearest breakable, next to a second one far away), a game
// that has started, and templates for pieces, coins and released people.
class DestructibleObjectTest : public CombatTest {
protected:
    DestructibleObjectTest() {
        Ground();
        game->m_started = true;
        GameObject* piece = Asset("Piece");
        piece->AddComponent<Rigidbody>();
        registry->m_cubeFx = Ref<GameObject>(piece);
        GameObject* coin = Asset("Coin");
        coin->AddComponent<BoxCollider>()->SetIsTrigger(true);
        // Shine is attached before Model, which makes Model child 1; the test of released coins
        // looks for the MeshCollider at that index.
        Asset("Shine")->transform()->SetParent(coin->transform(), false);
        Asset("Model")->transform()->SetParent(coin->transform(), false);
        registry->m_coin = Ref<GameObject>(coin);
        registry->m_follower = Ref<Follower>(PersonTemplate());
        // Being made first, it holds the front of the level's list until a test swaps its own
        // object there. It is also the one entry left when that object breaks.
        far = MakeObject({0, 0, 80}, "Far");
    }

    Follower* PersonTemplate() {
        GameObject* go = Asset("Person");
        go->tag = "Follower";
        go->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->SetCenter({0, 0.9f, 0});
        go->AddComponent<SkinChange>();
        return go->AddComponent<Follower>();
    }

    // Builds the object switched off and turns it on only once its collider, body, health and
    // colours are in place, so activation finds them all set. It is appended to the level's list,
    // so a caller who wants it in front has to swap it there.
    DestructibleObject* MakeObject(const Vector3& at, const std::string& name = "Crate", float health = 10.0f) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(level->transform(), false);
        go->transform()->SetPosition(at);
        go->SetActive(false);
        go->AddComponent<BoxCollider>()->SetCenter({0, 0.5f, 0});
        go->AddComponent<Rigidbody>()->SetIsKinematic(true);
        auto* d = go->AddComponent<DestructibleObject>();
        d->m_helth = health;
        d->m_Colors = {Color(1, 0, 0, 1)};
        go->SetActive(true);
        level->m_dObj.emplace_back(d);
        return d;
    }
    // The crate, made nearest; its first frame has run.
    DestructibleObject* Crate(float health = 10.0f) {
        DestructibleObject* d = MakeObject({0, 0, 3}, "Crate", health);
        // The list goes from far, crate to crate, far. This has to happen before the frame below,
        // so that the crate's first frame already finds it in front.
        std::swap(level->m_dObj.front(), level->m_dObj.back());
        Frames(1);
        return d;
    }
    // `n` attackers on record, as recruiting would leave them.
    void Attackers(DestructibleObject* d, int n) {
        // Emptying the list first makes `n` the whole number of attackers, however often a test
        // calls this on the same object.
        d->m_fighters.clear();
        for (int i = 0; i < n; ++i) d->m_fighters.emplace_back(GameObject::Create("Vandal")->AddComponent<Puncher>());
    }
    // Counts direct children of the level by exact name, each match adding one. Spawned copies
    // carry the suffix, so callers ask for "Coin(Clone)" and not "Coin".
    int Children(const std::string& name) const {
        int n = 0;
        for (Transform* t : level->transform()->children()) n += t->gameObject()->name == name;
        return n;
    }

    DestructibleObject* far = nullptr;
};

// The expected damage fits 8 divided by the attackers in whole numbers, with none counted as one
// and a floor of 2: 8 / 2 = 4, 8 / 3 = 2, and 8 / 5 = 1 is raised to 2. Health is not restored
// between rounds, hence the comparison with `before`; the five blows take 24 of the 100, so the
// crate never breaks midway.
TEST_F(DestructibleObjectTest, FewerAttackersHitHarderButNeverBelowTwo) {
    DestructibleObject* d = Crate(100.0f);
    GameObject* sender = GameObject::Create("Sender");
    for (auto [attackers, damage] : {std::pair{0, 8.0f}, {1, 8.0f}, {2, 4.0f}, {3, 2.0f}, {5, 2.0f}}) {
        Attackers(d, attackers);
        const float before = d->m_curHealth;
        d->SetDamage(sender);
        EXPECT_FLOAT_EQ(before - d->m_curHealth, damage) << attackers << " attackers";
    }
}

// `hitsToBreak` is the number of the blow that breaks it. With nobody on record a blow takes 8, so
// 10 goes to 2 and then below zero on the second, 8 stops at exactly 0 and needs a second, 7 falls
// at once, and 17 goes 9, 1 and breaks on the third.
struct BreakCase {
    const char* name;
    float health;
    int hitsToBreak;
};

class DestructibleBreakTest : public DestructibleObjectTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(DestructibleBreakTest, ItBreaksOnlyBelowZero) {
    DestructibleObject* d = Crate(GetParam().health);
    GameObject* sender = GameObject::Create("Sender");
    for (int hit = 1; hit < GetParam().hitsToBreak; ++hit) {
        d->SetDamage(sender);
        EXPECT_TRUE(d->Alive()) << "hit " << hit << " leaves " << d->m_curHealth;
    }
    d->SetDamage(sender);
    EXPECT_FALSE(d->Alive());
    EXPECT_FALSE(d->gameObject()->activeSelf());
    // The collider's own flag is checked apart from the object's active state, since switching an
    // object off does not by itself clear it.
    EXPECT_FALSE(d->GetComponent<BoxCollider>()->enabled());
}

INSTANTIATE_TEST_SUITE_P(Health, DestructibleBreakTest,
                         ::testing::Values(BreakCase{"TenBreaksOnTheSecond", 10.0f, 2}, BreakCase{"EightNeedsASecondSinceZeroHolds", 8.0f, 2},
                                           BreakCase{"SevenBreaksAtOnce", 7.0f, 1}, BreakCase{"SeventeenOnTheThird", 17.0f, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DestructibleObjectTest, ItHoldsAtZeroUntilTheMinimumFightTimeHasPassed) {
    DestructibleObject* d = Crate(10.0f);
    d->m_minFightTime = 5.0f;
    // Starts the fight's clock now, so the frames run below are counted from this moment.
    d->m_curTime = Time::time();
    GameObject* sender = GameObject::Create("Sender");
    Frames(120);
    d->SetDamage(sender);
    d->SetDamage(sender);
    EXPECT_TRUE(d->Alive()) << "below zero after 2 s, but the fight is younger than 5 s";
    // Two blows of 8 take more than the 10 it had, yet the bar's width must stop at zero and not
    // turn negative.
    EXPECT_FLOAT_EQ(d->m_curHealthBar->m_slider->transform()->localScale().x, 0.0f) << "the bar stands at zero";
    // Together with the 120 frames above this makes 301, one more than 5 s at 60 frames a second,
    // so the next blow falls just past the minimum.
    Frames(181);
    d->SetDamage(sender);
    EXPECT_FALSE(d->Alive()) << "the first hit after 5 s breaks it";
}

TEST_F(DestructibleObjectTest, AHitDuringTheShakeDealsDamageWithoutStartingAnotherShake) {
    DestructibleObject* d = Crate(100.0f);
    GameObject* sender = GameObject::Create("Sender");
    d->SetDamage(sender);
    // Kept for comparison after the second hit: a restarted shake would leave a different sequence
    // in the field.
    const SequencePtr shake = d->m_sequence;
    ASSERT_TRUE(shake);
    d->SetDamage(sender);
    EXPECT_EQ(d->m_sequence, shake);
    EXPECT_FLOAT_EQ(d->m_curHealth, 84.0f);
    Frames(20);
    EXPECT_FALSE(d->m_sequence) << "the shake is over";
    EXPECT_LT(Vector3::Distance(d->transform()->position(), Vector3(0, 0, 3)), 1e-3f) << "and it is back where it stood";
}

// `amount` is written to m_coinAmount whatever the kind, so it sets the number of people as well
// as coins; `coins` and `people` are the clones expected.
struct ReleaseCase {
    const char* name;
    DestructibleObject::m_spawnType kind;
    bool bossLevel;
    int amount;
    int coins;
    int people;
};

class DestructibleReleaseTest : public DestructibleObjectTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(DestructibleReleaseTest, BreakingReleasesCoinsOrPeople) {
    const ReleaseCase& c = GetParam();
    level->m_isBossLevel = c.bossLevel;
    Follower* leader = Member({0, 0, -3}, "Leader");
    leader->m_rb->SetIsKinematic(true);
    // Made with MakeObject and not Crate, because Crate runs the first frame itself and the kind,
    // chance and amount are to be set before it. A health of 1 breaks at the first blow.
    DestructibleObject* d = MakeObject({0, 0, 3}, "Crate", 1.0f);
    d->m_objectToSpawn = c.kind;
    d->m_coinChance = 1.0f;
    d->m_coinAmount = c.amount;
    std::swap(level->m_dObj.front(), level->m_dObj.back());
    Frames(1);
    d->SetDamage(leader->gameObject());
    EXPECT_EQ(Children("Coin(Clone)"), c.coins);
    EXPECT_EQ(Children("Person(Clone)"), c.people);
    EXPECT_EQ(level->m_dObj.size(), 1u) << "it left the level's list";
    // One second, enough to pass the 0.7 s after which released people join; the 1 in the expected
    // count is the leader.
    Frames(60);
    EXPECT_EQ(static_cast<int>(LevelController::m_followers.size()), 1 + c.people) << "released people join after 0.7 s";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DestructibleReleaseTest,
    ::testing::Values(ReleaseCase{"Coins", DestructibleObject::m_spawnType::Coin, false, 4, 4, 0},
                      ReleaseCase{"People", DestructibleObject::m_spawnType::Follower, false, 3, 0, 3},
                      ReleaseCase{"NoneSetMeansOne", DestructibleObject::m_spawnType::Follower, false, 0, 0, 1},
                      ReleaseCase{"ABossLevelAlwaysGivesCoins", DestructibleObject::m_spawnType::Follower, true, 2, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DestructibleObjectTest, ReleasedCoinsGetTheirCollidersAFifthOfASecondLater) {
    Follower* leader = Member({0, 0, -3}, "Leader");
    DestructibleObject* d = MakeObject({0, 0, 3}, "Crate", 1.0f);
    d->m_coinChance = 1.0f;
    std::swap(level->m_dObj.front(), level->m_dObj.back());
    Frames(1);
    d->SetDamage(leader->gameObject());
    ASSERT_EQ(d->m_coins.size(), 1u);
    GameObject* coin = d->m_coins[0].get();
    EXPECT_FALSE(coin->GetComponent<BoxCollider>()->enabled());
    EXPECT_GT(coin->GetComponent<Rigidbody>()->velocity().y, 15.0f) << "thrown up";
    // 13 frames are about 0.217 s, just over the fifth of a second the collider stays off.
    Frames(13);
    EXPECT_TRUE(coin->GetComponent<BoxCollider>()->enabled());
    EXPECT_NE(coin->transform()->GetChild(1)->gameObject()->GetComponent<MeshCollider>(), nullptr);
}

TEST_F(DestructibleObjectTest, AStandingCrowdSmashesItAndTheStickCallsTheAttackersBack) {
    Follower* leader = Member({0, 0, 0}, "Leader");
    Follower* second = Member({1, 0, 0}, "Second");
    Follower* farAway = Member({0, 0, -6}, "Behind");
    DestructibleObject* d = Crate(1000.0f);
    // The leader is 3 from the crate, the second about 3.16 and the last 9. The second is
    // recruited only because the leader, already attacking, has widened the reach; two attackers
    // do not widen it enough for the last.
    Steps(1);
    EXPECT_NE(leader->GetComponent<Puncher>(), nullptr) << "3 from the crate: within reach";
    EXPECT_NE(second->GetComponent<Puncher>(), nullptr) << "reach grows by one per attacker";
    EXPECT_EQ(farAway->GetComponent<Puncher>(), nullptr);
    const float before = d->m_curHealth;
    RunUntil([&] { return d->m_curHealth < before; }, 3.0f);
    EXPECT_LT(d->m_curHealth, before) << "they walked up and struck";

    JoysctikHandler* stick = MakeOff<JoysctikHandler>("Stick");
    stick->PointerDownAt({10, 10});
    Steps(1);
    EXPECT_TRUE(d->m_fighters.empty());
    EXPECT_TRUE(d->m_reset);
    // The step above empties the attackers' list at once, but the Puncher is looked for only after
    // a further frame, when its removal has taken effect.
    Frames(1);
    EXPECT_EQ(leader->GetComponent<Puncher>(), nullptr) << "back to the crowd";
    stick->PointerUpAt();
}

// A squad fight takes the first attacker's role away (its Puncher is destroyed); the ones
// after it keep striking, and each blow counts only those still at it.
TEST_F(DestructibleObjectTest, AnAttackerTakenAwayDoesNotStopTheOthers) {
    Follower* first = Member({0, 0, 0}, "First");
    Member({1, 0, 0}, "Second");
    DestructibleObject* d = Crate(1000.0f);
    Steps(1);
    ASSERT_EQ(d->m_fighters.size(), 2u);
    Object::Destroy(first->GetComponent<Puncher>());
    // Taken out of the crowd as well, so that he cannot simply be recruited again for the same
    // crate.
    LevelController::RemoveFollower(first);
    Frames(1);
    ASSERT_FALSE(d->m_fighters.front()) << "the taken role is gone, still on the list";
    const float before = d->m_curHealth;
    RunUntil([&] { return d->m_curHealth < before; }, 3.0f);
    // Counting the vanished attacker too would give 8 / 2 = 4, so a drop of 8 shows he was left
    // out. The blow also clears his dead entry, which is why one fighter remains below.
    EXPECT_EQ(before - d->m_curHealth, 8.0f) << "struck by the one left, alone";
    EXPECT_EQ(d->m_fighters.size(), 1u);
}

TEST_F(DestructibleObjectTest, AGunnerDoesNotWalkUpButStrikesFromWhereHeStands) {
    Follower* gunner = Fighter({0, 0, -2}, Skin::WeaponType::pistol, "Gunner");
    DestructibleObject* d = Crate(1000.0f);
    Steps(1);
    Puncher* role = gunner->GetComponent<Puncher>();
    ASSERT_NE(role, nullptr) << "5 away, but a gun doubles the reach";
    Steps(1);
    EXPECT_TRUE(role->m_collisionSender) << "attacking at once";
    const float before = d->m_curHealth;
    const float took = RunUntil([&] { return d->m_curHealth < before; }, 2.0f);
    // RunUntil returns the time that passed, so the first shot has to come within this window,
    // neither at once nor late.
    EXPECT_GE(took, 0.45f);
    EXPECT_LE(took, 0.85f);
    EXPECT_LT(Vector3::Distance(gunner->transform()->position(), Vector3(0, 0, -2)), 0.5f);
}

TEST_F(DestructibleObjectTest, OnlyOneBreakableBehaviourStaysOnAnObject) {
    GameObject* go = GameObject::Create("Twice");
    go->AddComponent<DestructibleObject>();
    go->AddComponent<DestructibleObject>();
    // The surplus component is gone only after a frame has run, so the count is taken after it.
    Frames(1);
    EXPECT_EQ(go->GetComponents<DestructibleObject>().size(), 1u);
}

TEST_F(DestructibleObjectTest, PeopleOfALevelThatIsGoneLeaveTheLandingListWithoutStoppingIt) {
    // The list is static and would carry entries over from one test to another, so it is emptied
    // here and again at the end.
    DestructibleObject::m_spawned.clear();
    GameObject* gone = GameObject::Create("Gone");
    // The entry that will be gone stands first, so a pass that stopped at it would never reach
    // `falling`.
    DestructibleObject::m_spawned.emplace_back(gone);
    Object::Destroy(gone);
    Frames(1);
    GameObject* falling = Person({0, 5, 0})->gameObject();
    // Falls from the same height but is not on the list, which makes it the measure of ordinary
    // gravity.
    GameObject* beside = Person({3, 5, 0})->gameObject();
    DestructibleObject::m_spawned.emplace_back(falling);
    DestructibleObject::AddGravity();
    EXPECT_EQ(DestructibleObject::m_spawned.size(), 1u);
    Steps(1);
    // Ten times its weight more, for one step.
    const float extra = 10.0f * 9.81f * 0.02f / falling->GetComponent<Rigidbody>()->mass();
    // Comparing the two leaves only the added push. For a mass of 1 it is 10 * 9.81 * 0.02 = 1.962
    // units a second faster downwards.
    EXPECT_NEAR(falling->GetComponent<Rigidbody>()->velocity().y, beside->GetComponent<Rigidbody>()->velocity().y - extra, 1e-3f)
        << "the pass went on past the gone entry";
    DestructibleObject::m_spawned.clear();
}

class DestructiblePaintTest : public DestructibleObjectTest, public ::testing::WithParamInterface<bool> {};

// A street car's chips and pieces take the level's car colour; a breakable without the paint
// keeps its own colours.
TEST_P(DestructiblePaintTest, AStreetCarBurstsIntoPiecesOfItsOwnPaint) {
    const bool painted = GetParam();
    const Color carPaint(0.1f, 0.3f, 0.9f, 1.0f);
    const std::vector<Color> palette = {Color(1, 0, 0, 1), Color(0, 1, 0, 1)};
    LevelColorParam colors;
    colors.carsColor = carPaint;
    registry->m_levelColors = {colors};
    registry->m_cubeFx->AddComponent<MeshRenderer>();
    DestructibleObject* car = MakeObject({0, 0, 3}, "Car", 10.0f);
    car->m_itsAuto = true;
    car->m_Colors = palette;
    car->gameObject()->AddComponent<MeshRenderer>();
    if (painted) car->gameObject()->AddComponent<StreetCarColor>();
    std::swap(level->m_dObj.front(), level->m_dObj.back());
    Frames(1);
    // The paint replaces the whole palette with a single colour during the first frame, before any
    // blow, so chips and burst both draw from it.
    EXPECT_EQ(car->m_Colors, painted ? std::vector<Color>{carPaint} : palette);

    GameObject* sender = GameObject::Create("Sender");
    car->SetDamage(sender);
    car->SetDamage(sender);
    ASSERT_FALSE(car->Alive());
    int pieces = 0;
    for (Transform* t : level->transform()->children()) {
        if (t->gameObject()->name != "Piece(Clone)") continue;
        ++pieces;
        const Color c = t->gameObject()->GetComponent<MeshRenderer>()->material()->color();
        if (painted)
            EXPECT_EQ(c, carPaint);
        else
            EXPECT_TRUE(c == palette[0] || c == palette[1]);
    }
    // Two blows of 8 break a health of 10. Each sheds 8 pieces, the breaking one included, and the
    // burst adds 18, making 34.
    EXPECT_EQ(pieces, 8 + 8 + 18) << "two hits of chips and the burst";
}

INSTANTIATE_TEST_SUITE_P(StreetCar, DestructiblePaintTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Painted" : "Unpainted"); });

}  // namespace
