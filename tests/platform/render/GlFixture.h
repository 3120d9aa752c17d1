#pragma once
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/GameWindow.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/PngFile.h"
#include "platform/render/RenderSystem.h"
#include "tests/TempFolder.h"
#include "tests/platform/render/RenderFixture.h"

// An engine drawing into a real GL window. Where the test runs under a display (the smoke
// script's Xvfb) that is used; elsewhere SDL's offscreen driver draws without one. Skips,
// saying why, when no GL 3.3 context can be made at all.
class GlRenderTest : public EngineTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        GameWindow::Options o;
        o.width = windowWidth;
        o.height = windowHeight;
        o.allowOffscreen = true;
        o.vsync = false;
        std::string error;
        auto window = GameWindow::Create(o, error);
        if (!window) GTEST_SKIP() << "no GL window here: " << error;
        auto gl = GlRenderBackend::Create(window.get(), error);
        ASSERT_NE(gl, nullptr) << error;
        backend = gl.get();
        render = engine.AddSubsystem(std::make_unique<RenderSystem>(std::move(window), std::move(gl)));
    }

    // The pixel at (x, y) from the top-left of the last frame.
    const uint8_t* Pixel(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4; }
    void Grab() { ASSERT_TRUE(backend->ReadPixels(pixels, width, height)); }
    // A frame is drawn and presented at the end of each step; read it before presenting.
    // Callers wrap it in ASSERT_NO_FATAL_FAILURE: without a picture there is nothing to check.
    void DrawAndGrab() {
        ASSERT_FALSE(folder.path().empty()) << "no temporary folder for the screenshots";
        Frames(1);
        const int written = render->screenshotsWritten();
        const std::string path = folder.File("frame-" + std::to_string(++grabs) + ".png");  // each test its own files
        render->RequestScreenshot(path);
        Frames(1);
        ASSERT_EQ(render->screenshotsWritten(), written + 1) << render->screenshotError();
        ASSERT_EQ(render->lastScreenshotPath(), path);
        std::string error;
        ASSERT_TRUE(PngFile::Read(path, pixels, width, height, error)) << error;
    }

    int windowWidth = 180;  // set before SetUp for another size
    int windowHeight = 320;
    TempFolder folder;  // this test's own screenshots
    int grabs = 0;
    RenderSystem* render = nullptr;
    GlRenderBackend* backend = nullptr;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};
