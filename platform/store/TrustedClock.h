#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/EngineSubsystem.h"

class KeyValueStore;

// The local date and time the game trusts for timers and the day count. It never hands out
// an instant earlier than one it handed out before, in this process or an earlier one (the
// high-water mark is kept in the store), so setting the device clock back cannot rewind a
// timer: the clock holds until the device catches up. The guard works on UTC instants and
// applies the device's current zone offset afterwards, so a daylight-saving change moves
// the local time without tripping the guard.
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
    bool isHolding() const { return holding_; }  // the device clock reads earlier than the mark
    std::string StatusText() const;              // one line for the debug output

    void EndOfFrame() override;  // persists the mark now and then, so idle play keeps it

    // The one text form of dates written to the store: "2024-03-05" and "2024-03-05 14:07:09".
    static std::string DateText(LocalTime time);
    static std::string DateTimeText(LocalTime time);
    // Reads either form back (a date alone is its midnight); nothing for any other text.
    static std::optional<LocalTime> Parse(const std::string& text);

    static constexpr const char* kMarkKey = "trusted_clock_mark";  // UTC milliseconds as text

private:
    void Persist();

    KeyValueStore& store_;
    Source source_;
    UtcTime mark_{};           // latest instant handed out
    UtcTime persistedMark_{};  // the mark as last written to the store
    UtcTime savedMark_{};      // the mark as last saved to disk
    Reading lastReading_{};
    bool holding_ = false;
};
