/*
 * Exercises KeyValueStore against real SQLite files in a temporary folder. Most tests write
 * through one store, close it by leaving a block or resetting the pointer, and open another on the
 * same folder, so the second reads what reached the disk. Damage is made from outside, by planting
 * rows with raw SQL, holding a lock on a second connection or overwriting bytes. The captured log
 * shows that trouble is reported once and normal use stays silent.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <limits>

#include "platform/store/KeyValueStore.h"
#include "tests/platform/store/LogCapture.h"
#include "tests/platform/store/PlantedRow.h"
#include "tests/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using storetest::LogCapture;
using storetest::PlantRow;

// Gives each test a folder of its own and captures warnings and errors for its whole life, so an
// empty `log.lines` means that nothing was complained about since the start or the last clear.
class KeyValueStoreTest : public ::testing::Test {
protected:
    // Opens the same folder on each call. The check is not fatal, since ASSERT cannot be used in a
    // function that returns a value; a caller may get null.
    std::unique_ptr<KeyValueStore> Open() {
        std::string error;
        auto store = KeyValueStore::Open(dir.path(), error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    TempFolder dir;
    LogCapture log;
};

TEST_F(KeyValueStoreTest, TypedEntriesSurviveAReopenAndOtherTypesReadAsTheDefault) {
    // Pasted into a statement as text, this key would close the quote and drop the table. Reading
    // it back after a reopen shows that it was handled as data.
    const std::string hostileKey = "x'); DROP TABLE prefs; --";
    {
        auto store = Open();
        store->SetInt("coins", -42);
        store->SetFloat("delay", 0.1f);
        store->SetString("mask", "1001");
        store->SetString("empty", "");
        store->SetString(hostileKey, "still data");
        ASSERT_TRUE(store->Save());
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("coins", 7), -42);
    EXPECT_EQ(store->GetFloat("delay", 7.0f), 0.1f);  // bit-exact: floats are stored as doubles
    EXPECT_EQ(store->GetString("mask", "?"), "1001");
    // An empty text is a stored value, not a missing one, so the key must exist as well as read
    // back empty.
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty", "?"), "");
    EXPECT_EQ(store->GetString(hostileKey, "?"), "still data");

    // The text "1001" is not the int 1001, and an int is neither a float nor a text.
    EXPECT_EQ(store->GetInt("mask", 5), 5);
    EXPECT_EQ(store->GetFloat("coins", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("coins", "none"), "none");
    EXPECT_EQ(store->GetInt("absent", 9), 9);
    EXPECT_FALSE(store->HasKey("absent"));
    EXPECT_TRUE(log.lines.empty());
}

// Both fields are SQL literals pasted into the INSERT, so a text carries its own quotes and x'..'
// is a blob.
struct PlantedCase {
    const char* kind;
    const char* value;
};

// Rows the game could never have written: each reads as the default of every type, keeps its
// key, and is reported once when the store opens; setting the key repairs it.
TEST_F(KeyValueStoreTest, AValueTheGameCouldNotHaveWrittenReadsAsTheDefault) {
    // Each pair breaks one rule: a wrong SQL type for the kind, a number outside the range
    // (-2147483649 is one below the lowest int, 9e300 is beyond any float), a text that is too
    // long, or a kind other than 0, 1 and 2.
    const PlantedCase damaged[] = {
        {"0", "'twelve'"}, {"0", "x'0c00'"}, {"0", "NULL"}, {"0", "1099511627776"} /* 2^40 */, {"0", "-2147483649"},
        {"0", "12.0"},     {"1", "'0.5'"},   {"1", "9e300"}, {"1", "NULL"},   {"2", "x'31'"},
        {"2", "NULL"},     {"2", "printf('%.70000c', 'x')"} /* over 64 KiB */, {"7", "1"}, {"'int'", "1"},
    };
    for (const PlantedCase& c : damaged) {
        SCOPED_TRACE(std::string("kind ") + c.kind + ", value " + c.value);
        ASSERT_NO_FATAL_FAILURE(PlantRow(dir.path(), "bad", c.kind, c.value));
        // A sound neighbour, to show that one damaged row does not cost the others.
        ASSERT_NO_FATAL_FAILURE(PlantRow(dir.path(), "good", "0", "2147483647"));
        // Planting the good row opened the store while the bad one was already in it, which may
        // have logged too. Clearing here leaves the messages of the one open under test.
        log.lines.clear();
        auto store = Open();
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->HasKey("bad"));
        EXPECT_EQ(store->GetInt("bad", 3), 3);
        EXPECT_EQ(store->GetFloat("bad", 3.5f), 3.5f);
        EXPECT_EQ(store->GetString("bad", "three"), "three");
        EXPECT_EQ(store->GetInt("good", 0), 2147483647);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("'bad'"), std::string::npos) << log.lines[0];

        store->SetInt("bad", 4);
        ASSERT_TRUE(store->Save());
        // Closed first, so the open below reads the repaired row from the file and must find
        // nothing to report.
        store.reset();
        log.lines.clear();
        EXPECT_EQ(Open()->GetInt("bad", 3), 4);
        EXPECT_TRUE(log.lines.empty());
    }
}

// The counterpart of the damaged rows: -2147483648 is accepted where -2147483649 was not, a whole
// number is a valid float, and -3.4e38 is just inside the float range of about 3.4028e38.
TEST_F(KeyValueStoreTest, TheEdgesOfEachTypeAreStillValues) {
    ASSERT_NO_FATAL_FAILURE(PlantRow(dir.path(), "lowest", "0", "-2147483648"));
    ASSERT_NO_FATAL_FAILURE(PlantRow(dir.path(), "highest", "0", "2147483647"));
    ASSERT_NO_FATAL_FAILURE(PlantRow(dir.path(), "whole float", "1", "3"));
    ASSERT_NO_FATAL_FAILURE(PlantRow(dir.path(), "big float", "1", "-3.4e38"));
    ASSERT_NO_FATAL_FAILURE(PlantRow(dir.path(), "empty text", "2", "''"));
    auto store = Open();
    EXPECT_EQ(store->GetInt("lowest", 0), std::numeric_limits<int>::min());
    EXPECT_EQ(store->GetInt("highest", 0), std::numeric_limits<int>::max());
    EXPECT_EQ(store->GetFloat("whole float", 0.0f), 3.0f);
    EXPECT_EQ(store->GetFloat("big float", 0.0f), -3.4e38f);
    EXPECT_EQ(store->GetString("empty text", "x"), "");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(KeyValueStoreTest, EntriesListWhatReadsNowInKeyOrderSavedOrNot) {
    {
        auto store = Open();
        store->SetInt("level", 4);
        store->SetString("gone", "x");
        ASSERT_TRUE(store->Save());
    }
    auto store = Open();
    store->SetFloat("delay", 0.25f);  // not saved yet
    store->DeleteKey("gone");
    store->SetString("level", "four");  // a key takes its latest type
    // The list must merge the file with the pending changes: "gone" is left out, "delay" is in
    // though unsaved, and "level" appears once, with its new type.
    const std::vector<KeyValueStore::Entry> entries = store->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, "delay");
    EXPECT_EQ(entries[0].value, (std::variant<int, float, std::string>(0.25f)));
    EXPECT_EQ(entries[1].key, "level");
    EXPECT_EQ(entries[1].value, (std::variant<int, float, std::string>(std::string("four"))));
}

TEST_F(KeyValueStoreTest, OnlySaveWritesAndItWritesEveryPendingChange) {
    {
        auto store = Open();
        store->SetInt("kept", 1);
        store->SetInt("deleted", 2);
        ASSERT_TRUE(store->Save());
        // This change and the deletion below are not saved before the block ends. The next store
        // must still find "kept" and no "unsaved", so closing a store does not write.
        store->SetInt("unsaved", 3);
        store->DeleteKey("kept");
        EXPECT_TRUE(store->hasUnsavedChanges());
        EXPECT_FALSE(store->HasKey("kept"));  // in memory at once
    }
    {
        auto store = Open();
        EXPECT_EQ(store->GetInt("kept", 0), 1);
        EXPECT_FALSE(store->HasKey("unsaved"));
        store->DeleteKey("deleted");
        store->SetInt("replaced", 4);
        store->SetString("replaced", "four");  // the last type set wins
        ASSERT_TRUE(store->Save());
        EXPECT_FALSE(store->hasUnsavedChanges());
    }
    {
        auto store = Open();
        EXPECT_FALSE(store->HasKey("deleted"));
        EXPECT_EQ(store->GetString("replaced", ""), "four");
        store->DeleteAll();
        // Set after the clear, so it must survive the save; applying the clear last would lose it.
        store->SetInt("after_clear", 5);
        ASSERT_TRUE(store->Save());
    }
    auto store = Open();
    EXPECT_FALSE(store->HasKey("kept"));
    EXPECT_FALSE(store->HasKey("replaced"));
    EXPECT_EQ(store->GetInt("after_clear", 0), 5);
}

TEST_F(KeyValueStoreTest, AFailedSaveKeepsItsChangesForTheNextSaveAndLogsOnce) {
    auto store = Open();
    sqlite3* other = nullptr;  // another connection holding the write lock, as a second copy of the game could
    ASSERT_EQ(sqlite3_open(store->path().c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes SQLite's write lock at once, without having to write anything, so both saves
    // below run into it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store->SetInt("coins", 10);
    EXPECT_FALSE(store->Save());
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(store->hasUnsavedChanges());
    // Two failed saves, one message: a game that saves often would otherwise flood the log while
    // the lock lasts.
    EXPECT_EQ(log.lines.size(), 1u);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Nothing is set again here, so the 10 read back below comes from the change kept through both
    // failures.
    EXPECT_TRUE(store->Save());
    store.reset();
    EXPECT_EQ(Open()->GetInt("coins", 0), 10);
}

TEST_F(KeyValueStoreTest, AFolderThatCannotHoldAStoreIsAnError) {
    dir.Write("not_a_folder", "x");
    std::string error;
    EXPECT_FALSE(KeyValueStore::Open(dir.File("not_a_folder"), error));
    EXPECT_NE(error.find("not_a_folder"), std::string::npos) << error;
}

// Byte images of store files that cannot be read, made from a real store where that matters.
enum class Damage { Garbage, BrokenPages, ForeignTable, Empty };

// `name` becomes the last part of the test's name, and `movedAside` says whether the file counts
// as damaged.
struct DamageCase {
    const char* name;
    Damage damage;
    bool movedAside;
};

class DamagedStoreTest : public KeyValueStoreTest, public ::testing::WithParamInterface<DamageCase> {
protected:
    // A store with enough entries to span many pages.
    void WriteRealStore(const std::string& folder) {
        std::string error;
        auto store = KeyValueStore::Open(folder, error);
        ASSERT_TRUE(store) << error;
        // 400 texts of 100 bytes are 40,000 bytes of values, well over the two 4096-byte stretches
        // the BrokenPages case insists on.
        for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
        ASSERT_TRUE(store->Save());
    }
};

TEST_P(DamagedStoreTest, IsMovedAsideAndAFreshStoreStarts) {
    const std::string file = KeyValueStore::kFileName;
    switch (GetParam().damage) {
        case Damage::Garbage: dir.Write(file, std::string(5000, '\x5a') + "not a database"); break;
        case Damage::BrokenPages: {
            WriteRealStore(dir.path());
            std::string bytes = dir.Read(file);
            ASSERT_GT(bytes.size(), 8192u);
            // The first 4096 bytes, which hold SQLite's header, stay as they were, so the file
            // still looks like a database and the damage has to be found further in. From there
            // every seventh byte is replaced.
            for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i * 31);
            dir.Write(file, bytes);
            break;
        }
        case Damage::ForeignTable: {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(dir.File(file).c_str(), &db), SQLITE_OK);
            // A perfectly readable database whose `prefs` table has other columns, so the schema
            // has to be checked and not just the file format.
            sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, score REAL)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            break;
        }
        // SQLite takes a file of no bytes as a new, empty database, so this case expects no move
        // and no message.
        case Damage::Empty: dir.Write(file, ""); break;
    }
    // Read before the store touches the file, to compare byte for byte with the one moved aside.
    const std::string original = dir.Read(file);

    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->HasKey("key1"));
    if (GetParam().movedAside) {
        const std::string aside = store->movedAsidePath();
        ASSERT_FALSE(aside.empty());
        // rfind from position 0 tests the beginning of the name; whatever follows the prefix is
        // left open.
        EXPECT_EQ(fs::path(aside).filename().string().rfind(file + ".corrupt-", 0), 0u) << aside;
        std::ifstream in(aside, std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == original) << "the file was changed";
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(aside), std::string::npos) << log.lines[0];
    } else {
        EXPECT_TRUE(store->movedAsidePath().empty());
        EXPECT_TRUE(log.lines.empty());
    }

    store->SetInt("fresh", 1);
    ASSERT_TRUE(store->Save());
    store.reset();
    auto again = Open();
    EXPECT_EQ(again->GetInt("fresh", 0), 1);
    EXPECT_FALSE(again->HasKey("key1"));
    // The replacement must itself be a sound store, or each start would move another file aside
    // and lose the entries again.
    EXPECT_TRUE(again->movedAsidePath().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStoreTest,
                         ::testing::Values(DamageCase{"Garbage", Damage::Garbage, true},
                                           DamageCase{"BrokenPages", Damage::BrokenPages, true},
                                           DamageCase{"ForeignTable", Damage::ForeignTable, true},
                                           DamageCase{"EmptyFileIsAnEmptyStore", Damage::Empty, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
