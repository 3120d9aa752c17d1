#pragma once
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>

#include "platform/store/TrustedClock.h"

class KeyValueStore;

// The game's one gateway to its state: the progress kept in the key-value store, the temp
// vars that live only while the process runs, the remote settings read with the caller's
// default, named timers and the day count since the first start. Nothing else in the game
// touches the store or the remote settings.
//
// Created on first use of Instance(). It holds no pointer into the engine: every call looks
// up the current engine's KeyValueStore, RemoteSettings and TrustedClock, so a fresh engine
// (a test) only needs Reset(). Without a store, reads give the defaults and writes are lost
// (logged once).
//
// Properties follow the engine's style: `coins()` reads, `SetCoins(v)` writes and saves.
// Whatever the store holds, each property reads inside its range (levels from 1, counts
// from 0): a damaged or hand-edited value is brought into range with one warning, and play
// goes on.
class Stats {
public:
    using TempVar = std::variant<int, float>;

    static Stats& Instance();
    // Forgets the instance, its temp vars and in-memory counters; the next Instance() loads
    // the first-start day again from the current engine's store. For tests and tools.
    static void Reset();

    // Persistent progress: each setter writes its key and saves the store at once.
    int coins() const;                          // "num_coins2", 0
    void SetCoins(int value);
    int level() const;                          // "curr_level", 1
    void SetLevel(int value);
    int gloabalLevel() const;                   // "global_level", 0
    void SetGloabalLevel(int value);
    int stage() const;                          // "curr_stage", 0
    void SetStage(int value);                   // written without a save
    int bestScores() const;                     // "best_scores", 0
    void SetBestScores(int value);              // only a value above the stored one is written
    int Skin() const;                           // "skin", 0
    void SetSkin(int value);
    std::string ShopMask() const;               // "shop_mask", "1"
    void SetShopMask(const std::string& value);
    int SkinToOpen() const;                     // "skin_to_open", 1
    void SetSkinToOpen(int value);
    int RewCarCounter() const;                  // "rew_counter", 0
    void SetRewCarCounter(int value);
    int CarsUnlocked() const;                   // "cars_unlocked", 0
    void SetCarsUnlocked(int value);
    int adCounter() const;                      // "ad_counter", 0
    void SetAdCounter(int value);
    int RewardedCount() const;                  // "rewarded_counter", 0
    void SetRewardedCount(int value);
    bool muteSFX() const;                       // "sfx_mute", false
    void SetMuteSFX(bool value);
    bool muteVibro() const;                     // "vibro_mute", false
    void SetMuteVibro(bool value);

    // In memory only: a new process starts both at 0.
    int scores() const { return _scores; }
    void SetScores(int value) { _scores = value; }
    int restarts() const { return _restarts; }
    void SetRestarts(int value) { _restarts = value; }

    // Takes `need` coins if the balance allows it; false changes nothing (also for a need below 0).
    bool SpendCoins(int need);

    // Generic persistent values; an absent key (or one stored with another type) reads as defValue.
    bool HasParam(const std::string& name) const;
    int GetParamInt(const std::string& name, int defValue) const;
    float GetParamFloat(const std::string& name, float defValue) const;
    std::string GetParamStr(const std::string& name, const std::string& defValue) const;
    void SetParam(const std::string& name, int value);
    void SetParam(const std::string& name, const std::string& value);
    void SetParam(const std::string& name, float value);
    int ParamIncInt(const std::string& name, int addValue);  // absent counts as 0; saves; new value (saturating)
    // The developer menu's clear-save: every key deleted and saved. The first-start day of
    // this process stays; the next process counts its own start as day 0.
    void ClearSave();

    // Temp vars, lost when the process ends. A value of the other kind reads as the default.
    void SetTempVar(const std::string& name, int value);
    void SetTempVar(const std::string& name, float value);
    bool HasTempVar(const std::string& name) const;
    std::optional<TempVar> GetTempVar(const std::string& name) const;
    int GetTempVarInt(const std::string& name, int default_int) const;
    float GetTempVarFloat(const std::string& name, float default_float) const;

    // Remote settings: the service's current value, or the default until (and unless) it has one.
    int GetRemoteInt(const std::string& name, int defaultValue) const;
    // The same for a value that only makes sense in [min, max]: one outside reads as the
    // default, with one warning per key (a negative interval or reward is a server mistake).
    int GetRemoteInt(const std::string& name, int defaultValue, int min, int max) const;
    float GetRemoteFloat(const std::string& name, float defaultValue) const;
    bool GetRemoteBool(const std::string& name, bool defaultValue) const;
    std::string GetRemoteStr(const std::string& name, const std::string& defaultValue) const;
    bool IsRemoteConfigUpdated() const;  // the temp var "remote_settings_updated" is not 0

    // Time, on the trusted local clock.
    TrustedClock::LocalTime TimeNow() const;
    int DaysFromStart() const;                         // 0 on the first day, +1 at each local midnight; never below 0
    void SetTimer(const std::string& name, int seconds);
    float GetTimer(const std::string& name) const;     // seconds left; 0 or less once run out
    bool HasTimer(const std::string& name) const;      // stored and still running

    // Reads (or on the first start writes) the first-start day. Called by the constructor.
    void Load();

    // Handler of the remote settings' completion notification (subscribed by the constructor):
    // marks the settings updated for a 200 whose answer was used, writes a debug line and
    // sends "REMOTE_SETTINGS_UPDATED".
    void RemoteConfigCompleted(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse);
    void RemoteConfigUpdated();  // a second handler of the kind; nothing subscribes it

    // Midnight of the first start's local day.
    TrustedClock::LocalTime firstStart() const { return _firstStart; }

private:
    Stats();
    KeyValueStore* Store() const;
    // The one guarded read of a stored int: a value below `min` reads as `min`, with one
    // warning per key in this run. The store itself refuses what is not a 32-bit int.
    int ReadInt(const std::string& key, int defaultValue, int min = std::numeric_limits<int>::min()) const;
    void WriteInt(const char* key, int value);
    bool FirstWarning(const std::string& key) const { return _warnedKeys.insert(key).second; }

    static std::unique_ptr<Stats> _instance;
    std::unordered_map<std::string, TempVar> _tempVars;
    TrustedClock::LocalTime _firstStart{};
    int _scores = 0;
    int _restarts = 0;
    std::shared_ptr<bool> _alive;  // lets the remote settings' handler outlive a Reset() harmlessly
    mutable bool _storeMissingLogged = false;
    mutable std::set<std::string> _warnedKeys;  // keys whose bad value was reported in this run
};
