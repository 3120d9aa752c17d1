#include <gtest/gtest.h>

#include "platform/store/KeyValueStore.h"
#include "platform/store/TrustedClock.h"
#include "tests/platform/store/FakeDevice.h"
#include "tests/platform/store/LogCapture.h"
#include "tests/TempFolder.h"

using namespace std::chrono;

namespace {

using storetest::LogCapture;
using storetest::FakeDevice;

class TrustedClockTest : public ::testing::Test {
protected:
    std::unique_ptr<KeyValueStore> OpenStore() {
        std::string error;
        auto store = KeyValueStore::Open(dir.path(), error);
        EXPECT_TRUE(store) << error;
        return store;
    }
    std::string Local(TrustedClock::LocalTime t) { return TrustedClock::DateTimeText(t); }

    TempFolder dir;
    LogCapture log;
    FakeDevice device;
};

struct Move {
    long long deviceSeconds;   // the device clock is moved by this much
    const char* trustedLocal;  // what the trusted clock then reads
    bool holding;
};

TEST_F(TrustedClockTest, NeverHandsOutAnEarlierTimeThanBefore) {
    auto store = OpenStore();
    device.SetLocal("2024-03-10 12:00:00", 2);
    TrustedClock clock(*store, device.Source());
    EXPECT_EQ(Local(clock.Now()), "2024-03-10 12:00:00");
    const Move moves[] = {
        {10, "2024-03-10 12:00:10", false},
        {-3600, "2024-03-10 12:00:10", true},  // set back an hour: held
        {3000, "2024-03-10 12:00:10", true},   // still behind
        {700, "2024-03-10 12:01:50", false},   // caught up and past
        {-1, "2024-03-10 12:01:50", true},
    };
    for (const Move& move : moves) {
        device.Advance(seconds(move.deviceSeconds));
        EXPECT_EQ(Local(clock.Now()), move.trustedLocal) << "after moving " << move.deviceSeconds << " s";
        EXPECT_EQ(clock.isHolding(), move.holding);
        EXPECT_NE(clock.StatusText().find(move.holding ? "HELD" : "OK"), std::string::npos) << clock.StatusText();
    }
}

TEST_F(TrustedClockTest, TheGuardOutlivesTheProcessThroughTheStore) {
    device.SetLocal("2024-03-10 12:00:00");
    {
        auto store = OpenStore();
        TrustedClock clock(*store, device.Source());
        device.Advance(hours(5));
        clock.Now();
    }
    device.SetLocal("2024-03-09 08:00:00");  // set back between two runs of the game
    auto store = OpenStore();
    TrustedClock clock(*store, device.Source());
    EXPECT_EQ(Local(clock.Now()), "2024-03-10 17:00:00");
    EXPECT_TRUE(clock.isHolding());
}

TEST_F(TrustedClockTest, TheGuardIsSavedDuringLongPlayWithoutOtherSaves) {
    auto store = OpenStore();
    device.SetLocal("2024-03-10 12:00:00");
    TrustedClock clock(*store, device.Source());
    clock.Now();
    device.Advance(seconds(61));
    clock.Now();
    clock.EndOfFrame();
    EXPECT_FALSE(store->hasUnsavedChanges());
    auto sameFileElsewhere = OpenStore();  // what a killed process would leave
    device.SetLocal("2024-03-10 11:00:00");
    TrustedClock restarted(*sameFileElsewhere, device.Source());
    EXPECT_EQ(Local(restarted.Now()), "2024-03-10 12:01:01");
}

TEST_F(TrustedClockTest, AZoneChangeMovesTheLocalTimeWithoutTrippingTheGuard) {
    auto store = OpenStore();
    device.SetLocal("2024-10-27 02:59:59", 2);  // the last second of summer time
    TrustedClock clock(*store, device.Source());
    clock.Now();
    device.Advance(seconds(1));
    device.reading.utcOffset = hours(1);
    EXPECT_EQ(Local(clock.Now()), "2024-10-27 02:00:00");
    EXPECT_FALSE(clock.isHolding());
}

TEST(TrustedClockTextTest, WritesOneFormAndReadsOnlyThatForm) {
    const auto t = TrustedClock::Parse("2024-02-29 23:05:09");
    ASSERT_TRUE(t);
    EXPECT_EQ(TrustedClock::DateTimeText(*t + milliseconds(999)), "2024-02-29 23:05:09");
    EXPECT_EQ(TrustedClock::DateText(*t), "2024-02-29");
    EXPECT_EQ(TrustedClock::Parse("2024-02-29"), floor<days>(*t));
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-01-01 24:00:00", "2024-01-01 12:60:00", "2024-1-01",
                            "2024-01-01 12:00:00 ", "2024/01/01", "", "next tuesday", "2024-01-01T12:00:00"})
        EXPECT_FALSE(TrustedClock::Parse(bad)) << bad;
}

}  // namespace
