// Renderers under a screen-space canvas: drawn by the UI pass in hierarchy order among the
// canvas's elements, in canvas units, and by no camera.
#include "platform/render/ModelLibrary.h"
#include "platform/render/Model.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ParticleSystemRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "tests/platform/render/RenderFixture.h"

namespace {

class CanvasSceneTest : public RenderTest {
protected:
    CanvasSceneTest() {
        RegisterUiTypes();
        ui = engine.AddSubsystem(std::make_unique<UiSystem>());
    }

    Canvas* MakeCanvas(RenderMode mode = RenderMode::ScreenSpaceCamera) {
        GameObject* go = GameObject::Create("Canvas");
        go->AddComponent<RectTransform>();
        auto* canvas = go->AddComponent<Canvas>();
        canvas->SetRenderMode(mode);
        go->AddComponent<CanvasScaler>();
        return canvas;
    }
    static Image* Panel(Component* parent, const std::string& name, Vector2 position, Vector2 size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return go->AddComponent<Image>();
    }
    // A model under `parent` at a local position in canvas units, `scale` canvas units big.
    MeshRenderer* Model(Component* parent, const std::string& mesh, const Vector3& position, float scale) {
        MeshRenderer* r = MakeMesh(mesh, Vector3::zero, MakeMaterial({0.9f, 0.2f, 0.2f}));
        r->transform()->SetParent(parent->transform(), false);
        r->transform()->SetLocalPosition(position);
        r->transform()->SetLocalScale(Vector3::one * scale);
        return r;
    }

    const NullRenderBackend& null() const { return static_cast<const NullRenderBackend&>(render->backend()); }
    // Batches of `mesh` among the scene cameras' batches.
    int CameraBatchesOf(const Mesh* mesh) const {
        int n = 0;
        for (const DrawCamera& c : list().cameras)
            for (uint32_t b = c.firstBatch; b < c.firstBatch + c.batchCount; ++b) n += list().batches[b].mesh == mesh;
        return n;
    }
    // Where a world point lands on the screen through a view, in pixels from the bottom-left.
    Vector2 OnScreen(const DrawCamera& view, const Vector3& world) const {
        const Vector3 ndc = (view.projection * view.view).MultiplyPoint(world);
        return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(list().width), (ndc.y * 0.5f + 0.5f) * static_cast<float>(list().height)};
    }

    UiSystem* ui = nullptr;
};

const Mesh* CubeMesh() { return ModelLibrary::Find("cube")->parts().front().mesh.get(); }
const Mesh* SphereMesh() { return ModelLibrary::Find("sphere")->parts().front().mesh.get(); }

TEST_F(CanvasSceneTest, AModelIsDrawnBetweenTheElementsBeforeAndAfterItAndByNoCamera) {
    // A camera looking straight at the canvas's world position would see the model too.
    MakeCamera({270, 480, -500}, {270, 480, 0});
    Canvas* canvas = MakeCanvas();
    Panel(canvas, "Back", {0, 0}, {600, 600});
    MeshRenderer* model = Model(canvas, "cube", {0, 0, 0}, 200);
    Panel(canvas, "Front", {0, 0}, {100, 100});
    Frames(1);

    using Kind = UiDrawStep::Kind;
    const std::vector<UiDrawStep>& steps = null().uiSteps();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].kind, Kind::Quads);
    EXPECT_EQ(steps[1].kind, Kind::Scene);
    EXPECT_EQ(steps[2].kind, Kind::Quads);
    EXPECT_EQ(steps[0].end, 1u);  // the back panel's quad
    EXPECT_EQ(steps[2].first, 1u);
    ASSERT_EQ(list().canvasScenes.size(), 1u);
    const DrawCanvasScene& scene = list().canvasScenes[0];
    EXPECT_EQ(scene.atQuad, 1u);
    ASSERT_EQ(scene.camera.batchCount, 1u);
    EXPECT_EQ(list().batches[scene.camera.firstBatch].mesh, CubeMesh());
    EXPECT_FALSE(scene.camera.clearColor);
    EXPECT_FALSE(scene.camera.fog);  // a canvas model is not in the level's air
    EXPECT_EQ(CameraBatchesOf(CubeMesh()), 0);
    EXPECT_TRUE(model->isVisible());
    EXPECT_TRUE(model->drawnByCanvas());
    // Two quad runs and the model's one batch.
    EXPECT_EQ(render->drawCalls(), 3);
}

TEST_F(CanvasSceneTest, NeighboursShareOneSceneAndAnElementBetweenThemSplitsIt) {
    Canvas* canvas = MakeCanvas();
    Model(canvas, "cube", {-200, 0, 0}, 100);
    Model(canvas, "cube", {200, 0, 0}, 100);
    Panel(canvas, "Between", {0, 0}, {50, 50});
    Model(canvas, "sphere", {0, 300, 0}, 100);
    Frames(1);
    ASSERT_EQ(list().canvasScenes.size(), 2u);
    const DrawCamera& pair = list().canvasScenes[0].camera;
    ASSERT_EQ(pair.batchCount, 1u);  // the two cubes: one instanced draw
    EXPECT_EQ(list().batches[pair.firstBatch].instanceCount, 2u);
    EXPECT_EQ(list().canvasScenes[0].atQuad, 0u);
    EXPECT_EQ(list().canvasScenes[1].atQuad, 1u);
    const DrawCamera& after = list().canvasScenes[1].camera;
    ASSERT_EQ(after.batchCount, 1u);
    EXPECT_EQ(list().batches[after.firstBatch].mesh, SphereMesh());
    const std::vector<UiDrawStep>& steps = null().uiSteps();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].kind, UiDrawStep::Kind::Scene);
    EXPECT_EQ(steps[1].kind, UiDrawStep::Kind::Quads);
    EXPECT_EQ(steps[2].kind, UiDrawStep::Kind::Scene);
}

// Canvas units to pixels, through the canvas's own view: a point on the canvas plane lands
// where the UI puts the same canvas position, whatever the screen and the projection.
struct PlacementCase {
    const char* what;
    RenderMode mode;
    bool orthographicCamera;
    int width, height;
};

class CanvasPlacementTest : public CanvasSceneTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(CanvasPlacementTest, CanvasUnitsAreReferencePixels) {
    const PlacementCase& c = GetParam();
    render->SetScreenSize(c.width, c.height);
    Camera* camera = MakeCamera({0, 0, -10}, {0, 0, 0});
    camera->SetOrthographic(c.orthographicCamera);
    Canvas* canvas = MakeCanvas(c.mode);
    MeshRenderer* model = Model(canvas, "cube", {200, -300, 0}, 100);
    Frames(1);
    ASSERT_EQ(list().canvasScenes.size(), 1u);
    const DrawCamera& view = list().canvasScenes[0].camera;
    const float scale = static_cast<float>(c.width) / 1080.0f;  // the scaler matches the width
    const Vector2 centre{c.width * 0.5f + 200 * scale, c.height * 0.5f - 300 * scale};
    const Transform* t = model->transform();
    const Vector2 at = OnScreen(view, t->position());
    EXPECT_NEAR(at.x, centre.x, 0.05f);
    EXPECT_NEAR(at.y, centre.y, 0.05f);
    // The cube's middle section is 100 reference pixels wide on the canvas plane.
    const Vector2 left = OnScreen(view, t->TransformPoint({-0.5f, 0, 0}));
    const Vector2 right = OnScreen(view, t->TransformPoint({0.5f, 0, 0}));
    EXPECT_NEAR(right.x - left.x, 100 * scale, 0.05f);
    // Its front face is nearer the eye: as big in a flat view, bigger under perspective.
    const Vector2 frontLeft = OnScreen(view, t->TransformPoint({-0.5f, 0, -0.5f}));
    const Vector2 frontRight = OnScreen(view, t->TransformPoint({0.5f, 0, -0.5f}));
    const bool perspective = c.mode == RenderMode::ScreenSpaceCamera && !c.orthographicCamera;
    if (perspective)
        EXPECT_GT(frontRight.x - frontLeft.x, 100 * scale * 1.01f);
    else
        EXPECT_NEAR(frontRight.x - frontLeft.x, 100 * scale, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasPlacementTest,
    ::testing::Values(PlacementCase{"camera canvas, 540 x 960", RenderMode::ScreenSpaceCamera, false, 540, 960},
                      PlacementCase{"camera canvas, 1080 x 1920", RenderMode::ScreenSpaceCamera, false, 1080, 1920},
                      PlacementCase{"orthographic camera (shop)", RenderMode::ScreenSpaceCamera, true, 540, 960},
                      PlacementCase{"overlay canvas", RenderMode::ScreenSpaceOverlay, false, 720, 1280}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string("case") + std::to_string(info.index); });

TEST_F(CanvasSceneTest, ModelsOfAWorldSpaceCanvasStandInTheWorld) {
    ui->SetWorldToScreen([](const Vector3&, Vector2& screen) {
        screen = {0, 0};
        return true;
    });
    MakeCamera({0, 0, -10}, {0, 0, 0});
    Canvas* canvas = MakeCanvas(RenderMode::WorldSpace);
    MeshRenderer* model = Model(canvas, "cube", {0, 0, 0}, 1);
    Frames(1);
    EXPECT_TRUE(list().canvasScenes.empty());
    EXPECT_FALSE(model->drawnByCanvas());
    EXPECT_EQ(CameraBatchesOf(CubeMesh()), 1);
}

TEST_F(CanvasSceneTest, AModelFreedAfterTheLayoutIsSkippedAndAnInactiveOneIsNotListed) {
    Canvas* canvas = MakeCanvas();
    MeshRenderer* going = Model(canvas, "cube", {0, 0, 0}, 100);
    MeshRenderer* hidden = Model(canvas, "sphere", {0, 200, 0}, 100);
    hidden->gameObject()->SetActive(false);
    Frames(1);
    ASSERT_EQ(list().canvasScenes.size(), 1u);
    // Freed at the end of the next frame, after the UI listed it and before the renderer draws.
    Object::Destroy(going->gameObject(), 0.001f);
    Frames(1);
    EXPECT_TRUE(list().canvasScenes.empty());
    ASSERT_EQ(ui->drawList().sceneObjects.size(), 1u);
    EXPECT_FALSE(ui->drawList().sceneObjects[0].renderer);
}

TEST_F(CanvasSceneTest, ClippedModelsCarryTheirMasksClip) {
    Canvas* canvas = MakeCanvas();
    Image* frame = Panel(canvas, "Frame", {0, 0}, {400, 400});
    frame->gameObject()->AddComponent<RectMask2D>();
    Model(frame, "cube", {0, 0, 0}, 100);
    Frames(1);
    ASSERT_EQ(list().canvasScenes.size(), 1u);
    const DrawCanvasScene& scene = list().canvasScenes[0];
    ASSERT_TRUE(scene.hasClip);
    // 400 reference pixels at half scale, round the middle of the 540 x 960 screen.
    EXPECT_NEAR(scene.clip.xMin, 270 - 100, 0.01f);
    EXPECT_NEAR(scene.clip.xMax, 270 + 100, 0.01f);
    EXPECT_NEAR(scene.clip.yMin, 480 - 100, 0.01f);
}

TEST_F(CanvasSceneTest, ParticleSizesScaleWithTheCanvasLikeTheirPositions) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = GameObject::Create("Confetti");
    go->SetActive(false);
    go->transform()->SetParent(canvas->transform(), false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    go->AddComponent<ParticleSystemRenderer>();
    go->SetActive(true);
    ParticleSystem::Particle p;
    p.position = {100, 0, 0};
    p.startSize = 20.0f;  // reference pixels
    p.remainingLifetime = p.startLifetime = 10.0f;
    ps->SetParticles(&p, 1);
    Frames(1);
    ASSERT_EQ(list().canvasScenes.size(), 1u);
    const DrawCamera& view = list().canvasScenes[0].camera;
    const DrawInstance& quad = list().instances[list().batches[view.firstBatch].firstInstance];
    const Vector3 x{quad.row0[0], quad.row1[0], quad.row2[0]};
    EXPECT_NEAR(x.magnitude(), 20.0f * 0.5f, 1e-3f);  // 20 reference pixels are 10 on 540 x 960
    EXPECT_NEAR(quad.row0[3], 270.0f + 100.0f * 0.5f, 1e-3f);
}

}  // namespace
