// Component look-ups answer by class (a table per type asked for), and subsystems are found
// once per type: both must give what a search with dynamic_cast gives, whatever was asked
// before, and never a component or subsystem that is gone.
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "tests/platform/EngineFixture.h"

namespace {

class Hittable {
public:
    virtual ~Hittable() = default;
    virtual int Hits() const = 0;
};
class Fighter : public Behaviour {};
class Boxer : public Fighter, public Hittable {
public:
    int Hits() const override { return 2; }
};
class Shooter final : public Fighter {};
class Crate : public Behaviour, public Hittable {
public:
    int Hits() const override { return 1; }
};

// The names of what each look-up finds on an object holding a Boxer, a Crate and a Shooter,
// and on one holding a Shooter and a Boxer.
struct LookupCase {
    const char* name;
    std::vector<std::string> (*find)(GameObject*);
    std::vector<std::string> expected;
    std::vector<std::string> expectedOther;
};
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

template <class T>
std::vector<std::string> NamesOf(const std::vector<T*>& found) {
    std::vector<std::string> names;
    for (T* c : found) names.push_back(dynamic_cast<Component*>(c)->name);
    return names;
}
template <class T>
std::vector<std::string> First(GameObject* go) {
    T* c = go->GetComponent<T>();
    return c ? NamesOf(std::vector<T*>{c}) : std::vector<std::string>{};
}
template <class T>
std::vector<std::string> All(GameObject* go) {
    return NamesOf(go->GetComponents<T>());
}

class ComponentLookupTest : public EngineTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(ComponentLookupTest, FindsWhatADynamicCastFinds) {
    GameObject* go = GameObject::Create("Mixed");
    go->transform()->name = "transform";
    go->AddComponent<Boxer>()->name = "boxer";
    go->AddComponent<Crate>()->name = "crate";
    go->AddComponent<Shooter>()->name = "shooter";
    // Asked twice: the second answer comes from the table the first one filled.
    EXPECT_EQ(GetParam().find(go), GetParam().expected);
    EXPECT_EQ(GetParam().find(go), GetParam().expected);
    // Another object with the classes in another order.
    GameObject* other = GameObject::Create("Other");
    other->transform()->name = "transform";
    other->AddComponent<Shooter>()->name = "shooter";
    other->AddComponent<Boxer>()->name = "boxer";
    EXPECT_EQ(GetParam().find(other), GetParam().expectedOther);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ComponentLookupTest,
    ::testing::Values(LookupCase{"the class itself", First<Crate>, {"crate"}, {}},
                      LookupCase{"a base of two", All<Fighter>, {"boxer", "shooter"}, {"shooter", "boxer"}},
                      LookupCase{"the first of a base", First<Fighter>, {"boxer"}, {"shooter"}},
                      LookupCase{"an interface", All<Hittable>, {"boxer", "crate"}, {"boxer"}},
                      LookupCase{"a final class", All<Shooter>, {"shooter"}, {"shooter"}},
                      LookupCase{"every behaviour", All<Behaviour>, {"boxer", "crate", "shooter"}, {"shooter", "boxer"}},
                      LookupCase{"the engine's transform", All<Transform>, {"transform"}, {"transform"}}),
    [](const ::testing::TestParamInfo<LookupCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(ComponentCastTest, AnInterfaceComesBackAsItself) {
    Engine engine;
    GameObject* go = GameObject::Create("Boxer");
    Component* boxer = go->AddComponent<Boxer>();
    ASSERT_NE(ComponentCast<Hittable>(boxer), nullptr);
    EXPECT_EQ(ComponentCast<Hittable>(boxer)->Hits(), 2);
    EXPECT_EQ(ComponentCast<Crate>(boxer), nullptr);
    EXPECT_EQ(ComponentCast<Fighter>(static_cast<Component*>(nullptr)), nullptr);
}

// Subsystems that note what they find of each other.
class Sound : public EngineSubsystem {};
class Steering : public EngineSubsystem {
public:
    ~Steering() override {
        if (Engine* e = Engine::CurrentOrNull()) soundAtTheEnd = e->GetSubsystem<Sound>();
        *report = soundAtTheEnd;
    }
    Sound** report = nullptr;
    Sound* soundAtTheEnd = nullptr;
};

TEST(SubsystemLookupTest, ASubsystemAddedAfterAMissIsFoundAndOneGoneIsNot) {
    Sound* seenAtTheEnd = reinterpret_cast<Sound*>(1);
    {
        Engine engine;
        auto* steering = engine.AddSubsystem(std::make_unique<Steering>());
        steering->report = &seenAtTheEnd;
        EXPECT_EQ(engine.GetSubsystem<Sound>(), nullptr);
        auto* sound = engine.AddSubsystem(std::make_unique<Sound>());
        EXPECT_EQ(engine.GetSubsystem<Sound>(), sound);
        EXPECT_EQ(engine.GetSubsystem<Steering>(), steering);
        EXPECT_EQ(engine.GetSubsystem<EngineSubsystem>(), steering);  // the first that is one
    }
    // Subsystems go in reverse order: the sound is gone when the steering looks for it.
    EXPECT_EQ(seenAtTheEnd, nullptr);
}

}  // namespace
