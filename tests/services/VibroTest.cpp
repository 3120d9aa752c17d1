/*
 * Checks the pulses that reach the recording haptics, first from Vibro's direct calls and then
 * from patterns played by VibroProc. Vibro drops a pulse that follows too soon after another of
 * the same strength, and drops all of them while muted. VibroProc steps through a list whose first
 * number is the step time in milliseconds and whose other numbers are 0 for a pause or 1, 2 and 3
 * for light, medium and heavy.
 */
#include <cmath>

#include "services/VibroProc.h"
#include "tests/services/ServicesFixture.h"

namespace {

class VibroTest : public ServicesTest {
protected:
    VibroTest() {
        Start();
        Frames(6);  // past the first interval of the game clock
    }
    std::string Pulses() const {
        std::string out;
        for (const Haptics::Pulse& p : haptics->recentPulses())
            out += p.impact == HapticImpact::Light ? 'L' : p.impact == HapticImpact::Medium ? 'M' : 'H';
        return out;
    }
};

struct IntervalCase {
    const char* name;
    int framesBetween;  // 1/60 s each
    const char* expected;
};

class VibroIntervalTest : public VibroTest, public ::testing::WithParamInterface<IntervalCase> {};

// Only Light is repeated after the gap. With 0 or 2 frames between, the second Light is dropped,
// giving LMH; with 4 or 10 it passes, giving LMLH. Heavy passes in every case because other
// strengths do not hold it back.
TEST_P(VibroIntervalTest, OnePulsePerStrengthPerInterval) {
    Vibro::Light();
    Vibro::Medium();
    Frames(GetParam().framesBetween);
    Vibro::Light();
    Vibro::Heavy();
    EXPECT_EQ(Pulses(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Gaps, VibroIntervalTest,
                         ::testing::Values(IntervalCase{"SameFrame", 0, "LMH"}, IntervalCase{"TwoFrames", 2, "LMH"},
                                           IntervalCase{"FourFrames", 4, "LMLH"}, IntervalCase{"TenFrames", 10, "LMLH"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VibroTest, MuteSwitchesThePluginOff) {
    Vibro::Mute(true);
    Vibro::Heavy();
    EXPECT_EQ(haptics->TotalCount(), 0);
    // Keeps the next Heavy well clear of the interval, so only the mute switch can decide whether
    // it plays.
    Frames(6);
    Vibro::Mute(false);
    Vibro::Heavy();
    EXPECT_EQ(Pulses(), "H");
}

class VibroProcTest : public VibroTest {
protected:
    VibroProcTest() { proc = GameObject::Create("Vibro")->AddComponent<VibroProc>(); }
    // The frame of each pulse, counted from the unscaled time `start`.
    std::vector<int> PulseFramesSince(double start) const {
        std::vector<int> at;
        // Times are fractions of a second, so rounding is needed: a plain cast could turn 6.9999
        // into frame 6 instead of 7.
        for (const Haptics::Pulse& p : haptics->recentPulses())
            at.push_back(static_cast<int>(std::lround((p.unscaledTime - start) * 60)));
        return at;
    }
    VibroProc* proc = nullptr;
};

TEST_F(VibroProcTest, DeathPatternPlaysLightLightPausePauseLightOnce) {
    const double start = engine.clock().unscaledTime;
    proc->StartVibro({100, 1, 1, 0, 0, 1}, 1, true);
    EXPECT_TRUE(proc->isVibrate);
    Frames(60);
    // The first step at once, then one step each time more than 0.1 s has gathered (7 frames).
    EXPECT_EQ(PulseFramesSince(start), (std::vector<int>{0, 7, 28}));
    EXPECT_EQ(Pulses(), "LLL");
    EXPECT_FALSE(proc->isVibrate);
}

TEST_F(VibroProcTest, NoRepeatCountRunsUntilStopped) {
    proc->StartVibro({0, 2, 0}, 0, true);  // a step every frame: medium, silent, medium ...
    Frames(600);
    EXPECT_TRUE(proc->isVibrate);
    // 600 frames hold about 300 medium steps. Even if a gap of two frames loses every other pulse,
    // about 150 remain, so 100 is a loose lower bound.
    EXPECT_GE(haptics->Count(HapticImpact::Medium), 100);
    proc->StopVibro();
    EXPECT_FALSE(proc->isVibrate);
    const int pulses = haptics->TotalCount();
    Frames(60);
    EXPECT_EQ(haptics->TotalCount(), pulses);
}

TEST_F(VibroProcTest, RepeatsCountPassesAndAPatternNotNewLeavesTheRunningOne) {
    proc->StartVibro({0, 3, 0, 0, 0}, 2, true);  // heavy every 4th frame, two passes
    Frames(2);
    proc->StartVibro({0, 1}, 0, false);          // not new: the heavy pattern goes on
    Frames(30);
    // Two passes of four one-frame steps are long over by now, and the missing L shows that the
    // refused pattern was not queued either.
    EXPECT_EQ(Pulses(), "HH");
    EXPECT_FALSE(proc->isVibrate);
    proc->StartVibro({0, 1}, 1, false);          // nothing runs now: this one starts
    Frames(3);
    EXPECT_EQ(Pulses(), "HHL");
}

TEST_F(VibroProcTest, EmptyPatternPlaysNothing) {
    // The list lacks even the step time, so it must be turned away before any element is read.
    proc->StartVibro({}, 0, true);
    Frames(10);
    EXPECT_FALSE(proc->isVibrate);
    EXPECT_EQ(haptics->TotalCount(), 0);
}

}  // namespace
