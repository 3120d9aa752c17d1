/*
 * Moves a Hero's transform by hand between physics steps and checks that it reports the
 * displacement of the last step.
 */
#include <memory>

#include "crowd/Hero.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "tests/platform/EngineFixture.h"

// Test-local names stay in this file.
namespace {

class HeroTest : public EngineTest {
protected:
    HeroTest() { engine.AddSubsystem(std::make_unique<PhysicsWorld>()); }
    void Steps(int n) {
        // The target time is fixed before the loop, since a frame need not hold exactly one
        // physics step; the 1e-9 slack keeps rounding from adding another.
        const double target = engine.clock().fixedTime + n * static_cast<double>(engine.clock().fixedDeltaTime);
        while (engine.clock().fixedTime + 1e-9 < target) Frames(1);
    }
};

TEST_F(HeroTest, AVehicleRecordsHowFarItMovedInTheLastPhysicsStep) {
    GameObject* car = GameObject::Create("Car");
    car->tag = "Player";
    auto* rb = car->AddComponent<Rigidbody>();
    auto* hero = car->AddComponent<Hero>();
    hero->m_speed = 12.0f;
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_TRUE(hero->m_rb);
    EXPECT_FALSE(hero->m_isActive || hero->m_isCrashed || hero->m_isReady || hero->m_isOnRail);
    car->transform()->SetPosition({0, 0, 5});
    Steps(1);
    EXPECT_EQ(hero->m_lastPos, Vector3(0, 0, 5));
    // From (0, 0, 5) to (1, 0, 7) gives (1, 0, 2).
    car->transform()->SetPosition({1, 0, 7});
    Steps(1);
    EXPECT_EQ(hero->m_moveVector, Vector3(1, 0, 2));
    Steps(1);
    EXPECT_EQ(hero->m_moveVector, Vector3::zero) << "standing still";
}

}  // namespace
