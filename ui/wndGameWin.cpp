/*
 * Turns the coins of a won level into progress toward the next skin, and plays the flying coins
 * and the filling model that show it. Show must run first: it stores the price, the reward and the
 * number of skins that the other methods calculate with, then builds the model. The reward buttons
 * lead to SetUnlockedCar, which changes the stored balance at once and animates afterwards, while
 * coinsUI reports arriving coins to FlyComplete. Coins taken plainly may be followed by the advert
 * offer, whose amount OnClickGetCoins works out in m_x2_money.
 */
#include "ui/wndGameWin.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>

#include "effects/Effect.h"
#include "effects/EffectProc.h"
#include "effects/FxRotateY.h"
#include "effects/FxScale.h"
#include "game/AssetCointainer.h"
#include "platform/core/Mathf.h"
#include "platform/sdk/UrlOpener.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "progress/CoreConfig.h"
#include "progress/Stats.h"
#include "services/ADs.h"
#include "services/Analytics.h"
#include "services/MetricsReporter.h"
#include "services/SoundsMan.h"
#include "services/Vibro.h"
#include "ui/CarUIFill.h"
#include "ui/CoinsUI.h"
#include "ui/RequiredField.h"
#include "ui/UIProc.h"
#include "ui/WndShopMenu.h"

namespace {
void SetActive(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

bool Shown(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

void SetText(const Ref<Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

// to_chars writes the shortest text that reads back as the same value, so 25.0 becomes "25" with
// no decimals. That form needs at most 24 characters for a double, which fits the buffer.
std::string RealText(double value) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

int BonusLimit() { return Stats::Instance().GetRemoteInt("coins_finish_bonus_add", 10, 0, std::numeric_limits<int>::max()); }

// Coin sums are taken in 64 bits and brought back into the int range: a damaged save or a
// remote value near the top of the range never wraps a reward round to a loss.
int Clamped(long long value) {
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The level just completed: the stored level has already moved on to the next.
int CompletedLevel() { return Mathf::SaturatingAdd(Stats::Instance().level(), -1); }
}  // namespace

void wndGameWin::Reflect(ClassBuilder& r) {
    Window::Reflect(r);
    r.Field("m_txtComplete", &wndGameWin::m_txtComplete);
    r.Field("m_txtCarUnlocked", &wndGameWin::m_txtCarUnlocked);
    r.Field("m_carCoins", &wndGameWin::m_carCoins);
    r.Field("m_txtCarCoins", &wndGameWin::m_txtCarCoins);
    r.Field("m_txtCoins", &wndGameWin::m_txtCoins);
    r.Field("m_txtCoinsX2", &wndGameWin::m_txtCoinsX2);
    r.Field("m_txtCoinsMoreReward", &wndGameWin::m_txtCoinsMoreReward);
    r.Field("m_btnCoins", &wndGameWin::m_btnCoins);
    r.Field("m_btnCoinsX2", &wndGameWin::m_btnCoinsX2);
    r.Field("m_btnNext", &wndGameWin::m_btnNext);
    r.Field("m_btnNoThanks", &wndGameWin::m_btnNoThanks);
    r.Field("coinsUI", &wndGameWin::coinsUI);
    r.Field("m_instagram", &wndGameWin::m_instagram);
    r.Field("m_carAngle", &wndGameWin::m_carAngle);
    r.Field("m_carRoot", &wndGameWin::m_carRoot);
    r.Field("m_confetti", &wndGameWin::m_confetti);
    r.Method("OnClickGetCoins", &wndGameWin::OnClickGetCoins);
    r.Method("OnClickGetCoinsX2", &wndGameWin::OnClickGetCoinsX2);
    r.Method("OnClickUnlockCar", &wndGameWin::OnClickUnlockCar);
    r.Method("onClickInstagram", &wndGameWin::onClickInstagram);
    r.Method("ShowUnlockedCar", &wndGameWin::ShowUnlockedCar);
    r.Check(&wndGameWin::CheckContent);
}

// Covers the parts that carry the player through the window. The texts and the confetti are not
// demanded, since the helpers above skip a null reference.
void wndGameWin::CheckContent(const wndGameWin& window, ContentCheck& check) {
    RequireField(check, "m_btnCoins", window.m_btnCoins, "the level's coins are taken with it");
    RequireField(check, "m_btnCoinsX2", window.m_btnCoinsX2, "the rewarded coins are offered on it");
    RequireField(check, "m_btnNext", window.m_btnNext, "a won level is left through it");
    RequireField(check, "m_btnNoThanks", window.m_btnNoThanks, "the rewarded coins are declined with it");
    RequireField(check, "m_carRoot", window.m_carRoot, "the next skin's model is shown there");
    RequireField(check, "coinsUI", window.coinsUI, "the coins fly with it");
}

void wndGameWin::Show(int level, int totalCoins, int itemsAmount, int carPrice) {
    Show(true);
    m_totalCoins = totalCoins;
    m_carPrice = carPrice;
    m_itemsAmount = itemsAmount;
    m_carRotated = false;
    // Everything is hidden first so that nothing from the previous win stays up; AddScaleEffect
    // switches on the one button this win starts with.
    for (const Ref<GameObject>* button : {&m_btnCoins, &m_btnCoinsX2, &m_btnNoThanks, &m_btnNext}) SetActive(*button, false);

    const Stats& stats = Stats::Instance();
    // Price 100 and balance 80 show "20"; a balance already past the price shows "0".
    SetText(m_txtCarCoins, std::to_string(std::max(0LL, static_cast<long long>(carPrice) - stats.coins())));
    const bool skinRemains = IsAllCarsNotUnlocked();
    AddScaleEffect((skinRemains ? m_btnCoins : m_btnNext).get(), 0.3f);
    SetActive(m_carCoins, skinRemains);

    // When the level's coins come within the bonus limit of the price, or pass it, the plain
    // reward becomes exactly what reaches the price.
    const int shortfall = Clamped(static_cast<long long>(carPrice) - stats.coins() - totalCoins);
    m_finishBonus = shortfall <= BonusLimit() ? shortfall : 0;
    const int shown = ShownReward();
    SetText(m_txtComplete, "LEVEL " + std::to_string(Mathf::SaturatingAdd(level, -1)) + "\nCOMPLETED!");
    SetText(m_txtCoins, std::to_string(shown));
    // A first value only: the button is still hidden, and OnClickGetCoins writes the real amount
    // before bringing it up.
    SetText(m_txtCoinsX2, std::to_string(2 * shown));
    SetText(m_txtCoinsMoreReward, std::to_string(totalCoins));
    SetActive(m_instagram, stats.level() > 4 && !stats.HasParam("instagram_pressed"));

    // Comes after m_carPrice and m_itemsAmount are set, because the model's choice and its first
    // fill depend on them.
    ShowUnlockedCar();
    if (coinsUI) coinsUI->Clean();
}

// The range 0 to kMaxShownCoins applies to the label; OnClickGetCoins grants the sum without this
// limit.
int wndGameWin::ShownReward() const {
    return std::clamp(Mathf::SaturatingAdd(m_finishBonus, m_totalCoins), 0, kMaxShownCoins);
}

// Resets the unlock state and puts a fresh clone of the next skin's model under m_carRoot, filled
// to the current balance. The old clone is destroyed first, or two models would overlap. When no
// skin remains or its model is missing, m_unlockedCar stays null, which SetFill and FlyComplete
// accept.
void wndGameWin::ShowUnlockedCar() {
    if (m_unlockedCar) Object::Destroy(m_unlockedCar.get());
    m_unlockedCar = nullptr;
    m_coinsAdded = 0;
    SetActive(m_txtCarUnlocked, false);
    SetActive(m_confetti, false);
    m_isCarUnlocked = false;
    if (!IsAllCarsNotUnlocked() || !m_carRoot) return;

    const AssetCointainer* assets = AssetCointainer::Instance();
    const int index = Stats::Instance().SkinToOpen();
    if (!assets || index < 0 || index >= static_cast<int>(assets->m_skins.size())) return;
    const GameObject* model = assets->m_skins[static_cast<size_t>(index)].skinForStore.get();
    if (!model) return;
    GameObject* clone = Object::Instantiate(model, m_carRoot->transform());
    clone->transform()->SetLocalPosition(Vector3::zero);
    clone->transform()->SetLocalRotation(Quaternion::identity);
    clone->transform()->SetLocalScale(Vector3::one);
    m_carRoot->transform()->SetLocalEulerAngles(m_carAngle);
    m_unlockedCar = clone;
    SetFill(GetUnlockFactor(0));
}

void wndGameWin::SetFill(float fill) {
    if (!m_unlockedCar) return;
    auto* meter = m_unlockedCar->GetComponent<CarUIFill>();
    // The store model may come without a meter, so the clone gets one on its first fill.
    if (!meter) meter = m_unlockedCar->AddComponent<CarUIFill>();
    meter->SetCarFill(fill, false, false);
}

// Activates the object at scale zero so it stays invisible through the delay, then overshoots to
// 1.2 and settles at 1.0. Old effects are dropped, otherwise an earlier animation would go on
// changing the same scale. With delay 0.3 the steps add up to 0.6.
void wndGameWin::AddScaleEffect(GameObject* go, float delay) {
    if (!go) return;
    go->SetActive(true);
    go->transform()->SetLocalScale(Vector3::zero);
    EffectProc* proc = EffectProc::GetProc(go);
    proc->ClearEffects();
    proc->AddEffect(std::make_unique<Effect>(delay, false));
    proc->AddEffect(std::make_unique<FxScale>(0.0f, 1.2f, 0.2f, false));
    proc->AddEffect(std::make_unique<FxScale>(1.2f, 1.0f, 0.1f, false));
}

// The sum is taken in 64 bits because balance plus reward could overflow an int.
bool wndGameWin::IsMoneyEnough(int coins) const { return static_cast<long long>(Stats::Instance().coins()) + coins >= m_carPrice; }

// SkinToOpen is the index of the goal and moves up by one with each unlock here, so reaching
// m_itemsAmount means none is left.
bool wndGameWin::IsAllCarsNotUnlocked() const {
    const int next = Stats::Instance().SkinToOpen();
    return next >= 0 && next < m_itemsAmount;
}

bool wndGameWin::IsCarUnlocked(int coins) const { return IsMoneyEnough(coins) && IsAllCarsNotUnlocked(); }

float wndGameWin::GetUnlockFactor(int addcoins) const {
    // A skin without a price is as good as paid for.
    if (m_carPrice <= 0) return 1.0f;
    // Price 200, balance 50 and 100 added coins give 0.75. The sum is made in double, so it cannot
    // overflow, and a negative balance clamps to 0.
    const double share = (static_cast<double>(Stats::Instance().coins()) + addcoins) / m_carPrice;
    return static_cast<float>(std::clamp(share, 0.0, 1.0));  // past the price the model is full
}

void wndGameWin::OnClickGetCoins() {
    if (!Shown(m_btnCoins) || !UIProc::TakePress()) return;
    Analytics::SendEvent("GET_COINS", "level", CompletedLevel());
    SetActive(m_btnCoins, false);
    const long long balance = Stats::Instance().coins();
    const int profit = Mathf::SaturatingAdd(m_totalCoins, m_finishBonus);
    // Decided before the coroutine starts: SetUnlockedCar adds the profit to the stored balance,
    // and testing afterwards would count it twice.
    if (IsCarUnlocked(profit)) {
        AddScaleEffect(m_btnNext.get(), 1.5f);
    } else {
        // The plain coins are granted now and the advert would add twice as many, hence three
        // times the level's coins. Price 100, balance 20 and 25 level coins give a shortfall of 5,
        // so the offer is 50 + 5 = 55: the balance goes to 45 now and to exactly 100 after the
        // advert. A negative shortfall trims the offer in the same way.
        const long long shortfall3 = m_carPrice - (balance + 3LL * m_totalCoins);
        m_x2_money = Clamped(2LL * m_totalCoins + (shortfall3 <= BonusLimit() ? shortfall3 : 0));
        SetText(m_txtCoinsX2, std::to_string(m_x2_money));
        AddScaleEffect(m_btnCoinsX2.get(), 1.5f);
        AddScaleEffect(m_btnNoThanks.get(), 2.2f);
    }
    StartCoroutine(SetUnlockedCar(profit, false));
    if (UIProc* ui = UIProc::Instance()) ui->ShowRateUS(false);
}

void wndGameWin::OnClickGetCoinsX2() {
    if (!Shown(m_btnCoinsX2) || !UIProc::TakePress()) return;
    Ref<wndGameWin> self(this);
    const bool shown = ADs::ShowRewardedVideo([self](int) {
        // The window may have closed or the offer been declined before the reward arrives. Hiding
        // the button below also makes a second callback fall through here.
        if (!self || !self->IsVisible() || !Shown(self->m_btnCoinsX2)) return;
        Analytics::SendEvent("REWARDED_OK_GET_COINS_X2", "level", CompletedLevel());
        MetricsReporter::SendEvent("video_ads_watch", "ad_type", "rewarded", "placement", "x2_win");
        Stats::Instance().SetParam("x2_skipped", 0);
        SetActive(self->m_btnCoinsX2, false);
        SetActive(self->m_btnNoThanks, false);
        self->AddScaleEffect(self->m_btnNext.get(), 2.0f);
        self->StartCoroutine(self->SetUnlockedCar(self->m_x2_money, false));
    });
    Analytics::SendEvent("GET_COINS_X2", "level", CompletedLevel());
    if (!shown) Analytics::SendEvent("NO_REWARDED");
}

void wndGameWin::OnClickUnlockCar() {
    // Only while the skin is still to be had, and only once.
    if (!Shown(m_carCoins) || m_isCarUnlocked || !IsAllCarsNotUnlocked() || !UIProc::TakePress()) return;
    Ref<wndGameWin> self(this);
    const bool shown = ADs::ShowRewardedVideo([self](int) {
        // The conditions of the press are tested again because the skin may have been opened, or
        // the window hidden, before the advert reported back.
        if (!self || !self->IsVisible() || self->m_isCarUnlocked || !self->IsAllCarsNotUnlocked()) return;
        Analytics::SendEvent("REWARDED_OK_GET_SKIN", "level", CompletedLevel());
        MetricsReporter::SendEvent("video_ads_watch", "ad_type", "rewarded", "placement", "skin");
        Stats::Instance().SetParam("x2_skipped", 0);
        // The rewarded coins are for this skin too: once it is open they are gone.
        for (const Ref<GameObject>* button : {&self->m_btnCoins, &self->m_btnCoinsX2, &self->m_btnNoThanks})
            SetActive(*button, false);
        self->AddScaleEffect(self->m_btnNext.get(), 1.0f);
        // The doubled coins are not added to the balance: the forced branch sends the missing part
        // of the price flying and sets the balance to 0.
        self->StartCoroutine(self->SetUnlockedCar(Mathf::SaturatingAdd(self->m_totalCoins, self->m_totalCoins), true));
    });
    Analytics::SendEvent("GET_SKIN", "level", CompletedLevel());
    if (!shown) Analytics::SendEvent("NO_REWARDED");
}

void wndGameWin::onClickInstagram() {
    if (!Shown(m_instagram) || !UIProc::TakePress()) return;
    Stats& stats = Stats::Instance();
    UrlOpener::OpenURL(stats.GetRemoteStr("url_instargam", CoreConfig::Current().socialPageUrl));
    // Remembered in the store so that Show does not offer the button again.
    stats.SetParam("instagram_pressed", 1);
    SetActive(m_instagram, false);
    Analytics::SendEvent("click_instargam");
    MetricsReporter::SendEvent("click_instargam");
}

// Everything up to the first wait settles the stored state; the rest is animation. The starting
// fill has to be taken before the balance changes, or the model would jump straight to its end
// value.
Coroutine wndGameWin::SetUnlockedCar(int profit, bool forceUnlock) {
    Stats& stats = Stats::Instance();
    m_coinsAdded = 0;
    // FlyComplete counts down from this snapshot, since the stored balance already holds the final
    // result while the coins are still in the air.
    m_coinsAmount = stats.coins();
    const float fillStart = GetUnlockFactor(0);
    float fillEnd = GetUnlockFactor(profit);
    const Vector3 target = m_carRoot ? m_carRoot->transform()->position() : transform()->position();
    Ref<wndGameWin> self(this);
    auto arrived = [self](int coins) {
        // Coins can land after the window is gone, so the reference is tested on each arrival.
        if (self) self->FlyComplete(coins);
    };
    // A forced unlock still needs a skin left to open.
    if (IsAllCarsNotUnlocked() && (forceUnlock || IsMoneyEnough(profit))) {
        // Only the missing part of the price flies, 40 for price 100 and balance 60, and it must
        // be worked out before the balance is cleared. Any surplus over the price goes with the
        // clearing.
        if (coinsUI) coinsUI->Spawn(Clamped(static_cast<long long>(m_carPrice) - stats.coins()), target, arrived);
        stats.SetCoins(0);
        const int skin = stats.SkinToOpen();
        stats.SetSkin(skin);
        // Must use the index read before SkinToOpen advances. The shop need not exist for this; it
        // reads the mask again when shown.
        WndShopMenu::OpenSkin(skin);
        stats.SetSkinToOpen(Mathf::SaturatingAdd(skin, 1));
        // SkinToOpen now names the following skin while m_carPrice is still the old one's, so this
        // flag is what keeps OnClickUnlockCar from opening another skin in the same window.
        m_isCarUnlocked = true;
        // A forced unlock can fall short of the price, yet the model should still end up full.
        fillEnd = 1.0f;
    } else {
        if (coinsUI) coinsUI->Spawn(profit, target, arrived);
        stats.SetCoins(Mathf::SaturatingAdd(stats.coins(), profit));
    }
    Vibro::Light();
    SoundsMan::Play("money");

    co_await WaitForSeconds(kFillDelay);
    const float begin = Time::time();
    for (;;) {
        const float t = std::min((Time::time() - begin) / kFillSeconds, 1.0f);
        // Linear blend: from 0.3 to 0.7 the halfway point is 0.5. The fill is set before the loop
        // ends, so the last pass, with t capped at 1, lands exactly on fillEnd.
        SetFill(fillStart * (1.0f - t) + fillEnd * t);
        if (t >= 1.0f) break;
        co_await NextFrame();
    }
    SetActive(m_txtCarUnlocked, m_isCarUnlocked);
    SetActive(m_carCoins, !m_isCarUnlocked);
    if (m_isCarUnlocked) {
        AddScaleEffect(m_txtCarUnlocked.get(), 0.0f);
        SetActive(m_confetti, true);
    }
    co_await WaitForSeconds(kSettleSeconds);
}

void wndGameWin::FlyComplete(int addcoins) {
    // The arriving packet is subtracted here and only then added to m_coinsAdded. Price 100 from a
    // balance of 60 with packets of 10 shows 30, then 20. Doubles keep the subtraction from
    // overflowing, and the text stops at 0.
    const double needed = std::clamp(static_cast<double>(m_carPrice) - addcoins - m_coinsAdded - m_coinsAmount, 0.0, 1e11);
    SetText(m_txtCarCoins, RealText(needed));
    m_coinsAdded = Mathf::SaturatingAdd(m_coinsAdded, addcoins);
    // After the unlock spin has been queued, further packets only update the number; without this
    // each one would queue another spin.
    if (m_carRotated || !m_unlockedCar) return;
    EffectProc* proc = EffectProc::GetProc(m_unlockedCar.get());
    if (m_isCarUnlocked) {
        m_carRotated = true;
        // One quick full turn in 0.4, a pulse, then 7200 degrees over 99, which is twenty slow
        // turns to keep the model moving.
        proc->AddEffect(std::make_unique<FxRotateY>(0.0f, 360.0f, true, 0.4f, false));
        Pulse(0.1f);
        proc->AddEffect(std::make_unique<FxRotateY>(0.0f, 7200.0f, true, 99.0f, false));
        Vibro::Medium();
        SoundsMan::Play("car_unlock", 0.5f);
    } else {
        // Packets can follow each other faster than a pulse ends, so the running one is replaced
        // instead of queued behind.
        proc->ClearEffects();
        Pulse(0.06f);
        Vibro::Light();
        SoundsMan::Play("car_coin");
    }
}

// Widens the model in x and z while its height stays the same, then returns it to normal size. It
// needs an existing m_unlockedCar, which FlyComplete has already checked.
void wndGameWin::Pulse(float seconds) {
    EffectProc* proc = EffectProc::GetProc(m_unlockedCar.get());
    proc->AddEffect(std::make_unique<FxScale>(Vector3::one, Vector3(1.1f, 1.0f, 1.1f), seconds, false));
    proc->AddEffect(std::make_unique<FxScale>(Vector3(1.1f, 1.0f, 1.1f), Vector3::one, seconds, false));
}
