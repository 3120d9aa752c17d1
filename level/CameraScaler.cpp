/*
 * Sets the camera's field of view on tall screens and answers questions about the screen's size,
 * regardless of how the device is held.
 */
#include "level/CameraScaler.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/ui/Screen.h"

namespace {
bool IsScreen(int width, int height) { return CameraScaler::ScreenWidth() == width && CameraScaler::ScreenHeight() == height; }
}  // namespace

void CameraScaler::Awake() {
    // Taller than about 9 : 16.4: a fixed view so the sides of the street stay in sight.
    if (ScreenRatio() <= 0.55f)
        if (Camera* cam = GetComponent<Camera>()) cam->SetFieldOfView(46.0f);
}

int CameraScaler::ScreenWidth() { return std::min(Screen::width(), Screen::height()); }
int CameraScaler::ScreenHeight() { return std::max(Screen::width(), Screen::height()); }
// Both sides are cast first, since dividing them as integers would give 0 for any screen that is
// not square.
float CameraScaler::ScreenRatio() { return static_cast<float>(ScreenWidth()) / static_cast<float>(ScreenHeight()); }
bool CameraScaler::isIPhoneX() { return IsScreen(1125, 2436); }
bool CameraScaler::isIPhoneXR() { return IsScreen(828, 1792); }
bool CameraScaler::isIPhoneXSMax() { return IsScreen(1242, 2688); }
bool CameraScaler::isIPhoneXSeries() { return isIPhoneX() || isIPhoneXR() || isIPhoneXSMax(); }
