/*
 * Keeps integer preferences in two layers: the values last read or saved, and pending edits that
 * cover them until Save writes them to the preferences table in one transaction. A pending entry
 * without a value marks a deletion, which is how reads and Save tell it from an untouched key. The
 * database handle belongs to the SaveStore, which must outlive this object; without a handle,
 * edits live in memory only.
 */
#include "engine/store/Store.h"

#include "engine/core/Core.h"
#include "engine/store/detail/SaveStoreImpl.h"

namespace eng {

PreferenceStore::PreferenceStore(SaveStore& store) : store_(store) { Reload(); }

void PreferenceStore::Reload() {
    // Unsaved edits are dropped even when there is no database to read from.
    pending_.clear();
    sqlite3* db = store_.impl_->db;
    if (!db) return;  // memory-only: keep what we hold
    values_.clear();
    detail::Statement st(db, "SELECT key, value FROM preferences");
    if (!st.ok()) {
        Log::Warning("save", "cannot read preferences: " + detail::ErrorText(db, st.prepareCode()));
        return;
    }
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW) {
        if (sqlite3_column_type(st.get(), 1) != SQLITE_INTEGER) {
            Log::Warning("save", "preference '" + st.ColumnText(0) + "' is not an integer: ignored");
            continue;
        }
        values_[st.ColumnText(0)] = sqlite3_column_int64(st.get(), 1);
    }
    if (rc != SQLITE_DONE) Log::Warning("save", "cannot read preferences: " + detail::ErrorText(db, rc));
}

int64_t PreferenceStore::GetInt(std::string_view key, int64_t defaultValue) const {
    // A pending deletion yields the default here, so the older value in values_ does not show
    // through.
    if (auto it = pending_.find(key); it != pending_.end()) return it->second.value_or(defaultValue);
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    return defaultValue;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    if (auto it = pending_.find(key); it != pending_.end()) return it->second.has_value();
    return values_.count(key) != 0;
}

void PreferenceStore::SetInt(std::string_view key, int64_t value) { pending_[std::string(key)] = value; }

void PreferenceStore::DeleteKey(std::string_view key) { pending_[std::string(key)] = std::nullopt; }

StoreResult PreferenceStore::Save() {
    // Runs only after a successful commit, or with no database, so a failed write leaves the edits
    // pending for another try.
    auto apply = [this] {
        for (auto& [k, v] : pending_) {
            if (v) values_[k] = *v;
            else values_.erase(k);
        }
        pending_.clear();
    };
    sqlite3* db = store_.impl_->db;
    if (!db) {
        apply();
        // A failed result here means not on disk; the edits have still been applied in memory.
        return {false, "the save store is in memory only"};
    }
    if (pending_.empty()) return {};
    StoreResult r = detail::WriteTransaction(db, [&] {
        detail::Statement put(db,
                              "INSERT INTO preferences(key, value) VALUES(?1, ?2) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        detail::Statement del(db, "DELETE FROM preferences WHERE key = ?1");
        if (!put.ok()) return put.prepareCode();
        if (!del.ok()) return del.prepareCode();
        for (auto& [k, v] : pending_) {
            detail::Statement& st = v ? put : del;
            st.Reset();
            st.BindText(1, k);
            if (v) st.BindInt64(2, *v);
            if (int rc = st.Step(); rc != SQLITE_DONE) return rc;
        }
        return SQLITE_OK;
    });
    if (!r) {
        r.message = "saving preferences failed: " + r.message;
        Log::Error("save", r.message);
        return r;
    }
    apply();
    return r;
}

}  // namespace eng
