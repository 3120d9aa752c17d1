/*
 * Checks the health bar over a unit or an object: how far it is filled, its colour, and when it is
 * visible. Bars are created from the template the fixture registers and are then driven by fill
 * updates and by passing frames. Visibility depends on the kind: a gunman's bar needs a crowd
 * member near, an object's bar needs a recent hit, and a crowd member's own bar stays on.
 */
#include "tests/combat/CombatFixture.h"

namespace {

class HealthBarImgTest : public CombatTest {
protected:
    HealthBarImg* Bar(GameObject* target, bool isEnemy, bool isObject) {
        return HealthBarImg::Create(target, 2.5f, isEnemy, isObject, nullptr);
    }
    // The fill is drawn by scaling the slider along x, so that scale is the fraction shown.
    static float Fill(const HealthBarImg* bar) { return bar->m_slider->transform()->localScale().x; }
};

TEST_F(HealthBarImgTest, TheFillShowsTheFractionLeftClampedToAFullOrEmptyBar) {
    HealthBarImg* bar = Bar(GameObject::Create("Target"), true, false);
    for (auto [factor, shown] : {std::pair{0.4f, 0.4f}, {1.4f, 1.0f}, {-0.2f, 0.0f}, {1.0f, 1.0f}}) {
        bar->UpdateSlider(factor);
        EXPECT_FLOAT_EQ(Fill(bar), shown) << factor;
    }
}

TEST_F(HealthBarImgTest, EachKindOfBarHasItsColour) {
    GameObject* target = GameObject::Create("Target");
    EXPECT_EQ(Bar(target, false, false)->m_sprite->color(), Color(0, 1, 0, 1)) << "a crowd member's";
    EXPECT_EQ(Bar(target, true, false)->m_sprite->color(), Color(1, 0, 0, 1)) << "an enemy's";
    // Being an object outweighs being an enemy when both flags are set.
    EXPECT_EQ(Bar(target, true, true)->m_sprite->color(), Color(1, 1, 0, 1)) << "an object's";
}

TEST_F(HealthBarImgTest, AGunmansBarShowsOnlyWhileACrowdMemberIsNearTheBar) {
    Ground();
    Follower* member = Member({0, 0, 0});
    // Keeps the member exactly where the test puts him, so that the distances below hold.
    member->m_rb->SetIsKinematic(true);
    GameObject* target = GameObject::Create("Gunman");
    target->transform()->SetPosition({0, 0, 10});
    HealthBarImg* bar = Bar(target, true, false);
    Frames(1);
    EXPECT_FALSE(bar->IsShown()) << "10 away from anyone";
    // The bar hangs 2.5 up, so it shows once someone is within 5.5 of the bar itself.
    for (auto [z, shown] : {std::pair{4.9f, false}, {5.3f, true}, {9.0f, true}, {4.0f, false}}) {
        // At z = 4.9 the member is 5.1 away along the ground and 2.5 below the bar, about 5.7 in
        // all, so it stays hidden. At z = 5.3 the distance is about 5.3 and it shows.
        member->transform()->SetPosition({0, 0, z});
        Frames(1);
        const float d = Vector3::Distance(member->transform()->position(), bar->transform()->position());
        EXPECT_EQ(bar->IsShown(), shown) << "member at z " << z << ", " << d << " from the bar";
    }
    EXPECT_NEAR(bar->transform()->position().y, 2.5f, 1e-4f) << "it follows its target, 2.5 up";
}

TEST_F(HealthBarImgTest, AnObjectsBarIsHiddenUntilAHitAndShowsForTenSecondsAfterEach) {
    GameObject* crate = GameObject::Create("Crate");
    HealthBarImg* bar = Bar(crate, true, true);
    Frames(3);
    EXPECT_FALSE(bar->IsShown());
    Frames(60);
    EXPECT_FALSE(bar->IsShown()) << "nobody hit it";
    bar->UpdateSlider(0.7f);
    Frames(9 * 60);
    EXPECT_TRUE(bar->IsShown());
    bar->UpdateSlider(0.5f);  // another hit starts the ten seconds again
    Frames(9 * 60);
    EXPECT_TRUE(bar->IsShown());
    // Together with the nine seconds before, this makes 610 frames since the second hit, just over
    // ten seconds.
    Frames(70);
    EXPECT_FALSE(bar->IsShown());
}

TEST_F(HealthBarImgTest, ACrowdMembersOwnBarIsAlwaysShownAndTheWinSwitchesBarsOff) {
    Ground();
    Follower* member = Member({0, 0, 0});
    Frames(62);
    ASSERT_TRUE(member->m_healthBar);
    EXPECT_TRUE(member->m_healthBar->IsShown());
    level->DisableHB();
    EXPECT_FALSE(member->m_healthBar->gameObject()->activeSelf());
}

}  // namespace
