// The game in a window for real: a small scene of content drawn for 180 frames on the game
// clock, a screenshot, and the checks that catch a black, blank or garbage frame. Runs on
// SDL's offscreen driver, or on the display the smoke script gives it (Xvfb).
#include <cstdlib>

#include "platform/anim/AnimationTypes.h"
#include "platform/anim/AnimatorManager.h"
#include "platform/content/AssetDatabase.h"
#include "platform/render/FrameCheck.h"
#include "platform/render/PngFile.h"
#include "platform/render/RenderStart.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTypes.h"
#include "tests/TempFolder.h"
#include "tests/platform/EngineFixture.h"

namespace {

Color Hex(const char* text) {
    Color c;
    EXPECT_TRUE(Color::TryParseHex(text, c)) << text;
    return c;
}

class RenderSmokeTest : public EngineTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        RegisterRenderTypes();
        RegisterAnimationTypes();
        engine.AddSubsystem(std::make_unique<AnimatorManager>());
        database = engine.AddSubsystem(std::make_unique<AssetDatabase>(THRONGWAY_TEST_DATA_DIR "/render"));
        RegisterRenderAssetKinds(*database);
        RegisterAnimationAssetKinds(*database);
    }
    AssetDatabase* database = nullptr;
};

TEST_F(RenderSmokeTest, TheSceneAfter180FramesShowsSkyCrowdAndGround) {
    RenderStartOptions options;
    options.windowSize = "540x960";
    options.vsync = false;
    TempFolder folder;  // the smoke script runs this test beside ctest's own run
    ASSERT_FALSE(folder.path().empty());
    options.screenshotPath = folder.File("smoke.png");
    options.screenshotFrame = 180;
    std::string error;
    if (!StartRenderer(engine, options, error)) GTEST_SKIP() << "no GL window here: " << error;
    ASSERT_TRUE(database->LoadScene("scenes/smoke")) << database->FirstErrorText();
    Frames(180);

    RenderSystem* render = engine.GetSubsystem<RenderSystem>();
    ASSERT_EQ(render->screenshotsWritten(), 1) << render->screenshotError();
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(PngFile::Read(options.screenshotPath, pixels, w, h, error)) << error;
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    const FrameCheck check(pixels, w, h);
    for (const std::string& problem : check.CheckScene({Hex("#8CCBFF"), Hex("#F04A1E"), Hex("#5DA34A")})) ADD_FAILURE() << problem;
    // Twelve people, six parts each, one batch per part and one for the shadows; plus the ground.
    EXPECT_EQ(render->drawCalls(), 8);
}

// The same checks on a screenshot the game wrote itself (`throngway --autoplay --frames 180
// --screenshot FILE`), with the colours of the level: set THRONGWAY_CHECK_PNG and
// THRONGWAY_CHECK_SKY, _CROWD and _GROUND ("#RRGGBB"). tests/platform/render/window_smoke.sh does.
TEST(ScreenshotFileCheck, AGameScreenshotShowsSkyCrowdAndGround) {
    const char* png = std::getenv("THRONGWAY_CHECK_PNG");
    if (!png) GTEST_SKIP() << "THRONGWAY_CHECK_PNG is not set";
    const char* names[3] = {"THRONGWAY_CHECK_SKY", "THRONGWAY_CHECK_CROWD", "THRONGWAY_CHECK_GROUND"};
    Color colours[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        ASSERT_NE(v, nullptr) << names[i] << " is not set";
        ASSERT_TRUE(Color::TryParseHex(v, colours[i])) << names[i] << " = " << v;
    }
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(PngFile::Read(png, pixels, w, h, error)) << error;
    for (const std::string& problem : FrameCheck(pixels, w, h).CheckScene({colours[0], colours[1], colours[2]})) ADD_FAILURE() << problem;
}

}  // namespace
