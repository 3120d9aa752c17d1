#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/PointerTracker.h"

// The game's window: an SDL2 window with an OpenGL 3.3 core context, portrait 540 x 960 by
// default, resizable and high-DPI aware. It pumps the window's events: the mouse and touch
// become one pointer's down, drag and up (onPointer); Esc or closing the window ends the
// game; F12 asks for a screenshot. SDL is only in the .cpp.
class GameWindow {
public:
    struct Options {
        int width = 540;
        int height = 960;
        std::string title = "Throngway";
        bool vsync = true;
        // SDL falls back to its invisible "offscreen" driver where there is no display. That
        // is refused unless allowed here (screenshots, tests) or asked for in SDL_VIDEODRIVER.
        bool allowOffscreen = false;
    };

    // "540x960" (or "540X960"); false for anything else or a side outside 16..16384.
    static bool ParseSize(const std::string& text, int& width, int& height);

    // Opens the window and makes its GL context current; null with the reason in `error`.
    static std::unique_ptr<GameWindow> Create(const Options& options, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // The window's icon (RGBA, top row first); false, with the reason, when SDL refuses it.
    bool SetIcon(const std::vector<uint8_t>& rgba, int width, int height, std::string& error);

    // Handles every waiting event; false once the player closed the window or pressed Esc.
    bool PumpEvents();
    std::function<void(const PointerEvent&)> onPointer;
    // F12 was pressed since the last call.
    bool TakeScreenshotRequest();

    int pixelWidth() const { return pixelWidth_; }  // the drawable, in pixels
    int pixelHeight() const { return pixelHeight_; }
    float dpi() const { return dpi_; }
    const std::string& videoDriver() const { return driver_; }
    bool offscreen() const;

    // The frame drawn since the last PresentFrame: RGBA, top row first.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
    bool SaveScreenshot(const std::string& path, std::string& error) const;
    void PresentFrame();

private:
    GameWindow() = default;
    void RefreshSizes();

    void* window_ = nullptr;   // SDL_Window
    void* context_ = nullptr;  // SDL_GLContext
    PointerTracker pointer_;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    float dpi_ = 96.0f;
    std::string driver_;
    bool open_ = true;
    bool screenshotAsked_ = false;
};
