#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/EngineSubsystem.h"

class KeyValueStore;

// The local date and time the game trusts for timers and the day count. It does not hand
// out an instant earlier than one it handed out before, in this process or an earlier one
// (the high-water mark is kept in the store), so setting the device clock back cannot
// rewind a timer: the clock holds until the device catches up. A hold lasts at most one day
// of the device's own time (counted from the last time it was set back, across runs): a
// device that still reads earlier after that had its clock set ahead once and put right,
// and waiting for the old date would freeze timers and the day count for as long, so the
// device clock is taken as right from then on. The guard works on UTC instants and applies
// the device's current zone offset afterwards, so a daylight-saving change moves the local
// time without tripping the guard.
class TrustedClock : public EngineSubsystem {
public:
    using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;
    using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;

    // One look at the device clock: the instant and the local zone's offset from UTC.
    struct Reading {
        UtcTime utc{};
        std::chrono::seconds utcOffset{0};
    };
    using Source = std::function<Reading()>;

    static Reading DeviceNow();

    // `store` keeps the high-water mark and must outlive the clock (add it to the engine first).
    explicit TrustedClock(KeyValueStore& store, Source source = DeviceNow);
    ~TrustedClock() override;

    LocalTime Now();
    UtcTime NowUtc();
    bool isHolding() const { return holdSince_.has_value(); }  // the device reads earlier than the mark
    std::string StatusText() const;                            // one line for the debug output

    void EndOfFrame() override;  // persists the mark now and then, so idle play keeps it

    // The one text form of dates written to the store: "2024-03-05" and "2024-03-05 14:07:09".
    static std::string DateText(LocalTime time);
    static std::string DateTimeText(LocalTime time);
    // Reads either form back (a date alone is its midnight); nothing for any other text.
    static std::optional<LocalTime> Parse(const std::string& text);

    static constexpr const char* kMarkKey = "trusted_clock_mark";       // UTC milliseconds as text
    static constexpr const char* kHoldKey = "trusted_clock_hold_since";  // device reading when the hold began
    static constexpr std::chrono::hours kMaxHold{24};

private:
    void Persist();
    std::string LocalText(UtcTime time) const;  // in the zone of the last reading

    KeyValueStore& store_;
    Source source_;
    UtcTime mark_{};           // latest instant handed out
    UtcTime persistedMark_{};  // the mark as last written to the store
    UtcTime savedMark_{};      // the mark as last saved to disk
    std::optional<UtcTime> holdSince_;      // the device reading when the current hold began
    std::optional<UtcTime> persistedHold_;  // the hold start as last written to the store
    bool holdUnsaved_ = false;              // a hold start written but not yet saved to disk
    Reading lastReading_{};
};
