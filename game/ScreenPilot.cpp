/*
 * Decides on one button press per call from whatever screen is showing, and carries it out with
 * pointer events. Step tries the screens in a fixed order: advert, rating, game over, win, shop,
 * then the skip and shop buttons. The first window showing settles the result even if its button
 * cannot be pressed yet, so nothing beneath it is touched. Presses go through Tap, which asks
 * Pressable first. None can therefore mean "not ready yet", and the caller simply calls again on a
 * later frame. The only state kept between calls is whether the current shop visit has had its
 * pick.
 */
#include "game/ScreenPilot.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "progress/Stats.h"
#include "ui/BuyItemButton.h"
#include "ui/GameUI.h"
#include "ui/UIProc.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"
#include "ui/WndRateUS.h"
#include "ui/WndShopMenu.h"
#include "ui/wndGameWin.h"

namespace {
// The simulated network's test advert (platform/sdk/ScreenAdPresenter.h).
constexpr const char* kAdvertClose = "[Advert]/Panel/Close";
constexpr const char* kAdvertCountdown = "[Advert]/Panel/Countdown";

UiSystem* Ui() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSubsystem<UiSystem>() : nullptr;
}

bool Within(const GameObject* hit, const GameObject* go) {
    // The raycast may hit a label or icon inside the button, so the walk goes up the parents until
    // it meets the button itself. A null hit gives false.
    for (const Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == go) return true;
    return false;
}

bool Centre(const GameObject* go, Vector2& at) {
    const auto* rect = go ? go->GetComponent<RectTransform>() : nullptr;
    if (!rect) return false;
    Vector3 c[4];
    rect->GetWorldCorners(c);
    // Corners 0 and 2 lie diagonally opposite, so their average is the middle: (100, 40) and (300,
    // 100) give (200, 70).
    at = Vector2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    return true;
}

// Shown, sprung in to its full size, and the first thing under a finger at its middle.
bool Pressable(const GameObject* go) {
    UiSystem* ui = Ui();
    Vector2 at;
    // A window that is still springing in, say at scale 0.8, is refused here; the same button
    // passes on a later frame once it has grown to 0.99 or more.
    if (!ui || !go || !go->activeInHierarchy() || go->transform()->localScale().x < 0.99f || !Centre(go, at)) return false;
    return Within(ui->Raycast(at), go);
}

bool Tap(const GameObject* go) {
    UiSystem* ui = Ui();
    Vector2 at;
    // Refuses while the pointer is already down, so that a press in progress is not cut short by
    // the PointerUp below.
    if (!ui || ui->eventSystem().isPointerDown() || !Pressable(go) || !Centre(go, at)) return false;
    ui->eventSystem().PointerDown(at);
    ui->eventSystem().PointerUp(at);
    return true;
}

bool Visible(const Window* window) { return window && window->IsVisible(); }

// The button under `root` that content binds to `method`, as the player finds it by its look.
GameObject* ButtonCalling(const Component* root, const char* method) {
    if (!root) return nullptr;
    // Hidden buttons are searched as well, and the first match is returned whether or not it
    // shows. Callers hand the result straight to Tap, which turns down hidden buttons and null
    // alike.
    for (Button* button : root->GetComponentsInChildren<Button>(true))
        for (const PersistentCall& call : button->persistentCalls())
            if (call.m_method == method) return button->gameObject();
    return nullptr;
}
}  // namespace

const char* ScreenPilot::Name(Press press) {
    // There is no default case, so a compiler that checks enum switches can point out a new Press
    // value without a name.
    switch (press) {
        case Press::None: return "none";
        case Press::CloseAdvert: return "close advert";
        case Press::CloseRating: return "close rating";
        case Press::Continue: return "continue";
        case Press::Decline: return "decline";
        case Press::Restart: return "restart";
        case Press::TakeCoins: return "take coins";
        case Press::TakeDoubleCoins: return "take doubled coins";
        case Press::Next: return "next";
        case Press::Skip: return "skip";
        case Press::OpenShop: return "open shop";
        case Press::PickSkin: return "pick skin";
        case Press::CloseShop: return "close shop";
    }
    return "none";
}

bool ScreenPilot::ScreensBusy() {
    if (AdvertShowing()) return true;
    const UIProc* ui = UIProc::Instance();
    // The main menu is not counted, although Step may press its shop button.
    return ui && (Visible(ui->m_wndGameOver.get()) || Visible(ui->m_wndGameWin.get()) || Visible(ui->m_wndShop.get()) ||
                  Visible(ui->m_wndRateUS.get()));
}

bool ScreenPilot::AdvertShowing() {
    Engine* engine = Engine::CurrentOrNull();
    const AdNetwork* network = engine ? engine->GetSubsystem<AdNetwork>() : nullptr;
    return network && network->isShowingFullscreen();
}

ScreenPilot::Press ScreenPilot::Step(const Wishes& wishes) {
    // An advert first: it covers everything, and a viewer closes it once it has played (one
    // that is not drawn, headless without the UI, closes by itself).
    if (AdvertShowing()) {
        GameObject* close = GameObject::Find(kAdvertClose);
        const GameObject* countdown = GameObject::Find(kAdvertCountdown);
        const Text* seconds = countdown ? countdown->GetComponent<Text>() : nullptr;
        // The close button is pressed only when the countdown text is empty or there is no
        // countdown at all. Until then the answer is None, and the windows under the advert wait.
        return close && (!seconds || seconds->text().empty()) && Tap(close) ? Press::CloseAdvert : Press::None;
    }
    UIProc* ui = UIProc::Instance();
    if (!ui) return Press::None;
    if (WndRateUS* rate = ui->m_wndRateUS.get(); Visible(rate))
        return Tap(ButtonCalling(rate, "onClickClose")) ? Press::CloseRating : Press::None;
    if (WndGameOver* over = ui->m_wndGameOver.get(); Visible(over)) {
        if (over->IsContinueOffered()) {
            if (wishes.mayContinue) return Tap(over->m_continue.get()) ? Press::Continue : Press::None;
            // Not wanted: declined once "no thanks" shows, rather than waiting out the countdown.
            return Tap(over->m_noThanks.get()) ? Press::Decline : Press::None;
        }
        return Tap(over->m_restart.get()) ? Press::Restart : Press::None;
    }
    if (wndGameWin* win = ui->m_wndGameWin.get(); Visible(win)) {
        // Tried in this order, and the first button that accepts the tap ends the step. Buttons
        // not showing at this stage of the window fail in Tap and fall through to the next.
        if (Tap(win->m_btnCoins.get())) return Press::TakeCoins;
        if (wishes.doubleCoins && Tap(win->m_btnCoinsX2.get())) return Press::TakeDoubleCoins;
        if (Tap(win->m_btnNext.get())) return Press::Next;
        // Declining the doubled coins goes on to the next level as well.
        if (!wishes.doubleCoins && Tap(win->m_btnNoThanks.get())) return Press::Next;
        return Press::None;
    }
    if (Visible(ui->m_wndShop.get())) return ShopStep();
    // Reached only when no advert, rating, game over, win or shop is showing, so the next visit
    // may pick again. An advert that interrupts a visit returns earlier and leaves the flag as it
    // was.
    m_shopVisited = false;
    if (wishes.skipWhenOffered && ui->m_gameUI && Tap(ui->m_gameUI->m_btnSkip.get())) return Press::Skip;
    // The wish is not cleared here: a caller that keeps visitShop set gets the shop opened again
    // after it closes.
    if (wishes.visitShop && Visible(ui->m_mainMenu.get()) && Tap(ui->m_mainMenu->m_btnShop.get())) return Press::OpenShop;
    return Press::None;
}

ScreenPilot::Press ScreenPilot::ShopStep() {
    // Step has already found UIProc and a visible shop, so neither is tested again; call this only
    // from there.
    WndShopMenu* shop = UIProc::Instance()->m_wndShop.get();
    if (!m_shopVisited) {
        // A skin the player may have: open, or within the balance, and not the one worn now.
        const Stats& stats = Stats::Instance();
        for (const Item& item : shop->m_bntItems) {
            const BuyItemButton* button = item.itemButton.get();
            // With 300 coins, a locked skin at 250 is tried and one at 500 is passed over. An
            // opened skin is tried whatever its price.
            if (!button || button->m_isButtonSelected || (!button->m_isOpened && stats.coins() < button->m_price)) continue;
            if (Tap(button->gameObject())) {
                // Set only after a tap that went through. Later calls in this visit skip the
                // search and go for the close button, so no second skin is bought.
                m_shopVisited = true;
                return Press::PickSkin;
            }
        }
        m_shopVisited = true;  // nothing to have: look and leave
    }
    return Tap(ButtonCalling(shop, "OnClickCloseMenu")) ? Press::CloseShop : Press::None;
}
