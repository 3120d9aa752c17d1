#pragma once
#include <string>

#include "platform/core/Behaviour.h"

class Canvas;
class Image;

// The strip at the bottom of the screen behind the advert banner, sized to the banner's
// height once a banner has loaded (50 or 90 density-independent pixels by screen class).
class BannerCover : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Start() override;

    void OnBannerLoaded(const std::string& adUnitId);
    void OnBannerLoadFailed(const std::string& adUnitId, int errorCode);
    void HideBanner();
    // Density-independent pixels to screen pixels, rounded half to even.
    float CalcBannerHeight(float height) const;
    // 50, or 90 on a tall screen of 7 inches or more.
    int CalculateMaxBannerHeightPx() const;
    float GetScreenSize() const;  // the diagonal in inches
    // The strip's height in canvas units for the present screen.
    float CoverHeight(int bannerHeight) const;

    Ref<Canvas> m_canvas;
    Ref<Image> m_img;
};
