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
    void DrawAndGrab() {
        Frames(1);
        render->RequestScreenshot(folder.File("frame.png"));  // each test its own file
        Frames(1);
        ASSERT_TRUE(render->screenshotError().empty()) << render->screenshotError();
        std::string error;
        ASSERT_TRUE(PngFile::Read(render->lastScreenshotPath(), pixels, width, height, error)) << error;
    }

    int windowWidth = 180;  // set before SetUp for another size
    int windowHeight = 320;
    TempFolder folder;
    RenderSystem* render = nullptr;
    GlRenderBackend* backend = nullptr;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};
