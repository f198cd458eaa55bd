// Internals of the save and preference stores: the SQLite connection and the
// in-memory copy of the values. Not part of the public API.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <variant>

#include "engine/store/Store.h"

namespace eng::detail {

// A prepared statement that finalises itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return stmt_ != nullptr; }
    int prepareCode() const { return prepareCode_; }
    sqlite3_stmt* get() const { return stmt_; }
    int Step() { return sqlite3_step(stmt_); }
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    void BindText(int i, std::string_view s) {
        sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    void BindInt64(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
    void BindDouble(int i, double v) { sqlite3_bind_double(stmt_, i, v); }
    std::string ColumnText(int i) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
    int prepareCode_ = SQLITE_OK;
};

// Runs SQL without results; returns the SQLite result code.
int Exec(sqlite3* db, const char* sql);
// Runs a pragma or query and returns the first column of its first row ("" if none).
std::string QueryText(sqlite3* db, const char* sql, int* rc = nullptr);
std::string ErrorText(sqlite3* db, int rc);
// The result codes that mean the file is not a readable database of ours.
bool IsCorruptCode(int rc);
// Renames a bad database file (and its journal files, which belong to it) to
// "<path>.corrupt-<time>", adding -2, -3 ... if that name is taken; returns
// the new name, or "" with *error set.
std::string MoveAside(const std::string& path, std::string* error);

// Runs body inside BEGIN IMMEDIATE ... COMMIT; rolls back if the body or the
// commit fails. body returns an SQLite result code (SQLITE_OK to commit).
StoreResult WriteTransaction(sqlite3* db, const std::function<int()>& body);

using SaveValue = std::variant<bool, int64_t, double, std::string>;
SaveValueType TypeOfValue(const SaveValue& v);

}  // namespace eng::detail

namespace eng {

struct SaveStore::Impl {
    sqlite3* db = nullptr;  // null when closed or memory-only
    bool open = false;
    std::string path;
    std::string journalMode;
    SaveStoreSettings settings;
    std::map<std::string, detail::SaveValue, std::less<>> committed;
    std::map<std::string, detail::SaveValue, std::less<>> staged;
    std::set<std::string, std::less<>> stagedMax;  // staged keys committed as the larger of both
    mutable std::set<std::pair<std::string, int>> reportedMismatch;
    bool reportedMemoryOnly = false;

    const detail::SaveValue* Find(std::string_view key) const;
    void CloseDb();
};

}  // namespace eng
