/*
 * Draws a full-screen test advert and a banner strip out of UI objects, building each on first use
 * and afterwards only hiding or showing it. Begin resets the state for one advert and shows the
 * panel; Poll then turns the caller's elapsed seconds into the countdown and reports whether the
 * advert has ended and whether it was closed. The close button and the simulated skip both just
 * set closePressed_, which Poll acts on. UpdateBanner works on its own and lays the strip out
 * again only when its height or edge changes.
 */
#include "platform/sdk/ScreenAdPresenter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace {

const Color kBackdrop{0.07f, 0.08f, 0.11f, 1.0f};
const Color kInk{0.96f, 0.97f, 1.0f, 1.0f};
const Color kButton{0.98f, 0.82f, 0.25f, 1.0f};
const Color kButtonInk{0.12f, 0.1f, 0.05f, 1.0f};
const Color kStrip{0.9f, 0.91f, 0.94f, 1.0f};
const Color kStripInk{0.25f, 0.27f, 0.32f, 1.0f};

GameObject* Child(GameObject* parent, const char* name) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

// Adds the RectTransform only if the object has none, so it can be called again to lay the same
// object out anew, as the banner strip and the button label do.
RectTransform* Place(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position, Vector2 size) {
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) rt = go->AddComponent<RectTransform>();
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

Text* Label(GameObject* parent, const char* name, Vector2 position, Vector2 size, int fontSize, FontStyle style, const Color& color) {
    GameObject* go = Child(parent, name);
    Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto* text = go->AddComponent<Text>();
    text->SetFontSize(fontSize);
    text->SetFontStyle(style);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetColor(color);
    // Labels sit on top of the button and the strip; left as raycast targets they would be hit in
    // place of them.
    text->SetRaycastTarget(false);
    return text;
}

// A canvas of its own above the game's: `pixels` lays it out in screen pixels, else in the
// game's reference units (1080 wide).
GameObject* OwnCanvas(const char* name, int sortingOrder, bool pixels) {
    GameObject* root = GameObject::Create(name);
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(sortingOrder);
    auto* scaler = root->AddComponent<CanvasScaler>();
    if (pixels) {
        scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
        // At a scale of 1 a banner height in pixels can be used directly as a layout size.
        scaler->SetScaleFactor(1.0f);
    }
    Object::DontDestroyOnLoad(root);
    return root;
}

}  // namespace

ScreenAdPresenter::ScreenAdPresenter(bool closeEarly, float closeEarlyAfterSeconds)
    : closeEarly_(closeEarly), closeEarlyAfterSeconds_(closeEarlyAfterSeconds) {}

bool ScreenAdPresenter::advertShown() const { return advert_ && advert_->activeSelf(); }
bool ScreenAdPresenter::bannerShown() const { return banner_ && banner_->activeSelf(); }

Button* ScreenAdPresenter::closeButton() const { return close_.get(); }
RectTransform* ScreenAdPresenter::bannerStrip() const { return strip_.get(); }

const std::string& ScreenAdPresenter::countdownText() const {
    static const std::string none;
    return advertShown() && countdown_ ? countdown_->text() : none;
}

bool ScreenAdPresenter::BuildAdvert() {
    if (advert_) return true;
    if (!UiSystem::Current()) return false;
    GameObject* root = OwnCanvas(kAdvertName, kAdvertSortingOrder, false);
    GameObject* panel = Child(root, "Panel");
    // Anchors at opposite corners with a zero size stretch the panel over the whole canvas.
    Place(panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* backdrop = panel->AddComponent<Image>();
    backdrop->SetColor(kBackdrop);  // takes every press that misses the close button
    Label(panel, "Title", {0, 560}, {1000, 120}, 80, FontStyle::Bold, kInk)->SetText("TEST ADVERT");
    kind_ = Ref<Text>(Label(panel, "Kind", {0, 440}, {1000, 90}, 52, FontStyle::Normal, kInk));
    countdown_ = Ref<Text>(Label(panel, "Countdown", {0, 40}, {700, 320}, 240, FontStyle::Bold, kInk));
    note_ = Ref<Text>(Label(panel, "Note", {0, -260}, {960, 180}, 50, FontStyle::Normal, kInk));

    GameObject* close = Child(panel, "Close");
    Place(close, {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {300, 130});
    auto* face = close->AddComponent<Image>();
    face->SetSprite("panel");
    face->SetType(Image::Type::Sliced);
    face->SetColor(kButton);
    auto* button = close->AddComponent<Button>();
    // The press is only remembered here; the panel stays up until the next Poll reads the flag.
    button->onClick.AddListener(button, [this] { closePressed_ = true; });
    close_ = Ref<Button>(button);
    Text* label = Label(close, "Label", {0, 0}, {300, 130}, 56, FontStyle::Bold, kButtonInk);
    label->SetText("CLOSE");
    Place(label->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    root->SetActive(false);
    // Set last, once the whole panel exists, because BuildAdvert and Poll take advert_ as the sign
    // that it does.
    advert_ = Ref<GameObject>(root);
    return true;
}

void ScreenAdPresenter::Begin(AdFormat format, const std::string&, float lengthSeconds) {
    format_ = format;
    lengthSeconds_ = lengthSeconds;
    closePressed_ = false;
    // No countdown for a real length is -1, so the first SetCountdown writes the texts even when
    // the last advert stopped at the same number but had another format.
    shownSeconds_ = -1;
    unseen_ = !BuildAdvert();
    if (unseen_) return;
    // The finger that was steering the crowd is the advert's now.
    if (EventSystem* events = EventSystem::current()) events->CancelPointer();
    kind_->SetText(format == AdFormat::Rewarded ? "Rewarded video" : "Interstitial");
    advert_->SetActive(true);
    SetCountdown(static_cast<int>(std::ceil(lengthSeconds)));
}

void ScreenAdPresenter::SetCountdown(int secondsLeft) {
    if (secondsLeft == shownSeconds_) return;  // texts change once a second, not every frame
    shownSeconds_ = secondsLeft;
    const bool rewarded = format_ == AdFormat::Rewarded;
    if (secondsLeft > 0) {
        countdown_->SetText(std::to_string(secondsLeft));
        note_->SetText(rewarded ? "Watch to the end to get your reward.\nClosing now gives no reward."
                                : "The advert ends in " + std::to_string(secondsLeft) + " s.");
    } else {
        countdown_->SetText("");
        note_->SetText(rewarded ? "Reward granted. Close the advert to go on." : "Close the advert to go on.");
    }
}

AdPresenter::Progress ScreenAdPresenter::Poll(double elapsedSeconds) {
    Progress p;
    // Ending and closing are separate: an advert on screen stays open after its end until close is
    // pressed.
    p.watchedToEnd = elapsedSeconds >= lengthSeconds_;
    if (unseen_ || !advert_ || !close_) {
        // With no button to press, time alone closes the advert, so the caller is not left
        // waiting; closeEarly_ is not consulted.
        p.closed = p.watchedToEnd;
        return p;
    }
    if (closeEarly_ && elapsedSeconds >= closeEarlyAfterSeconds_) closePressed_ = true;
    // Rounding up keeps 1 on screen until the end: with 30 seconds, 29.2 elapsed leaves 0.8 and
    // shows 1, while 31.5 leaves -1.5, which ends up as 0.
    SetCountdown(std::max(0, static_cast<int>(std::ceil(lengthSeconds_ - elapsedSeconds))));
    p.closed = closePressed_;
    if (p.closed) advert_->SetActive(false);
    return p;
}

bool ScreenAdPresenter::BuildBanner() {
    if (banner_) return true;
    if (!UiSystem::Current()) return false;
    GameObject* root = OwnCanvas(kBannerName, kBannerSortingOrder, true);
    GameObject* strip = Child(root, "Strip");
    strip->AddComponent<RectTransform>();
    strip->AddComponent<Image>()->SetColor(kStrip);  // a real banner takes the taps on it too
    Text* label = Label(strip, "Label", {0, 0}, {0, 0}, 20, FontStyle::Bold, kStripInk);
    label->SetText("TEST BANNER");
    Place(label->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    bannerLabel_ = Ref<Text>(label);
    root->SetActive(false);
    banner_ = Ref<GameObject>(root);
    strip_ = Ref<RectTransform>(strip->GetComponent<RectTransform>());
    // A new strip has no layout yet; 0 differs from any positive height, so UpdateBanner will
    // place it.
    bannerHeight_ = 0;
    return true;
}

void ScreenAdPresenter::UpdateBanner(bool visible, bool top) {
    if (!visible) {
        if (bannerShown()) banner_->SetActive(false);
        return;
    }
    if (!BuildBanner()) return;
    // Asked again on each visible update, so a changed screen size or density reaches the strip.
    const int height = AdNetwork::BannerHeightPixels(Screen::width(), Screen::height(), Screen::dpi());
    if (!banner_->activeSelf()) banner_->SetActive(true);
    if (height == bannerHeight_ && top == bannerTop_) return;
    bannerHeight_ = height;
    bannerTop_ = top;
    const float edge = top ? 1.0f : 0.0f;
    // The anchors span the width while pivot and anchors share one edge, so the height grows into
    // the screen: upward from the bottom edge or downward from the top.
    Place(strip_->gameObject(), {0, edge}, {1, edge}, {0.5f, edge}, {0, 0}, {0, static_cast<float>(height)});
    // Two fifths of the height in whole numbers, at least 8: a height of 50 gives 20, and 15 gives
    // 6, raised to 8.
    bannerLabel_->SetFontSize(std::max(8, height * 2 / 5));
}
