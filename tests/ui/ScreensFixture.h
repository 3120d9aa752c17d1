#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/render/MeshRenderer.h"
#include "platform/sdk/UrlOpener.h"
#include "tests/level/FlowFixture.h"

// The game with its windows (built in code, tests/ui/WindowKit.h) on the services' fresh
// engine: the simulated adverts load at once and play 3 s (rewarded) or 2 s (interstitial).
class ScreensTest : public FlowTest {
protected:
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 60 * 60) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    // Booted, with a rewarded video and an interstitial loaded.
    void BootWithAdverts(const LevelShape& shape = {}) {
        Boot(shape);
        ASSERT_TRUE(RunUntil([] { return ADs::HasRewardedVideo() && ADs::HasInterstitial(); }));
    }
    // Until no advert is on the screen.
    void WatchToTheEnd() { ASSERT_TRUE(RunUntil([this] { return !network->isShowingFullscreen(); })); }

    // The events a sink received that are among `names`, in order; an impression is named with
    // its kind ("AdImpression:rewarded").
    static std::vector<std::string> Sent(const MemoryAnalyticsSink* sink, const std::vector<std::string>& names) {
        std::vector<std::string> out;
        for (const AnalyticsRecord& r : sink->records) {
            std::string name = r.event;
            if (name == "AdImpression") name += ":" + Param(r, "ad_type");
            for (const std::string& n : names)
                if (name == n) out.push_back(n);
        }
        return out;
    }
    static std::string Param(const AnalyticsRecord& r, const std::string& key) {
        return r.parameters && r.parameters->count(key) ? r.parameters->at(key).ToText() : "<none>";
    }
    // "placement" of every rewarded "video_ads_watch" the metrics received.
    std::vector<std::string> Placements() const {
        std::vector<std::string> out;
        for (const AnalyticsRecord& r : Named(metrics, "video_ads_watch"))
            if (Param(r, "ad_type") == "rewarded") out.push_back(Param(r, "placement"));
        return out;
    }
    static bool Shown(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

    // The registry's skins: `count` of them, whose shop models are plain meshes.
    void AddShopSkins(int count) {
        assets->m_skins.clear();
        for (int i = 0; i < count; ++i) {
            GameObject* model = Asset("Shop Skin " + std::to_string(i));
            model->AddComponent<MeshRenderer>();
            Skin skin;
            skin.skinForStore = model;
            assets->m_skins.push_back(skin);
        }
    }

    std::vector<std::string> opened;

    // Addresses opened in the browser from now on, recorded instead of opened.
    void RecordUrls() {
        CoreConfig::Settings build = CoreConfig::Current();
        build.storePageUrl = "https://store.example.com/details?id=";
        build.socialPageUrl = "https://social.example.com/crowd";
        CoreConfig::Apply(build);
        engine.AddSubsystem(std::make_unique<UrlOpener>([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return true;
        }));
    }
    // The first start `day` days before the fixed clock's day (the progress store reloads).
    void SetDayFromStart(int day) {
        using namespace std::chrono;
        const year_month_day first{sys_days{year{2024} / 5 / 14} - days{day}};
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(first.year()),
                      static_cast<unsigned>(first.month()), static_cast<unsigned>(first.day()));
        Stats::Reset();
        store->SetString("first_start_day", text);
        store->Save();
        ASSERT_EQ(Stats::Instance().DaysFromStart(), day);
    }

    // The remote settings answer with `json` from now on (a fetch from a file, applied next frame).
    void SetRemote(const std::string& json) {
        folder.Write("remote.json", json);
        auto* remote = engine.GetSubsystem<RemoteSettings>();
        remote->Fetch(folder.File("remote.json"));
        ASSERT_TRUE(remote->WaitForFetch(5.0));
        Frames(1);
        ASSERT_TRUE(Stats::Instance().IsRemoteConfigUpdated());
    }
};
