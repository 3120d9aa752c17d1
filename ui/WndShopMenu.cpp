/*
 * Draws the skins on their buttons, keeps the opened ones as a string of flags in the progress
 * store, and opens a skin or adds coins once a rewarded advert reports back. Both unlock routines
 * end in UnlockSkin, which writes the mask, selects the skin and redraws. m_shopMask is a cached
 * copy of the stored text, so methods that decide something call GetShopMask first, while the
 * const tests trust whatever was loaded last. UpdateData is the common redraw after a change and
 * passes it on to the main menu.
 */
#include "ui/WndShopMenu.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "effects/Effect.h"
#include "effects/EffectProc.h"
#include "effects/FxScale.h"
#include "game/AssetCointainer.h"
#include "game/Game.h"
#include "level/CameraController.h"
#include "level/LevelController.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "progress/Stats.h"
#include "services/ADs.h"
#include "services/Analytics.h"
#include "services/MetricsReporter.h"
#include "ui/BuyItemButton.h"
#include "ui/RequiredField.h"
#include "ui/UIProc.h"
#include "ui/WndMainMenu.h"

namespace {
// Without a registry the count is 0; the mask is then empty, IsAllCarUnlocked answers true and the
// unlock methods stop before drawing an index.
int SkinCount() {
    const AssetCointainer* assets = AssetCointainer::Instance();
    return assets ? static_cast<int>(assets->m_skins.size()) : 0;
}

LevelController* Level() {
    Game* game = Game::Instance();
    return game ? game->m_levelController.get() : nullptr;
}

void ClearSelection() {
    if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(nullptr);
}

bool Shown(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

constexpr int kMaxInt = std::numeric_limits<int>::max();
}  // namespace

void WndShopMenu::Reflect(ClassBuilder& r) {
    Window::Reflect(r);
    r.Field("m_shopLight", &WndShopMenu::m_shopLight);
    r.Field("m_shopAmbientColor", &WndShopMenu::m_shopAmbientColor);
    r.Field("m_shopFogColor", &WndShopMenu::m_shopFogColor);
    r.Field("m_bntItems", &WndShopMenu::m_bntItems);
    r.Field("m_bthFree", &WndShopMenu::m_bthFree);
    r.Field("m_txtDiamonds", &WndShopMenu::m_txtDiamonds);
    r.Field("m_txtAdsToWatch", &WndShopMenu::m_txtAdsToWatch);
    r.Field("m_rewToCarUnlock", &WndShopMenu::m_rewToCarUnlock);
    r.Field("m_rewCarUnlockNum", &WndShopMenu::m_rewCarUnlockNum);
    r.Method("OnClickCloseMenu", &WndShopMenu::OnClickCloseMenu);
    r.Method("UpdateData", &WndShopMenu::UpdateData);
    r.Method("OnClickRandomCarUnlock", &WndShopMenu::OnClickRandomCarUnlock);
    r.Method("OnClickCoinsRewarded", &WndShopMenu::OnClickCoinsRewarded);
    r.Check(&WndShopMenu::CheckContent);
}

// FakeRandomCarUnlock takes its skins from m_rewCarUnlockNum, so each entry has to be a valid item
// index: the default list with 11 in it needs at least 12 items.
void WndShopMenu::CheckContent(const WndShopMenu& shop, ContentCheck& check) {
    RequireField(check, "m_bthFree", shop.m_bthFree, "the rewarded random skin is offered on it");
    for (size_t i = 0; i < shop.m_bntItems.size(); ++i) {
        const std::string field = "m_bntItems/" + std::to_string(i);
        if (!shop.m_bntItems[i].itemButton) check.Fail(field + "/itemButton", "every skin needs its button");
        if (shop.m_bntItems[i].price < 0) check.Fail(field + "/price", "a price is 0 coins or more");
    }
    for (size_t i = 0; i < shop.m_rewCarUnlockNum.size(); ++i)
        if (shop.m_rewCarUnlockNum[i] < 0 || shop.m_rewCarUnlockNum[i] >= static_cast<int>(shop.m_bntItems.size()))
            check.Fail("m_rewCarUnlockNum/" + std::to_string(i), "names no skin of the shop");
    if (shop.m_rewToCarUnlock < 1) check.Fail("m_rewToCarUnlock", "at least one advert opens a skin");
}

// The mask is read again on each show because the win window can open a skin through the static
// OpenSkin, which leaves m_shopMask as it was. The level's light goes off while the shop's own is
// on; OnClickCloseMenu swaps them back together with the camera.
void WndShopMenu::onShowWnd() {
    GetShopMask();
    UpdateData();
    Analytics::SendEvent("SHOP_OPEN");
    if (CameraController* cam = CameraController::Instance()) cam->SetCamOrtographic();
    if (m_shopLight) m_shopLight->SetActive(true);
    RenderSettings::SetAmbientLight(m_shopAmbientColor);
    RenderSettings::SetFogColor(m_shopFogColor);
    if (LevelController* level = Level()) level->EnableLight(false);
}

void WndShopMenu::OnClickCloseMenu() {
    Hide();
    if (CameraController* cam = CameraController::Instance()) cam->SetCamPerspective();
    if (m_shopLight) m_shopLight->SetActive(false);
    if (LevelController* level = Level()) level->EnableLight(true);
}

// The result is sized by the registry, not by the stored text: with five skins "101" reads as
// open, locked, open, locked, locked, and characters past the fifth are ignored.
std::vector<bool> WndShopMenu::ReadShopMask() {
    const std::string text = Stats::Instance().ShopMask();
    std::vector<bool> mask(static_cast<size_t>(SkinCount()), false);
    for (size_t i = 0; i < mask.size() && i < text.size(); ++i) mask[i] = text[i] == '1';
    return mask;
}

void WndShopMenu::GetShopMask() { m_shopMask = ReadShopMask(); }

// Static, so a skin can be opened without a shop window. It starts from the stored mask rather
// than the cached one to keep flags written elsewhere; an index outside the registry writes
// nothing. With five skins and "101" stored, opening skin 3 stores "10110".
void WndShopMenu::OpenSkin(int skinToOpen) {
    std::vector<bool> mask = ReadShopMask();
    if (skinToOpen < 0 || skinToOpen >= static_cast<int>(mask.size())) return;
    mask[static_cast<size_t>(skinToOpen)] = true;
    std::string text;
    for (bool open : mask) text += open ? '1' : '0';
    Stats::Instance().SetShopMask(text);
}

void WndShopMenu::SetShopMask(int skinToOpen) {
    OpenSkin(skinToOpen);
    GetShopMask();
}

int WndShopMenu::GetItemPrice() const {
    const int next = Stats::Instance().SkinToOpen();
    if (next < 0 || next >= GetItemAmout()) return 0;
    return m_bntItems[static_cast<size_t>(next)].price;
}

// An index outside the loaded mask counts as locked.
bool WndShopMenu::IsCarUnlocked(int index) const {
    return index >= 0 && index < static_cast<int>(m_shopMask.size()) && m_shopMask[static_cast<size_t>(index)];
}

// An empty mask also answers true, which keeps GetRandomLockedCarIndex from looping with nothing
// to draw.
bool WndShopMenu::IsAllCarUnlocked() const {
    return std::all_of(m_shopMask.begin(), m_shopMask.end(), [](bool open) { return open; });
}

// With the three default entries, stored counts 0 to 2 still have a scripted skin to give and 3
// ends the list.
bool WndShopMenu::IsAllFakeRandomCarUnlocked() const {
    return Stats::Instance().CarsUnlocked() >= static_cast<int>(m_rewCarUnlockNum.size());  // past the scripted list
}

int WndShopMenu::GetRandomCarIndex() const { return Random::Range(0, SkinCount()); }

int WndShopMenu::GetRandomLockedCarIndex() {
    GetShopMask();
    if (IsAllCarUnlocked()) return -1;  // drawing would never end
    int k = GetRandomCarIndex();
    while (IsCarUnlocked(k)) k = GetRandomCarIndex();
    return k;
}

void WndShopMenu::UpdateData() {
    GetShopMask();
    Stats& stats = Stats::Instance();
    if (m_txtAdsToWatch) m_txtAdsToWatch->SetText(std::to_string(m_rewToCarUnlock - stats.RewCarCounter()));
    const AssetCointainer* assets = AssetCointainer::Instance();
    for (size_t i = 0; i < m_bntItems.size(); ++i) {
        BuyItemButton* button = m_bntItems[i].itemButton.get();
        if (!button) continue;
        // Remote price keys count from 1, so button 0 reads "item_price_1"; the editor price is
        // the fallback.
        const int price = stats.GetRemoteInt("item_price_" + std::to_string(i + 1), m_bntItems[i].price, 0, kMaxInt);
        // The button's position is also its skin index. A button beyond the registry gets a null
        // model.
        const GameObject* model = assets && i < assets->m_skins.size() ? assets->m_skins[i].skinForStore.get() : nullptr;
        const int index = static_cast<int>(i);
        button->SetData(index, price, model, IsCarUnlocked(index), index == stats.Skin());
        button->UpdateButton();
    }
    if (m_txtDiamonds) m_txtDiamonds->SetText("X " + std::to_string(stats.coins()));
    RefreshMainMenu();

    // A wave of pulses over the locked skins the balance reaches (at their editor price).
    float delay = 0.0f;
    // Each matching button waits 0.1 longer than the one before it, which makes the pulses run
    // along the shop. Clearing the old effects first keeps repeated UpdateData calls from piling
    // pulses on one button.
    for (size_t i = 0; i < m_bntItems.size(); ++i) {
        BuyItemButton* button = m_bntItems[i].itemButton.get();
        if (!button || IsCarUnlocked(static_cast<int>(i)) || m_bntItems[i].price > stats.coins()) continue;
        EffectProc* proc = EffectProc::GetProc(button->gameObject());
        proc->ClearEffects();
        proc->AddEffect(std::make_unique<Effect>(delay, false));
        proc->AddEffect(std::make_unique<FxScale>(1.0f, 1.2f, 0.1f, false));
        proc->AddEffect(std::make_unique<FxScale>(1.2f, 1.0f, 0.1f, false));
        delay += 0.1f;
    }
    // The free button is only ever switched off here, either when no skin is locked or when the
    // scripted list is used up.
    if (m_bthFree && (IsAllCarUnlocked() || IsAllFakeRandomCarUnlocked())) m_bthFree->SetActive(false);
}

void WndShopMenu::RefreshMainMenu() const {
    if (UIProc* ui = UIProc::Instance(); ui && ui->m_mainMenu) ui->m_mainMenu->UpdateData();
}

// The mask and the selection are stored before UpdateData, because it reads both back from the
// store to mark the buttons.
void WndShopMenu::UnlockSkin(int k) {
    SetShopMask(k);
    Stats::Instance().SetSkin(k);
    UpdateData();
    if (Game* game = Game::Instance()) game->UpdateScene();
}

void WndShopMenu::FakeRandomCarUnlock() {
    GetShopMask();
    if (IsAllCarUnlocked() || IsAllFakeRandomCarUnlocked()) return;
    Stats& stats = Stats::Instance();
    // A stored position below the list (a damaged save) starts it from its beginning.
    int k = m_rewCarUnlockNum[static_cast<size_t>(std::max(0, stats.CarsUnlocked()))];
    // A scripted skin may already be open, for instance through the win window, or lie outside the
    // registry; a random locked one replaces it. The check above guarantees that one exists, so
    // the draw does not return -1.
    if (k < 0 || k >= static_cast<int>(m_shopMask.size()) || IsCarUnlocked(k)) k = GetRandomLockedCarIndex();
    // Counted before UnlockSkin so that its UpdateData already sees the new count: after the third
    // of three entries the free button disappears in the same redraw.
    stats.SetCarsUnlocked(Mathf::SaturatingAdd(stats.CarsUnlocked(), 1));
    UnlockSkin(k);
}

void WndShopMenu::RandomCarUnlock() {
    GetShopMask();
    if (IsAllCarUnlocked()) return;
    UnlockSkin(GetRandomLockedCarIndex());
}

void WndShopMenu::OnClickRandomCarUnlock() {
    if (!Shown(m_bthFree) || !UIProc::TakePress()) return;
    Ref<WndShopMenu> self(this);
    // The reward arrives later, so the window is tested again through self before use.
    const bool shown = ADs::ShowRewardedVideo([self](int) {
        if (!self) return;
        Stats& stats = Stats::Instance();
        Analytics::SendEvent("REWARDED_OK_RANDOM_CAR", "level", stats.level());
        MetricsReporter::SendEvent("video_ads_watch", "ad_type", "rewarded", "placement", "rand_car");
        // With m_rewToCarUnlock at 2, the first advert stores 1 and shows "1"; the second reaches
        // 2, resets the counter to 0 and opens a skin, whose redraw shows "2" again.
        stats.SetRewCarCounter(Mathf::SaturatingAdd(stats.RewCarCounter(), 1));
        if (self->m_txtAdsToWatch) self->m_txtAdsToWatch->SetText(std::to_string(self->m_rewToCarUnlock - stats.RewCarCounter()));
        if (stats.RewCarCounter() >= self->m_rewToCarUnlock) {
            stats.SetRewCarCounter(0);
            self->FakeRandomCarUnlock();
        }
    });
    if (!shown) Analytics::SendEvent("NO_REWARDED", "level", Stats::Instance().level());
    ClearSelection();
}

void WndShopMenu::OnClickCoinsRewarded() {
    if (!IsVisible() || !UIProc::TakePress()) return;
    Ref<WndShopMenu> self(this);
    const bool shown = ADs::ShowRewardedVideo([self](int) {
        if (!self) return;
        Stats& stats = Stats::Instance();
        Analytics::SendEvent("REWARDED_OK_GET_COINS", "level", stats.level());
        MetricsReporter::SendEvent("video_ads_watch", "ad_type", "rewarded", "placement", "coins");
        // The sum saturates, so a balance near the top of the int range stays there instead of
        // wrapping negative.
        stats.SetCoins(Mathf::SaturatingAdd(stats.coins(), stats.GetRemoteInt("coins_per_rewarded", 30, 0, kMaxInt)));
        self->UpdateData();
        self->RefreshMainMenu();
    });
    if (!shown) Analytics::SendEvent("NO_REWARDED", "level", Stats::Instance().level());
    ClearSelection();
}
