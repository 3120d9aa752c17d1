#pragma once
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/EngineSubsystem.h"

// The device's key-value store (the reference engine's PlayerPrefs), one SQLite file in the
// data folder. Setters change the values in memory; Save() writes every change since the
// last save in one transaction, so a crash or kill at any moment leaves either the old or
// the new values on disk. Each entry has one type: reading it as another type returns the
// caller's default. An entry the game could not have written (an int outside 32 bits, a
// float that is not finite, a blob, NULL, text over 64 KiB) is logged once at Open() and
// reads as the default of every type; ranges of the game's own values are checked where
// they are read (progress/Stats). Keys are data: they only ever reach SQL as bound parameters.
class KeyValueStore : public EngineSubsystem {
public:
    static constexpr const char* kFileName = "store.db";

    // Opens (or creates) <dataFolder>/store.db, creating the folder if needed. A file that is
    // not a readable store (not a database, corrupt) is moved aside as
    // "store.db.corrupt-<timestamp>" with one logged warning, and a fresh store starts. Null
    // with `error` set when no store can be opened at all (folder not writable, locked).
    static std::unique_ptr<KeyValueStore> Open(const std::string& dataFolder, std::string& error);
    // $XDG_DATA_HOME/throngway when that is an absolute path, else ~/.local/share/throngway.
    static std::string DefaultDataFolder();

    ~KeyValueStore() override;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool HasKey(const std::string& key) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    struct Entry {
        std::string key;
        std::variant<int, float, std::string> value;
    };
    // Every entry as it reads now, saved or not, in key order (a run's recording starts from them).
    std::vector<Entry> Entries() const;

    // Writes the pending changes in one transaction. False (logged, once per run of failures)
    // when the disk refuses: the changes stay pending and the next Save() tries again.
    bool Save();
    bool hasUnsavedChanges() const;

    const std::string& path() const;
    // Where the unreadable file found at Open() went, or empty.
    const std::string& movedAsidePath() const;

private:
    struct Impl;
    explicit KeyValueStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
