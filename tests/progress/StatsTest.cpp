/*
 * Checks how the player's progress is kept, limited and read back, using a key-value store in a
 * temporary folder and a device clock set by hand. The services go into an engine first; the
 * process-wide Stats instance is then built on first use, which also records the first day.
 * Stats::Reset drops the instance, so the next call to Instance builds a new one. A later start of
 * the game is played by a second engine with its own store on the same folder, so it sees what was
 * saved and not what was held in memory.
 */
#include <functional>

#include "platform/sdk/EngineAnalytics.h"
#include "platform/sdk/MemoryAnalyticsSink.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/RemoteSettings.h"
#include "progress/Stats.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/store/FakeDevice.h"
#include "tests/platform/store/LogCapture.h"
#include "tests/platform/store/PlantedRow.h"
#include "tests/TempFolder.h"
#include "ui/UIProc.h"

using namespace std::chrono;

namespace {

using storetest::LogCapture;
using storetest::FakeDevice;
using storetest::PlantRow;

// Made before the engine and gone after it, so the engine's services never outlive them.
struct StatsWorld {
    TempFolder dir;
    FakeDevice device;
    LogCapture log;
};

// The order of the bases matters: StatsWorld is constructed before EngineTest and destroyed after
// it, which gives the folder, the device and the log their longer life.
class StatsTest : protected StatsWorld, public EngineTest {
protected:
    // The clock is set before the services are added, so nothing can read an unset time. Tests
    // that do not set it again start at noon on 10 March.
    StatsTest() {
        device.SetLocal("2024-03-10 12:00:00", 1);
        store = AddServices(engine);
    }
    // A derived destructor runs before those of its bases, so the Stats instance is dropped while
    // the engine and its services still exist.
    ~StatsTest() override { Stats::Reset(); }

    // The store goes in first because the trusted clock is built on a reference to it. The engine
    // takes ownership, and the returned pointer is a plain view that is good for as long as the
    // target engine. The closing Reset makes the next Stats instance start from these services
    // instead of keeping an earlier engine's.
    KeyValueStore* AddServices(Engine& target) {
        std::string error;
        auto opened = KeyValueStore::Open(dir.path(), error);
        EXPECT_TRUE(opened) << error;
        KeyValueStore* added = target.AddSubsystem(std::move(opened));
        target.AddSubsystem(std::make_unique<TrustedClock>(*added, device.Source()));
        target.AddSubsystem(std::make_unique<RemoteSettings>(dir.path()));
        Stats::Reset();
        return added;
    }

    // Runs `body` as a later start of the game on the same data folder.
    void NextProcess(const std::function<void(Stats&, KeyValueStore&)>& body) {
        // The fixture's own engine and store stay open meanwhile. The new store reads the same
        // folder, so a value the first store has not saved is not seen here.
        Engine next;
        KeyValueStore* nextStore = AddServices(next);
        body(Stats::Instance(), *nextStore);
        // Must come before `next` leaves scope, or the Stats instance would outlive the services
        // it was built on.
        Stats::Reset();
    }

    Stats& stats() { return Stats::Instance(); }

    // Owned by the fixture's engine. It shows what this process has written, including values that
    // still wait for a save.
    KeyValueStore* store = nullptr;
};

TEST_F(StatsTest, AFreshInstallReadsTheDefaults) {
    EXPECT_EQ(stats().coins(), 0);
    EXPECT_EQ(stats().level(), 1);
    EXPECT_EQ(stats().gloabalLevel(), 0);
    EXPECT_EQ(stats().stage(), 0);
    EXPECT_EQ(stats().bestScores(), 0);
    EXPECT_EQ(stats().Skin(), 0);
    EXPECT_EQ(stats().ShopMask(), "1");
    EXPECT_EQ(stats().SkinToOpen(), 1);
    EXPECT_EQ(stats().RewCarCounter(), 0);
    EXPECT_EQ(stats().CarsUnlocked(), 0);
    EXPECT_EQ(stats().adCounter(), 0);
    EXPECT_EQ(stats().RewardedCount(), 0);
    EXPECT_FALSE(stats().muteSFX());
    EXPECT_FALSE(stats().muteVibro());
    EXPECT_EQ(stats().scores(), 0);
    EXPECT_EQ(stats().restarts(), 0);
    EXPECT_EQ(stats().DaysFromStart(), 0);
    // Building the Stats instance is enough to record the local day, and it is saved as well, as
    // the next check shows.
    EXPECT_EQ(store->GetString("first_start_day", ""), "2024-03-10");
    EXPECT_FALSE(store->hasUnsavedChanges());
    // A missing key gives its default silently. Log lines are kept for values that are present but
    // unusable.
    EXPECT_TRUE(log.lines.empty());
}

// Ties a store key to its setter and getter so one loop can check many values. Member function
// pointers fit std::function directly; the two mute switches need lambdas to turn the int into a
// bool and back.
struct Property {
    const char* key;
    std::function<void(Stats&, int)> set;
    std::function<int(Stats&)> get;
};

TEST_F(StatsTest, EveryPropertyIsSavedAtOnceUnderItsKeyAndReadBackLater) {
    const Property properties[] = {
        {"num_coins2", &Stats::SetCoins, &Stats::coins},
        {"curr_level", &Stats::SetLevel, &Stats::level},
        {"global_level", &Stats::SetGloabalLevel, &Stats::gloabalLevel},
        {"best_scores", &Stats::SetBestScores, &Stats::bestScores},
        {"skin", &Stats::SetSkin, &Stats::Skin},
        {"skin_to_open", &Stats::SetSkinToOpen, &Stats::SkinToOpen},
        {"rew_counter", &Stats::SetRewCarCounter, &Stats::RewCarCounter},
        {"cars_unlocked", &Stats::SetCarsUnlocked, &Stats::CarsUnlocked},
        {"ad_counter", &Stats::SetAdCounter, &Stats::adCounter},
        {"rewarded_counter", &Stats::SetRewardedCount, &Stats::RewardedCount},
        {"sfx_mute", [](Stats& s, int v) { s.SetMuteSFX(v != 0); }, [](Stats& s) { return s.muteSFX() ? 1 : 0; }},
        {"vibro_mute", [](Stats& s, int v) { s.SetMuteVibro(v != 0); }, [](Stats& s) { return s.muteVibro() ? 1 : 0; }},
    };
    // Distinct values expose two properties that share a key or are swapped: coins get 11, the
    // level 12, the global level 13, and so on up to 20 for the rewarded counter.
    int value = 11;
    for (const Property& p : properties) {
        // The mute switches hold 1 and leave the running number alone. The read-back loop below
        // repeats this rule in the same order, so both loops must change together.
        const int stored = std::string(p.key).ends_with("_mute") ? 1 : value++;
        p.set(stats(), stored);
        EXPECT_EQ(store->GetInt(p.key, -1), stored) << p.key;
        // Checked inside the loop, so a setter that forgets to save cannot hide behind the save
        // made by the next one.
        EXPECT_FALSE(store->hasUnsavedChanges()) << p.key;
    }
    stats().SetShopMask("1011");
    EXPECT_EQ(store->GetString("shop_mask", ""), "1011");

    NextProcess([&](Stats& later, KeyValueStore&) {
        int expected = 11;
        for (const Property& p : properties)
            EXPECT_EQ(p.get(later), std::string(p.key).ends_with("_mute") ? 1 : expected++) << p.key;
        EXPECT_EQ(later.ShopMask(), "1011");
    });
}

// What a damaged or hand-edited store may hold under an int key, planted in the file itself.
const char* const kBadInts[] = {"-7", "-2147483648", "'twelve'", "x'0c00'", "NULL", "1099511627776" /* 2^40 */, "12.5"};

// Plants each bad value under ten keys and reads them in a later process. A bad value gives the
// lowest value of its range and one log line, and reading it again gives the same result without
// another line.
TEST_F(StatsTest, EveryCountReadsInsideItsRangeWhateverTheStoreHolds) {
    const Property counts[] = {
        {"curr_level", &Stats::SetLevel, &Stats::level},  // levels count from 1
        {"num_coins2", &Stats::SetCoins, &Stats::coins},
        {"global_level", &Stats::SetGloabalLevel, &Stats::gloabalLevel},
        {"curr_stage", &Stats::SetStage, &Stats::stage},
        {"best_scores", &Stats::SetBestScores, &Stats::bestScores},
        {"skin", &Stats::SetSkin, &Stats::Skin},
        {"rew_counter", &Stats::SetRewCarCounter, &Stats::RewCarCounter},
        {"cars_unlocked", &Stats::SetCarsUnlocked, &Stats::CarsUnlocked},
        {"ad_counter", &Stats::SetAdCounter, &Stats::adCounter},
        {"rewarded_counter", &Stats::SetRewardedCount, &Stats::RewardedCount},
    };
    for (const char* bad : kBadInts) {
        // Planted in the file behind the fixture's open store, so the values are read through the
        // fresh store that NextProcess opens. A failed plant ends the test, since the reads after
        // it would prove nothing.
        for (const Property& p : counts) ASSERT_NO_FATAL_FAILURE(PlantRow(dir.path(), p.key, "0", bad));
        // The log is shared by the rounds, so it is emptied to let the counts below cover this bad
        // value alone.
        log.lines.clear();
        NextProcess([&](Stats& later, KeyValueStore&) {
            for (const Property& p : counts) {
                const int lowest = std::string(p.key) == "curr_level" ? 1 : 0;
                // Values that are too large are not cut to the top of the range: 2^40 reads as 0
                // coins and as level 1, just as -7 does.
                EXPECT_EQ(p.get(later), lowest) << p.key << " holding " << bad;
                EXPECT_EQ(p.get(later), lowest) << p.key << " read again";
            }
        });
        // One line per bad value, however often it is read.
        EXPECT_EQ(log.lines.size(), std::size(counts)) << bad;
        for (const Property& p : counts) {
            // The quotes make the match exact. A bare skin would also be found in a line that
            // names skin_to_open.
            const std::string quoted = std::string("'") + p.key + "'";
            EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                                    [&](const std::string& line) { return line.find(quoted) != std::string::npos; }),
                      1)
                << p.key << " holding " << bad;
        }
    }
    // The boundary case: 0 is in range for the other counts, but it lies below the lowest level,
    // so level() gives 1 and logs a line.
    for (const Property& p : counts) ASSERT_NO_FATAL_FAILURE(PlantRow(dir.path(), p.key, "0", "0"));
    log.lines.clear();
    NextProcess([](Stats& later, KeyValueStore&) { EXPECT_EQ(later.level(), 1); });
    ASSERT_EQ(log.lines.size(), 1u) << "0 is a count, but not a level";
    EXPECT_NE(log.lines[0].find("'curr_level'"), std::string::npos) << log.lines[0];
}

// ParamIncInt returns the new total. At 2147483647 a raise by 1 leaves the total where it is
// instead of wrapping to a negative number.
TEST_F(StatsTest, CountersAtTheTopOfTheRangeStayThereWhenRaised) {
    ASSERT_NO_FATAL_FAILURE(PlantRow(dir.path(), "ad_impr_banner", "0", "2147483647"));
    ASSERT_NO_FATAL_FAILURE(PlantRow(dir.path(), "ad_impr_rewarded", "0", "'lots'"));
    NextProcess([](Stats& later, KeyValueStore& s) {
        EXPECT_EQ(later.ParamIncInt("ad_impr_banner", 1), 2147483647);
        // The limit does not block a large step down: 2147483647 plus -2147483648 is -1, so these
        // generic counters may go below 0. The lowest int is written as a subtraction because
        // 2147483648 does not fit an int.
        EXPECT_EQ(later.ParamIncInt("ad_impr_banner", -2147483647 - 1), -1);
        // The text 'lots' counts as 0, so raising it by 1 gives 1, and the number replaces the
        // text in the store.
        EXPECT_EQ(later.ParamIncInt("ad_impr_rewarded", 1), 1) << "a damaged counter starts again";
        EXPECT_EQ(s.GetInt("ad_impr_rewarded", 0), 1);
    });
}

TEST_F(StatsTest, TheStageIsWrittenWithoutASave) {
    stats().SetStage(3);
    EXPECT_EQ(stats().stage(), 3);
    EXPECT_TRUE(store->hasUnsavedChanges());
    // The 3 is still waiting in the fixture's store. The later process opens the file, finds no
    // stage there and reads the default.
    NextProcess([](Stats& later, KeyValueStore&) { EXPECT_EQ(later.stage(), 0); });
}

TEST_F(StatsTest, BestScoresOnlyEverGrows) {
    // Each pair is the score given and the score kept after it: 3 after a best of 5 changes
    // nothing, 6 raises it, and -1 leaves it at 6. The rounds build on each other, so their order
    // matters.
    for (const auto& [given, kept] : {std::pair{5, 5}, {3, 5}, {5, 5}, {6, 6}, {-1, 6}}) {
        stats().SetBestScores(given);
        EXPECT_EQ(stats().bestScores(), kept) << "after " << given;
        EXPECT_EQ(store->GetInt("best_scores", 0), kept);
    }
}

TEST_F(StatsTest, SpendCoinsTakesOnlyWhatTheBalanceHolds) {
    struct Case {
        int balance, need;
        bool spent;
        int left;
    };
    // Spending the exact balance is allowed, and so is spending 0 from an empty one. A refusal
    // leaves the balance untouched. A negative need is refused, because taking -1 from 2147483647
    // would add a coin and overflow.
    for (const Case& c : {Case{10, 10, true, 0}, Case{10, 11, false, 10}, Case{10, 3, true, 7}, Case{0, 0, true, 0},
                          Case{2147483647, -1, false, 2147483647}}) {
        stats().SetCoins(c.balance);
        EXPECT_EQ(stats().SpendCoins(c.need), c.spent) << c.balance << " - " << c.need;
        EXPECT_EQ(stats().coins(), c.left);
        // The fallback of -1 keeps a missing row from passing for a balance of 0.
        EXPECT_EQ(store->GetInt("num_coins2", -1), c.left);
    }
}

TEST_F(StatsTest, GenericParamsAreTypedAndSavedAtOnce) {
    // A counter that is not stored yet starts from 0, so steps of 1 and 2 give 1 and then 3.
    EXPECT_EQ(stats().ParamIncInt("ad_impr_banner", 1), 1);
    EXPECT_EQ(stats().ParamIncInt("ad_impr_banner", 2), 3);
    EXPECT_EQ(store->GetInt("ad_impr_banner", 0), 3);

    EXPECT_FALSE(stats().HasParam("init_ads_delay"));
    EXPECT_EQ(stats().GetParamFloat("init_ads_delay", 1.0f), 1.0f);
    stats().SetParam("init_ads_delay", 0.1f);
    stats().SetParam("instagram_pressed", 1);
    stats().SetParam("note", std::string("hello"));
    EXPECT_FALSE(store->hasUnsavedChanges());
    EXPECT_TRUE(stats().HasParam("init_ads_delay"));
    // An exact comparison: the float has to come back from the store without any loss. The
    // fallback differs from it, so a failed read would show.
    EXPECT_EQ(stats().GetParamFloat("init_ads_delay", 1.0f), 0.1f);
    EXPECT_EQ(stats().GetParamInt("init_ads_delay", -5), -5);  // a float is not an int
    EXPECT_EQ(stats().GetParamInt("instagram_pressed", 0), 1);
    EXPECT_EQ(stats().GetParamStr("note", ""), "hello");
    // Values are not converted between types. The stored 1 does not come back as text, and the
    // caller gets its fallback.
    EXPECT_EQ(stats().GetParamStr("instagram_pressed", "none"), "none");
}

TEST_F(StatsTest, TempVarsLiveOnlyInThisProcess) {
    EXPECT_FALSE(stats().HasTempVar("last_show_interstitial_time"));
    // A variable that was never set comes back as something that tests as false, so callers can
    // tell it from one holding 0.
    EXPECT_FALSE(stats().GetTempVar("last_show_interstitial_time"));
    EXPECT_EQ(stats().GetTempVarInt("last_show_interstitial_time", -38), -38);
    stats().SetTempVar("last_show_interstitial_time", 12);
    stats().SetTempVar("last_show_interstitial_time", 40);  // replaces
    EXPECT_EQ(stats().GetTempVarInt("last_show_interstitial_time", 0), 40);
    EXPECT_EQ(stats().GetTempVar("last_show_interstitial_time"), Stats::TempVar(40));
    EXPECT_EQ(stats().GetTempVarFloat("last_show_interstitial_time", -1.0f), -1.0f);  // an int is not a float
    stats().SetTempVar("ratio", 0.5f);
    EXPECT_EQ(stats().GetTempVarFloat("ratio", 0.0f), 0.5f);
    // Set to non-zero values, so the zeros read by the later process show that scores and restarts
    // are not kept either.
    stats().SetScores(4);
    stats().SetRestarts(2);
    EXPECT_FALSE(store->HasKey("last_show_interstitial_time"));
    NextProcess([](Stats& later, KeyValueStore&) {
        EXPECT_FALSE(later.HasTempVar("last_show_interstitial_time"));
        EXPECT_EQ(later.scores(), 0);
        EXPECT_EQ(later.restarts(), 0);
    });
}

TEST_F(StatsTest, RemoteSettingsReadAsTheDefaultUntilDeliveredAndWhenMissing) {
    EXPECT_EQ(stats().GetRemoteInt("skip_levels_num", 3), 3);
    EXPECT_EQ(stats().GetRemoteStr("url_instargam", "https://social.example/page"), "https://social.example/page");
    dir.Write("answer.json", R"({"skip_levels_num": 5, "ad_interstitial_rewarded_interval": false, "f": 0.5})");
    auto* remote = engine.GetSubsystem<RemoteSettings>();
    remote->Fetch(dir.File("answer.json"));
    ASSERT_TRUE(remote->WaitForFetch(30.0));
    // The answer has arrived but is not applied yet. It is delivered during the next frame, so
    // code that runs earlier in this frame still sees the defaults.
    EXPECT_FALSE(stats().IsRemoteConfigUpdated());
    Frames(1);
    EXPECT_TRUE(stats().IsRemoteConfigUpdated());
    EXPECT_EQ(stats().GetRemoteInt("skip_levels_num", 3), 5);
    // The default is true, so this tells a delivered false from a missing setting.
    EXPECT_FALSE(stats().GetRemoteBool("ad_interstitial_rewarded_interval", true));
    EXPECT_EQ(stats().GetRemoteFloat("f", 1.0f), 0.5f);
    // Keys the answer does not contain go on giving the caller's default after the delivery.
    EXPECT_EQ(stats().GetRemoteInt("coins_per_rewarded", 30), 30);
    EXPECT_EQ(stats().GetRemoteInt("inapp_rate_level_android2", 99), 99);
}

TEST_F(StatsTest, ARemoteValueOutsideItsRangeReadsAsTheDefaultWithOneWarning) {
    dir.Write("answer.json", R"({"coins_per_rewarded": -30, "skip_levels_num": 5, "ad_interstitial_start_at": 2.0})");
    auto* remote = engine.GetSubsystem<RemoteSettings>();
    remote->Fetch(dir.File("answer.json"));
    ASSERT_TRUE(remote->WaitForFetch(30.0));
    Frames(1);
    // Two passes over the same reads. The second must give the same values and add no log lines.
    for (int read = 0; read < 2; ++read) {
        EXPECT_EQ(stats().GetRemoteInt("coins_per_rewarded", 30, 0, 100000), 30) << "a reward never takes coins";
        EXPECT_EQ(stats().GetRemoteInt("skip_levels_num", 3, 1, 100), 5);
        // The range belongs to the call and not to the setting: the same 5 is accepted within 1 to
        // 100 above and refused within 6 to 100 here.
        EXPECT_EQ(stats().GetRemoteInt("skip_levels_num", 3, 6, 100), 3);
        // The answer holds 2.0. A number with an empty fraction counts as an int.
        EXPECT_EQ(stats().GetRemoteInt("ad_interstitial_start_at", 7, 0, 10), 2);
        EXPECT_EQ(stats().GetRemoteInt("absent", 4, 0, 10), 4);
    }
    // One line for the -30 and one for the 5 below 6. The absent setting falls back without a
    // warning. The reward is read first, so its line comes first.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("'coins_per_rewarded' is -30"), std::string::npos) << log.lines[0];
}

// One completion call with what it should leave behind: the updated mark and the exact line of
// debug text.
struct CompletionCase {
    bool fromServer;
    int response;
    bool updated;
    const char* line;
};

TEST_F(StatsTest, ACompletionMarksTheSettingsUpdatedOnlyForAGoodServerAnswer) {
    // The analytics service takes ownership of the sink. The raw pointer is kept to read the
    // records and is good while the engine holds the service.
    auto* sink = new MemoryAnalyticsSink();
    engine.AddSubsystem(std::make_unique<EngineAnalytics>(std::unique_ptr<AnalyticsSink>(sink)));
    GameObject* canvas = GameObject::Create("Canvas");
    auto* ui = canvas->AddComponent<UIProc>();
    ui->m_txtDebug = Ref<GameObject>(GameObject::Create("DebugText"));

    // The mark follows the from-server flag and not the response code alone: 200 without the flag
    // leaves the settings unmarked.
    const CompletionCase cases[] = {
        {false, 404, false, "RemoteSettings COMPLETED ++ !! resp 404 Updt False fromServFalse\n"},
        {false, 500, false, "RemoteSettings COMPLETED ++ !! resp 500 Updt False fromServFalse\n"},
        {false, 0, false, "RemoteSettings COMPLETED ++ !! resp 0 Updt False fromServFalse\n"},
        {false, 200, false, "RemoteSettings COMPLETED ++ !! resp 200 Updt False fromServFalse\n"},  // unusable body
        {true, 200, true, "RemoteSettings COMPLETED ++ !! resp 200 Updt True fromServTrue\n"},
    };
    auto& completed = engine.GetSubsystem<RemoteSettings>()->Completed;
    for (const CompletionCase& c : cases) {
        stats();  // subscribes
        // The debug text grows from round to round, so the text so far is remembered and cut off
        // before the comparison.
        const std::string before = ui->debugText();
        sink->records.clear();
        completed.Invoke(c.fromServer, c.fromServer, c.response);
        EXPECT_EQ(stats().IsRemoteConfigUpdated(), c.updated) << c.response;
        EXPECT_EQ(ui->debugText().substr(before.size()), c.line);
        // Also shows that the instances reset in earlier rounds stay silent. If their handlers
        // still worked, the second round would record two events.
        ASSERT_EQ(sink->records.size(), 1u);
        EXPECT_EQ(sink->records[0].event, "REMOTE_SETTINGS_UPDATED");
        const AnalyticsParams expected{{"from_server", c.fromServer}, {"settings_changed", c.fromServer},
                                       {"response", c.response}, {"day", 0}};
        EXPECT_EQ(sink->records[0].parameters, expected);
        Stats::Reset();  // the next case starts unmarked; this instance's handler goes quiet
    }
    sink->records.clear();
    completed.Invoke(true, true, 200);  // only reset instances listen now
    EXPECT_TRUE(sink->records.empty());
}

// Calls the method directly, with no answer delivered and no analytics service present. The debug
// text object has to exist first, since the lines are written to it.
TEST_F(StatsTest, RemoteConfigUpdatedMarksAndWritesTwoLines) {
    GameObject* canvas = GameObject::Create("Canvas");
    auto* ui = canvas->AddComponent<UIProc>();
    ui->m_txtDebug = Ref<GameObject>(GameObject::Create("DebugText"));
    stats().RemoteConfigUpdated();
    EXPECT_TRUE(stats().IsRemoteConfigUpdated());
    EXPECT_EQ(ui->debugText(), "RemoteSettingsUpdated ++ !! --\n>>> -1\n");
}

// A first start, a later moment and the days expected between them, with both times in the
// device's local time.
struct DayCase {
    const char* firstStart;
    const char* now;
    int days;
};

class StatsDayTest : public StatsTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(StatsDayTest, DaysCountLocalMidnightsSinceTheFirstStart) {
    Stats::Reset();
    device.SetLocal(GetParam().firstStart, 1);
    // Builds the instance, which records the first day. It has to happen between the two clock
    // settings.
    stats();
    device.SetLocal(GetParam().now, 1);
    EXPECT_EQ(stats().DaysFromStart(), GetParam().days);
    // Counts once more from the day in the file, so the stored form must give the same answer as
    // the one in memory.
    NextProcess([&](Stats& later, KeyValueStore&) { EXPECT_EQ(later.DaysFromStart(), GetParam().days); });
}

// Dates count, not elapsed hours: 30 seconds across midnight make one day, nearly 24 hours within
// one date make none, and 47 hours across two midnights make two. 28 February to 1 March gives 2
// because 2024 is a leap year.
INSTANTIATE_TEST_SUITE_P(Days, StatsDayTest,
                         ::testing::Values(DayCase{"2024-03-10 23:59:30", "2024-03-10 23:59:59", 0},
                                           DayCase{"2024-03-10 23:59:30", "2024-03-11 00:00:00", 1},
                                           DayCase{"2024-03-10 00:00:10", "2024-03-10 23:59:59", 0},
                                           DayCase{"2024-03-10 12:00:00", "2024-03-11 11:59:59", 1},
                                           DayCase{"2024-03-10 23:00:00", "2024-03-12 22:00:00", 2},
                                           DayCase{"2024-02-28 08:00:00", "2024-03-01 08:00:00", 2}));

TEST_F(StatsTest, TheDayCountFollowsTheLocalZone) {
    device.SetLocal("2024-03-10 23:30:00", 1);
    Stats::Reset();
    stats();
    // The instant stays the same and the offset alone changes: 23:30 on the 10th at one hour
    // becomes 00:30 on the 11th at two.
    device.reading.utcOffset = hours(2);  // travelled east: it is already past midnight here
    EXPECT_EQ(stats().DaysFromStart(), 1);
}

// The first day is stored as 2031-06-01 and the device then returns to 2024. If that day stayed in
// the store, the count would read 0 until 2031.
TEST_F(StatsTest, AFirstStartWhileTheClockWasYearsAheadDoesNotFreezeTheDayCount) {
    Stats::Reset();
    device.SetLocal("2031-06-01 09:00:00", 1);
    stats();  // the first start, on a day years ahead
    device.SetLocal("2024-03-10 12:00:00", 1);  // the device clock put right
    EXPECT_EQ(stats().DaysFromStart(), 0);
    device.Advance(hours(24));  // the clock follows the device again: the first day lies ahead
    EXPECT_EQ(stats().DaysFromStart(), 0) << "never below 0";
    Frames(1);  // the clock saves what it gave back
    NextProcess([&](Stats& later, KeyValueStore& s) {
        EXPECT_EQ(later.DaysFromStart(), 0);
        EXPECT_EQ(s.GetString("first_start_day", ""), "2024-03-11") << "a first day still to come is today";
        device.Advance(hours(24));
        EXPECT_EQ(later.DaysFromStart(), 1) << "and the count runs from it";
    });
    EXPECT_EQ(log.lines.size(), 2u) << "the clock given back and the first day moved";
}

TEST_F(StatsTest, TimersRunOnTheTrustedClock) {
    EXPECT_FALSE(stats().HasTimer("rate"));
    EXPECT_EQ(stats().GetTimer("rate"), 0.0f);
    stats().SetTimer("zero", 0);
    EXPECT_FALSE(stats().HasTimer("zero"));

    stats().SetTimer("rate", 10);
    // A timer is stored as the local time at which it ends, here 12:00:00 plus 10 seconds. It is
    // saved at once, as the next check shows.
    EXPECT_EQ(store->GetString("timer_rate", ""), "2024-03-10 12:00:10");
    EXPECT_FALSE(store->hasUnsavedChanges());
    EXPECT_EQ(stats().GetTimer("rate"), 10.0f);
    device.Advance(milliseconds(9500));
    EXPECT_EQ(stats().GetTimer("rate"), 0.5f);
    EXPECT_TRUE(stats().HasTimer("rate"));
    device.Advance(hours(-2));  // setting the clock back does not give the time back
    EXPECT_EQ(stats().GetTimer("rate"), 0.5f);
    // Makes up for the two hours and adds one second: 9.5 seconds become 10.5 since the start. The
    // timer has ended, yet GetTimer goes on below 0 and tells how long ago.
    device.Advance(hours(2) + seconds(1));
    EXPECT_FALSE(stats().HasTimer("rate"));
    EXPECT_EQ(stats().GetTimer("rate"), -0.5f);
}

// The row exists but cannot be read as a time. It counts as ended and is logged, so a damaged row
// cannot hold a timer open.
TEST_F(StatsTest, ATimerHoldingNoDateHasRunOut) {
    store->SetString("timer_rate", "soon");
    EXPECT_FALSE(stats().HasTimer("rate"));
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(StatsTest, ClearSaveDeletesEveryKeyAndTheNextStartIsDayZero) {
    stats().SetCoins(50);
    stats().SetParam("rateus_is_showed", 1);
    device.Advance(hours(24 * 3));
    EXPECT_EQ(stats().DaysFromStart(), 3);
    stats().ClearSave();
    EXPECT_EQ(stats().coins(), 0);
    EXPECT_FALSE(stats().HasParam("rateus_is_showed"));
    // The first day is deleted from the store too, although the running instance still counts from
    // the copy it holds.
    EXPECT_FALSE(stats().HasParam("first_start_day"));
    EXPECT_EQ(stats().DaysFromStart(), 3);  // this process keeps its first day
    // With no stored day left, the later process takes its own start as the first day: the 10th
    // plus three days is the 13th.
    NextProcess([](Stats& later, KeyValueStore& s) {
        EXPECT_EQ(later.DaysFromStart(), 0);
        EXPECT_EQ(s.GetString("first_start_day", ""), "2024-03-13");
    });
}

TEST_F(StatsTest, AFirstStartDayThatIsNoDateRestartsTheCount) {
    store->SetString("first_start_day", "Sunday, 10 March");
    store->Save();
    // The running instance would keep the first day it already has. The Reset makes the next use
    // read the damaged row, and by then the clock shows the 15th, which becomes the new first day.
    Stats::Reset();
    device.Advance(hours(24 * 5));
    EXPECT_EQ(stats().DaysFromStart(), 0);
    EXPECT_EQ(store->GetString("first_start_day", ""), "2024-03-15");
    EXPECT_EQ(log.lines.size(), 1u);
}

// Uses no fixture, because the engine must have no store, clock or settings. Setters are then
// without effect and getters give their defaults.
TEST(StatsWithoutServicesTest, ReadsDefaultsAndKeepsNothing) {
    LogCapture log;
    Engine bare;
    // Drops any instance left by an earlier test, which could still refer to that test's services.
    Stats::Reset();
    Stats& stats = Stats::Instance();
    stats.SetCoins(5);
    EXPECT_EQ(stats.coins(), 0);
    EXPECT_EQ(stats.level(), 1);
    EXPECT_EQ(stats.GetRemoteInt("skip_levels_num", 3), 3);
    EXPECT_EQ(log.lines.size(), 1u);  // said once, not on every call
    // Leaves no instance behind that was built on `bare`, which is about to be destroyed.
    Stats::Reset();
}

}  // namespace
