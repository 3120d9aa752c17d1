/*
 * Covers two things that depend on who is present: a coin that crowd members collect by touch, and
 * a waiting group whose size the stage sets. The coin tests place bodies inside its trigger, run
 * physics steps and read the level's coin count and the coin's child objects. The group test
 * builds a whole stage while it is inactive and then activates it, so that the group reads the
 * stage's allies count and the player's skin as it starts.
 */
#include <string>
#include <vector>

#include "level/LevelPart.h"
#include "objects/Character.h"
#include "objects/Coin.h"
#include "platform/physics/SphereCollider.h"
#include "tests/objects/ObjectsFixture.h"

namespace objects_test {
namespace {

// The coin's trigger is centred at height 0.5 with radius 0.8, so bodies placed near the origin
// overlap it from their first physics step.
class CoinTest : public ObjectsTest {
protected:
    CoinTest() {
        GameObject* root = GameObject::Create("Coin");
        root->SetActive(false);
        root->transform()->SetPosition({0, 0.5f, 0});
        auto* sphere = root->AddComponent<SphereCollider>();
        sphere->SetIsTrigger(true);
        sphere->SetRadius(0.8f);
        coin = root->AddComponent<Coin>();
        coin->m_coinObject = Ref<GameObject>(Child(root, "Disc"));
        coin->m_coinFx = Ref<GameObject>(Child(root, "Glow"));
        GameObject* splash = Child(root, "Splash");
        // The splash starts hidden, so finding it active later shows that collecting the coin
        // switched it on.
        splash->SetActive(false);
        coin->m_splashFx = Ref<GameObject>(splash);
        coin->RotateY = 2.0f;
        root->SetActive(true);
        Ground();
    }
    Coin* coin = nullptr;
};

TEST_F(CoinTest, TwoMembersTouchingTogetherCollectItOnce) {
    Frames(10);
    EXPECT_NEAR(coin->m_coinObject->transform()->localEulerAngles().y, 20.0f, 1e-3f) << "2 degrees a frame";
    // Both members stand well within the trigger before any step runs, so their touches arrive
    // together. The level must still gain a single GetCoinsPerCollect().
    Member({0.2f, 0, 0}, "A");
    Member({-0.2f, 0, 0.1f}, "B");
    Steps(3);
    EXPECT_TRUE(coin->m_isUsed);
    EXPECT_EQ(level->m_collectedCoins, game->GetCoinsPerCollect());
    EXPECT_FALSE(coin->m_coinObject->activeSelf());
    EXPECT_FALSE(coin->m_coinFx->activeSelf());
    EXPECT_TRUE(coin->m_splashFx->activeSelf());
    Member({0, 0, 0.3f}, "Late");
    Steps(3);
    EXPECT_EQ(level->m_collectedCoins, game->GetCoinsPerCollect()) << "a used coin stays used";
}

TEST_F(CoinTest, OnlyPeopleCollectCoins) {
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->SetPosition({0, 0.5f, 0});
    // Without gravity the crate stays centred on the coin for all three steps, so the coin is left
    // alone because of what the crate is, not because it fell away.
    crate->AddComponent<Rigidbody>()->SetUseGravity(false);
    crate->AddComponent<SphereCollider>();
    Steps(3);
    EXPECT_FALSE(coin->m_isUsed);
    EXPECT_EQ(level->m_collectedCoins, 0);
}

// `shown` is the smaller of `allies` and `people`. A complaint is expected only when the stage
// asks for more than stand there, as with 3 allies and 2 people.
struct PeopleCase {
    const char* name;
    int allies;
    int people;
    int shown;
    bool complains;
};

class WaitingPeopleTest : public ObjectsTest, public ::testing::WithParamInterface<PeopleCase> {};

// Stage / Target / People: the stage's allies count decides how many people wait.
TEST_P(WaitingPeopleTest, TheStageDecidesHowManyPeopleWait) {
    const PeopleCase& c = GetParam();
    int complaints = 0;
    // Subscribing comes before the stage is activated, since the complaint is logged during
    // start-up. The handler holds a reference to a local counter, so it must be unsubscribed
    // before the test returns.
    const auto sub = Debug::logMessageReceived().Subscribe([&complaints](const std::string& message, const std::string&, LogType) {
        complaints += message == "Need Add Spawn Object To Character";
    });
    Skin chosen;
    chosen.weaponType = Skin::WeaponType::melle;
    assets->m_skins.push_back(chosen);  // the player's skin: number 0
    GameObject* stage = GameObject::Create("Stage");
    stage->SetActive(false);
    stage->AddComponent<LevelPart>()->m_alliesAmount = c.allies;
    GameObject* people = Child(Child(stage, "Target"), "People");
    auto* group = people->AddComponent<Character>();
    std::vector<Follower*> persons;
    for (int i = 0; i < c.people; ++i) {
        Follower* p = Person({static_cast<float>(i), 0, 0}, "Person " + std::to_string(i));
        // The people start with a different weapon from the player's skin, so the later match
        // proves that the group changed it.
        p->m_skin->m_weaponType = Skin::WeaponType::pistol;
        p->transform()->SetParent(people->transform());
        group->m_objects.emplace_back(p->gameObject());
        persons.push_back(p);
    }
    stage->SetActive(true);
    Frames(1);
    Debug::logMessageReceived().Unsubscribe(sub);
    EXPECT_EQ(complaints, c.complains ? 1 : 0);
    ASSERT_EQ(static_cast<int>(group->GetEnabledFollowers().size()), c.shown);
    for (int i = 0; i < c.people; ++i) {
        // People are kept in list order: the first `shown` stay active and the rest are switched
        // off.
        EXPECT_EQ(persons[static_cast<size_t>(i)]->gameObject()->activeSelf(), i < c.shown) << "person " << i;
        // This runs over the hidden people too; they take the player's weapon type like the
        // others.
        EXPECT_EQ(persons[static_cast<size_t>(i)]->m_skin->GetWeaponType(), Skin::WeaponType::melle) << "the player's skin";
    }
    EXPECT_GE(group->GetCharIndex(), 0);
    // The max keeps the upper bound at 1 for an empty group, where index 0 would still be
    // accepted.
    EXPECT_LT(group->GetCharIndex(), std::max(c.people, 1));
}

INSTANTIATE_TEST_SUITE_P(Groups, WaitingPeopleTest,
                         ::testing::Values(PeopleCase{"FewerWaitThanStand", 1, 3, 1, false},
                                           PeopleCase{"AllWait", 3, 3, 3, false},
                                           PeopleCase{"TooFewPeople", 3, 2, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace objects_test
