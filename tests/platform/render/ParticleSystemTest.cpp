/*
 * Runs particle systems for a known number of frames and checks how many particles exist, where
 * they are and what state the system is in. Systems come from the fixture inactive and silent; a
 * test sets them up, wakes them with Start, and then lets them play or adds particles by Emit or
 * SetParticles. Expected values follow from the fixed frame of 1/60 s, in which particles already
 * there are moved before new ones are emitted. Random numbers come from one shared generator, so
 * the order in which systems run matters, and two tests check just that.
 */
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/content/AssetDatabase.h"
#include "tests/platform/render/ParticleFixture.h"

namespace {

struct CountCase {
    const char* name;
    // Runs on the system while its object is still inactive, so that bursts at time 0 are known
    // before it starts to play.
    std::function<void(ParticleSystem*)> setup;
    int frames;
    int count;
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class ParticleCountTest : public ParticleTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(ParticleCountTest, EmitsWhatBurstsAndRateAsk) {
    ParticleSystem* ps = MakeSystem();
    // The fixture turns this off; here waking the object has to start the emission.
    ps->main.playOnAwake = true;
    GetParam().setup(ps);
    Start(ps);
    Frames(GetParam().frames);
    EXPECT_EQ(ps->particleCount(), GetParam().count);
}

using Bursts = std::vector<ParticleSystem::Burst>;

// The second burst is due at 0.5 s, so 29 frames (0.48 s) and 31 frames (0.52 s) lie on either
// side of it. In the rate case 63 frames are 1.05 s, which at 10 per second makes 10 whole
// particles. The fixture's lifetime of 100 s means none die while being counted.
INSTANTIATE_TEST_SUITE_P(
    Emission, ParticleCountTest,
    ::testing::Values(
        CountCase{"BurstAtStartInTheFirstFrame", [](ParticleSystem* p) { p->emission.bursts = Bursts{{0.0f, 30}}; }, 1, 30},
        CountCase{"LaterBurstNotYet", [](ParticleSystem* p) { p->emission.bursts = Bursts{{0.0f, 30}, {0.5f, 10}}; }, 29, 30},
        CountCase{"LaterBurstDue", [](ParticleSystem* p) { p->emission.bursts = Bursts{{0.0f, 30}, {0.5f, 10}}; }, 31, 40},
        CountCase{"RateOverOneSecond", [](ParticleSystem* p) { p->emission.rateOverTime = 10.0f; }, 63, 10},
        CountCase{"LoopRepeatsBursts", [](ParticleSystem* p) {
            // Bursts fall at 0.2 s and 1.2 s. 130 frames are 2.17 s, just short of the third at
            // 2.2 s, so 2 x 5 = 10.
            p->main.duration = 1.0f;
            p->emission.bursts = Bursts{{0.2f, 5}};
        }, 130, 10},
        CountCase{"LoopRepeatsABurstAtItsStart", [](ParticleSystem* p) {
            // 70 frames are 1.17 s and cover the loop starts at 0, 0.5 and 1 s, so 3 x 4 = 12.
            p->main.duration = 0.5f;
            p->emission.bursts = Bursts{{0.0f, 4}};
        }, 70, 12},
        CountCase{"OneShotEmitsForItsDurationOnly", [](ParticleSystem* p) {
            // Runs for 3 s, but emission ends after the 1 s duration, so 10 particles and not 30.
            p->main.duration = 1.0f;
            p->main.loop = false;
            p->emission.rateOverTime = 10.0f;
        }, 180, 10},
        CountCase{"EmissionOff", [](ParticleSystem* p) {
            p->emission.enabled = false;
            p->emission.bursts = Bursts{{0.0f, 30}};
        }, 10, 0},
        CountCase{"CappedAtMaxParticles", [](ParticleSystem* p) {
            // Of the 50 particles asked for, 20 find room.
            p->main.maxParticles = 20;
            p->emission.bursts = Bursts{{0.0f, 50}};
        }, 2, 20}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLifetimeAndAOneShotThenStops) {
    ParticleSystem* ps = MakeSystem();
    ps->main.playOnAwake = true;
    ps->main.loop = false;
    ps->main.duration = 0.5f;
    ps->main.startLifetime = ParticleSystem::MinMaxCurve(0.5f, 1.0f);
    ps->emission.bursts = {{0.0f, 20}};
    Start(ps);
    Frames(1);  // emitted at the end of frame 1
    ASSERT_EQ(ps->particleCount(), 20);
    std::vector<float> lifetimes;
    for (const auto& p : ps->particles()) {
        EXPECT_GE(p.startLifetime, 0.5f);
        EXPECT_LE(p.startLifetime, 1.0f);
        // Exactly equal: a particle does not age in the frame that emits it. The frame counts
        // below therefore start from the end of frame 1.
        EXPECT_EQ(p.remainingLifetime, p.startLifetime);
        lifetimes.push_back(p.startLifetime);
    }
    Frames(27);  // 0.45 s after emission: nobody has run out yet
    EXPECT_EQ(ps->particleCount(), 20);
    Frames(18);  // 0.75 s: exactly those with more lifetime are left
    // Works out the survivors from the lifetimes noted at emission: after 27 + 18 = 45 frames,
    // those given more than 0.75 s.
    const auto longer = std::count_if(lifetimes.begin(), lifetimes.end(), [](float l) { return l > 45 * kFrame; });
    // Some must have died and some must live, or the comparison would prove nothing. The fixture's
    // fixed seed keeps this from varying between runs.
    ASSERT_GT(longer, 0);
    ASSERT_LT(longer, 20);
    EXPECT_EQ(ps->particleCount(), longer);
    for (const auto& p : ps->particles()) EXPECT_NEAR(p.remainingLifetime, p.startLifetime - 45 * kFrame, 1e-4f);
    EXPECT_TRUE(ps->isPlaying());  // a one-shot plays until its last particle is gone
    EXPECT_FALSE(ps->isEmitting());
    // Makes 61 frames since emission, 1.017 s, which is past the longest possible lifetime of 1 s.
    Frames(16);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleTest, AOneShotThatDestroysItselfGoesWithItsLastParticleAndOnlyThen) {
    ParticleSystem* ps = MakeSystem();
    ps->main.playOnAwake = true;
    ps->main.loop = false;
    ps->main.duration = 0.2f;
    ps->main.startLifetime = 0.5f;
    ps->main.stopAction = ParticleSystemStopAction::Destroy;
    ps->emission.bursts = {{0.0f, 5}};
    // Turns false once the object is destroyed. The plain pointer ps gives no such sign, so it
    // must not be used after that.
    Ref<GameObject> effect(ps->gameObject());
    Start(ps);
    // Emitted in frame 1, the burst has aged 29 frames, or 0.483 s of its 0.5 s. Emission ended
    // long before, so this also shows that the stop action waits for the particles and not just
    // for the duration.
    Frames(30);  // 0.5 s: the burst is still in the air
    ASSERT_TRUE(effect);
    EXPECT_GT(ps->particleCount(), 0);
    // Brings the age to 32 frames, 0.533 s, so the particles have run out and the object goes with
    // them.
    Frames(3);
    EXPECT_FALSE(effect) << "gone with its last particle";

    ParticleSystem* kept = MakeSystem();
    kept->main.playOnAwake = true;
    kept->main.loop = false;
    kept->main.duration = 0.2f;
    kept->main.startLifetime = 0.1f;
    kept->emission.bursts = {{0.0f, 5}};
    Ref<GameObject> plain(kept->gameObject());
    Start(kept);
    // 0.5 s is well past both the duration and the lifetime, so this system has finished and its
    // object had every chance to go.
    Frames(30);
    EXPECT_TRUE(kept->isStopped());
    EXPECT_TRUE(plain) << "without the stop action the object stays";
}

TEST_F(ParticleTest, GravityPullsParticlesDownByItsModifier) {
    ParticleSystem* ps = MakeSystem(Vector3(0, 10, 0));
    ps->main.gravityModifier = 2.0f;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    // Emit adds the particle before the first frame, so it goes through all n steps.
    Start(ps)->Emit(1);
    const int n = 30;
    Frames(n);
    ASSERT_EQ(ps->particleCount(), 1);
    const auto& p = ps->particles()[0];
    // Each step adds g dt to the velocity, then moves by it.
    const double g = -9.81 * 2.0, dt = kFrame;
    EXPECT_NEAR(p.velocity.y, g * dt * n, 1e-3);
    // Velocity grows before each move, so the drop is the sum of 1 to n steps: 30 x 31 / 2 = 465,
    // times 19.62 / 3600, about 2.53 m. The particle ends near y = 7.47, a little below the 7.55
    // of the smooth formula g t^2 / 2.
    EXPECT_NEAR(p.position.y, 10.0 + g * dt * dt * n * (n + 1) / 2.0, 1e-3);
    EXPECT_EQ(p.position.x, 0.0f);
    EXPECT_EQ(p.velocity.z, 0.0f);
}

struct SpaceCase {
    const char* name;
    ParticleSystemSimulationSpace space;
    Vector3 position;  // of the first particle, in simulation space
    Vector3 velocity;
};
void PrintTo(const SpaceCase& c, std::ostream* os) { *os << c.name; }

class ParticleSpaceTest : public ParticleTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(ParticleSpaceTest, ParticlesStartAtTheEmitterInItsSimulationSpace) {
    // A straight cone (no spread, no radius) turned to face +X, at (5, 0, 0).
    ParticleSystem* ps = MakeSystem(Vector3(5, 0, 0));
    // Turns the emitter's forward axis from +z to +x. In world space that gives a velocity of
    // (3,0,0) starting at (5,0,0); in local space the same particle sits at the origin and flies
    // along +z.
    ps->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    ps->main.simulationSpace = GetParam().space;
    ps->main.startSpeed = 3.0f;
    ps->shape.enabled = true;
    ps->shape.angle = 0.0f;
    ps->shape.radius = 0.0f;
    Start(ps)->Emit(1);
    // Read right after Emit, with no frame in between, so this is the state the particle was born
    // with.
    const auto& p = ps->particles().at(0);
    EXPECT_NEAR(Vector3::Distance(p.position, GetParam().position), 0.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(p.velocity, GetParam().velocity), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Spaces, ParticleSpaceTest,
                         ::testing::Values(SpaceCase{"World", ParticleSystemSimulationSpace::World, {5, 0, 0}, {3, 0, 0}},
                                           SpaceCase{"Local", ParticleSystemSimulationSpace::Local, {0, 0, 0}, {0, 0, 3}}),
                         [](const ::testing::TestParamInfo<SpaceCase>& info) { return std::string(info.param.name); });

TEST_F(ParticleTest, ShapesKeepParticlesInsideAndAimThemOutwards) {
    ParticleSystem* cone = MakeSystem();
    cone->shape.enabled = true;
    cone->shape.angle = 30.0f;
    cone->shape.radius = 0.5f;
    cone->main.startSpeed = 1.0f;
    Start(cone)->Emit(200);
    // A hair above 30 degrees, to absorb rounding in the angle.
    const float maxTilt = 30.0f + 1e-3f;
    for (const auto& p : cone->particles()) {
        // Cone particles start on a flat disc at the emitter, so z is exactly 0 and the radius
        // limits x and y.
        EXPECT_EQ(p.position.z, 0.0f);
        EXPECT_LE(Vector2(p.position.x, p.position.y).magnitude(), 0.5f + 1e-5f);
        EXPECT_LE(Vector3::Angle(Vector3::forward, p.velocity), maxTilt);
    }
    ParticleSystem* ball = MakeSystem();
    ball->shape.enabled = true;
    ball->shape.shapeType = ParticleSystemShapeType::Sphere;
    ball->shape.radius = 2.0f;
    ball->main.startSpeed = 1.0f;
    Start(ball)->Emit(200);
    for (const auto& p : ball->particles()) {
        EXPECT_LE(p.position.magnitude(), 2.0f + 1e-4f);
        // Position and velocity must point the same way, straight out from the centre.
        EXPECT_LT(Vector3::Angle(p.position, p.velocity), 0.1f);
    }
}

TEST_F(ParticleTest, SetParticlesRoundTripsAndAStoppedSystemHoldsThemStill) {
    ParticleSystem* ps = Start(MakeSystem());
    // One fewer than the four written below, so that SetParticles has to cut the list.
    ps->main.maxParticles = 3;
    std::vector<ParticleSystem::Particle> written(4);
    for (int i = 0; i < 4; ++i) {
        auto& p = written[i];
        p.position = Vector3(static_cast<float>(i), 1, 2);
        p.velocity = Vector3(0, 1, 0);
        p.rotation3D = Vector3(90, 0, static_cast<float>(10 * i));
        p.startSize = 0.5f + static_cast<float>(i);
        p.startColor = Color(0.1f * static_cast<float>(i), 0.5f, 1, 1);
        p.remainingLifetime = 0.0f;  // as splat marks write them: no lifetime at all
        p.startLifetime = 0.0f;
    }
    ps->SetParticles(written);
    EXPECT_EQ(ps->particleCount(), 3);  // capped at maxParticles
    // The system was never played, so ten frames must change nothing: the velocity is not applied,
    // and a lifetime of 0 does not end a particle. Marks laid down by code depend on this.
    // Particles added by Emit are different, as they fly even in a stopped system.
    Frames(10);
    std::vector<ParticleSystem::Particle> read;
    ASSERT_EQ(ps->GetParticles(read), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read[i].position, written[i].position);
        EXPECT_EQ(read[i].velocity, written[i].velocity);
        EXPECT_EQ(read[i].rotation3D, written[i].rotation3D);
        EXPECT_EQ(read[i].startSize, written[i].startSize);
        EXPECT_EQ(read[i].startColor, written[i].startColor);
        EXPECT_EQ(read[i].remainingLifetime, written[i].remainingLifetime);
    }
    ParticleSystem::Particle two[2];
    // The array form fills no more than the given count, here 2 of the 3 held.
    EXPECT_EQ(ps->GetParticles(two, 2), 2);
    EXPECT_EQ(two[1].position, written[1].position);
    // Playing simulates them, and particles without lifetime are gone in one step.
    ps->Play();
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, StopLetsParticlesLiveOutAndClearRemovesThem) {
    ParticleSystem* ps = MakeSystem();
    ps->main.playOnAwake = true;
    ps->main.startSpeed = 1.0f;
    ps->emission.rateOverTime = 60.0f;
    Start(ps);
    Frames(10);
    const int before = ps->particleCount();
    ASSERT_GT(before, 0);
    // A plain Stop ends emission at once, and isPlaying turns false although particles are still
    // flying. That differs from a one-shot reaching its end, which counts as playing until its
    // last particle is gone.
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    const float z = ps->particles()[0].position.z;
    Frames(10);
    EXPECT_EQ(ps->particleCount(), before);          // no new ones
    EXPECT_GT(ps->particles()[0].position.z, z);     // the old ones still fly
    // This form also removes the living particles, so the system is fully stopped at once.
    ps->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    ps->Emit(5);  // flies even though the system is stopped
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_GT(ps->particles()[0].position.z, 0.0f);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, DeactivatedEffectIsGoneAndPlaysAgainWhenWoken) {
    ParticleSystem* ps = MakeSystem();
    ps->main.playOnAwake = true;
    ps->emission.bursts = {{0.0f, 8}};
    Start(ps);
    Frames(2);
    ASSERT_EQ(ps->particleCount(), 8);
    ps->gameObject()->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    // Waking plays the system from the start again, so the burst at time 0 fires a second time.
    // The count is 8 and not 16 because deactivating removed the first ones.
    ps->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 8);
}

TEST_F(ParticleTest, SystemLoadsFromAPrefabAsContentWritesIt) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("throngway-particles-" + std::to_string(::getpid()));
    fs::create_directories(dir / "prefabs");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before it is loaded.
    std::ofstream(dir / "prefabs" / "splash.json") << R"({ "name": "Splash", "components": [{ "type": "ParticleSystem", "fields": {
      "main": { "duration": 1, "loop": false, "startLifetime": { "mode": "TwoConstants", "constantMin": 0.5, "constantMax": 1 },
                "startSpeed": { "constant": 4 }, "startColor": { "mode": "TwoColors", "colorMin": "#FF0000", "colorMax": "#FFD000" },
                "gravityModifier": 1, "simulationSpace": "World", "maxParticles": 200 },
      "emission": { "rateOverTime": { "constant": 0 }, "bursts": [{ "time": 0, "count": 30 }] },
      "shape": { "shapeType": "Sphere", "radius": 0.3 },
      "collision": { "enabled": true, "collidesWith": -1, "bounce": 0.3, "lifetimeLoss": 1, "sendCollisionMessages": true } } }] })";
    RegisterParticleTypes();
    auto* assets = engine.AddSubsystem(std::make_unique<AssetDatabase>(dir.string()));
    GameObject* prefab = assets->LoadPrefab("prefabs/splash");
    // Comes before the ASSERT, so the folder is removed even when loading failed. What is checked
    // below already lives in memory.
    fs::remove_all(dir);
    ASSERT_NE(prefab, nullptr) << assets->FirstErrorText();
    const auto* loaded = prefab->GetComponent<ParticleSystem>();
    EXPECT_FALSE(loaded->main.loop);
    EXPECT_EQ(loaded->main.startLifetime.mode, ParticleSystemCurveMode::TwoConstants);
    EXPECT_EQ(loaded->main.startLifetime.constantMax, 1.0f);
    // Green is 0xD0, which is 208 of 255.
    EXPECT_EQ(loaded->main.startColor.colorMax, Color(1.0f, 208.0f / 255.0f, 0.0f));
    EXPECT_EQ(loaded->main.simulationSpace, ParticleSystemSimulationSpace::World);
    EXPECT_EQ(loaded->main.startSize.constant, 1.0f);  // unwritten: the default
    EXPECT_EQ(loaded->shape.shapeType, ParticleSystemShapeType::Sphere);
    EXPECT_EQ(loaded->collision.bounce, 0.3f);
    EXPECT_TRUE(loaded->isStopped());  // prefabs never wake up
    // Given a component, Instantiate copies the object it sits on and returns the copy's
    // component. The copy does wake, plays by default and fires its burst of 30 in the first
    // frame.
    ParticleSystem* splash = Object::Instantiate(loaded);
    Frames(1);
    EXPECT_EQ(splash->particleCount(), 30);
}

// Everything random about a particle, for comparing runs.
std::vector<float> Fingerprint(const ParticleSystem* ps) {
    // Ten numbers for each particle, in list order, so two runs match only if the order of the
    // particles matches as well.
    std::vector<float> out;
    for (const auto& p : ps->particles())
        for (float v : {p.position.x, p.position.y, p.position.z, p.velocity.x, p.velocity.y, p.velocity.z, p.startSize,
                        p.startColor.r, p.startColor.g, p.remainingLifetime})
            out.push_back(v);
    return out;
}

TEST_F(ParticleTest, SameSeedGivesTheSameParticles) {
    auto run = [this](uint32_t seed) {
        Random::InitState(seed);
        ParticleSystem* ps = MakeSystem();
        ps->main.playOnAwake = true;
        ps->main.startLifetime = ParticleSystem::MinMaxCurve(1.0f, 3.0f);
        ps->main.startSpeed = ParticleSystem::MinMaxCurve(1.0f, 5.0f);
        ps->main.startSize = ParticleSystem::MinMaxCurve(0.1f, 0.4f);
        ps->main.startColor = ParticleSystem::MinMaxGradient(Color::red, Color::yellow);
        ps->main.gravityModifier = 0.5f;
        ps->shape.enabled = true;
        ps->shape.shapeType = ParticleSystemShapeType::Sphere;
        ps->emission.rateOverTime = 40.0f;
        ps->emission.bursts = {{0.0f, 10}};
        Start(ps);
        Frames(30);
        std::vector<float> print = Fingerprint(ps);
        // Destroyed and given a frame to go, so that this system cannot draw random numbers during
        // the next run.
        Object::Destroy(ps->gameObject());
        Frames(1);
        return print;
    };
    const std::vector<float> first = run(42);
    // The burst alone gives 10 x 10 = 100 numbers. More than that shows that the steady rate, 40
    // per second for half a second, is part of the comparison too.
    ASSERT_GT(first.size(), 100u);
    // Compared without tolerance: a single extra random draw anywhere in the run would shift the
    // values after it.
    EXPECT_EQ(run(42), first);
    EXPECT_NE(run(43), first);
}

}  // namespace

// Systems left stopped for a while move again once they play or are given particles, and
// still take their turn (and so their random numbers) in the order they were enabled.
TEST_F(ParticleTest, StoppedSystemsPlayAgainInTheOrderTheyWereEnabled) {
    std::vector<ParticleSystem*> systems;
    for (const char* name : {"a", "b", "c"}) {
        ParticleSystem* ps = MakeSystem(Vector3::zero, name);
        // The start lifetime is the one random setting here, so it shows which draw each system
        // received.
        ps->main.startLifetime = ParticleSystem::MinMaxCurve(1.0f, 9.0f);
        ps->emission.bursts = {{0.0f, 1}};
        systems.push_back(Start(ps));
    }
    ParticleSystem* given = Start(MakeSystem(Vector3::zero, "given"));
    given->main.startSpeed = 6.0f;
    Frames(30);  // all stopped all along
    for (ParticleSystem* ps : systems) ASSERT_EQ(ps->particleCount(), 0);

    // Done before the generator is seeded again, so whatever this emission draws cannot shift the
    // sequence checked below.
    given->Emit(1);
    ASSERT_EQ(given->particleCount(), 1);
    const Vector3 emittedAt = given->particles()[0].position;
    for (auto it = systems.rbegin(); it != systems.rend(); ++it) (*it)->Play();  // woken last to first
    // Seeded twice with the same number: first to work out the lifetimes in the order a, b, c,
    // then so that the frame draws those same numbers. Had the systems run in the order they were
    // played, c would hold the first value.
    Random::InitState(99);
    std::vector<float> expected;
    for (size_t i = 0; i < systems.size(); ++i) expected.push_back(Random::Range(1.0f, 9.0f));
    Random::InitState(99);
    Frames(1);
    for (size_t i = 0; i < systems.size(); ++i) {
        ASSERT_EQ(systems[i]->particleCount(), 1) << i;
        EXPECT_EQ(systems[i]->particles()[0].startLifetime, expected[i]) << i;
    }
    // One frame at speed 6 moves the particle 0.1, although its system was never played.
    EXPECT_NEAR(Vector3::Distance(given->particles()[0].position, emittedAt), 6.0f * kFrame, 1e-5f);
}
