/*
 * Keeps typed values under text keys in an SQLite table, with a copy in memory. Open checks the
 * file and loads its usable rows into values; from then on the getters read only that map. The
 * setters and deletes change the map at once and note the change in pending or clearAll, and Save
 * writes those notes in one transaction, dropping them only after the commit. A file that cannot
 * be read is renamed and replaced by an empty store, while one that merely cannot be opened stays
 * in place and Open fails. Nothing here locks, so calls must not overlap between threads.
 */
#include "platform/store/KeyValueStore.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <variant>

#include "platform/core/Debug.h"

namespace fs = std::filesystem;

namespace {

// These numbers are stored in the kind column, so changing one would make existing files read
// wrongly.
enum Kind : int { kIntKind = 0, kFloatKind = 1, kTextKind = 2 };
// An entry the game could not have written (a hand-edited or damaged file). It keeps its key,
// so HasKey() still sees it, and reads as the caller's default whatever type is asked for.
struct Damaged {};
using Value = std::variant<int, float, std::string, Damaged>;

// Nothing the game stores comes near these; a larger key or text is damage, not progress.
constexpr int kMaxKeyBytes = 1024;
constexpr int kMaxTextBytes = 64 * 1024;

const char* SqlTypeName(int type) {
    switch (type) {
        case SQLITE_INTEGER: return "a whole number";
        case SQLITE_FLOAT: return "a real number";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "a blob";
        default: return "NULL";
    }
}

// Reads the value of one row of the prefs table by its kind. Anything the game never writes
// (an int outside 32 bits, a float that is not finite, a blob or NULL, an unknown kind) is
// Damaged, and the reason is returned.
std::string ReadValue(sqlite3_stmt* row, Value& out) {
    // Damaged is the starting answer, so each early return leaves it in place; only a value that
    // passes its checks replaces it, with an empty reason.
    out = Damaged{};
    // The types first: sqlite3_column_type is undefined once a value has been converted.
    const int kindType = sqlite3_column_type(row, 1);
    const int type = sqlite3_column_type(row, 2);
    // A kind that is not stored as a whole number becomes -1, which matches no case and ends in
    // the default.
    const sqlite3_int64 kind = kindType == SQLITE_INTEGER ? sqlite3_column_int64(row, 1) : -1;
    switch (kind) {
        case kIntKind: {
            if (type != SQLITE_INTEGER) return std::string("an int entry holds ") + SqlTypeName(type);
            const sqlite3_int64 value = sqlite3_column_int64(row, 2);
            // Checked in 64 bits before narrowing: 2147483648 is refused, 2147483647 is kept.
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
                return "the int " + std::to_string(value) + " is outside 32 bits";
            out = static_cast<int>(value);
            return "";
        }
        case kFloatKind: {
            // A whole number is accepted too, since the value column has no declared type and a
            // hand-written 3 stays an integer.
            if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
                return std::string("a float entry holds ") + SqlTypeName(type);
            const double value = sqlite3_column_double(row, 2);
            // 1e39 is finite as a double but too large for a float, hence the second test.
            if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
                return "the float " + std::to_string(value) + " is not a finite float";
            out = static_cast<float>(value);
            return "";
        }
        case kTextKind: {
            if (type != SQLITE_TEXT) return std::string("a text entry holds ") + SqlTypeName(type);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            // Asked after sqlite3_column_text, so it counts the bytes of the UTF-8 text just
            // returned; passing the length on keeps embedded zero bytes.
            const int bytes = sqlite3_column_bytes(row, 2);
            if (bytes > kMaxTextBytes) return "its text of " + std::to_string(bytes) + " bytes is too long";
            out = std::string(text ? text : "", static_cast<size_t>(bytes));
            return "";
        }
        default: return "its kind is not int, float or text";
    }
}

// Errors that mean the file is not a store we can read, as opposed to one we may not open.
bool IsUnreadable(int rc) {
    // The low byte is the primary code; extended codes add detail above it, as 267
    // (SQLITE_CORRUPT_VTAB) & 0xff gives 11 (SQLITE_CORRUPT).
    const int primary = rc & 0xff;
    // SQLITE_ERROR counts because a prefs table with other columns makes the SELECT in TryOpen
    // fail with it. Busy, permission and I/O errors do not, so a file is not moved aside for them.
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR ||
           primary == SQLITE_FORMAT;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

// Owns the connection and its prepared statements. values is what the caller sees, unsaved changes
// included; clearAll and pending together are what the file still lacks.
struct KeyValueStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
    std::string path;
    std::string movedAside;
    std::map<std::string, Value> values;
    std::map<std::string, std::optional<Value>> pending;  // nothing = delete the key
    bool clearAll = false;
    bool saveFailing = false;

    ~Impl() { Close(); }

    void Close() {
        // Statements go first: sqlite3_close refuses a connection that still has any. Finalizing
        // null does nothing, so this works after a half-finished open, and the reset pointers let
        // it run again from the destructor.
        sqlite3_finalize(upsert);
        sqlite3_finalize(erase);
        sqlite3_finalize(eraseAll);
        upsert = erase = eraseAll = nullptr;
        if (db) sqlite3_close(db);
        db = nullptr;
        // Drops rows from an interrupted load, so a second TryOpen does not mix them with its own.
        values.clear();
    }

    std::string Message() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    // Unreadable makes Open move the file aside and try once more; Failed leaves it where it is
    // and ends the open.
    enum class OpenResult { Ok, Unreadable, Failed };

    OpenResult TryOpen(std::string& reason) {
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            reason = Message();
            Close();
            return OpenResult::Failed;
        }
        sqlite3_busy_timeout(db, 250);  // another copy of the game holding the file briefly; never a long hitch
        auto fail = [&](int code) {
            // Taken before Close, which frees the connection the message comes from.
            reason = Message();
            Close();
            return IsUnreadable(code) ? OpenResult::Unreadable : OpenResult::Failed;
        };
        // Everything is read before anything is written, so a file that turns out to be
        // unreadable is moved aside exactly as it was found.
        sqlite3_stmt* check = nullptr;
        if ((rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr)) != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(check);
        // Copied into a string because finalizing the statement frees the column text. A healthy
        // file gives the single row "ok".
        std::string verdict = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "";
        sqlite3_finalize(check);
        if (rc != SQLITE_ROW) return fail(rc);
        if (verdict != "ok") {
            reason = "integrity check: " + verdict;
            Close();
            return OpenResult::Unreadable;
        }

        // A new file has no prefs table yet; selecting from it would give SQLITE_ERROR and get the
        // file treated as unreadable.
        sqlite3_stmt* select = nullptr;
        if ((rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                                     -1, &select, nullptr)) != SQLITE_OK)
            return fail(rc);
        const bool hasTable = sqlite3_step(select) == SQLITE_ROW && sqlite3_column_int(select, 0) > 0;
        sqlite3_finalize(select);
        if (hasTable) {
            if ((rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &select, nullptr)) != SQLITE_OK)
                return fail(rc);
            while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
                const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
                const int keyBytes = sqlite3_column_bytes(select, 0);
                if (!keyText || keyBytes > kMaxKeyBytes) {
                    Debug::LogWarning("The saved progress in '" + path +
                                      "' has an entry without a usable key; it is ignored.");
                    continue;
                }
                std::string key(keyText, static_cast<size_t>(keyBytes));
                Value value;
                const std::string damage = ReadValue(select, value);
                if (!damage.empty())
                    Debug::LogWarning("The saved value '" + key + "' in '" + path + "' is damaged (" + damage +
                                      "); the game's default is used.");
                values[key] = std::move(value);
            }
            sqlite3_finalize(select);
            // SQLITE_DONE is the only sign that all rows were read; any other code means the load
            // stopped partway.
            if (rc != SQLITE_DONE) return fail(rc);
        }

        // WAL keeps the last committed save intact whatever moment a crash hits; NORMAL
        // sync may lose the latest saves on power loss but never tears the file.
        if ((rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                               nullptr)) != SQLITE_OK ||
            (rc = sqlite3_exec(db,
                               "CREATE TABLE IF NOT EXISTS prefs ("
                               "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID",
                               nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail(rc);

        // Prepared only now because SQLite needs the table to exist at prepare time. If one of the
        // three fails, Close finalizes those already made.
        if ((rc = sqlite3_prepare_v2(db,
                                     "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                                     "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                                     -1, &upsert, nullptr)) != SQLITE_OK ||
            (rc = sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &erase, nullptr)) != SQLITE_OK ||
            (rc = sqlite3_prepare_v2(db, "DELETE FROM prefs", -1, &eraseAll, nullptr)) != SQLITE_OK)
            return fail(rc);
        return OpenResult::Ok;
    }

    // Moves the unreadable file and its journal files out of the way. The old write-ahead
    // log must go too: left beside a fresh file it could be replayed into it.
    bool MoveAside(std::string& error) {
        std::string target = path + ".corrupt-" + Timestamp();
        // Two moves within the same second get different names: the plain one, then -2, -3 and so
        // on.
        for (int n = 2; fs::exists(target); ++n) target = path + ".corrupt-" + Timestamp() + "-" + std::to_string(n);
        std::error_code ec;
        fs::rename(path, target, ec);
        if (ec) {
            error = "cannot move '" + path + "' aside: " + ec.message();
            return false;
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            if (!fs::exists(path + suffix)) continue;
            // The suffix is kept after the new name, so SQLite would still pair these files with
            // the moved database.
            fs::rename(path + suffix, target + suffix, ec);
            if (ec) {
                error = "cannot move '" + path + suffix + "' aside: " + ec.message();
                return false;
            }
        }
        movedAside = target;
        return true;
    }

    bool Step(sqlite3_stmt* statement) {
        const int rc = sqlite3_step(statement);
        // Without the reset the statement could not be bound again for the next key.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return rc == SQLITE_DONE;
    }

    bool Bind(const std::string& key, const Value& value) {
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(upsert, 2, kIntKind);
            sqlite3_bind_int(upsert, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_int(upsert, 2, kFloatKind);
            sqlite3_bind_double(upsert, 3, *f);
        } else if (const std::string* s = std::get_if<std::string>(&value)) {
            sqlite3_bind_int(upsert, 2, kTextKind);
            sqlite3_bind_text(upsert, 3, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        } else {
            return false;  // only values the game set are pending, never a damaged one
        }
        return Step(upsert);
    }

    bool WritePending() {
        // Emptying comes first, so changes made after DeleteAll survive: DeleteAll, then
        // SetInt("a", 1), leaves just a. A false return here may leave some changes applied, so
        // the caller must roll back.
        if (clearAll && !Step(eraseAll)) return false;
        for (const auto& [key, value] : pending) {
            if (value) {
                if (!Bind(key, *value)) return false;
            } else {
                sqlite3_bind_text(erase, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                if (!Step(erase)) return false;
            }
        }
        return true;
    }
};

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
KeyValueStore::~KeyValueStore() = default;

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& dataFolder, std::string& error) {
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    if (ec || !fs::is_directory(dataFolder)) {
        error = "cannot create the data folder '" + dataFolder + "'" + (ec ? ": " + ec.message() : "");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->path = (fs::path(dataFolder) / kFileName).string();

    std::string reason;
    auto result = impl->TryOpen(reason);
    if (result == Impl::OpenResult::Unreadable) {
        if (!impl->MoveAside(error)) return nullptr;
        Debug::LogWarning("The saved progress in '" + impl->path + "' could not be read (" + reason +
                          "); it was moved to '" + impl->movedAside + "' and a fresh store started.");
        result = impl->TryOpen(reason);
    }
    if (result != Impl::OpenResult::Ok) {
        error = "cannot open the store '" + impl->path + "': " + reason;
        return nullptr;
    }
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

std::string KeyValueStore::DefaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored; without it or HOME the folder ends up under the current
    // directory.
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "throngway").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && home[0] ? home : ".") / ".local" / "share" / "throngway").string();
}

// Comes out in key order, as the map keeps it. Damaged entries match no branch and are left out,
// so HasKey can be true for a key missing here.
std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
    std::vector<Entry> entries;
    for (const auto& [key, value] : impl_->values) {
        if (const int* i = std::get_if<int>(&value)) entries.push_back({key, *i});
        else if (const float* f = std::get_if<float>(&value)) entries.push_back({key, *f});
        else if (const std::string* t = std::get_if<std::string>(&value)) entries.push_back({key, *t});
    }
    return entries;
}

bool KeyValueStore::HasKey(const std::string& key) const { return impl_->values.count(key) != 0; }

// No conversion between types: a key last set by SetFloat to 3 gives the default here, as does a
// damaged or absent one.
int KeyValueStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = impl_->values.find(key);
    const int* value = it == impl_->values.end() ? nullptr : std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

float KeyValueStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = impl_->values.find(key);
    const float* value = it == impl_->values.end() ? nullptr : std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = impl_->values.find(key);
    const std::string* value = it == impl_->values.end() ? nullptr : std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

// Both maps change together: values answers the getters at once, pending waits for Save. Setting a
// key again replaces the earlier change and its type, so Save writes just the last one.
void KeyValueStore::SetInt(const std::string& key, int value) {
    impl_->values[key] = value;
    impl_->pending[key] = Value(value);
}

void KeyValueStore::SetFloat(const std::string& key, float value) {
    impl_->values[key] = value;
    impl_->pending[key] = Value(value);
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    impl_->values[key] = value;
    impl_->pending[key] = Value(value);
}

void KeyValueStore::DeleteKey(const std::string& key) {
    impl_->values.erase(key);
    // Replaces any unsaved set of this key, so Save cannot bring it back.
    impl_->pending[key] = std::nullopt;
}

void KeyValueStore::DeleteAll() {
    impl_->values.clear();
    impl_->pending.clear();
    impl_->clearAll = true;
}

bool KeyValueStore::Save() {
    Impl& s = *impl_;
    if (!s.clearAll && s.pending.empty()) return true;
    // IMMEDIATE takes the write lock at the start, so another writer shows up here, after up to
    // 250 ms of waiting, and not halfway through the changes.
    bool ok = sqlite3_exec(s.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    std::string failure = ok ? "" : s.Message();
    if (ok && !(s.WritePending() && sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)) {
        ok = false;
        failure = s.Message();  // before the rollback replaces it
        sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (!ok) {
        // Logged on the first failure of a run only; later ones just return false until a save
        // works.
        if (!s.saveFailing) Debug::LogError("Saving progress to '" + s.path + "' failed: " + failure);
        s.saveFailing = true;
        return false;
    }
    if (s.saveFailing) Debug::Log("Saving progress to '" + s.path + "' works again.");
    s.saveFailing = false;
    // Reached only after the commit. A failed Save returns earlier with both intact, so the next
    // one tries the same changes again.
    s.pending.clear();
    s.clearAll = false;
    return true;
}

bool KeyValueStore::hasUnsavedChanges() const { return impl_->clearAll || !impl_->pending.empty(); }

const std::string& KeyValueStore::path() const { return impl_->path; }

// Empty unless Open had to rename an unreadable file.
const std::string& KeyValueStore::movedAsidePath() const { return impl_->movedAside; }
