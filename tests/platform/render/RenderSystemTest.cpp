/*
 * Checks what a frame's draw list holds for a small scene: which renderers get in, how they are
 * grouped into batches, and what each instance carries. The tests build objects through the
 * fixture's helpers, step frames, then read the list, the renderers' visibility and the render
 * system's counters. Visibility and the list are worked out while a frame runs, so a change to the
 * scene has to be followed by another step before anything is read. RenderSettings is reached
 * through static calls, so its values outlive one engine; two tests near the end make a second
 * engine beside the fixture's.
 */
#include <cmath>

#include "platform/render/DrawEmitter.h"
#include "platform/render/Light.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/Model.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ParticleSystemRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/TempFolder.h"
#include "tests/platform/render/RenderFixture.h"

namespace {

// People in a square grid in front of a camera that sees all of them.
class CrowdTest : public RenderTest, public ::testing::WithParamInterface<int> {};

// The colour travels with the instance, so two materials that differ only in colour share batches.
// With six parts the expected count is 1 for the plane, 6 for the parts and 1 for the shadows, 8
// in all.
TEST_P(CrowdTest, DrawCallsStayTheSameWhateverTheCrowdSize) {
    const int count = GetParam();
    MakeCamera({0, 45, -60}, {0, 0, 0});
    MakeMesh("plane", {0, 0, 0}, MakeMaterial({0.3f, 0.6f, 0.3f}));
    Material* blue = MakeMaterial({0.2f, 0.4f, 1.0f});
    Material* red = MakeMaterial({1.0f, 0.2f, 0.2f});
    // Rounded up so that the square holds everyone: 50 people give a side of 8, with x and z
    // running from -4 to at most 3; 1000 give 32, from -16 to at most 15.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 0; i < count; ++i)
        MakePerson({static_cast<float>(i % side) - side * 0.5f, 0, static_cast<float>(i / side) - side * 0.5f}, i % 2 ? blue : red);
    Frames(1);

    // The plane, six parts of the person, and their shadows: the same batches for any crowd.
    const Model& person = ModelLibrary::Person();
    EXPECT_EQ(list().batchCount(), 1 + static_cast<int>(person.parts().size()) + 1);
    EXPECT_EQ(render->drawCalls(), list().batchCount());
    // Batch counts alone would still pass if people were dropped, so each part's mesh must also
    // appear once per person, and so must the shadow.
    for (const Model::Part& part : person.parts()) EXPECT_EQ(list().InstancesOf(part.mesh.get()), static_cast<uint32_t>(count));
    EXPECT_EQ(InstancesIn(DrawPass::Shadow), static_cast<uint32_t>(count));
}
// With a size of 1 only the red material is used, so the count must hold with one colour as well
// as with two.
INSTANTIATE_TEST_SUITE_P(Sizes, CrowdTest, ::testing::Values(1, 50, 1000));

TEST_F(RenderTest, EachInstanceCarriesItsRenderersColour) {
    MakeCamera({0, 2, -10}, {0, 0, 0});
    MakeMesh("cube", {-1, 0, 0}, MakeMaterial({1, 0, 0}));
    MakeMesh("cube", {1, 0, 0}, MakeMaterial({0, 0, 1}));
    Frames(1);
    ASSERT_EQ(list().batchCount(), 1);  // one mesh, one program: one draw for both colours
    ASSERT_EQ(list().instances.size(), 2u);
    for (const DrawInstance& d : list().instances) {
        // The fourth value of the first row is the world x, which tells the two cubes apart
        // without relying on the order of the instances.
        const float x = d.row0[3];
        EXPECT_FLOAT_EQ(d.color[0], x < 0 ? 1.0f : 0.0f) << "instance at x = " << x;
        EXPECT_FLOAT_EQ(d.color[2], x < 0 ? 0.0f : 1.0f) << "instance at x = " << x;
    }
}

struct VisibilityCase {
    const char* what;
    Vector3 position;
    bool visible;
};

class VisibilityTest : public RenderTest, public ::testing::WithParamInterface<VisibilityCase> {};

// The renderer's own flag and the draw list must agree: a visible cube gives exactly one instance,
// a culled one gives none.
TEST_P(VisibilityTest, FollowsTheMainCamerasView) {
    MakeCamera({0, 0, -10}, {0, 0, 0});
    MeshRenderer* r = MakeMesh("cube", GetParam().position);
    Frames(1);
    EXPECT_EQ(r->isVisible(), GetParam().visible) << GetParam().what;
    EXPECT_EQ(list().instances.size(), GetParam().visible ? 1u : 0u) << GetParam().what;
}
// The edge case keeps culling generous: the cube's centre may lie near or past the border, but as
// long as part of its box is in view it has to be drawn.
INSTANTIATE_TEST_SUITE_P(Cases, VisibilityTest,
                         ::testing::Values(VisibilityCase{"in front", {0, 0, 0}, true},
                                           VisibilityCase{"behind the camera", {0, 0, -20}, false},
                                           VisibilityCase{"far to the side", {60, 0, 0}, false},
                                           VisibilityCase{"half out at the edge of the view", {3.5f, 0, 0}, true},
                                           VisibilityCase{"beyond the far plane", {0, 0, 2000}, false}));

TEST_F(RenderTest, VisibilityFollowsMovesAndTheEnabledFlag) {
    MakeCamera({0, 0, -10}, {0, 0, 0});
    MeshRenderer* r = MakeMesh("cube", {0, 0, 0});
    Frames(1);
    EXPECT_TRUE(r->isVisible());
    r->transform()->SetPosition({0, 0, -30});
    Frames(1);
    EXPECT_FALSE(r->isVisible());
    r->transform()->SetPosition({0, 0, 0});
    // The cube is already back in view here, so only the disabled flag can explain its absence
    // from the next frame.
    r->SetEnabled(false);
    Frames(1);
    EXPECT_FALSE(r->isVisible());
    EXPECT_TRUE(list().instances.empty());
    r->SetEnabled(true);
    Frames(1);
    EXPECT_TRUE(r->isVisible());
}

// A cube standing just outside the view, under a parent at the origin, for frames on end
// (its world box is kept from frame to frame), then brought into view by one change.
struct ComeIntoViewCase {
    const char* what;
    void (*change)(Transform* parent, MeshRenderer* cube);
};
// GoogleTest finds this by argument lookup when it prints the parameter; without it the struct
// would be shown as raw bytes, function pointer included.
void PrintTo(const ComeIntoViewCase& c, std::ostream* os) { *os << c.what; }

class ComeIntoViewTest : public RenderTest, public ::testing::WithParamInterface<ComeIntoViewCase> {};

// Guards the kept world box: whatever changes the box, directly or through the parent, must make
// the renderer be culled afresh. A change that failed to drop the old box would leave the cube
// unseen.
TEST_P(ComeIntoViewTest, AStillRendererIsCulledAgainAfterAnyChangeOfItsBox) {
    MakeCamera({0, 0, -10}, {0, 0, 0});
    GameObject* parent = GameObject::Create("Parent");
    MeshRenderer* cube = MakeMesh("cube", {4.5f, 0, 0});
    cube->transform()->SetParent(parent->transform());
    Frames(3);
    // Precondition: if the cube were in view from the start, the final check would pass without
    // any change being noticed.
    ASSERT_FALSE(cube->isVisible());
    GetParam().change(parent->transform(), cube);
    Frames(1);
    EXPECT_TRUE(cube->isVisible());
}
// Starting from x = 4.5, moving the parent by -4 puts the cube at 0.5, halving the parent's scale
// puts it at 2.25, and turning the parent by 90 degrees swings it onto the Z axis, still ahead of
// the camera. The last two cases leave the centre at 4.5 and let a larger box reach into view
// instead.
INSTANTIATE_TEST_SUITE_P(
    Changes, ComeIntoViewTest,
    ::testing::Values(
        ComeIntoViewCase{"moved", [](Transform*, MeshRenderer* c) { c->transform()->SetLocalPosition({1, 0, 0}); }},
        ComeIntoViewCase{"its parent moved", [](Transform* p, MeshRenderer*) { p->SetPosition({-4, 0, 0}); }},
        ComeIntoViewCase{"its parent turned", [](Transform* p, MeshRenderer*) { p->SetEulerAngles({0, 90, 0}); }},
        ComeIntoViewCase{"its parent shrank", [](Transform* p, MeshRenderer*) { p->SetLocalScale({0.5f, 0.5f, 0.5f}); }},
        ComeIntoViewCase{"grown", [](Transform*, MeshRenderer* c) { c->transform()->SetLocalScale({4, 4, 4}); }},
        ComeIntoViewCase{"a bigger model", [](Transform*, MeshRenderer* c) { c->SetMesh("plane"); }}));

TEST_F(RenderTest, NothingIsVisibleWithoutACamera) {
    MeshRenderer* r = MakeMesh("cube", {0, 0, 0});
    Frames(1);
    EXPECT_FALSE(r->isVisible());
    EXPECT_TRUE(list().cameras.empty());
}

TEST_F(RenderTest, TheCullingMaskLeavesOutOtherLayers) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    // The mask has one bit per layer. Only bit 0 is set, so layer 5, which would need 1 << 5 = 32,
    // is left out although its cube stands in view.
    cam->SetCullingMask(1 << 0);
    MeshRenderer* onDefault = MakeMesh("cube", {-1, 0, 0});
    MeshRenderer* onFive = MakeMesh("cube", {1, 0, 0});
    onFive->gameObject()->layer = 5;
    Frames(1);
    EXPECT_TRUE(onDefault->isVisible());
    EXPECT_FALSE(onFive->isVisible());
}

TEST_F(RenderTest, PrefabsInTheAssetSceneAreNeverDrawn) {
    MakeCamera({0, 0, -10}, {0, 0, 0});
    GameObject* prefab = GameObject::Create("Prefab", &engine.assetScene());
    prefab->AddComponent<MeshRenderer>();
    Frames(1);
    // The count covers renderers registered for drawing, so zero means the prefab was never taken
    // in, not merely culled. Its clone lands in the live scene and is counted.
    EXPECT_EQ(render->rendererCount(), 0);
    GameObject* clone = Object::Instantiate(prefab);
    Frames(1);
    EXPECT_EQ(render->rendererCount(), 1);
    EXPECT_TRUE(clone->GetComponent<MeshRenderer>()->isVisible());
}

TEST_F(RenderTest, DestroyedRenderersLeaveTheFrame) {
    MakeCamera({0, 0, -10}, {0, 0, 0});
    MeshRenderer* r = MakeMesh("cube", {0, 0, 0});
    MakeMesh("sphere", {1, 0, 0});
    Frames(1);
    ASSERT_EQ(list().instances.size(), 2u);
    // The counts are read after one more frame, by which time the destroyed object must be gone
    // from both the register and the list.
    Object::Destroy(r->gameObject());
    Frames(1);
    EXPECT_EQ(render->rendererCount(), 1);
    EXPECT_EQ(list().instances.size(), 1u);
}

struct PassCase {
    const char* what;
    ShaderProgram program;
    float alpha;
    DrawPass pass;
};

class PassTest : public RenderTest, public ::testing::WithParamInterface<PassCase> {};

// Each case draws one cube with one material and expects a single batch whose pass follows from
// program and alpha together.
TEST_P(PassTest, TheMaterialDecidesThePass) {
    MakeCamera({0, 0, -10}, {0, 0, 0});
    MakeMesh("cube", {0, 0, 0}, MakeMaterial({1, 1, 1, GetParam().alpha}, GetParam().program));
    Frames(1);
    ASSERT_EQ(list().batchCount(), 1) << GetParam().what;
    EXPECT_EQ(list().batches[0].pass, GetParam().pass) << GetParam().what;
    EXPECT_EQ(list().batches[0].program, GetParam().program) << GetParam().what;
}
// Alpha moves a Lit material from the opaque to the transparent pass, while Unlit is blended even
// at alpha 1.
INSTANTIATE_TEST_SUITE_P(Cases, PassTest,
                         ::testing::Values(PassCase{"lit, opaque", ShaderProgram::Lit, 1.0f, DrawPass::Opaque},
                                           PassCase{"lit, faded", ShaderProgram::Lit, 0.5f, DrawPass::Transparent},
                                           PassCase{"night", ShaderProgram::Night, 1.0f, DrawPass::Opaque},
                                           PassCase{"unlit always blends", ShaderProgram::Unlit, 1.0f, DrawPass::Transparent},
                                           PassCase{"background", ShaderProgram::Background, 1.0f, DrawPass::Background}));

// An ordinary mesh at this position would be culled. The two channels checked also catch swapped
// colours: blue is 0.9 in _Color0 but 0.6 in _Color1, and red is 0.9 in _Color1 but 0.2 in
// _Color0.
TEST_F(RenderTest, ABackgroundIsDrawnWhereverItsObjectIs) {
    MakeCamera({0, 0, -10}, {0, 0, 0});
    Material* bg = MakeMaterial(Color::white, ShaderProgram::Background);
    bg->SetColor("_Color0", {0.2f, 0.5f, 0.9f});
    bg->SetColor("_Color1", {0.9f, 0.8f, 0.6f});
    MeshRenderer* r = MakeMesh("quad", {0, 0, -500}, bg);  // far behind the camera
    Frames(1);
    EXPECT_TRUE(r->isVisible());
    ASSERT_EQ(list().instances.size(), 1u);
    EXPECT_FLOAT_EQ(list().instances[0].color[2], 0.9f);   // top
    EXPECT_FLOAT_EQ(list().instances[0].color2[0], 0.9f);  // bottom
}

// The camera with the higher depth is made first, so creation order would give the wrong result.
// The lower depth draws first and clears to its colour; the later one clears depth only, which
// keeps the picture beneath it.
TEST_F(RenderTest, CamerasDrawByDepthWithTheirBackgrounds) {
    Camera* front = MakeCamera({0, 0, -10}, {0, 0, 0}, "Untagged");
    front->SetDepth(5);
    front->SetClearFlags(CameraClearFlags::Depth);
    Camera* back = MakeCamera({0, 0, -10}, {0, 0, 0});
    back->SetDepth(-1);
    back->SetBackgroundColor({0.1f, 0.2f, 0.3f});
    Frames(1);
    ASSERT_EQ(list().cameras.size(), 2u);
    EXPECT_TRUE(list().cameras[0].clearColor);
    EXPECT_FLOAT_EQ(list().cameras[0].background.b, 0.3f);
    EXPECT_FALSE(list().cameras[1].clearColor);
    EXPECT_EQ(Camera::main(), back);  // tagged MainCamera
}

TEST_F(RenderTest, TheLookOfTheSceneComesFromRenderSettingsAndTheLight) {
    MakeCamera({0, 0, -10}, {0, 0, 0});
    GameObject* look = GameObject::Create("Look");
    look->SetActive(false);
    auto* settings = look->AddComponent<RenderSettings>();
    (void)settings;
    look->SetActive(true);  // applies the component's defaults
    // These static setters must come after the activation above, because the component's defaults
    // would otherwise overwrite them.
    RenderSettings::SetAmbientLight({0.3f, 0.2f, 0.1f});
    RenderSettings::SetFog(true);
    RenderSettings::SetFogMode(FogMode::ExponentialSquared);
    RenderSettings::SetFogColor({0.7f, 0.7f, 0.8f});
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({90, 0, 0});  // straight down
    sun->AddComponent<Light>()->SetIntensity(0.5f);
    Frames(1);
    const DrawEnvironment& env = list().environment;
    EXPECT_FLOAT_EQ(env.ambient.r, 0.3f);
    EXPECT_TRUE(env.fog);
    EXPECT_EQ(env.fogMode, 2);
    EXPECT_FLOAT_EQ(env.fogColor.b, 0.8f);
    // The environment stores the direction towards the light, the reverse of where it shines: a
    // sun pointing straight down gives y = +1. The colour is already multiplied by the intensity,
    // hence 0.5.
    EXPECT_NEAR(env.toLight.y, 1.0f, 1e-5f);
    EXPECT_NEAR(env.light.r, 0.5f, 1e-5f);
}

// The red ambient set through the first engine must not leak into the next one; setting up a
// second engine with its own render system puts the shared values back to the defaults.
TEST_F(RenderTest, ANewEngineStartsFromTheDefaultLook) {
    RenderSettings::SetAmbientLight({0.9f, 0.0f, 0.0f});
    Engine other;
    other.AddSubsystem(std::make_unique<RenderSystem>(std::make_unique<NullRenderBackend>()));
    EXPECT_FLOAT_EQ(RenderSettings::ambientLight().r, RenderSettings::Values{}.ambientLight.r);
}

TEST_F(RenderTest, ASpriteFacingTheCameraTakesTheCamerasTurn) {
    Camera* cam = MakeCamera({3, 4, -10}, {0, 0, 0});
    GameObject* go = GameObject::Create("Bar");
    go->transform()->SetEulerAngles({0, 90, 0});  // turned away: must not matter
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->SetFaceCamera(true);
    sprite->SetSize({2, 0.5f});
    sprite->SetColor({0, 1, 0});
    Frames(1);
    ASSERT_EQ(list().instances.size(), 1u);
    const DrawInstance& d = list().instances[0];
    // The quad's X axis runs along the camera's right, scaled by the width.
    const Vector3 axisX{d.row0[0], d.row1[0], d.row2[0]};
    // The dot product reaches the full width of 2 only when the quad's axis is parallel to the
    // camera's right. An axis that kept the object's own 90 degree turn would lie along world Z
    // and fall well short.
    const Vector3 right = cam->transform()->right();
    EXPECT_NEAR(Vector3::Dot(axisX, right), 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(d.color[1], 1.0f);
}

TEST_F(RenderTest, EveryLiveParticleIsOneInstance) {
    MakeCamera({0, 0, -10}, {0, 0, 0});
    GameObject* go = GameObject::Create("Confetti");
    // Kept inactive until the settings are in, so the system never runs with its defaults. With no
    // play on awake and a rate of zero, particles come only from Emit, and a lifetime of 10
    // seconds outlasts the few frames stepped.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startSpeed = 0.0f;
    ps->main.startLifetime = 10.0f;
    ps->main.startColor = ParticleSystem::MinMaxGradient(Color{1, 0.5f, 0});
    ps->emission.rateOverTime = 0.0f;
    ps->shape.enabled = false;
    auto* pr = go->AddComponent<ParticleSystemRenderer>();
    go->SetActive(true);
    Frames(1);
    EXPECT_FALSE(pr->isVisible());  // nothing to draw yet
    ps->Emit(7);
    Frames(1);
    EXPECT_TRUE(pr->isVisible());
    ASSERT_EQ(list().instances.size(), 7u);
    EXPECT_FLOAT_EQ(list().instances[0].color[1], 0.5f);
    EXPECT_EQ(list().batchCount(), 1);
}

// The null backend has no picture to save. The request must end in that same frame with an error
// naming the backend, and must not stay pending to be tried again.
TEST_F(RenderTest, AHeadlessScreenshotFailsWithAReason) {
    TempFolder folder;
    render->RequestScreenshot(folder.File("never.png"));
    Frames(1);
    EXPECT_EQ(render->screenshotsWritten(), 0);
    EXPECT_NE(render->screenshotError().find("null"), std::string::npos) << render->screenshotError();
    EXPECT_FALSE(render->screenshotPending());
}

// The objects exist before the render system does, so it has to pick them up when it joins. The
// camera is left at the origin looking along +Z, which puts the cube at z = 10 in view.
TEST_F(RenderTest, RenderersMadeBeforeTheRendererStartedAreDrawn) {
    Engine late;
    FrameLoop lateLoop(late);
    GameObject::Create("Camera")->AddComponent<Camera>();
    GameObject* cube = GameObject::Create("Cube");
    cube->transform()->SetPosition({0, 0, 10});
    auto* r = cube->AddComponent<MeshRenderer>();
    auto* rs = late.AddSubsystem(std::make_unique<RenderSystem>(std::make_unique<NullRenderBackend>()));
    lateLoop.StepHeadless(1);
    EXPECT_EQ(rs->rendererCount(), 1);
    EXPECT_TRUE(r->isVisible());
}

}  // namespace
