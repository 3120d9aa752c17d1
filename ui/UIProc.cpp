/*
 * Runs the game's screens: Awake publishes the instance, Start brings up the services and the
 * opening set of windows, and the click handlers turn presses into level changes. Those handlers
 * first check that their window or button is showing, then call TakePress, then MarkLevelChange,
 * and only then act on the Game; continue and skip do the last two steps inside a rewarded
 * advert's callback. TakePress and MarkLevelChange share two frame numbers on the instance, which
 * keep one level change from starting inside another. DebugOut collects lines from Start, InitADS
 * and, in development builds, the engine log.
 */
#include "ui/UIProc.h"

#include <cstdio>

#include "game/Game.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Engine.h"
#include "platform/store/TrustedClock.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "progress/Stats.h"
#include "services/ADs.h"
#include "services/Analytics.h"
#include "services/MetricsReporter.h"
#include "services/SocialMan.h"
#include "ui/BannerCover.h"
#include "ui/GameUI.h"
#include "ui/OutTo.h"
#include "ui/RequiredField.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"
#include "ui/WndRateUS.h"
#include "ui/WndShopMenu.h"
#include "ui/wndGameWin.h"
#include "ui/wndMessage.h"

Ref<UIProc> UIProc::_instance;

namespace {
const char* BoolText(bool value) { return value ? "True" : "False"; }

// Besides holding the delay, the key's presence tells Start that the game has been launched
// before.
constexpr const char* kInitAdsDelay = "init_ads_delay";
constexpr float kFirstLaunchAdsDelay = 1.0f;
constexpr float kLaterAdsDelay = 0.1f;
constexpr float kFpsSeconds = 0.5f;
constexpr int kFpsChannel = 1;
// A level change runs for up to three frames (a continue deletes the level, loads the new
// one a frame later and settles a frame after that); none may start inside another.
constexpr int kLevelChangeFrames = 3;
}  // namespace

// "InitADS" and "ShowFPS" are also the strings Start passes to Invoke and InvokeRepeating, so a
// rename has to be made in both places. Button handlers are bound by method name as well, which
// CheckContent verifies.
void UIProc::Reflect(ClassBuilder& r) {
    r.Field("m_OutTo", &UIProc::m_OutTo);
    r.Field("m_txtDebug", &UIProc::m_txtDebug);
    r.Field("m_gameUI", &UIProc::m_gameUI);
    r.Field("m_game", &UIProc::m_game);
    r.Field("m_mainMenu", &UIProc::m_mainMenu);
    r.Field("m_wndGameOver", &UIProc::m_wndGameOver);
    r.Field("m_wndGameWin", &UIProc::m_wndGameWin);
    r.Field("m_wndShop", &UIProc::m_wndShop);
    r.Field("m_wndRateUS", &UIProc::m_wndRateUS);
    r.Field("m_msg", &UIProc::m_msg);
    r.Field("m_bannerCover", &UIProc::m_bannerCover);
    r.Field("m_devMenu", &UIProc::m_devMenu);
    r.Field("m_txtDebugLines", &UIProc::m_txtDebugLines);
    r.Method("InitADS", &UIProc::InitADS);
    r.Method("RestartLevel", &UIProc::RestartLevel);
    r.Method("ShowFPS", &UIProc::ShowFPS);
    r.Method("onClickPlayMain", &UIProc::onClickPlayMain);
    r.Method("onClickContinue", &UIProc::onClickContinue);
    r.Method("onClickSkipLevel", &UIProc::onClickSkipLevel);
    r.Method("onClickNext", &UIProc::onClickNext);
    r.Method("onClickRestart", &UIProc::onClickRestart);
    r.Method("onClickShop", &UIProc::onClickShop);
    r.Check(&UIProc::CheckContent);
}

namespace {
// The widget's path from the controller's object, as content names it.
std::string PathFrom(const GameObject& root, const GameObject& widget) {
    std::string path = widget.name;
    // Climbs the parents and puts each name in front, stopping before the root: a "Next" inside
    // "Buttons" inside "Win" gives "Win/Buttons/Next".
    for (const Transform* t = widget.transform()->parent(); t && t->gameObject() != &root; t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}

// Calls that content binds to a widget: none, or one that names no method of its target, is
// a button the player presses for nothing.
void CheckCalls(ContentCheck& check, const GameObject& root, const GameObject& widget, const char* kind,
                const std::vector<PersistentCall>& calls) {
    const std::string where = std::string("the ") + kind + " '" + PathFrom(root, widget) + "'";
    if (calls.empty()) check.Fail("", where + " has no handler");
    // A call that does not resolve is reported in one of two ways: its target is set but has no
    // such method, or no target is set at all. Each bad call gets its own failure, so one widget
    // can report several.
    for (const PersistentCall& call : calls)
        if (!call.Resolve())
            check.Fail("", where + " calls '" + call.m_method + "', which " +
                               (call.m_target ? "no component of '" + call.m_target->name + "' has" : "has no target"));
}
}  // namespace

// Leaves m_OutTo, m_txtDebug, m_game and m_devMenu out, because the code runs without them: each
// is tested for null before use, and GameController has a fallback for the game.
void UIProc::CheckContent(const UIProc& ui, ContentCheck& check) {
    constexpr const char* kWindow = "the screens need this window";
    RequireField(check, "m_gameUI", ui.m_gameUI, kWindow);
    RequireField(check, "m_mainMenu", ui.m_mainMenu, kWindow);
    RequireField(check, "m_wndGameOver", ui.m_wndGameOver, kWindow);
    RequireField(check, "m_wndGameWin", ui.m_wndGameWin, kWindow);
    RequireField(check, "m_wndShop", ui.m_wndShop, kWindow);
    RequireField(check, "m_wndRateUS", ui.m_wndRateUS, kWindow);
    RequireField(check, "m_msg", ui.m_msg, kWindow);
    RequireField(check, "m_bannerCover", ui.m_bannerCover, kWindow);
    for (const Button* button : ui.GetComponentsInChildren<Button>(true))
        CheckCalls(check, *ui.gameObject(), *button->gameObject(), "button", button->persistentCalls());
    for (const Toggle* toggle : ui.GetComponentsInChildren<Toggle>(true))
        CheckCalls(check, *ui.gameObject(), *toggle->gameObject(), "switch", toggle->persistentCalls());
}

UIProc* UIProc::Instance() { return _instance.get(); }

// The game set in the content wins over the global one. The result can still be null, so the
// handlers test it before each call.
Game* UIProc::GameController() const { return m_game ? m_game.get() : Game::Instance(); }

void UIProc::Awake() {
    _instance = Ref<UIProc>(this);
    const bool development = Debug::isDebugBuild();
    if (m_devMenu) m_devMenu->SetActive(development);
    if (development) {
        // The console is created only here, from its template and under this object, so other
        // builds get no copy from this controller.
        if (m_OutTo) Object::Instantiate(m_OutTo->gameObject(), transform());
        // Dropped by itself when the screens go (a scene reload).
        Debug::logMessageReceived().Subscribe(
            this, [this](const std::string& text, const std::string& stack, LogType type) { HandleLog(text, stack, type); });
    }
    if (auto* canvas = gameObject()->GetComponent<Canvas>()) canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
}

// The order matters around the adverts delay: both the first-launch test and the delay itself are
// read before the stored value is replaced.
void UIProc::Start() {
    Stats& stats = Stats::Instance();
    const bool firstLaunch = !stats.HasParam(kInitAdsDelay);
    DebugOut(std::string("FIRST launch: ") + BoolText(firstLaunch));
    DebugOut("DAY: " + std::to_string(stats.DaysFromStart()));
    if (Engine* engine = Engine::CurrentOrNull())
        if (auto* clock = engine->GetSubsystem<TrustedClock>()) DebugOut(clock->StatusText());
    Analytics::Initialize();
    SocialMan::Instance().InitSocial();
    ADs::Init(ADType::All, true);
    // The first launch finds nothing stored and waits 1 second. The next line then stores 0.1, so
    // later launches wait a tenth of a second.
    Invoke("InitADS", stats.GetParamFloat(kInitAdsDelay, kFirstLaunchAdsDelay));
    stats.SetParam(kInitAdsDelay, kLaterAdsDelay);

    ShowMainMenu(true);
    if (m_mainMenu) m_mainMenu->Show(true);
    // These windows are hidden explicitly, so the opening screen does not depend on which of them
    // the content left active.
    if (m_wndGameWin) m_wndGameWin->Show(false);
    if (m_wndShop) m_wndShop->Show(false);
    if (m_wndGameOver) m_wndGameOver->Show(false);

    // FPS lines have nowhere to go without a console, so the repeating call starts only when one
    // exists.
    if (OutTo::Instance()) {
        m_fpsSince = Time::unscaledTime();
        InvokeRepeating("ShowFPS", kFpsSeconds, kFpsSeconds);
    }
}

// Runs after the delay set in Start and initialises the adverts a second time, now with the banner
// decided by the player's level. With the fallback threshold of 10, level 9 gets no banner and
// level 10 does.
void UIProc::InitADS() {
    const bool showBanner = Stats::Instance().level() >= Stats::Instance().GetRemoteInt("ad_banner_show_level", 10);
    ADs::Init(ADType::All, showBanner);
    DebugOut(std::string("INIT ADS - Show BANNER = ") + BoolText(showBanner));
}

// Averages over the real time since the previous line, not over a fixed half second, so a late
// call still gives a true rate. Unscaled time keeps a slowed or paused game from distorting it.
void UIProc::ShowFPS() {
    const float now = Time::unscaledTime();
    const int frames = Time::frameCount() - m_fpsFrames;
    const float seconds = now - m_fpsSince;
    // m_fpsFrames holds the frame number at the previous line, so the difference above is the
    // frames drawn since then. Both marks move on before the early return below.
    m_fpsFrames = Time::frameCount();
    m_fpsSince = now;
    // Two calls at the same moment would otherwise divide by zero.
    if (seconds <= 0.0f) return;
    char line[32];
    // 30 frames in 0.5 seconds print as "FPS: 60.0".
    std::snprintf(line, sizeof line, "FPS: %.1f", static_cast<double>(frames) / static_cast<double>(seconds));
    OutTo::Out(kFpsChannel, line);
}

void UIProc::ShowMainMenu(bool show) {
    if (!m_mainMenu) return;
    // Showing goes through even when the menu is already up, because its onShowWnd refreshes the
    // switches and the coins.
    if (show || m_mainMenu->IsVisible()) m_mainMenu->Show(show);
}

void UIProc::ShowGameOver(bool canContinue, int scores) {
    if (m_wndGameOver) m_wndGameOver->Show(canContinue, scores);
    if (m_gameUI) m_gameUI->HideSkipButton();
}

void UIProc::ShowWin(int level, int totalCoins) {
    if (m_wndGameWin) {
        // Without a shop window the win window still opens, with an item count and price of 0.
        const int items = m_wndShop ? m_wndShop->GetItemAmout() : 0;
        const int price = m_wndShop ? m_wndShop->GetItemPrice() : 0;
        m_wndGameWin->Show(level, totalCoins, items, price);
    }
    if (m_gameUI) m_gameUI->HideSkipButton();
}

void UIProc::ShowMessage(const std::string& text) {
    if (m_msg) m_msg->Show(text);
}

// The result tells the caller whether the prompt took the screen. On false, onClickNext goes on to
// an interstitial and the main menu's rate button opens the web page instead.
bool UIProc::ShowRateUS(bool force) {
    if (!m_wndRateUS || !m_wndRateUS->CanShow(force)) return false;
    m_wndRateUS->Show(true);
    return true;
}

void UIProc::NextPart(int level) {
    if (m_gameUI) m_gameUI->UpdateLevelState(level);
}

// Lines that arrive while the text's object is missing or inactive are dropped, not kept for
// later.
void UIProc::DebugOut(const std::string& str) {
    GameObject* holder = m_txtDebug.get();
    if (!holder || !holder->activeInHierarchy()) return;
    if (m_txtDebugLines >= kMaxDebugLines) {
        m_debugText.clear();
        m_txtDebugLines = 0;
    }
    m_debugText += str;
    m_debugText += '\n';
    ++m_txtDebugLines;
    if (Text* text = holder->GetComponent<Text>()) text->SetText(m_debugText);
}

// The stack trace is ignored; only the type mark and the message fit the on-screen text.
void UIProc::HandleLog(const std::string& logString, const std::string&, LogType type) {
    std::string line = "log ";
    line += LogTypeName(type)[0];
    if (type == LogType::Exception) line += 'x';
    line += ' ';
    line += logString;
    DebugOut(line);
}

void UIProc::RestartLevel() { SceneManager::ReloadActiveScene(); }

void UIProc::SetCanvasForStore(bool isEnable) {
    auto* canvas = gameObject()->GetComponent<Canvas>();
    if (!canvas) return;
    canvas->SetRenderMode(isEnable ? RenderMode::ScreenSpaceCamera : RenderMode::ScreenSpaceOverlay);
    canvas->SetPlaneDistance(3.0f);
}

// Taking a press has a side effect: it uses up the current frame. Handlers therefore call it last
// in their conditions, so a press on something that is not showing does not block a real one.
// Without a controller there is nothing to guard and the press is accepted.
bool UIProc::TakePress() {
    UIProc* ui = Instance();
    if (!ui) return true;
    const int frame = Time::frameCount();
    // After a level change marked at frame 100, presses at 100, 101 and 102 are refused and 103 is
    // the first accepted. The starting values of -1 and -1000 let a press through from the first
    // frame.
    if (ui->m_pressFrame == frame || frame - ui->m_levelChangeFrame < kLevelChangeFrames) return false;
    ui->m_pressFrame = frame;
    return true;
}

// Call it after TakePress in a handler, since from here on TakePress refuses for this frame and
// the next two.
void UIProc::MarkLevelChange() {
    if (UIProc* ui = Instance()) ui->m_levelChangeFrame = Time::frameCount();
}

void UIProc::onClickContinue() {
    if (!m_wndGameOver || !m_wndGameOver->IsContinueOffered() || !TakePress()) return;
    const int level = Stats::Instance().level();
    Analytics::SendEvent("CLICK_CONTINUE", "level", level);
    // The callback works through this Ref and stops when it is null, because the controller may be
    // gone by the time the advert is over.
    Ref<UIProc> self(this);
    const bool shown = ADs::ShowRewardedVideo([self](int) {
        if (!self) return;
        // The level is read again here instead of using the one captured at the press, as it may
        // have changed during the advert.
        Analytics::SendEvent("REWARDED_OK_CLICK_CONTINUE", "level", Stats::Instance().level());
        MetricsReporter::SendEvent("video_ads_watch", "ad_type", "rewarded", "placement", "continue");
        // The advert paid for this loss: a level that changed meanwhile is not resumed.
        if (!self->m_wndGameOver || !self->m_wndGameOver->IsVisible()) return;
        // Marked when the advert pays out, not at the press, because the level starts changing
        // only now.
        MarkLevelChange();
        if (Game* game = self->GameController()) game->Continue();
        self->m_wndGameOver->Hide();
    });
    // Once the advert is showing, the offer is withdrawn, which also stops the countdown so that
    // it cannot run out and ask for an interstitial on top. The window itself stays visible, as
    // the callback requires. If no advert came, the offer stays and the miss is reported.
    if (shown)
        m_wndGameOver->DisableContinue();
    else
        Analytics::SendEvent("NO_REWARDED", "level", level);
}

// Everything that moves the level sits in the reward callback, so a press alone changes nothing on
// screen.
void UIProc::onClickSkipLevel() {
    if (!m_gameUI || !m_gameUI->IsSkipShown() || !TakePress()) return;
    Analytics::SendEvent("CLICK_SKIP", "level", Stats::Instance().level());
    Ref<UIProc> self(this);
    ADs::ShowRewardedVideo([self](int) {
        if (!self) return;
        MetricsReporter::SendEvent("video_ads_watch", "ad_type", "rewarded", "placement", "skip");
        MarkLevelChange();
        // Either result window may have come up by the time the reward arrives, so both are hidden
        // before the game skips.
        if (self->m_wndGameWin) self->m_wndGameWin->Hide();
        if (self->m_wndGameOver) self->m_wndGameOver->Hide();
        if (Game* game = self->GameController()) game->onSkip();
        if (self->m_gameUI) self->m_gameUI->UpdateUI(Stats::Instance().scores());
        self->ShowMainMenu(true);
    });
}

// A second press after the window is hidden fails the visibility test, so one win leads to one
// restart.
void UIProc::onClickNext() {
    if (!m_wndGameWin || !m_wndGameWin->IsVisible() || !TakePress()) return;
    MarkLevelChange();
    m_wndGameWin->Hide();
    if (Game* game = GameController()) game->Restart(false);
    // The HUD takes the stored score here, while onClickRestart sets it to 0 for a lost level.
    if (m_gameUI) m_gameUI->UpdateUI(Stats::Instance().scores());
    ShowMainMenu(true);
    // The rating prompt and an interstitial never come at the same press.
    if (!ShowRateUS(false)) ADs::ShowInterstitialAuto();
}

// Follows the same order of checks as onClickNext, but asks for neither the rating prompt nor an
// interstitial.
void UIProc::onClickRestart() {
    if (!m_wndGameOver || !m_wndGameOver->IsVisible() || !TakePress()) return;
    MarkLevelChange();
    m_wndGameOver->Hide();
    ShowMainMenu(true);
    if (Game* game = GameController()) game->Restart(true);
    if (m_gameUI) m_gameUI->UpdateUI(0);
}
