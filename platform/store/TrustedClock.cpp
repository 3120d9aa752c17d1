/*
 * Turns device clock readings into a time that holds at its high-water mark when the device goes
 * back, for at most a day. NowUtc() takes a reading, moves the mark or the hold, and has Persist()
 * copy changes into the store's memory; EndOfFrame() and the destructor bring them to disk. The
 * mark therefore exists three times, as handed out, as written to the store and as saved, and
 * comparing these copies shows what is still to do. The constructor reads mark and hold back, so
 * both carry on across runs.
 */
#include "platform/store/TrustedClock.h"

#include <charconv>
#include <cstdio>
#include <ctime>

#include "platform/core/Debug.h"
#include "platform/store/KeyValueStore.h"

using namespace std::chrono;

namespace {

// A stored mark that lags the handed-out one by this much is saved at the end of a frame.
constexpr milliseconds kSaveLag = seconds(60);

// A stored instant outside these years is damage, not a time the clock handed out.
constexpr TrustedClock::UtcTime kEarliest{sys_days{year(2000) / January / 1}};
constexpr TrustedClock::UtcTime kLatest{sys_days{year(9999) / December / 31}};

// The instant stored under `key` as UTC milliseconds, if there is a plausible one.
std::optional<TrustedClock::UtcTime> ReadInstant(const KeyValueStore& store, const char* key) {
    if (!store.HasKey(key)) return std::nullopt;
    const std::string stored = store.GetString(key, "");
    long long ms = 0;
    auto [end, ec] = std::from_chars(stored.data(), stored.data() + stored.size(), ms);
    const TrustedClock::UtcTime instant{milliseconds(ms)};
    // The number must fill the whole text, so "123abc" is refused. An entry of another type reads
    // as an empty text and fails here as well.
    if (ec == std::errc() && end == stored.data() + stored.size() && !stored.empty() && instant >= kEarliest &&
        instant <= kLatest)
        return instant;
    Debug::LogWarning(std::string("Clock: the saved '") + key + "' is not a time; it is ignored.");
    return std::nullopt;
}

// Reads exactly this many digits, so signs, spaces and short fields fail. On failure `out` may
// hold a partial number.
bool ReadNumber(const std::string& text, size_t pos, size_t digits, int& out) {
    if (pos + digits > text.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

TrustedClock::Reading TrustedClock::DeviceNow() {
    const auto now = time_point_cast<milliseconds>(system_clock::now());
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_gmtoff is in seconds east of UTC and includes daylight saving.
    return {now, seconds(local.tm_gmtoff)};
}

TrustedClock::TrustedClock(KeyValueStore& store, Source source) : store_(store), source_(std::move(source)) {
    // Equal copies mean nothing is waiting to be saved. Without a stored mark they stay at the
    // 1970 epoch, which any later reading passes.
    if (const auto mark = ReadInstant(store_, kMarkKey)) mark_ = persistedMark_ = savedMark_ = *mark;
    holdSince_ = persistedHold_ = ReadInstant(store_, kHoldKey);
}

TrustedClock::~TrustedClock() {
    // Saves a mark that lags by less than the usual limit too, unless another save of the store
    // has already written it.
    if ((persistedMark_ != savedMark_ || holdUnsaved_) && store_.hasUnsavedChanges()) store_.Save();
}

TrustedClock::UtcTime TrustedClock::NowUtc() {
    lastReading_ = source_();
    const UtcTime device = lastReading_.utc;
    // An equal reading counts as caught up and ends the hold.
    if (device >= mark_) {
        holdSince_.reset();
        mark_ = device;
    } else {
        // Each further set-back starts the day again, so no wind-back gains time.
        if (!holdSince_ || device < *holdSince_) holdSince_ = device;
        // With the mark at 12:00 and the device set back to 09:00, 12:00 is returned until the
        // device reaches it three hours later. If the mark is a year ahead, the device gets there
        // first: 24 hours past the hold's start, the mark moves back to the device's time.
        if (device - *holdSince_ >= kMaxHold) {
            Debug::LogWarning("Clock: the device has read earlier than " + LocalText(mark_) +
                              " for a day; its clock is taken as right from " + LocalText(device) + ".");
            holdSince_.reset();
            mark_ = device;
        }
    }
    if (mark_ != persistedMark_ || holdSince_ != persistedHold_) Persist();
    return mark_;
}

TrustedClock::LocalTime TrustedClock::Now() {
    // Must run first, because it refreshes the reading whose offset is added below.
    const UtcTime utc = NowUtc();
    return LocalTime(utc.time_since_epoch() + lastReading_.utcOffset);
}

void TrustedClock::Persist() {
    if (mark_ != persistedMark_) {
        store_.SetString(kMarkKey, std::to_string(mark_.time_since_epoch().count()));
        persistedMark_ = mark_;
    }
    if (holdSince_ != persistedHold_) {
        if (holdSince_)
            store_.SetString(kHoldKey, std::to_string(holdSince_->time_since_epoch().count()));
        else
            store_.DeleteKey(kHoldKey);
        persistedHold_ = holdSince_;
        // Set when a hold starts, restarts or ends, since a removed key has to reach the disk as
        // well.
        holdUnsaved_ = true;
    }
}

// Keeps disk writes rare: a mark 59 s ahead of the saved one waits, one 60 s ahead is saved. If
// the save fails, both fields stay as they are and the next frame tries again.
void TrustedClock::EndOfFrame() {
    // A hold that begins or ends is saved at the end of its frame, so a kill cannot restart
    // its day; a mark that went back always comes with one.
    if (persistedMark_ - savedMark_ < kSaveLag && !holdUnsaved_) return;
    // Any save of the store since the mark changed already wrote it.
    if (!store_.hasUnsavedChanges() || store_.Save()) {
        savedMark_ = persistedMark_;
        holdUnsaved_ = false;
    }
}

std::string TrustedClock::LocalText(UtcTime time) const {
    return DateTimeText(LocalTime(time.time_since_epoch() + lastReading_.utcOffset));
}

std::string TrustedClock::StatusText() const {
    // The epoch value means there was neither a stored mark nor a reading.
    if (mark_ == UtcTime{}) return "Clock: not read yet";
    if (!holdSince_) return "Clock OK " + LocalText(mark_);
    const long long behind = duration_cast<seconds>(mark_ - lastReading_.utc).count();
    return "Clock HELD at " + LocalText(mark_) + ": device reads " + LocalText(lastReading_.utc) + ", " +
           std::to_string(behind) + " s earlier";
}

std::string TrustedClock::DateText(LocalTime time) {
    // floor rounds down even before 1970, where a plain cast would round towards zero and give the
    // following day.
    const year_month_day ymd{floor<days>(time)};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

std::string TrustedClock::DateTimeText(LocalTime time) {
    const auto day = floor<days>(time);
    // Milliseconds are dropped, so a time written here and parsed back is on the whole second.
    const hh_mm_ss hms{floor<seconds>(time - day)};
    char text[16];
    std::snprintf(text, sizeof text, " %02d:%02d:%02d", static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return DateText(time) + text;
}

std::optional<TrustedClock::LocalTime> TrustedClock::Parse(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // Checking the length first keeps the fixed positions indexed below inside the text.
    if (text.size() != 10 && text.size() != 19) return std::nullopt;
    if (!ReadNumber(text, 0, 4, y) || text[4] != '-' || !ReadNumber(text, 5, 2, mo) || text[7] != '-' ||
        !ReadNumber(text, 8, 2, d))
        return std::nullopt;
    if (text.size() == 19 && (text[10] != ' ' || !ReadNumber(text, 11, 2, h) || text[13] != ':' ||
                              !ReadNumber(text, 14, 2, mi) || text[16] != ':' || !ReadNumber(text, 17, 2, s)))
        return std::nullopt;
    const year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    // ok() knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 does not. Upper
    // limits are enough for the time, as ReadNumber() cannot give a negative.
    if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    return LocalTime(local_days(ymd).time_since_epoch() + hours(h) + minutes(mi) + seconds(s));
}
