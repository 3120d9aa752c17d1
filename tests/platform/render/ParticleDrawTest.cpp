/*
 * Checks how particles turn into draw instances: which way their quads face, which are skipped and
 * how they are coloured. The system stays stopped and gets its particles through SetParticles, so
 * a frame draws them without moving or ageing them. One frame must run after each SetParticles
 * before the draw list is read. The last test takes the colour gradient from prefab files instead,
 * and checks it by evaluating it.
 */
#include <cmath>
#include <string>

#include "platform/content/AssetDatabase.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ParticleSystemManager.h"
#include "platform/render/ParticleSystemRenderer.h"
#include "tests/TempFolder.h"
#include "tests/platform/render/RenderFixture.h"

namespace {

// Still particles written by code, drawn by the null backend: what each instance looks like.
class ParticleDrawTest : public RenderTest {
protected:
    ParticleDrawTest() {
        engine.AddSubsystem(std::make_unique<ParticleSystemManager>());
        MakeCamera({0, 10, -10}, {0, 0, 0});
        GameObject* go = GameObject::Create("Marks");
        // Inactive while it is put together, so that the settings are in place before the
        // components wake.
        go->SetActive(false);
        system = go->AddComponent<ParticleSystem>();
        system->main.playOnAwake = false;
        system->main.simulationSpace = ParticleSystemSimulationSpace::World;
        renderer = go->AddComponent<ParticleSystemRenderer>();
        go->SetActive(true);
    }
    static ParticleSystem::Particle Still(const Vector3& at, float size, const Vector3& rotation = Vector3::zero) {
        ParticleSystem::Particle p;
        p.position = at;
        p.startSize = size;
        p.rotation3D = rotation;
        // Remaining and start lifetime are equal, which makes the particle brand new, with an age
        // of 0. A test that wants an older one lowers the remaining time.
        p.startLifetime = p.remainingLifetime = 10.0f;
        return p;
    }
    // The drawn particle standing at world x (blended draws come far to near, not in order).
    const DrawInstance* InstanceAtX(float x) const {
        // The fourth value of each row is the translation, so this matches the x position within
        // 1e-4. Null when no particle stands there.
        for (const DrawInstance& d : list().instances)
            if (std::fabs(d.row0[3] - x) < 1e-4f) return &d;
        return nullptr;
    }
    // The drawn quad's normal axis (its local z) in the world, unit length.
    Vector3 QuadNormal(size_t i) const {
        // The third value of each row together forms the local z axis. It still carries the
        // particle's size, hence the normalizing.
        const DrawInstance& d = list().instances.at(i);
        return Vector3(d.row0[2], d.row1[2], d.row2[2]).normalized();
    }

    ParticleSystem* system = nullptr;
    ParticleSystemRenderer* renderer = nullptr;
};

struct AlignCase {
    const char* name;
    ParticleSystemRenderSpace alignment;
    Vector3 rotation;
    Vector3 normal;  // expected up to sign; zero: facing the camera
};

class ParticleAlignTest : public ParticleDrawTest, public ::testing::WithParamInterface<AlignCase> {};

// A mark turned by its full 3D rotation lies along the surface it hit, spun about its normal
// by its z angle; camera-facing particles ignore all but the z angle.
TEST_P(ParticleAlignTest, QuadsFaceAlongTheirAlignment) {
    const AlignCase& c = GetParam();
    renderer->SetAlignment(c.alignment);
    ParticleSystem::Particle p = Still({0, 0, 0}, 1.0f, c.rotation);
    system->SetParticles(&p, 1);
    Frames(1);
    ASSERT_EQ(list().instances.size(), 1u);
    Vector3 expected = c.normal;
    // The zero vector cannot be a real normal, so it serves as the mark for facing the camera.
    if (expected == Vector3::zero) {
        const Camera* cam = Camera::main();
        expected = cam->transform()->forward();
    }
    // A quad can face either way along its normal, so the sign is dropped. 0.999 allows a tilt of
    // about 2.6 degrees.
    EXPECT_GT(std::fabs(Vector3::Dot(QuadNormal(0), expected)), 0.999f);
}

// The normal starts as (0,0,1). Turning it 270 degrees about x gives (0,1,0) and 315 degrees gives
// (0,1,1) normalized; 270 degrees about y gives (-1,0,0), which passes for right because the sign
// is ignored. The z angles spin the quad about its own normal and leave the result as it is.
INSTANTIATE_TEST_SUITE_P(
    Alignments, ParticleAlignTest,
    ::testing::Values(AlignCase{"WorldFlatOnTheGround", ParticleSystemRenderSpace::World, {270, 0, 40}, Vector3::up},
                      AlignCase{"WorldOnAWall", ParticleSystemRenderSpace::World, {0, 270, 15}, Vector3::right},
                      AlignCase{"WorldTilted", ParticleSystemRenderSpace::World, {315, 0, 0}, Vector3(0, 1, 1).normalized()},
                      AlignCase{"ViewFacesTheCamera", ParticleSystemRenderSpace::View, {270, 0, 40}, Vector3::zero}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleDrawTest, ParticlesOfSizeZeroAreNotDrawn) {
    ParticleSystem::Particle marks[] = {Still({0, 0, 0}, 0.0f), Still({1, 0, 0}, 1.0f), Still({2, 0, 0}, 0.0f),
                                        Still({3, 0, 0}, 2.0f)};
    system->SetParticles(marks, 4);
    Frames(1);
    EXPECT_EQ(list().instances.size(), 2u);
    // Replaces the four particles with the first one alone, whose size is 0, so nothing is left to
    // draw.
    system->SetParticles(marks, 1);
    Frames(1);
    EXPECT_TRUE(list().instances.empty());
    EXPECT_FALSE(renderer->isVisible()) << "nothing to draw";
}

TEST_F(ParticleDrawTest, ColourOverLifetimeTintsEachParticleByItsAge) {
    system->colorOverLifetime.enabled = true;
    system->colorOverLifetime.color = Gradient({{Color::white, 0.0f}, {Color::black, 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    ParticleSystem::Particle young = Still({0, 0, 0}, 1.0f);
    ParticleSystem::Particle old = Still({1, 0, 0}, 1.0f);
    young.startColor = old.startColor = Color(1.0f, 0.5f, 0.0f, 1.0f);
    // Age is (10 - 2.5) / 10 = 0.75. There the gradient gives 0.25 in each colour channel and in
    // alpha, and it multiplies the start colour: red 1 x 0.25, green 0.5 x 0.25 = 0.125, alpha 1 x
    // 0.25.
    old.remainingLifetime = 2.5f;  // three quarters through
    ParticleSystem::Particle both[] = {young, old};
    system->SetParticles(both, 2);
    Frames(1);
    ASSERT_EQ(list().instances.size(), 2u);
    const DrawInstance* first = InstanceAtX(0.0f);
    const DrawInstance* second = InstanceAtX(1.0f);
    // InstanceAtX returns null for a missing particle, so both must be there before their colours
    // are read.
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(first->color[0], 1.0f, 1e-5f);
    EXPECT_NEAR(first->color[1], 0.5f, 1e-5f);
    EXPECT_NEAR(second->color[0], 0.25f, 1e-5f);
    EXPECT_NEAR(second->color[1], 0.125f, 1e-5f);
    EXPECT_NEAR(second->color[3], 0.25f, 1e-5f);
}

TEST_F(ParticleDrawTest, AColourOverLifetimeReadsFromContent) {
    TempFolder dir;
    std::filesystem::create_directories(dir.File("prefabs"));
    dir.Write("prefabs/sparks.json", R"({"name": "Sparks", "components": [{"type": "ParticleSystem", "fields": {
      "colorOverLifetime": {"enabled": true, "color": {"mode": "Blend",
        "colorKeys": [{"color": "#FF0000", "time": 0}, {"color": "#0000FF", "time": 1}],
        "alphaKeys": [{"alpha": 1, "time": 0.5}, {"alpha": 0, "time": 1}]}}}}]})");
    dir.Write("prefabs/broken.json", R"({"name": "Broken", "components": [{"type": "ParticleSystem", "fields": {
      "colorOverLifetime": {"color": {"mode": "Smooth"}}}}]})");
    // The database can only build a ParticleSystem from a prefab once its type is registered, so
    // this comes before the loading.
    RegisterParticleTypes();
    auto* assets = engine.AddSubsystem(std::make_unique<AssetDatabase>(dir.path()));
    GameObject* sparks = assets->LoadPrefab("prefabs/sparks");
    ASSERT_NE(sparks, nullptr) << assets->FirstErrorText();
    const ParticleSystem* loaded = sparks->GetComponent<ParticleSystem>();
    EXPECT_TRUE(loaded->colorOverLifetime.enabled);
    // Three quarters from red to blue gives red 0.25 and blue 0.75. Alpha has keys of its own: it
    // starts to fall at 0.5, so 0.75 is halfway down, at 0.5.
    const Color mid = loaded->colorOverLifetime.color.Evaluate(0.75f);
    EXPECT_NEAR(mid.r, 0.25f, 1e-5f);
    EXPECT_NEAR(mid.b, 0.75f, 1e-5f);
    EXPECT_NEAR(mid.a, 0.5f, 1e-5f);
    // An unknown gradient mode fails the whole prefab instead of falling back to a default, and
    // the error quotes the bad word.
    EXPECT_EQ(assets->LoadPrefab("prefabs/broken"), nullptr);
    EXPECT_NE(assets->FirstErrorText().find("Smooth"), std::string::npos) << assets->FirstErrorText();
}

}  // namespace
