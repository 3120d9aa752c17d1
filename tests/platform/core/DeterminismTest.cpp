#include "platform/core/Random.h"
#include "platform/core/SceneHash.h"
#include "tests/platform/EngineFixture.h"

namespace {

// Wanders by random steps and sometimes spawns or destroys a sibling: enough branching
// for a missed source of nondeterminism to show up in the hash.
class Wanderer : public Behaviour {
public:
    static void Reflect(ClassBuilder& r) { r.Field("m_steps", &Wanderer::m_steps); }
    void Update() override {
        ++m_steps;
        transform()->Translate(Vector3{Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f)});
        if (Random::Range(0, 50) == 0) Object::Instantiate(gameObject());
        if (Random::Range(0, 80) == 0 && m_steps > 10) Object::Destroy(gameObject());
    }
    int m_steps = 0;
};

uint64_t Play(uint32_t seed) {
    Engine engine;
    FrameLoop loop(engine);
    Random::InitState(seed);
    for (int i = 0; i < 5; ++i) GameObject::Create("W" + std::to_string(i))->AddComponent<Wanderer>();
    loop.StepHeadless(240);
    return SceneStateHash(engine.scene());
}

TEST(DeterminismTest, SameSeedSameSceneOtherSeedOtherScene) {
    uint64_t first = Play(1234);
    EXPECT_EQ(first, Play(1234));
    EXPECT_NE(first, Play(4321));
}

}  // namespace
