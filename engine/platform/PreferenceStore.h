// Integer preferences by string key, kept in a table of their own in the save
// store's file (the classic modes keep their settings here).
//
// Like the save store, values live in memory: SetInt and DeleteKey change the
// in-memory copy and Save() writes every change in one transaction. Keys are
// outside input; they only ever reach SQLite as bound parameters.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/SaveStore.h"

namespace eng {

class PreferenceStore {
public:
    // Reads the preferences of an open store. The store must outlive this
    // object; a memory-only store gives memory-only preferences.
    explicit PreferenceStore(SaveStore& store);

    int64_t GetInt(std::string_view key, int64_t defaultValue = 0) const;
    void SetInt(std::string_view key, int64_t value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    // Re-reads the table, dropping changes not saved.
    void Reload();

    // Writes all changes since the last Save in one transaction. On failure
    // nothing is written and the changes stay pending.
    StoreResult Save();
    bool hasPendingChanges() const { return !pending_.empty(); }

private:
    SaveStore& store_;
    std::map<std::string, int64_t, std::less<>> values_;
    // nullopt: deleted since the last save.
    std::map<std::string, std::optional<int64_t>, std::less<>> pending_;
};

}  // namespace eng
