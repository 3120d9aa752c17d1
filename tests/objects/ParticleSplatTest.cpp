/*
 * Checks how particle hits become lasting marks in a fixed-size ring. Hits reach the pool in two
 * ways: some tests hand it made-up collision events, while the last lets a real emitter's droplets
 * fall on the ground and report their own collisions. Either way the pool stores the hit in its
 * next slot, advances its index and writes the whole ring into a still particle system, which the
 * tests then read back. The level supplies one outside input, the height of the finish target, so
 * that target must be in place before a hit arrives.
 */
#include <cmath>
#include <string>

#include "level/LevelPart.h"
#include "level/Target.h"
#include "objects/ParticleSplat.h"
#include "objects/ParticleSplatDecal.h"
#include "tests/objects/ObjectsFixture.h"

namespace objects_test {
namespace {

class SplatTest : public ObjectsTest {
protected:
    // The marks' still particle system and its pool, under `parent` (a scene root when null).
    ParticleSplatDecal* Pool(int maxDecals, GameObject* parent = nullptr) {
        // The object stays inactive until its fields are set, so that the pool wakes with its size
        // and particle system already in place.
        GameObject* go = GameObject::Create("Splats");
        go->SetActive(false);
        if (parent) go->transform()->SetParent(parent->transform());
        auto* marks = go->AddComponent<ParticleSystem>();
        marks->main.playOnAwake = false;
        // World space lets the tests compare particle positions directly with hit points, even
        // when the pool hangs under a moved parent.
        marks->main.simulationSpace = ParticleSystemSimulationSpace::World;
        // With emission off and no play on awake, the particles counted later are those the pool
        // wrote, not emitted ones.
        marks->emission.enabled = false;
        auto* pool = go->AddComponent<ParticleSplatDecal>();
        pool->maxDecals = maxDecals;
        pool->decalParticleSystem = Ref<ParticleSystem>(marks);
        go->SetActive(true);
        return pool;
    }

    // The current stage's finish target at `height` (none when the level has no stage).
    void TargetAt(float height) {
        GameObject* stage = GameObject::Create("Stage");
        stage->SetActive(false);  // only its place is read
        auto* part = stage->AddComponent<LevelPart>();
        GameObject* finish = GameObject::Create("Target");
        finish->transform()->SetParent(stage->transform());
        // This is a world position set after parenting, so `height` is the target's world height
        // whatever the stage's own place.
        finish->transform()->SetPosition({0, height, 30});
        part->m_target = Ref<Target>(finish->AddComponent<Target>());
        level->m_levelParts.emplace_back(part);
    }

    // Only the point and the normal are filled in; the tests' expectations rest on these two
    // alone.
    static ParticleCollisionEvent Hit(const Vector3& at, const Vector3& normal) {
        ParticleCollisionEvent e;
        e.intersection = at;
        e.normal = normal;
        return e;
    }

    // A single colour key gives red wherever the gradient is sampled, so the mark colour can be
    // compared exactly although a sample may be random.
    const Gradient red{{{Color::red, 0.0f}}, {}};
};

TEST_F(SplatTest, TheHitAfterAFullRingOverwritesTheOldestMark) {
    ParticleSplatDecal* pool = Pool(100);
    Frames(1);
    // The ring gets its full size once the pool has run a frame, so a hit must not be sent before
    // that. The assert also guards the indexing below.
    ASSERT_EQ(pool->m_particleData.size(), 100u);
    // The loop sends 101 hits with x running from 0 to 100. Hits 0 to 99 fill slots 0 to 99, then
    // the index wraps and hit 100 lands in slot 0, leaving slot 1 with x = 1 and the next index at
    // 1.
    for (int i = 0; i <= 100; ++i) pool->ParticleHit(Hit({static_cast<float>(i), 0, 0}, Vector3::up), red);
    EXPECT_FLOAT_EQ(pool->m_particleData[0].position.x, 100.0f) << "the 101st hit";
    EXPECT_FLOAT_EQ(pool->m_particleData[1].position.x, 1.0f);
    EXPECT_FLOAT_EQ(pool->m_particleData[99].position.x, 99.0f);
    EXPECT_EQ(pool->particleDecalDataIndex, 1);
    const ParticleSystem* marks = pool->decalParticleSystem.get();
    ASSERT_EQ(marks->particleCount(), 100);
    EXPECT_FLOAT_EQ(marks->particles()[0].position.x, 100.0f);
    for (const ParticleSystem::Particle& p : marks->particles()) {
        EXPECT_GE(p.startSize, pool->decalSizeMin);
        EXPECT_LE(p.startSize, pool->decalSizeMax);
        EXPECT_EQ(p.startColor, Color::red);
    }
}

TEST_F(SplatTest, UnwrittenSlotsAreInvisibleMarks) {
    ParticleSplatDecal* pool = Pool(8);
    Frames(1);
    pool->ParticleHit(Hit({1, 0, 2}, Vector3::up), red);
    const ParticleSystem* marks = pool->decalParticleSystem.get();
    ASSERT_EQ(marks->particleCount(), 8) << "the whole ring is written each time";
    EXPECT_GT(marks->particles()[0].startSize, 0.0f);
    // One hit fills slot 0 only. The other seven particles exist but have size 0, so they draw
    // nothing; the count alone does not tell how many marks are visible.
    for (int i = 1; i < 8; ++i) EXPECT_EQ(marks->particles()[static_cast<size_t>(i)].startSize, 0.0f);
}

// `markHeight` is the target height less 0.5: 0.52 gives 0.02, and with no target the base is 0,
// giving -0.5. `facing` comes from the normal: an upward normal is a pitch of -90 degrees, read as
// 270, and a left-facing one a yaw of 270.
struct HeightCase {
    const char* name;
    bool hasTarget;
    float targetHeight;
    Vector3 hit, normal;
    float markHeight;
    Vector3 facing;  // the mark's Euler x and y
};

class SplatHeightTest : public SplatTest, public ::testing::WithParamInterface<HeightCase> {};

// A mark keeps the hit's x and z but lies half a unit below the stage's finish target, facing
// along the surface it hit, spun at random about that surface.
TEST_P(SplatHeightTest, MarksLieBelowTheFinishTargetFacingTheSurfaceTheyHit) {
    const HeightCase& c = GetParam();
    if (c.hasTarget) TargetAt(c.targetHeight);
    ParticleSplatDecal* pool = Pool(4);
    Frames(1);
    pool->ParticleHit(Hit(c.hit, c.normal), red);
    const ParticleSystem::Particle& mark = pool->decalParticleSystem->particles()[0];
    // The hit's own height is dropped: the wall case hits at y = 3 and still expects its mark at
    // 0.02.
    EXPECT_TRUE(Near(mark.position, {c.hit.x, c.markHeight, c.hit.z}, 1e-4f));
    EXPECT_NEAR(mark.rotation3D.x, c.facing.x, 0.01f);
    EXPECT_NEAR(mark.rotation3D.y, c.facing.y, 0.01f);
    // The spin about the surface is random, so only its range and its whole-degree step can be
    // checked.
    EXPECT_GE(mark.rotation3D.z, 0.0f);
    EXPECT_LT(mark.rotation3D.z, 360.0f);
    EXPECT_EQ(mark.rotation3D.z, std::floor(mark.rotation3D.z)) << "a whole number of degrees";
}

INSTANTIATE_TEST_SUITE_P(
    Heights, SplatHeightTest,
    ::testing::Values(HeightCase{"OnTheGround", true, 0.52f, {2, 0, 5}, Vector3::up, 0.02f, {270, 0, 0}},
                      HeightCase{"OnAWallAtHeight3", true, 0.52f, {4, 3, 8}, Vector3::left, 0.02f, {0, 270, 0}},
                      HeightCase{"NoFinishTarget", false, 0.0f, {-1, 0, 1}, Vector3::up, -0.5f, {270, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Droplets of a kill effect fall on the road; every landing becomes a mark, and the effect
// moves into the level so that its marks go when the level does.
TEST_F(SplatTest, LandingDropletsLeaveMarksThatBelongToTheLevel) {
    Ground();
    GameObject* fx = GameObject::Create("Kill Fx");
    fx->SetActive(false);
    fx->transform()->SetPosition({0, 2, 0});
    GameObject* drops = GameObject::Create("Drops");
    drops->transform()->SetParent(fx->transform(), false);
    drops->transform()->SetRotation(Quaternion::Euler(90, 0, 0));  // pointing down
    auto* emitter = drops->AddComponent<ParticleSystem>();
    emitter->main.loop = false;
    emitter->main.duration = 0.1f;
    emitter->main.startSpeed = 3.0f;
    emitter->main.startLifetime = 3.0f;
    emitter->main.simulationSpace = ParticleSystemSimulationSpace::World;
    emitter->emission.rateOverTime = 0.0f;
    // The rate over time is 0 and the system does not loop, so this burst is the sole source of
    // droplets: exactly six.
    emitter->emission.bursts.push_back({0.0f, 6});
    emitter->shape.angle = 10.0f;
    emitter->shape.radius = 0.1f;
    emitter->collision.enabled = true;
    emitter->collision.sendCollisionMessages = true;
    // Losing the whole lifetime on contact ends a droplet at its first landing. A bouncing droplet
    // could report more than one collision and push the mark count above six.
    emitter->collision.lifetimeLoss = 1.0f;
    auto* splat = drops->AddComponent<ParticleSplat>();
    splat->m_particleSystem = Ref<ParticleSystem>(emitter);
    // Red and yellow both have a red channel of 1, so the colour check below holds wherever
    // between the keys a mark was sampled.
    splat->m_gradient = Gradient({{Color::red, 0.0f}, {Color::yellow, 1.0f}}, {});
    ParticleSplatDecal* pool = Pool(20, fx);
    splat->dropletDecalPool = Ref<ParticleSplatDecal>(pool);
    fx->SetActive(true);
    RunTo(2.0f);

    EXPECT_EQ(fx->transform()->parent(), level->transform()) << "the marks go with the level";
    EXPECT_EQ(pool->particleDecalDataIndex, 6) << "one mark per droplet";
    const ParticleSystem* marks = pool->decalParticleSystem.get();
    ASSERT_EQ(marks->particleCount(), 20);
    for (int i = 0; i < 6; ++i) {
        const ParticleSystem::Particle& m = marks->particles()[static_cast<size_t>(i)];
        EXPECT_NEAR(m.position.y, -0.5f, 1e-4f);
        // From 2 units up, a 10 degree cone spreads about 0.35 and the emitter radius adds 0.1, so
        // landings stay well inside 1 unit.
        EXPECT_LT(std::hypot(m.position.x, m.position.z), 1.0f) << "under the burst";
        EXPECT_NEAR(m.rotation3D.x, 270.0f, 0.5f) << "flat on the road";
        EXPECT_EQ(m.startColor.r, 1.0f);
    }
}

}  // namespace
}  // namespace objects_test
