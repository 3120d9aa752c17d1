// A frame nobody draws (the null backend not recording, as in every headless run): no draw
// list, no poses and no UI quads are made, but everything the game itself sees is the same
// as in a drawn frame: what each camera sees, what the canvas draws, the held weapon on the
// hand, and what the pointer hits.
#include <array>
#include <memory>
#include <vector>

#include "platform/anim/AnimatorAssetLoader.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorManager.h"
#include "platform/anim/Animator.h"
#include "platform/content/AssetDatabase.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "tests/platform/EngineFixture.h"

namespace {

using DrawLists = NullRenderBackend::DrawLists;

// What the game can see of one frame.
struct Seen {
    std::vector<bool> visible;
    std::vector<bool> drawnByCanvas;
    std::array<float, 7> hand{};  // the held weapon's world position and rotation
    bool pointerHitsPanel = false;
    // What only a drawn frame has.
    size_t drawBatches = 0;
    size_t uiQuads = 0;
    size_t uiSceneObjects = 0;
};

// A person walking past a camera with a pistol on its hand, props in and out of view and a
// shop-like canvas with a panel and a model on it, played for `frames` frames.
std::vector<Seen> Play(DrawLists drawLists, int frames) {
    Engine engine;
    FrameLoop loop(engine);
    RegisterUiTypes();
    engine.AddSubsystem(std::make_unique<AnimatorManager>());
    auto* ui = engine.AddSubsystem(std::make_unique<UiSystem>());
    auto* render = engine.AddSubsystem(std::make_unique<RenderSystem>(std::make_unique<NullRenderBackend>(drawLists)));

    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 2, -10});
    cam->AddComponent<Camera>();

    std::vector<Renderer*> renderers;
    for (float x : {-30.0f, -3.0f, 0.0f, 3.0f, 30.0f}) {
        GameObject* prop = GameObject::Create("Prop");
        prop->transform()->SetPosition({x, 0, 5});
        auto* r = prop->AddComponent<MeshRenderer>();
        r->SetMesh("cube");
        renderers.push_back(r);
    }

    AssetDatabase database("/nonexistent-content");
    std::vector<ContentError> errors;
    std::unique_ptr<Object> controller(AnimatorAssetLoader::Load(database, "animators/walk", R"({
      "parameters": [], "defaultState": "walk",
      "clips": [{"name": "pistol_run", "length": 0.7, "loop": true}],
      "states": [{"name": "walk", "clip": "pistol_run"}]})",
                                                                  errors));
    EXPECT_TRUE(errors.empty());
    GameObject* person = GameObject::Create("Gunman");
    person->transform()->SetPosition({-12, 0, 0});
    person->AddComponent<Animator>()->SetController(dynamic_cast<AnimatorController*>(controller.get()));
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetParent(person->transform(), false);
    GameObject* hand = GameObject::Create("Pistol");
    auto* skinned = body->AddComponent<SkinnedMeshRenderer>();
    skinned->SetRightHand(hand->transform());
    renderers.push_back(skinned);

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>()->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvasObject->AddComponent<CanvasScaler>();
    GameObject* panel = GameObject::Create("Panel");
    panel->transform()->SetParent(canvasObject->transform(), false);
    panel->AddComponent<RectTransform>()->SetSizeDelta({400, 400});
    panel->AddComponent<Image>();
    GameObject* model = GameObject::Create("Model");
    model->transform()->SetParent(panel->transform(), false);
    model->transform()->SetLocalScale(Vector3::one * 100);
    auto* onCanvas = model->AddComponent<MeshRenderer>();
    onCanvas->SetMesh("sphere");
    renderers.push_back(onCanvas);

    std::vector<Seen> seen;
    for (int f = 0; f < frames; ++f) {
        person->transform()->Translate({0.4f, 0, 0}, Space::World);
        loop.StepHeadless(1);
        Seen s;
        for (const Renderer* r : renderers) {
            s.visible.push_back(r->isVisible());
            s.drawnByCanvas.push_back(r->drawnByCanvas());
        }
        const Vector3 p = hand->transform()->position();
        const Quaternion q = hand->transform()->rotation();
        s.hand = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        s.pointerHitsPanel = ui->Raycast({270, 480}) == panel;
        s.drawBatches = render->drawList().batches.size();
        s.uiQuads = ui->drawList().quads.size();
        s.uiSceneObjects = ui->drawList().sceneObjects.size();
        seen.push_back(s);
    }
    return seen;
}

TEST(UndrawnFrameTest, TheGameSeesWhatADrawnFrameShowsWithoutAnyDrawListBeingMade) {
    constexpr int kFrames = 60;  // the person walks from out of view on the left to out on the right
    const std::vector<Seen> drawn = Play(DrawLists::Record, kFrames);
    const std::vector<Seen> undrawn = Play(DrawLists::Skip, kFrames);
    ASSERT_EQ(drawn.size(), undrawn.size());
    bool personSeen = false, personUnseen = false;
    for (int f = 0; f < kFrames; ++f) {
        SCOPED_TRACE(f);
        const Seen& d = drawn[f];
        const Seen& u = undrawn[f];
        EXPECT_EQ(u.visible, d.visible);
        EXPECT_EQ(u.drawnByCanvas, d.drawnByCanvas);
        EXPECT_EQ(u.hand, d.hand);  // bit for bit: the same pose made the same way
        EXPECT_TRUE(d.pointerHitsPanel);
        EXPECT_TRUE(u.pointerHitsPanel);
        EXPECT_EQ(u.uiSceneObjects, d.uiSceneObjects);
        EXPECT_GT(d.drawBatches, 0u);
        EXPECT_GT(d.uiQuads, 0u);
        EXPECT_EQ(u.drawBatches, 0u);
        EXPECT_EQ(u.uiQuads, 0u);
        (d.visible[5] ? personSeen : personUnseen) = true;
    }
    // The walk takes the person through the view and swings the weapon, so both were compared.
    EXPECT_NE(drawn[20].hand[1], drawn[21].hand[1]);
    EXPECT_TRUE(personSeen);
    EXPECT_TRUE(personUnseen);
    EXPECT_EQ(drawn[10].visible, (std::vector<bool>{false, true, true, true, false, false, true}));
    EXPECT_TRUE(drawn[10].drawnByCanvas[6]);
}

// A box that counts how often the engine asks where it is, which is what culling costs.
class CountedBox : public Renderer {
public:
    bool GetWorldBounds(Vector3& min, Vector3& max) const override {
        ++asked;
        return BoundsOf({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, min, max);
    }
    void Emit(DrawEmitter& /*out*/) const override {}
    mutable int asked = 0;
};

// Renderers read by nobody are not culled in frames nobody draws; one read at any time, or
// watched before it joins, reads as a drawn frame would show it, frame after frame.
TEST(UndrawnFrameTest, OnlyTheVisibilitySomeoneReadsIsWorkedOut) {
    struct Run {
        std::vector<std::array<bool, 3>> seen;  // per frame: unread until frame 38, watched from the start, joined at frame 35
        int askedBeforeRead = 0;
    };
    auto play = [](DrawLists drawLists) {
        Engine engine;
        FrameLoop loop(engine);
        engine.AddSubsystem(std::make_unique<RenderSystem>(std::make_unique<NullRenderBackend>(drawLists)));
        GameObject* cam = GameObject::Create("Camera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        auto box = [](const std::string& name, bool active) {
            GameObject* go = GameObject::Create(name);
            go->SetActive(active);
            go->transform()->SetPosition({-40, 0, 10});
            return go->AddComponent<CountedBox>();
        };
        CountedBox* late = box("read late", true);
        CountedBox* watched = box("watched", false);
        watched->WatchVisibility();
        watched->gameObject()->SetActive(true);
        CountedBox* joining = box("joining", false);
        Run run;
        for (int f = 0; f < 60; ++f) {
            // Each crosses the view from left to right, in it from about frame 32 to 46.
            for (CountedBox* r : {late, watched, joining}) r->transform()->Translate({1.0f, 0, 0}, Space::World);
            if (f == 35) joining->gameObject()->SetActive(true);
            loop.StepHeadless(1);
            if (f == 37) run.askedBeforeRead = late->asked;
            std::array<bool, 3> now{f >= 38 && late->isVisible(), watched->isVisible(), f >= 35 && joining->isVisible()};
            run.seen.push_back(now);
        }
        return run;
    };
    const Run drawn = play(DrawLists::Record);
    const Run undrawn = play(DrawLists::Skip);
    ASSERT_EQ(drawn.seen.size(), undrawn.seen.size());
    for (size_t f = 0; f < drawn.seen.size(); ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(undrawn.seen[f], drawn.seen[f]);
    }
    EXPECT_EQ(undrawn.askedBeforeRead, 0);
    EXPECT_GT(drawn.askedBeforeRead, 0);
    // The boxes went from out of view into it and out again while being compared.
    EXPECT_EQ(drawn.seen[5], (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(drawn.seen[38], (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(drawn.seen[59], (std::array<bool, 3>{false, false, false}));
}

}  // namespace
