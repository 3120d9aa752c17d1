#include <cstdlib>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "tests/platform/render/GlFixture.h"

namespace {

bool Near(const uint8_t* p, int r, int g, int b, int tolerance = 3) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

class GlDrawTest : public GlRenderTest {
protected:
    // A camera looking down +Z at the origin over a background of (51, 102, 204).
    Camera* Look() {
        GameObject* cam = GameObject::Create("Camera");
        cam->tag = "MainCamera";
        cam->transform()->SetPosition({0, 0, -10});
        auto* c = cam->AddComponent<Camera>();
        c->SetBackgroundColor({0.2f, 0.4f, 0.8f});
        return c;
    }
    MeshRenderer* Cube(const Vector3& at, const Color& color, ShaderProgram program = ShaderProgram::Unlit) {
        mats.push_back(std::make_unique<Material>(Shader::Builtin(program)));
        mats.back()->SetColor(color);
        GameObject* go = GameObject::Create("Cube");
        go->transform()->SetPosition(at);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(mats.back().get());
        return r;
    }
    std::vector<std::unique_ptr<Material>> mats;
};

TEST_F(GlDrawTest, TheBackgroundAndAnUnlitCubeComeOutInTheirColours) {
    Look();
    Cube({0, 0, 0}, {1.0f, 0.0f, 0.0f});
    ASSERT_NO_FATAL_FAILURE(DrawAndGrab());
    ASSERT_EQ(width, 180);
    ASSERT_EQ(height, 320);
    EXPECT_TRUE(Near(Pixel(2, 2), 51, 102, 204)) << int(Pixel(2, 2)[0]) << " " << int(Pixel(2, 2)[1]) << " " << int(Pixel(2, 2)[2]);
    EXPECT_TRUE(Near(Pixel(90, 160), 255, 0, 0)) << int(Pixel(90, 160)[0]) << " " << int(Pixel(90, 160)[1]) << " " << int(Pixel(90, 160)[2]);
}

TEST_F(GlDrawTest, UpIsUpAndRightIsRightOnScreen) {
    Look();
    Cube({0, 2, 0}, {0, 1, 0});   // above the centre: green
    Cube({1.5f, 0, 0}, {1, 1, 0});  // to the right: yellow
    ASSERT_NO_FATAL_FAILURE(DrawAndGrab());
    // Screen rows count from the top: y = 2 at distance 10 is about 60 pixels up.
    EXPECT_TRUE(Near(Pixel(90, 160 - 55), 0, 255, 0));
    EXPECT_TRUE(Near(Pixel(90, 160 + 55), 51, 102, 204));
    EXPECT_TRUE(Near(Pixel(90 + 40, 160), 255, 255, 0));
    EXPECT_TRUE(Near(Pixel(90 - 40, 160), 51, 102, 204));
}

TEST_F(GlDrawTest, NearerObjectsHideFartherOnesAndBackFacesAreCulled) {
    Look();
    Cube({0, 0, 0}, {0, 0, 1});
    MeshRenderer* front = Cube({0, 0, -3}, {1, 1, 1});
    front->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    ASSERT_NO_FATAL_FAILURE(DrawAndGrab());
    EXPECT_TRUE(Near(Pixel(90, 160), 255, 255, 255));
    EXPECT_TRUE(Near(Pixel(90 + 12, 160), 0, 0, 255));  // around the small one: the far cube
}

TEST_F(GlDrawTest, LitFacesTowardsTheLightAreBrighterThanThoseAway) {
    Look();
    RenderSettings::SetAmbientLight({0.2f, 0.2f, 0.2f});
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({0, 90, 0});  // shining towards +X: lights faces looking -X
    sun->AddComponent<Light>();
    MeshRenderer* c = Cube({0, 0, 0}, {1, 1, 1}, ShaderProgram::Lit);
    c->transform()->SetEulerAngles({0, 45, 0});  // shows its -X face on the left, +Z face... on the right
    ASSERT_NO_FATAL_FAILURE(DrawAndGrab());
    const int left = Pixel(90 - 15, 160)[0], right = Pixel(90 + 15, 160)[0];
    EXPECT_GT(left, right + 60) << "left " << left << ", right " << right;
}

TEST_F(GlDrawTest, TransparentSpritesBlendOverWhatIsBehind) {
    Look();
    GameObject* go = GameObject::Create("Glass");
    auto* s = go->AddComponent<SpriteRenderer>();
    s->SetSize({4, 4});
    s->SetColor({1, 1, 1, 0.5f});
    ASSERT_NO_FATAL_FAILURE(DrawAndGrab());
    // Half white over (51, 102, 204).
    EXPECT_TRUE(Near(Pixel(90, 160), 153, 178, 229, 4)) << int(Pixel(90, 160)[0]) << " " << int(Pixel(90, 160)[1]) << " " << int(Pixel(90, 160)[2]);
}

TEST_F(GlDrawTest, ANearSpriteCoversAFarOneWhicheverWasMadeFirst) {
    Look();
    // Made near first and far second: drawn in that order the far one would paint over it.
    GameObject* nearGo = GameObject::Create("Near");
    auto* nearSprite = nearGo->AddComponent<SpriteRenderer>();
    nearSprite->SetSize({1, 1});
    nearSprite->SetColor({1, 0, 0, 0.99f});
    GameObject* farGo = GameObject::Create("Far");
    farGo->transform()->SetPosition({0, 0, 1});
    auto* farSprite = farGo->AddComponent<SpriteRenderer>();
    farSprite->SetSize({3, 3});
    farSprite->SetColor({0, 0, 1, 0.99f});
    DrawAndGrab();
    EXPECT_GT(Pixel(90, 160)[0], 200) << int(Pixel(90, 160)[0]) << " " << int(Pixel(90, 160)[2]);
    EXPECT_LT(Pixel(90, 160)[2], 60);
}

TEST_F(GlDrawTest, InstancingDrawsTheSamePictureWithFarFewerCalls) {
    Look();
    for (int i = 0; i < 40; ++i) {
        auto* r = Cube({static_cast<float>(i % 8) - 3.5f, static_cast<float>(i / 8) * 1.2f - 2.4f, 0}, {0.1f * (i % 10), 0.5f, 1.0f - 0.02f * i});
        r->transform()->SetLocalScale({0.6f, 0.6f, 0.6f});
    }
    ASSERT_NO_FATAL_FAILURE(DrawAndGrab());
    const std::vector<uint8_t> instanced = pixels;
    const int instancedCalls = render->drawCalls();
    backend->SetInstancing(false);
    ASSERT_NO_FATAL_FAILURE(DrawAndGrab());
    EXPECT_EQ(pixels, instanced);
    EXPECT_EQ(instancedCalls, 1);
    EXPECT_EQ(render->drawCalls(), 40);
}

TEST_F(GlDrawTest, TheUiIsDrawnOnTopInScreenPixelsAndClipped) {
    Look();
    Cube({0, 0, 0}, {0, 1, 0});
    std::vector<UiTextureImage> textures(2);
    textures[0] = {1, 1, {255, 255, 255, 255}, 1};
    textures[1] = {2, 1, {255, 255, 255, 255, 0, 0, 0, 255}, 1};  // white, then black
    UiDrawList ui;
    ui.screenWidth = 180;
    ui.screenHeight = 320;
    ui.textures = &textures;
    auto rect = [](float x0, float y0, float x1, float y1, float u0, float u1) {
        UiQuad q;
        q.corners[0] = {x0, y0, u0, 0};
        q.corners[1] = {x0, y1, u0, 1};
        q.corners[2] = {x1, y1, u1, 1};
        q.corners[3] = {x1, y0, u1, 0};
        return q;
    };
    UiQuad panel = rect(60, 140, 120, 160, 0, 1);  // over the cube's lower half (y counts from the bottom)
    panel.r = 1, panel.g = 0, panel.b = 0, panel.a = 1;
    UiQuad clipped = rect(0, 0, 180, 20, 0, 1);  // a bar along the bottom, cut to its left half
    clipped.hasClip = true;
    clipped.clip = {0, 0, 90, 20};
    UiQuad twoTone = rect(0, 300, 40, 320, 0.25f, 0.75f);  // top-left: the atlas's two texels
    twoTone.texture = 1;
    ui.quads = {panel, clipped, twoTone};
    render->uiSource = [&ui] { return &ui; };
    ASSERT_NO_FATAL_FAILURE(DrawAndGrab());
    EXPECT_TRUE(Near(Pixel(90, 170), 255, 0, 0));  // the panel hides the cube's lower half
    EXPECT_TRUE(Near(Pixel(90, 152), 0, 255, 0));  // its upper half shows
    EXPECT_TRUE(Near(Pixel(40, 312), 255, 255, 255)); // the clipped bar's kept half
    EXPECT_TRUE(Near(Pixel(140, 312), 51, 102, 204)); // and its cut half
    EXPECT_TRUE(Near(Pixel(2, 5), 255, 255, 255, 30));  // the texture's white texel on the left
    EXPECT_TRUE(Near(Pixel(37, 5), 0, 0, 0, 30));       // its black texel on the right
    EXPECT_EQ(render->drawCalls(), 1 + 3);  // the cube, then one run per texture and clip
}

TEST_F(GlDrawTest, TheWindowTakesTheGamesIconAndRefusesAnEmptyOne) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(PngFile::Read(THRONGWAY_SOURCE_CONTENT_DIR "/icons/throngway-256.png", rgba, w, h, error)) << error;
    EXPECT_TRUE(render->window()->SetIcon(rgba, w, h, error)) << error;
    EXPECT_FALSE(render->window()->SetIcon({}, 256, 256, error));
    EXPECT_NE(error.find("no icon image"), std::string::npos) << error;
}

// A canvas over the whole 180 x 320 window: its units are 1/6 of a pixel (1080 reference).
class GlCanvasTest : public GlDrawTest {
protected:
    void SetUp() override {
        GlDrawTest::SetUp();
        if (IsSkipped()) return;
        RegisterUiTypes();
        engine.AddSubsystem(std::make_unique<UiSystem>());
        GameObject* go = GameObject::Create("Canvas");
        go->AddComponent<RectTransform>();
        canvas = go->AddComponent<Canvas>();
        canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
        go->AddComponent<CanvasScaler>();
    }
    Image* Panel(Vector2 size, const Color& color) {
        GameObject* go = GameObject::Create("Panel");
        go->transform()->SetParent(canvas->transform(), false);
        go->AddComponent<RectTransform>()->SetSizeDelta(size);
        auto* image = go->AddComponent<Image>();
        image->SetColor(color);
        return image;
    }
    MeshRenderer* CanvasCube(float size, const Color& color, ShaderProgram program = ShaderProgram::Unlit) {
        MeshRenderer* r = Cube({0, 0, 0}, color, program);
        r->transform()->SetParent(canvas->transform(), false);
        r->transform()->SetLocalPosition({0, 0, 0});
        r->transform()->SetLocalScale(Vector3::one * size);
        return r;
    }
    Canvas* canvas = nullptr;
};

TEST_F(GlCanvasTest, AModelSitsBetweenThePanelBehindItAndThePanelInFrontOfIt) {
    Look();
    Panel({1080, 1920}, {1, 0, 0});
    CanvasCube(600, {0, 1, 0});  // 100 pixels
    Panel({120, 120}, {0, 0, 1});  // 20 pixels
    ASSERT_NO_FATAL_FAILURE(DrawAndGrab());
    EXPECT_TRUE(Near(Pixel(90, 160), 0, 0, 255));       // the front panel over the model
    EXPECT_TRUE(Near(Pixel(90 + 35, 160), 0, 255, 0));  // the model over the back panel
    // Beside the model the back panel shows; the camera canvas sees the model in perspective,
    // so its front face is wider than the 100 pixels it measures on the canvas plane.
    EXPECT_TRUE(Near(Pixel(90 + 70, 160), 255, 0, 0));
    EXPECT_TRUE(Near(Pixel(5, 5), 255, 0, 0));
}

// The fill shader rises through a band of world heights; under the canvas those are pixels.
TEST_F(GlCanvasTest, TheFillShaderFillsFromTheBottomOfItsBand) {
    struct Case {
        const char* what;
        float fill, minY, maxY;
        bool lowerFilled, upperFilled;
    };
    Look();
    MeshRenderer* model = CanvasCube(600, {1, 0, 0}, ShaderProgram::Fill);  // pixel rows 110..210
    Material* m = model->material();
    m->SetColor("_TintColor", {0, 0, 1});
    for (const Case& c : {Case{"half way up the model", 0.5f, 110, 210, true, false}, Case{"empty", 0.0f, 110, 210, false, false},
                          Case{"full", 1.0f, 110, 210, true, true},
                          Case{"a locked shop model: no band, no fill", 0.0f, 1e8f, 1e8f, false, false},
                          Case{"an opened shop model: no band, full", 1.0f, 100, 100, true, true}}) {
        SCOPED_TRACE(c.what);
        m->SetFloat("_Fill", c.fill);
        m->SetFloat("_MinY", c.minY);
        m->SetFloat("_MaxY", c.maxY);
        ASSERT_NO_FATAL_FAILURE(DrawAndGrab());
        auto filled = [](const uint8_t* p) { return p[0] > p[2] + 20; };
        auto empty = [](const uint8_t* p) { return p[2] > p[0] + 20; };
        const uint8_t* lower = Pixel(90, 160 + 30);  // rows count from the top
        const uint8_t* upper = Pixel(90, 160 - 30);
        EXPECT_TRUE(c.lowerFilled ? filled(lower) : empty(lower)) << int(lower[0]) << " " << int(lower[2]);
        EXPECT_TRUE(c.upperFilled ? filled(upper) : empty(upper)) << int(upper[0]) << " " << int(upper[2]);
    }
}

TEST(GameWindowTest, SizesAreReadAsWidthByHeight) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    for (const Case& c : {Case{"540x960", true, 540, 960}, Case{"1080X1920", true, 1080, 1920}, Case{"540", false, 0, 0},
                          Case{"x960", false, 0, 0}, Case{"540x", false, 0, 0}, Case{"-5x10", false, 0, 0},
                          Case{"10x10", false, 0, 0}, Case{"540x960x2", false, 0, 0}, Case{" 540x960", false, 0, 0}}) {
        int w = 0, h = 0;
        EXPECT_EQ(GameWindow::ParseSize(c.text, w, h), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.w, c.h)) << c.text;
        }
    }
}

// Where SDL has to fall back to its invisible driver, the window is refused unless allowed.
TEST(GameWindowTest, AnInvisibleWindowIsRefusedPlainly) {
    const char* display = std::getenv("DISPLAY");
    const std::string savedDisplay = display ? display : "";
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const std::string savedDriver = driver ? driver : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    std::string error;
    GameWindow::Options o;
    auto window = GameWindow::Create(o, error);
    if (!savedDisplay.empty()) setenv("DISPLAY", savedDisplay.c_str(), 1);
    if (!savedDriver.empty()) setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
    if (window && !window->offscreen()) GTEST_SKIP() << "this machine has a display without DISPLAY: " << window->videoDriver();
    EXPECT_EQ(window, nullptr);
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
}

}  // namespace
