#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/store/KeyValueStore.h"

namespace storetest {

// Writes one row straight into <folder>/store.db, as a damaged or hand-edited file would
// hold it: `kindSql` and `valueSql` are SQL literals for the kind and value columns (0 int,
// 1 float, 2 text). A store opened later reads it. Creates the store file if needed.
inline void PlantRow(const std::string& folder, const std::string& key, const std::string& kindSql,
                     const std::string& valueSql) {
    {
        std::string error;
        ASSERT_TRUE(KeyValueStore::Open(folder, error)) << error;  // the real schema
    }
    sqlite3* db = nullptr;
    const std::string path = folder + "/" + KeyValueStore::kFileName;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string sql = "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, " + kindSql + ", " +
                            valueSql + ")";
    sqlite3_stmt* insert = nullptr;
    const int prepared = sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr);
    if (prepared == SQLITE_OK) {
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(db);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    ASSERT_EQ(prepared, SQLITE_OK) << sql;
}

}  // namespace storetest
