#pragma once
#include "platform/core/Behaviour.h"

// Tall screens get a fixed field of view; the banner cover asks which notched phone this is.
// Width and height are the shorter and longer sides, so turning the phone changes nothing.
class CameraScaler : public Behaviour {
public:
    void Awake() override;

    static int ScreenWidth();
    static int ScreenHeight();
    static float ScreenRatio();  // ScreenWidth / ScreenHeight
    static bool isIPhoneX();
    static bool isIPhoneXR();
    static bool isIPhoneXSMax();
    static bool isIPhoneXSeries();
};
