/*
 * Keeps a strip of image behind the advert banner and sizes it to the banner. Start looks up the
 * image and subscribes to the advert network; a loaded banner then enables and resizes the strip,
 * and a failed load hides it. The height goes through three units: the network's rule gives dp,
 * the screen density turns that into pixels, and the canvas scale turns pixels into canvas units.
 */
#include "ui/BannerCover.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "ui/UIProc.h"

namespace {
// Phones whose notch or home bar sits over the banner's edge need a taller strip.
struct ScreenExtra {
    int width, height;
    float extra;
};
// Matched by exact width and height, so the same phone held sideways gets no extra. The extra is
// in canvas units.
constexpr ScreenExtra kScreenExtras[] = {{828, 1792, 30.0f}, {1125, 2436, 80.0f}, {1242, 2688, 107.0f}};

// In the default rounding mode a half goes to the even neighbour, so 2.5 becomes 2 and 3.5 becomes
// 4.
float RoundHalfEven(float value) { return std::nearbyint(value); }

// Writes the shortest text that reads back as the same value, whatever the locale, and "?" if the
// conversion fails.
std::string Number(float value) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}

// Without a UIProc instance the line is dropped.
void DebugLine(const std::string& line) {
    if (UIProc* ui = UIProc::Instance()) ui->DebugOut(line);
}
}  // namespace

void BannerCover::Reflect(ClassBuilder& r) {
    r.Field("m_canvas", &BannerCover::m_canvas);
    r.Method("HideBanner", &BannerCover::HideBanner);
}

void BannerCover::Start() {
    // Looked up before subscribing, because both banner callbacks work on this image.
    m_img = Ref<Image>(gameObject()->GetComponent<Image>());
    Debug::Log("DELEGAT NEEDED");
    Engine* engine = Engine::CurrentOrNull();
    AdNetwork* sdk = engine ? engine->GetSubsystem<AdNetwork>() : nullptr;
    // Without an engine or an advert network nothing is subscribed, and the strip stays as it was
    // set up.
    if (!sdk) return;
    // The callbacks capture this object, so they must not run after it is gone.
    sdk->OnBannerLoaded.Subscribe(this, [this](const std::string& id) { OnBannerLoaded(id); });
    sdk->OnBannerLoadFailed.Subscribe(this, [this](const std::string& id, int code) { OnBannerLoadFailed(id, code); });
}

void BannerCover::OnBannerLoadFailed(const std::string&, int) { HideBanner(); }

void BannerCover::HideBanner() {
    if (m_img) m_img->SetEnabled(false);
}

// The screen diagonal in inches, used for the debug line: 300 by 400 pixels at 100 dpi give 5. An
// unknown density gives 0 instead of a division by zero.
float BannerCover::GetScreenSize() const {
    const float dpi = Screen::dpi();
    if (dpi <= 0.0f) return 0.0f;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    return std::sqrt(w * w + h * h) / dpi;
}

// The network sizes its banner by the same rule, so the strip and the banner always agree.
int BannerCover::CalculateMaxBannerHeightPx() const {
    // The result is in dp, so it has to pass through CalcBannerHeight before it is used as pixels.
    return AdNetwork::BannerHeightDp(Screen::width(), Screen::height(), Screen::dpi());
}

// One dp is one pixel at 160 dpi, so 50 dp at 480 dpi are 150 pixels.
float BannerCover::CalcBannerHeight(float height) const { return RoundHalfEven(Screen::dpi() * height / 160.0f); }

float BannerCover::CoverHeight(int bannerHeight) const {
    // Canvas units per screen pixel come from the canvas's own scale, whichever way its
    // scaler matches the screen (by height this is the reference height over the screen's).
    const Canvas* canvas = m_canvas ? m_canvas.get() : gameObject()->GetComponentInParent<Canvas>();
    const float scale = canvas ? canvas->rootCanvas()->scaleFactor() : 1.0f;
    // For 50 dp, 150 pixels at a scale of 1.5 become 100 canvas units. The limit of three times
    // the dp height, 150 here, holds back a very small scale.
    float size = std::clamp(CalcBannerHeight(static_cast<float>(bannerHeight)) / scale, 0.0f, 3.0f * static_cast<float>(bannerHeight));
    // Added after the limit, so the extra is kept in full even when the limit applies.
    for (const ScreenExtra& s : kScreenExtras)
        if (Screen::width() == s.width && Screen::height() == s.height) size += s.extra;
    return size;
}

void BannerCover::OnBannerLoaded(const std::string&) {
    const int h = CalculateMaxBannerHeightPx();
    const float screenHeight = static_cast<float>(Screen::height());
    const CanvasScaler* scaler = m_canvas ? m_canvas->GetComponent<CanvasScaler>() : nullptr;
    // The reference height goes only into the debug line; the real size comes from CoverHeight.
    const float reference = scaler ? scaler->referenceResolution().y : 1920.0f;
    const float b = CalcBannerHeight(static_cast<float>(h));
    DebugLine("COVER: " + Number(screenHeight) + " / " + Number(reference) + " / " + Number(reference / screenHeight) +
              " / h= " + Number(reference / screenHeight * b) + " / BH= " + std::to_string(h));
    DebugLine("DPI: " + Number(Screen::dpi()) + " / " + Number(GetScreenSize()));
    // Checked after the debug lines, so they are written even when there is no image to resize.
    if (!m_img) return;
    m_img->SetEnabled(true);
    if (RectTransform* rect = m_img->rectTransform())
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, CoverHeight(h));
}
