/*
 * Decides when the rating prompt may show and records the answer. CanShow reads the day stored
 * under "rateus_next", which closing or rating moves forward, and the star buttons keep their
 * choice in m_starsRate until the rate button sends it.
 */
#include "ui/WndRateUS.h"

#include "platform/sdk/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "progress/CoreConfig.h"
#include "progress/Stats.h"
#include "services/Analytics.h"
#include "services/MetricsReporter.h"

void WndRateUS::Reflect(ClassBuilder& r) {
    Window::Reflect(r);
    r.Field("m_stars", &WndRateUS::m_stars);
    r.Field("m_btnRateUs", &WndRateUS::m_btnRateUs);
    r.Field("m_startLevel", &WndRateUS::m_startLevel);
    r.Method("Init", &WndRateUS::Init);
    r.Method("onClickRate1", &WndRateUS::onClickRate1);
    r.Method("onClickRate2", &WndRateUS::onClickRate2);
    r.Method("onClickRate3", &WndRateUS::onClickRate3);
    r.Method("onClickRate4", &WndRateUS::onClickRate4);
    r.Method("onClickRate5", &WndRateUS::onClickRate5);
    r.Method("CloseMe", &WndRateUS::CloseMe);
    r.Method("onClickClose", &WndRateUS::onClickClose);
    r.Method("onClickRateUS", &WndRateUS::onClickRateUS);
}

void WndRateUS::Start() { EnableStars(0); }

bool WndRateUS::CanShow(bool force) const {
    const Stats& stats = Stats::Instance();
    // The day limit and the flag below hold even for a forced showing; force skips only the level
    // count.
    if (stats.DaysFromStart() < stats.GetParamInt("rateus_next", 0)) return false;
    if (stats.HasParam("rateus_is_showed")) return false;
    if (force) return true;
    // Widened before subtracting so that extreme values cannot overflow an int. With the fallback
    // of 99, a start level of 5 allows the prompt from level 104.
    const long long played = static_cast<long long>(stats.level()) - m_startLevel;
    return played >= stats.GetRemoteInt("inapp_rate_level_android2", 99);
}

void WndRateUS::Init() { m_startLevel = Stats::Instance().level(); }

void WndRateUS::EnableStars(int num) {
    if (!m_stars) return;
    int i = 0;
    for (Transform* child : m_stars->transform()->children()) {
        if (auto* star = child->gameObject()->GetComponent<Image>())
            star->SetColor(Color(1.0f, 1.0f, 1.0f, i < num ? 1.0f : kDimmedStarAlpha));
        // Counts children without an Image too, so a star's place among the children decides its
        // number. For a rating of 3, children 0 to 2 are opaque and the rest dimmed.
        ++i;
    }
}

void WndRateUS::onClickRate(int num) {
    m_starsRate = num;
    EnableStars(num);
    if (m_btnRateUs) m_btnRateUs->SetInteractable(true);
}

void WndRateUS::onClickClose() {
    Stats& stats = Stats::Instance();
    Analytics::SendEvent("RATE_WND_CLICK_CLOSE", "level", stats.level());
    // Closed in the first three days it asks again tomorrow; later, never again.
    const int day = stats.DaysFromStart();
    // A close on day 2 stores 3, so the prompt may return on day 3; a close on day 3 stores
    // kNever.
    stats.SetParam("rateus_next", day <= 2 ? day + 1 : kNever);
    Hide();
}

void WndRateUS::onClickRateUS() {
    Hide();
    Stats& stats = Stats::Instance();
    // Any rating ends the prompt, whatever the number of stars.
    stats.SetParam("rateus_next", kNever);
    // Fewer than five stars are only reported to the two analytics services below.
    if (m_starsRate == 5) UrlOpener::OpenURL(CoreConfig::GetMyURL());
    Analytics::SendEvent("RATE_WND_RATE_US", "level", stats.level(), "stars", m_starsRate);
    MetricsReporter::SendEvent("click_rate_us", "stars", m_starsRate);
}
