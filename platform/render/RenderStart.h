#pragma once
#include <cstdint>
#include <string>

class Engine;

// How the program wants the game drawn.
struct RenderStartOptions {
    bool headless = false;              // no window: the null backend (draw lists, visibility)
    std::string windowSize = "540x960"; // "WxH", window points (the headless screen in pixels)
    std::string title = "Throngway";
    std::string iconPath;               // a PNG for the window's icon; one that cannot be read is a warning
    bool vsync = true;
    std::string screenshotPath;         // a PNG of frame screenshotFrame, when set
    int64_t screenshotFrame = -1;       // Time::frameCount of that frame (the first frame is 1)
    std::string screenshotFolder;       // where F12 writes (the data folder)
    // Draw through SDL's invisible offscreen driver where there is no display. Implied by a
    // screenshot; otherwise the start fails with a plain message (an invisible window is no game).
    bool allowOffscreen = false;
};

// Adds the RenderSystem to the engine: with a window and the GL backend, or headless. False,
// with the reason in `error` and nothing added, for a bad window size, no display, or a GL
// context that cannot be made. Call after the AssetDatabase is added, before content loads.
[[nodiscard]] bool StartRenderer(Engine& engine, const RenderStartOptions& options, std::string& error);
