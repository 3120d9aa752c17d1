/*
 * Covers how a unit gets, changes, drops and loses its gun, and how a pickup arms the whole crowd.
 * The component under test puts a copy of the gun model for the chosen weapon into the hand, and
 * takes the previous model away first. Its weapon type and its model are separate pieces of state,
 * and the tests check both, since some calls change only one. Removal of a model is checked a
 * frame later.
 */
#include "combat/CollectWeapon.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "tests/combat/CombatFixture.h"

namespace {

class SkinChangeTest : public CombatTest {
protected:
    // The hand is set off from its holder, so a local position of zero for the gun shows that it
    // hangs on the hand itself.
    SkinChangeTest() {
        holder = GameObject::Create("Holder");
        hand = GameObject::Create("Hand");
        hand->transform()->SetParent(holder->transform(), false);
        hand->transform()->SetLocalPosition({0.3f, 1.0f, 0.1f});
        skin = holder->AddComponent<SkinChange>();
        skin->m_root = Ref<Transform>(hand->transform());
    }
    GameObject* holder = nullptr;
    GameObject* hand = nullptr;
    SkinChange* skin = nullptr;
};

TEST_F(SkinChangeTest, AGunIsHeldInTheHandAtSevenTenthsWithItsMuzzleAsTheShotPoint) {
    skin->SetWeapon(Skin::WeaponType::rifle);
    EXPECT_EQ(skin->GetWeaponType(), Skin::WeaponType::rifle);
    ASSERT_TRUE(skin->m_skin);
    EXPECT_EQ(skin->m_skin->transform()->parent(), hand->transform());
    EXPECT_EQ(skin->m_skin->transform()->localPosition(), Vector3::zero);
    EXPECT_EQ(skin->m_skin->transform()->localScale(), Vector3::one * 0.7f);
    ASSERT_TRUE(skin->GetWeaponShotPoint());
    EXPECT_EQ(skin->GetWeaponShotPoint()->transform()->parent(), skin->m_skin->transform());

    // This reference turns false once the model is destroyed, so it serves both to see that the
    // same model is kept and, later, that it is gone.
    const Ref<GameObject> rifle = skin->m_skin;
    for (Skin::WeaponType other : {Skin::WeaponType::hand, Skin::WeaponType::melle}) {
        skin->SetWeapon(other);
        EXPECT_TRUE(skin->m_skin == rifle) << "bare hands and melee change nothing";
        EXPECT_EQ(skin->GetWeaponType(), Skin::WeaponType::rifle);
    }
    skin->SetPistolWeapon();
    EXPECT_EQ(skin->GetWeaponType(), Skin::WeaponType::pistol);
    Frames(1);
    EXPECT_FALSE(rifle) << "the rifle went when the pistol came";
}

TEST_F(SkinChangeTest, NoWeaponTakesTheModelsAwayAndADroppedGunFallsIntoTheLevel) {
    skin->SetPistolWeapon();
    const Ref<GameObject> pistol = skin->m_skin;
    skin->SetNoWeapon();
    EXPECT_EQ(skin->GetWeaponType(), Skin::WeaponType::hand);
    Frames(1);
    EXPECT_FALSE(pistol);

    skin->SetRifleWeapon();
    // A plain pointer is kept because dropping clears the component's own reference while the
    // model lives on in the level.
    GameObject* rifle = skin->m_skin.get();
    skin->SetDropWeapon();
    EXPECT_EQ(skin->GetWeaponType(), Skin::WeaponType::hand);
    EXPECT_FALSE(skin->m_skin);
    EXPECT_FALSE(skin->GetWeaponShotPoint());
    EXPECT_EQ(rifle->transform()->parent(), level->transform()) << "it stays in the level, not in the hand";
    ASSERT_NE(rifle->GetComponent<Rigidbody>(), nullptr);
    EXPECT_FLOAT_EQ(rifle->GetComponent<Rigidbody>()->drag(), 1.0f);
    EXPECT_NE(rifle->GetComponent<SkinWeapon>()->m_mesh->GetComponent<MeshCollider>(), nullptr);
}

// The fixture sets only gun skins 0 and 1. Number 7 leaves the weapon type as it was, yet the
// model is still removed, so type and model no longer agree after such a call.
TEST_F(SkinChangeTest, ASkinNumberPastTheListChangesNothing) {
    skin->SetPistolWeapon();
    skin->SetSkin(7, false);
    EXPECT_EQ(skin->GetWeaponType(), Skin::WeaponType::pistol) << "there is no gun skin 7";
    EXPECT_FALSE(skin->m_skin) << "the old model went, no new one came";
}

TEST_F(SkinChangeTest, ARiflePickupArmsTheWholeCrowdAndLaterNewcomersTakeTheLeadersRifle) {
    Ground();
    Follower* leader = Fighter({0, 0, 0}, Skin::WeaponType::hand, "Leader");
    Follower* other = Fighter({1, 0, 0}, Skin::WeaponType::hand, "Other");
    GameObject* pickup = GameObject::Create("Pickup");
    pickup->transform()->SetPosition({0, 0, 4});
    auto* box = pickup->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    // Centred at 1.2 and 2 high, the box reaches from 0.2 to 2.2 above the ground, and along z
    // from 3 to 5.
    box->SetSize({2, 2, 2});
    box->SetCenter({0, 1.2f, 0});  // clear of the ground, which must not pick it up
    GameObject* pistolModel = GameObject::Create("Pistol");
    pistolModel->transform()->SetParent(pickup->transform(), false);
    GameObject* rifleModel = GameObject::Create("Rifle");
    rifleModel->transform()->SetParent(pickup->transform(), false);
    // The pickup is switched off while its component is set up, so that weapon type and both
    // models are known before it first becomes active and picks the model to show.
    pickup->SetActive(false);
    auto* collect = pickup->AddComponent<CollectWeapon>();
    collect->m_weaponType = Skin::WeaponType::rifle;
    collect->m_pistol = Ref<GameObject>(pistolModel);
    collect->m_rifle = Ref<GameObject>(rifleModel);
    pickup->SetActive(true);
    EXPECT_FALSE(pistolModel->activeSelf());
    EXPECT_TRUE(rifleModel->activeSelf());
    // Thirty frames are half a second, so at 100 degrees a second the pickup has turned by 50.
    Frames(30);
    EXPECT_NEAR(pickup->transform()->rotation().eulerAngles().y, 50.0f, 1.0f) << "100 degrees a second";

    const Ref<GameObject> kept(pickup);
    Frames(30);
    ASSERT_TRUE(kept) << "nobody walked in yet";
    // The speed is set again before each frame, so nothing can slow the leader down. At 5 a second
    // he needs about 0.6 seconds to the near side of the box at z = 3, well within the limit.
    RunUntil([&] {
        leader->m_rb->SetVelocity({0, 0, 5});
        return !kept;
    }, 3.0f);
    EXPECT_FALSE(kept) << "collected and gone";
    EXPECT_TRUE(leader->IsHaveGun());
    EXPECT_TRUE(other->IsHaveGun());
    EXPECT_EQ(other->m_skin->GetWeaponType(), Skin::WeaponType::rifle);
    EXPECT_EQ(LevelController::m_weaponType, Skin::WeaponType::rifle) << "kept for later levels";
    // One pickup gives one pulse, although two members were armed.
    EXPECT_EQ(haptics->Count(HapticImpact::Medium), 1);

    // He is made bare-handed, and the helper arms only those asked to carry a gun, so his rifle
    // can come only from the crowd.
    Follower* newcomer = Fighter({-1, 0, 0}, Skin::WeaponType::hand, "Newcomer");
    EXPECT_EQ(newcomer->m_skin->GetWeaponType(), Skin::WeaponType::rifle);
}

}  // namespace
