#pragma once
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/AppMetricsSdk.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/EngineAnalytics.h"
#include "platform/sdk/EventAnalyticsSdk.h"
#include "platform/sdk/Haptics.h"
#include "platform/sdk/HeadlessAdPresenter.h"
#include "platform/sdk/MemoryAnalyticsSink.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/RemoteSettings.h"
#include "platform/store/TrustedClock.h"
#include "progress/CoreConfig.h"
#include "progress/Stats.h"
#include "services/ADs.h"
#include "services/Analytics.h"
#include "services/SocialMan.h"
#include "services/SoundsMan.h"
#include "services/TimerCall.h"
#include "services/Vibro.h"
#include "tests/platform/EngineFixture.h"
#include "tests/TempFolder.h"
#include "ui/UIProc.h"

// A fresh engine with the services the game's service layer stands on: a store in a temp
// folder, a clock fixed at noon of one day, remote settings from `remoteJson` (as if cached
// from an earlier run), in-memory analytics, the recording haptics, silent audio, a
// TimerCall and a UIProc whose debug text is shown. Call Start() (optionally after
// changing `adSettings` or `remoteJson`) before using the services.
// The folder outlives the engine, which still saves its store while it closes.
// The services' process-wide state back to a fresh process's.
inline void ResetServiceStatics() {
    ADs::Reset();
    Analytics::Reset();
    SocialMan::Reset();
    SoundsMan::Reset();
    Vibro::Reset();
    Stats::Reset();
}

struct ServicesTestFolder {
    TempFolder folder;
};

class ServicesTest : protected ServicesTestFolder, public EngineTest {
protected:
    ServicesTest() {
        ResetStatics();
        adSettings.initLatencySeconds = 0;
        adSettings.loadLatencyMinSeconds = 0;
        adSettings.loadLatencyMaxSeconds = 0;
        adSettings.fillRate = 1;
        adSettings.bannerFillRate = 1;
        adSettings.interstitialLengthSeconds = 2;
        adSettings.rewardedLengthSeconds = 3;
    }
    ~ServicesTest() override { ResetStatics(); }

    void Start() {
        if (!remoteJson.empty()) folder.Write(RemoteSettings::kCacheFileName, remoteJson);
        std::string error;
        auto opened = KeyValueStore::Open(folder.path(), error);
        ASSERT_TRUE(opened) << error;
        store = engine.AddSubsystem(std::move(opened));
        engine.AddSubsystem(std::make_unique<TrustedClock>(*store, [] {
            using namespace std::chrono;
            return TrustedClock::Reading{sys_days{year{2024} / 5 / 14} + hours{12}, seconds{0}};
        }));
        engine.AddSubsystem(std::make_unique<RemoteSettings>(folder.path()));

        CoreConfig::Settings build;
        build.bundleAndroid = "com.example.crowd";
        build.analyticsKeyAndroid = kAnalyticsKey;
        build.attributionDevKey = kAttributionKey;
        build.adSdkKey = kAdSdkKey;
        build.interstitialAdUnitId = "00000000000000a1";
        build.rewardedAdUnitId = "00000000000000b2";
        build.bannerAdUnitId = "00000000000000c3";
        CoreConfig::Apply(build);

        events = Sink<EventAnalyticsSdk>();
        engineEvents = Sink<EngineAnalytics>();
        metrics = Sink<AppMetricsSdk>();
        attribution = Sink<AttributionSdk>();
        social = Sink<SocialSdk>();
        haptics = engine.AddSubsystem(std::make_unique<Haptics>());
        audio = engine.AddSubsystem(std::make_unique<AudioSystem>(std::make_unique<SilentAudioBackend>()));
        network = engine.AddSubsystem(std::make_unique<AdNetwork>(
            adSettings, std::make_unique<HeadlessAdPresenter>(adSettings.closeEarly, adSettings.closeEarlyAfterSeconds)));

        GameObject::Create("Timer")->AddComponent<TimerCall>();
        GameObject* canvas = GameObject::Create("Canvas");
        ui = canvas->AddComponent<UIProc>();
        GameObject* text = GameObject::Create("Debug Text");
        text->transform()->SetParent(canvas->transform());
        ui->m_txtDebug = Ref<GameObject>(text);
        // Only its debug text serves here: the screens' start-up (services, adverts) stays off.
        ui->SetEnabled(false);
    }

    // Lines of the debug text equal to `line`, or starting with it when `prefix` is set.
    int DebugLines(const std::string& line, bool prefix = false) const {
        int n = 0;
        std::string text = ui->debugText();
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            std::string one = text.substr(at, end - at);
            if (prefix ? one.rfind(line, 0) == 0 : one == line) ++n;
            at = end + 1;
        }
        return n;
    }

    // Records of an event name in a sink.
    static std::vector<AnalyticsRecord> Named(const MemoryAnalyticsSink* sink, const std::string& event) {
        std::vector<AnalyticsRecord> out;
        for (const AnalyticsRecord& r : sink->records)
            if (r.event == event) out.push_back(r);
        return out;
    }

    static constexpr const char* kAnalyticsKey = "KEYANALYTICS00000001";
    static constexpr const char* kAttributionKey = "AttributionDevKey00022";
    static constexpr const char* kAdSdkKey = "ad-sdk-key_secret";

    std::string remoteJson;
    AdNetworkSettings adSettings;
    KeyValueStore* store = nullptr;
    MemoryAnalyticsSink* events = nullptr;
    MemoryAnalyticsSink* engineEvents = nullptr;
    MemoryAnalyticsSink* metrics = nullptr;
    MemoryAnalyticsSink* attribution = nullptr;
    MemoryAnalyticsSink* social = nullptr;
    Haptics* haptics = nullptr;
    AudioSystem* audio = nullptr;
    AdNetwork* network = nullptr;
    UIProc* ui = nullptr;

private:
    template <class Service>
    MemoryAnalyticsSink* Sink() {
        auto sink = std::make_unique<MemoryAnalyticsSink>();
        MemoryAnalyticsSink* raw = sink.get();
        engine.AddSubsystem(std::make_unique<Service>(std::move(sink)));
        return raw;
    }
    static void ResetStatics() { ResetServiceStatics(); }
};
