#pragma once

// The screen the UI is laid out for, in pixels. The window sets it on start and on every
// resize; headless runs keep a small portrait phone (540 x 960 at 160 dpi). Values live in
// the current engine's UiSystem, so every test starts from the defaults.
class Screen {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;
    static constexpr float kDefaultDpi = 160.0f;

    static int width();
    static int height();
    static float dpi();
    // Sizes below one pixel are raised to one; a dpi of 0 or less keeps the last one.
    static void SetResolution(int width, int height, float dpi = 0.0f);
};
