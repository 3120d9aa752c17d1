/*
 * Gives the game one place for saved progress, counters, timers, remote settings and values that
 * last only for the session. Saved values are not cached: getters ask the KeyValueStore each time,
 * and setters write to it, nearly all saving at once. The object itself keeps the first-start day
 * and the temporary variables. The first Instance() call loads that day and subscribes to
 * RemoteSettings, so the engine's services must be in place before it; Reset() drops the object so
 * that the next call starts over.
 */
#include "progress/Stats.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Mathf.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/RemoteSettings.h"
#include "services/Analytics.h"
#include "ui/UIProc.h"

using namespace std::chrono;

std::unique_ptr<Stats> Stats::_instance;

namespace {

// Looked up afresh on each call, so no pointer is kept past the life of an engine. Callers must
// handle null, which comes back when there is no engine.
template <class T>
T* Service() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSubsystem<T>() : nullptr;
}

// The line is dropped when there is no UIProc to show it.
void DebugLine(const std::string& line) {
    if (UIProc* ui = UIProc::Instance()) ui->DebugOut(line);
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

// Without a store (a tool, a test that did not add one) progress lives only for the call.
KeyValueStore* Stats::Store() const {
    KeyValueStore* store = Service<KeyValueStore>();
    if (!store && !_storeMissingLogged) {
        // The flag keeps this to one message, since reads and writes of saved values all pass
        // through here.
        _storeMissingLogged = true;
        Debug::LogError("Stats: no KeyValueStore in the engine; progress is not kept.");
    }
    return store;
}

// Returns the saved value or the default, but never less than `min`. A saved level of -3 read with
// min 1 gives 1; the store keeps the -3, as only the returned value is raised. The default goes
// through the same test.
int Stats::ReadInt(const std::string& key, int defaultValue, int min) const {
    KeyValueStore* store = Store();
    const int value = store ? store->GetInt(key, defaultValue) : defaultValue;
    if (value >= min) return value;
    if (FirstWarning(key))
        Debug::LogWarning("Stats: the saved '" + key + "' is " + std::to_string(value) + ", below " +
                          std::to_string(min) + "; " + std::to_string(min) + " is used.");
    return min;
}

// Writes the value as given: limits are applied on reading, not here. Without a store the change
// is lost.
void Stats::WriteInt(const char* key, int value) {
    if (KeyValueStore* store = Store()) {
        store->SetInt(key, value);
        store->Save();
    }
}

// The reference is good only until Reset(), so call this again rather than keeping it.
Stats& Stats::Instance() {
    if (!_instance) _instance.reset(new Stats());
    return *_instance;
}

void Stats::Reset() { _instance.reset(); }

Stats::Stats() : _alive(std::make_shared<bool>(true)) {
    Load();
    if (RemoteSettings* remote = Service<RemoteSettings>()) {
        // The event dies with its engine; a Reset() leaves a handler that does nothing.
        remote->Completed.Subscribe([alive = std::weak_ptr<bool>(_alive), this](bool fromServer, bool changed,
                                                                                  int response) {
            // The handler holds a bare `this`, so the test must come first. Destroying the Stats
            // releases _alive, the weak pointer expires, and the object is not touched again.
            if (!alive.expired()) RemoteConfigCompleted(fromServer, changed, response);
        });
    }
}

int Stats::coins() const { return ReadInt("num_coins2", 0, 0); }
void Stats::SetCoins(int value) { WriteInt("num_coins2", value); }
// Levels start at 1, while the global level and the stage start at 0.
int Stats::level() const { return ReadInt("curr_level", 1, 1); }
void Stats::SetLevel(int value) { WriteInt("curr_level", value); }
int Stats::gloabalLevel() const { return ReadInt("global_level", 0, 0); }
void Stats::SetGloabalLevel(int value) { WriteInt("global_level", value); }
int Stats::stage() const { return ReadInt("curr_stage", 0, 0); }
// Unlike its neighbours this does not call Save(); the value waits for a later one, such as that
// of the next WriteInt.
void Stats::SetStage(int value) {
    if (KeyValueStore* store = Store()) store->SetInt("curr_stage", value);
}
int Stats::bestScores() const { return ReadInt("best_scores", 0, 0); }
// The record only rises: with 120 saved, 90 or another 120 writes nothing.
void Stats::SetBestScores(int value) {
    if (value > bestScores()) WriteInt("best_scores", value);
}
int Stats::Skin() const { return ReadInt("skin", 0, 0); }
void Stats::SetSkin(int value) { WriteInt("skin", value); }
std::string Stats::ShopMask() const { return GetParamStr("shop_mask", "1"); }
void Stats::SetShopMask(const std::string& value) { SetParam("shop_mask", value); }
// The default and the lower limit differ on purpose of the arguments: a missing key gives 1, but a
// saved 0 is valid and stays 0.
int Stats::SkinToOpen() const { return ReadInt("skin_to_open", 1, 0); }
void Stats::SetSkinToOpen(int value) { WriteInt("skin_to_open", value); }
int Stats::RewCarCounter() const { return ReadInt("rew_counter", 0, 0); }
void Stats::SetRewCarCounter(int value) { WriteInt("rew_counter", value); }
int Stats::CarsUnlocked() const { return ReadInt("cars_unlocked", 0, 0); }
void Stats::SetCarsUnlocked(int value) { WriteInt("cars_unlocked", value); }
int Stats::adCounter() const { return ReadInt("ad_counter", 0, 0); }
void Stats::SetAdCounter(int value) { WriteInt("ad_counter", value); }
int Stats::RewardedCount() const { return ReadInt("rewarded_counter", 0, 0); }
void Stats::SetRewardedCount(int value) { WriteInt("rewarded_counter", value); }
// Switches are saved as 0 or 1, and a missing key means not muted.
bool Stats::muteSFX() const { return ReadInt("sfx_mute", 0) != 0; }
void Stats::SetMuteSFX(bool value) { WriteInt("sfx_mute", value ? 1 : 0); }
bool Stats::muteVibro() const { return ReadInt("vibro_mute", 0) != 0; }
void Stats::SetMuteVibro(bool value) { WriteInt("vibro_mute", value ? 1 : 0); }

// Takes the whole price or nothing. With 50 coins, a price of 30 leaves 20, a price of 50 leaves
// 0, and 60 returns false with nothing written. A price of 0 succeeds. Without a store the balance
// reads 0, so any price above 0 is refused.
bool Stats::SpendCoins(int need) {
    const int balance = coins();
    // A price below 0 (a remote setting gone wrong) would pay the player, past the int's top.
    if (need < 0) {
        Debug::LogWarning("Stats: a price of " + std::to_string(need) + " coins is refused.");
        return false;
    }
    if (balance < need) return false;
    SetCoins(balance - need);
    return true;
}

// Without a store the answer is the same as for a missing key.
bool Stats::HasParam(const std::string& name) const {
    KeyValueStore* store = Store();
    return store && store->HasKey(name);
}

int Stats::GetParamInt(const std::string& name, int defValue) const { return ReadInt(name, defValue); }

float Stats::GetParamFloat(const std::string& name, float defValue) const {
    KeyValueStore* store = Store();
    return store ? store->GetFloat(name, defValue) : defValue;
}

std::string Stats::GetParamStr(const std::string& name, const std::string& defValue) const {
    KeyValueStore* store = Store();
    return store ? store->GetString(name, defValue) : defValue;
}

// Names reach the store without a prefix, so they share one space with the fixed keys above:
// SetParam("num_coins2", 5) would replace the coin balance.
void Stats::SetParam(const std::string& name, int value) {
    if (KeyValueStore* store = Store()) {
        store->SetInt(name, value);
        store->Save();
    }
}

void Stats::SetParam(const std::string& name, const std::string& value) {
    if (KeyValueStore* store = Store()) {
        store->SetString(name, value);
        store->Save();
    }
}

void Stats::SetParam(const std::string& name, float value) {
    if (KeyValueStore* store = Store()) {
        store->SetFloat(name, value);
        store->Save();
    }
}

// A missing counter starts from 0, so a first call with 2 saves and returns 2. The sum goes
// through SaturatingAdd because plain int overflow is undefined in C++.
int Stats::ParamIncInt(const std::string& name, int addValue) {
    const int value = Mathf::SaturatingAdd(GetParamInt(name, 0), addValue);
    SetParam(name, value);
    return value;
}

// Clears every key, so timers and the first-start day go as well. The day and temporary variables
// held in this object stay until Reset(); the next Stats then records its own day as the first.
void Stats::ClearSave() {
    if (KeyValueStore* store = Store()) {
        store->DeleteAll();
        store->Save();
    }
}

// Lives in memory only. The entry remembers the type last set, so setting a float over an int
// changes which typed getter finds it.
void Stats::SetTempVar(const std::string& name, int value) { _tempVars[name] = value; }
void Stats::SetTempVar(const std::string& name, float value) { _tempVars[name] = value; }
bool Stats::HasTempVar(const std::string& name) const { return _tempVars.count(name) != 0; }

std::optional<Stats::TempVar> Stats::GetTempVar(const std::string& name) const {
    auto it = _tempVars.find(name);
    if (it == _tempVars.end()) return std::nullopt;
    return it->second;
}

// No conversion between types: a name set to 2.5f gives default_int here, just as a missing name
// does.
int Stats::GetTempVarInt(const std::string& name, int default_int) const {
    auto it = _tempVars.find(name);
    const int* value = it == _tempVars.end() ? nullptr : std::get_if<int>(&it->second);
    return value ? *value : default_int;
}

// The same rule the other way: an int 3 is not read as 3.0 but gives default_float.
float Stats::GetTempVarFloat(const std::string& name, float default_float) const {
    auto it = _tempVars.find(name);
    const float* value = it == _tempVars.end() ? nullptr : std::get_if<float>(&it->second);
    return value ? *value : default_float;
}

int Stats::GetRemoteInt(const std::string& name, int defaultValue) const {
    RemoteSettings* remote = Service<RemoteSettings>();
    return remote ? remote->GetInt(name, defaultValue) : defaultValue;
}

// Both limits are allowed, and a value outside falls back to the default rather than the nearest
// limit. With 1 to 10 and default 5, a 10 stays 10 but an 11 gives 5. The default is not checked
// itself.
int Stats::GetRemoteInt(const std::string& name, int defaultValue, int min, int max) const {
    const int value = GetRemoteInt(name, defaultValue);
    if (value >= min && value <= max) return value;
    // The prefix keeps this apart from a saved key of the same name, which has its own warning in
    // ReadInt.
    if (FirstWarning("remote:" + name))
        Debug::LogWarning("Remote setting '" + name + "' is " + std::to_string(value) + ", outside " +
                          std::to_string(min) + " to " + std::to_string(max) + "; the game's default " +
                          std::to_string(defaultValue) + " is used.");
    return defaultValue;
}

float Stats::GetRemoteFloat(const std::string& name, float defaultValue) const {
    RemoteSettings* remote = Service<RemoteSettings>();
    return remote ? remote->GetFloat(name, defaultValue) : defaultValue;
}

bool Stats::GetRemoteBool(const std::string& name, bool defaultValue) const {
    RemoteSettings* remote = Service<RemoteSettings>();
    return remote ? remote->GetBool(name, defaultValue) : defaultValue;
}

std::string Stats::GetRemoteStr(const std::string& name, const std::string& defaultValue) const {
    RemoteSettings* remote = Service<RemoteSettings>();
    return remote ? remote->GetString(name, defaultValue) : defaultValue;
}

// The flag is a temporary variable, so a new Stats starts without it.
bool Stats::IsRemoteConfigUpdated() const { return GetTempVarInt("remote_settings_updated", 0) != 0; }

TrustedClock::LocalTime Stats::TimeNow() const {
    if (TrustedClock* clock = Service<TrustedClock>()) return clock->Now();
    const TrustedClock::Reading device = TrustedClock::DeviceNow();  // no guard: the device clock serves
    // Adding the offset turns UTC into local wall time: 22:30 UTC with an offset of two hours
    // becomes 00:30 of the next day.
    return TrustedClock::LocalTime(device.utc.time_since_epoch() + device.utcOffset);
}

// A first day after today (the device clock was wrong then and has been put right) counts as today.
int Stats::DaysFromStart() const {
    // _firstStart is a midnight, so the count steps at local midnight, not 24 hours after the
    // first start. Begun on a Monday, Wednesday at 23:00 is 2 days and 23 hours later, cut to 2.
    return std::max(0, static_cast<int>(duration_cast<days>(TimeNow() - _firstStart).count()));
}

// Saves the end time, not the seconds left, so the timer runs on while the program is closed. Ten
// minutes set at 10:00 are saved as 10:10. GetTimer must be able to parse this text back.
void Stats::SetTimer(const std::string& name, int seconds) {
    SetParam("timer_" + name, TrustedClock::DateTimeText(TimeNow() + std::chrono::seconds(seconds)));
}

float Stats::GetTimer(const std::string& name) const {
    const std::string key = "timer_" + name;
    if (!HasParam(key)) return 0.0f;  // stands in as "now": nothing left
    const auto end = TrustedClock::Parse(GetParamStr(key, ""));
    if (!end) {
        Debug::LogWarning("Stats: timer '" + name + "' holds no date; it counts as run out.");
        return 0.0f;
    }
    // Goes below zero once the end has passed: for an end of 10:10, 10:04 gives 360 and 10:12
    // gives -120.
    return duration<float>(*end - TimeNow()).count();
}

// A run-out timer keeps its key, so the time left decides; exactly 0 counts as over.
bool Stats::HasTimer(const std::string& name) const { return HasParam("timer_" + name) && GetTimer(name) > 0.0f; }

// Runs inside the constructor, before _instance is set, so calling Instance() from here would
// start building another Stats.
void Stats::Load() {
    const TrustedClock::LocalTime now = TimeNow();
    // Today goes in first, so the early returns below leave a usable day. Flooring to days drops
    // the time of day.
    _firstStart = floor<days>(now);
    KeyValueStore* store = Store();
    if (!store) return;
    if (!store->HasKey("first_start_day")) {
        SetParam("first_start_day", TrustedClock::DateText(now));
        return;
    }
    const std::string text = store->GetString("first_start_day", "");
    const auto stored = TrustedClock::Parse(text);
    // Today itself is accepted, as on a second start the same day.
    if (stored && floor<days>(*stored) <= _firstStart) {
        _firstStart = floor<days>(*stored);
        return;
    }
    // A day we cannot read restarts the count rather than leaving it undefined; a day still
    // to come (the device clock was ahead then) would hold the count at 0 until it comes.
    Debug::LogWarning("Stats: the first-start day \"" + text + "\" is " + (stored ? "after today" : "not a date") +
                      "; today counts as the first day.");
    // Saved over the rejected text, so that the next start finds a usable day and counts from it.
    SetParam("first_start_day", TrustedClock::DateText(now));
}

// The debug line and the analytics event go out whatever the answer was; only the flag depends on
// it.
void Stats::RemoteConfigCompleted(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse) {
    // A 200 whose body was unusable did not bring settings: only a good answer counts.
    if (serverResponse == 200 && wasUpdatedFromServer) SetTempVar("remote_settings_updated", 1);
    DebugLine("RemoteSettings COMPLETED ++ !! resp " + std::to_string(serverResponse) + " Updt " +
              TrueFalse(settingsChanged) + " fromServ" + TrueFalse(wasUpdatedFromServer));
    Analytics::SendEvent("REMOTE_SETTINGS_UPDATED", "from_server", wasUpdatedFromServer, "settings_changed",
                         settingsChanged, "response", serverResponse);
}

// Sets the flag without looking at any response, so the caller must know that settings have
// arrived.
void Stats::RemoteConfigUpdated() {
    SetTempVar("remote_settings_updated", 1);
    DebugLine("RemoteSettingsUpdated ++ !! --");
    // The -1 serves as the default, marking a setting that has no value.
    DebugLine(">>> " + std::to_string(GetRemoteInt("inapp_rate_level_ios", -1)));
}
