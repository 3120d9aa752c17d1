/*
 * Drives a TrustedClock from a scripted device clock and checks what time it hands out when that
 * device runs on, is set back or changes zone. Each clock reads the shared fake device through its
 * source and keeps the latest time it gave, the mark, in a KeyValueStore. A second store and clock
 * in the same test stand for a later run of the game. The tests move the device first and then
 * call Now(), since the clock is judged by what that call returns. The last test covers only the
 * text form of times.
 */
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

// GoogleTest builds the fixture anew for each test, so captured log lines and device time do not
// carry over. Within a test these members outlive the stores and clocks, which are locals of the
// test body.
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

// Moves add up: each row starts from where the row before it left the device clock.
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
    // The device reads 12:00:10, 11:00:10, 11:50:10, 12:01:50 and 12:01:49 in turn. The mark moves
    // only in the first and fourth rows, where the device has passed it; the last row shows that a
    // single second back is enough to be held.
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
        // Declared after the store it refers to, so it is destroyed before it.
        TrustedClock clock(*store, device.Source());
        device.Advance(hours(5));
        // Takes the mark to 17:00. Neither EndOfFrame() nor Save() follows, so the mark has to
        // reach the file by the time this scope has closed.
        clock.Now();
    }
    device.SetLocal("2024-03-09 08:00:00");  // set back between two runs of the game
    auto store = OpenStore();
    TrustedClock clock(*store, device.Source());
    // The device stands at 08:00 the day before, so 17:00 can only have come out of the store.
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
    // Now() has moved the mark by 61 s, and the end of the frame has to write it without being
    // asked to save.
    clock.EndOfFrame();
    EXPECT_FALSE(store->hasUnsavedChanges());
    auto sameFileElsewhere = OpenStore();  // what a killed process would leave
    device.SetLocal("2024-03-10 11:00:00");
    // The first store is still open, so nothing saved on closing can help: 12:01:01 must already
    // be in the file.
    TrustedClock restarted(*sameFileElsewhere, device.Source());
    EXPECT_EQ(Local(restarted.Now()), "2024-03-10 12:01:01");
}

// The device clock was set years ahead once, then put right: the mark it left is held for
// at most a day of the device's own time, across runs, and then the device clock is right.
TEST_F(TrustedClockTest, AMarkFarAheadHoldsTheClockForADayAtMost) {
    device.SetLocal("2031-06-01 09:00:00");
    {
        auto store = OpenStore();
        TrustedClock clock(*store, device.Source());
        clock.Now();
    }
    device.SetLocal("2026-03-10 12:00:00");
    {
        auto store = OpenStore();
        TrustedClock clock(*store, device.Source());
        EXPECT_EQ(Local(clock.Now()), "2031-06-01 09:00:00") << "a set-back is held";
        EXPECT_TRUE(clock.isHolding());
        device.Advance(hours(20));
        EXPECT_EQ(Local(clock.Now()), "2031-06-01 09:00:00");
        clock.EndOfFrame();  // the hold's start is kept even if the run is killed now
        EXPECT_FALSE(store->hasUnsavedChanges());
    }
    // Passes while no clock exists, yet it counts: with the 20 h before it, 23 h have gone since
    // the hold began at 12:00 on the 10th.
    device.Advance(hours(3));
    {
        auto store = OpenStore();
        TrustedClock clock(*store, device.Source());
        EXPECT_EQ(Local(clock.Now()), "2031-06-01 09:00:00") << "23 h into the hold, in a later run";
        // Holding by itself logs nothing; the one line expected below comes when the old mark is
        // given up, and it names that mark.
        EXPECT_TRUE(log.lines.empty());
        device.Advance(hours(1));
        EXPECT_EQ(Local(clock.Now()), "2026-03-11 12:00:00") << "a day of holding is the most";
        EXPECT_FALSE(clock.isHolding());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("2031-06-01 09:00:00"), std::string::npos) << log.lines[0];
        device.Advance(seconds(5));
        EXPECT_EQ(Local(clock.Now()), "2026-03-11 12:00:05");
        // One reading at 12:00:05 has set the new mark, so going back to 12:00:00 is held like any
        // other set-back.
        device.Advance(seconds(-5));
        EXPECT_EQ(Local(clock.Now()), "2026-03-11 12:00:05") << "the guard is on again from the new mark";
    }
}

TEST_F(TrustedClockTest, EachFurtherSetBackStartsTheDayOfHoldingAgain) {
    auto store = OpenStore();
    device.SetLocal("2026-03-10 12:00:00");
    TrustedClock clock(*store, device.Source());
    clock.Now();
    // If the day still ran from the first set-back, it would end at 12:00 on the 9th and the last
    // row, at 02:00 on the 9th, would still be held.
    const Move moves[] = {
        {-48 * 3600, "2026-03-10 12:00:00", true},  // 12:00 on the 8th: the hold begins
        {20 * 3600, "2026-03-10 12:00:00", true},   // 08:00 on the 9th, 20 h into the hold
        {-30 * 3600, "2026-03-10 12:00:00", true},  // set back again, to 02:00 on the 8th
        {23 * 3600, "2026-03-10 12:00:00", true},   // 01:00 on the 9th: 23 h since the last set-back
        {3600, "2026-03-09 02:00:00", false},       // a day since the last set-back
    };
    for (const Move& move : moves) {
        device.Advance(seconds(move.deviceSeconds));
        EXPECT_EQ(Local(clock.Now()), move.trustedLocal) << "after moving " << move.deviceSeconds << " s";
        EXPECT_EQ(clock.isHolding(), move.holding);
    }
}

TEST_F(TrustedClockTest, AMarkThatIsNoTimeIsIgnored) {
    for (const char* bad : {"soon", "99999999999999999999999", "-5", "253402300800000" /* year 10000 */, ""}) {
        {
            auto store = OpenStore();
            // No clock is made in this scope, so nothing replaces the bad mark before it is saved.
            store->SetString(TrustedClock::kMarkKey, bad);
            ASSERT_TRUE(store->Save());
        }
        // The capture gathers lines over the whole test; without this the second pass would count
        // two.
        log.lines.clear();
        auto store = OpenStore();
        device.SetLocal("2026-03-10 12:00:00");
        TrustedClock clock(*store, device.Source());
        EXPECT_EQ(Local(clock.Now()), "2026-03-10 12:00:00") << bad;
        EXPECT_FALSE(clock.isHolding());
        EXPECT_EQ(log.lines.size(), 1u) << bad;
    }
}

TEST_F(TrustedClockTest, AZoneChangeMovesTheLocalTimeWithoutTrippingTheGuard) {
    auto store = OpenStore();
    device.SetLocal("2024-10-27 02:59:59", 2);  // the last second of summer time
    TrustedClock clock(*store, device.Source());
    clock.Now();
    device.Advance(seconds(1));
    // One second after 02:59:59 at +2 h is 01:00:00 UTC, which reads 02:00:00 at +1 h. The local
    // text goes back while UTC goes on, so the guard has to compare times free of the offset.
    device.reading.utcOffset = hours(1);
    EXPECT_EQ(Local(clock.Now()), "2024-10-27 02:00:00");
    EXPECT_FALSE(clock.isHolding());
}

TEST(TrustedClockTextTest, WritesOneFormAndReadsOnlyThatForm) {
    const auto t = TrustedClock::Parse("2024-02-29 23:05:09");
    ASSERT_TRUE(t);
    // Fractions are cut off, not rounded: 9.999 s still reads 09.
    EXPECT_EQ(TrustedClock::DateTimeText(*t + milliseconds(999)), "2024-02-29 23:05:09");
    EXPECT_EQ(TrustedClock::DateText(*t), "2024-02-29");
    // A date alone is accepted and means midnight at its start.
    EXPECT_EQ(TrustedClock::Parse("2024-02-29"), floor<days>(*t));
    // Both impossible values and other spellings are refused: 2023 has no 29 February, hour 24 and
    // minute 60 are out of range, and a missing zero, a trailing space or a "T" is enough to fail.
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-01-01 24:00:00", "2024-01-01 12:60:00", "2024-1-01",
                            "2024-01-01 12:00:00 ", "2024/01/01", "", "next tuesday", "2024-01-01T12:00:00"})
        EXPECT_FALSE(TrustedClock::Parse(bad)) << bad;
}

}  // namespace
