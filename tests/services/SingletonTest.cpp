/*
 * Checks how Singleton's Instance() finds or creates its component: it prefers one already in the
 * scene, creates a named object when there is none, and does so again after the old one is
 * destroyed.
 */
#include "services/Singleton.h"
#include "tests/platform/EngineFixture.h"

class SingletonProbe : public Singleton<SingletonProbe> {};
class SingletonPlaced : public Singleton<SingletonPlaced> {};

namespace {

class SingletonTest : public EngineTest {};

TEST_F(SingletonTest, FirstUseCreatesOneNamedObjectAndLaterUsesReturnIt) {
    SingletonProbe* first = SingletonProbe::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name, "[Singleton]SingletonProbe");
    EXPECT_EQ(SingletonProbe::Instance(), first);
    EXPECT_EQ(engine.scene().objectCount(), 1u);
}

TEST_F(SingletonTest, AComponentInTheSceneIsFoundInsteadOfMade) {
    auto* placed = GameObject::Create("Helicopter Starter")->AddComponent<SingletonPlaced>();
    // Finding the placed component must add no object, so the scene still holds just this one.
    EXPECT_EQ(SingletonPlaced::Instance(), placed);
    EXPECT_EQ(engine.scene().objectCount(), 1u);
}

TEST_F(SingletonTest, AFreedInstanceIsReplaced) {
    SingletonProbe* first = SingletonProbe::Instance();
    Object::Destroy(first->gameObject());
    // The frame lets the destruction take effect; the count of 1 at the end shows that the old
    // object is gone.
    Frames(1);
    SingletonProbe* second = SingletonProbe::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->gameObject()->name, "[Singleton]SingletonProbe");
    EXPECT_EQ(engine.scene().objectCount(), 1u);
}

}  // namespace
