/*
 * Checks the effects that write to a material, with a Material on the stack as the target and a
 * runner on a bare object to drive them. The colour kinds share one table, checked at frames 1, 31
 * and 61 for start, middle and end; the named float and a material destroyed halfway have tests of
 * their own.
 */
#include <functional>
#include <memory>

#include "effects/FxMaterialColor.h"
#include "effects/FxMaterialTintColor.h"
#include "effects/FxShaderParamFloat.h"
#include "platform/render/Material.h"
#include "tests/effects/EffectFixture.h"

namespace {

using namespace effects_test;

constexpr float kMid = 0.70710678f;  // sin(pi/4): the progress half way through

class EffectMaterialKindsTest : public EffectTest {};

void ExpectNearColor(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

// Each blends its own property from the start to the end over 1 s, leaving the others alone.
TEST_F(EffectMaterialKindsTest, MaterialKindsBlendTheirPropertyAlongTheSineEaseOut) {
    const Color from{1, 0, 0, 1};
    const Color to{0, 0.5f, 1, 0.5f};
    // Alpha is blended like the other channels: 1 - 0.5 * 0.7071 = 0.646.
    const Color middle{1 - kMid, 0.5f * kMid, kMid, 1 - 0.5f * kMid};
    const Color untouched{0.25f, 0.25f, 0.25f, 0.25f};
    struct Case {
        const char* name;
        // A factory, because each row gets a fresh material inside the loop.
        std::function<std::unique_ptr<Effect>(Material*)> make;
        const char* changed;
        const char* kept;
    };
    const Case cases[] = {
        {"FxMaterialColor", [&](Material* m) { return std::make_unique<FxMaterialColor>(m, from, to, 1.0f, false); },
         "_Color", "_TintColor"},
        {"FxMaterialTintColor",
         [&](Material* m) { return std::make_unique<FxMaterialTintColor>(m, from, to, 1.0f, false); }, "_TintColor",
         "_Color"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Material mat;
        // White differs from the start colour, so the check after one frame proves that the effect
        // wrote its start value.
        mat.SetColor(c.changed, Color::white);
        mat.SetColor(c.kept, untouched);
        EffectProc::GetProc(Make())->AddEffect(c.make(&mat));
        Frames(1);
        ExpectNearColor(mat.GetColor(c.changed), from);
        Frames(30);
        ExpectNearColor(mat.GetColor(c.changed), middle);
        Frames(30);
        // Compared exactly: the last frame must leave the end colour itself, not a blend close to
        // it.
        EXPECT_EQ(mat.GetColor(c.changed), to);
        Frames(5);
        EXPECT_EQ(mat.GetColor(c.changed), to);
        EXPECT_EQ(mat.GetColor(c.kept), untouched);
    }
}

TEST_F(EffectMaterialKindsTest, ShaderParamFloatBlendsTheNamedFloat) {
    Material mat;
    mat.SetFloat("_MinY", 7.0f);
    EffectProc::GetProc(Make())->AddEffect(std::make_unique<FxShaderParamFloat>(&mat, "_Fill", 1.0f, -3.0f, 1.0f, false));
    Frames(1);
    EXPECT_NEAR(mat.GetFloat("_Fill"), 1.0f, 1e-6f);
    Frames(30);
    // The range runs downwards, from 1 to -3, so the middle is 1 - 2.83 = -1.83.
    EXPECT_NEAR(mat.GetFloat("_Fill"), 1.0f - 4.0f * kMid, 1e-5f);
    Frames(30);
    EXPECT_EQ(mat.GetFloat("_Fill"), -3.0f);
    EXPECT_EQ(mat.GetFloat("_MinY"), 7.0f);
}

// The runner outlives a material made for it: the effect then runs out its time untouched.
TEST_F(EffectMaterialKindsTest, AMaterialThatIsGoneIsSkipped) {
    GameObject* go = Make();
    {
        // The inner block ends the material's life after one frame, while the effect is still
        // queued.
        Material mat;
        EffectProc::GetProc(go)->AddEffect(std::make_unique<FxMaterialColor>(&mat, Color::red, Color::blue, 0.5f, false));
        Frames(1);
        EXPECT_EQ(mat.GetColor("_Color"), Color::red);
    }
    // Frame 31 is 0.5 s in, so the effect leaves on schedule without its material.
    Frames(30);
    EXPECT_FALSE(EffectProc::GetProc(go)->HasEffects());
}

}  // namespace
