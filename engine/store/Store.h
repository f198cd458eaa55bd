// The store module: the player's save store (typed values by key in one
// SQLite file), the preference table beside it, the data-directory lock and
// the world system that opens the store of a running game.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Scene.h"

// The player's save store: typed values by string key in one SQLite file, the
// local stand-in for a phone's key-value store.
//
// Values are held in memory once the store is open; Set* stages a value and
// Commit() writes every staged value in one transaction, so a save is all or
// nothing. Each commit is flushed to disk (synchronous=FULL) before it
// reports success, so a completed save survives a crash or a power cut.
//
// The store never takes the game down and never silently drops the player's
// data:
//  - a file that is not a database, is malformed, or is the database of
//    another program (its application id, tables that are not ours) is moved
//    aside under a timestamped name (kept as it was, not deleted), one log
//    line names it, and the store starts empty;
//  - a file or directory that cannot be written is read if it can be, the
//    store carries on in memory (reads and writes work, Commit reports
//    failure), and says so once in the log; a file that cannot be read is
//    left where it is, not taken for a corrupt one;
//  - a commit that fails (disk full, I/O error) rolls back, leaves the
//    previous save as it was on disk, keeps the values staged for the next
//    commit and reports failure.
namespace eng {

enum class SaveValueType { Bool, Int64, Double, String };
const char* ToString(SaveValueType type);

struct SaveStoreSettings {
    // Write-ahead log (true) or rollback journal (false). Both are durable
    // with synchronous=FULL; WAL writes less per commit. If the file system
    // refuses WAL the store logs it and uses the rollback journal.
    bool writeAheadLog = true;
    // How long a commit waits for another connection's lock, milliseconds.
    int busyTimeoutMs = 2000;
    // Cap on the database size in bytes (0: no cap). A commit that would grow
    // the file past it fails as on a full disk; rounded down to whole pages,
    // never below the current size.
    int64_t maxFileBytes = 0;
};

enum class StoreOpenStatus {
    Opened,            // an existing store was read
    Created,           // no store yet: a fresh empty one was made
    RecoveredCorrupt,  // the old file was moved aside; a fresh empty store was made
    MemoryOnly,        // nothing can be written: values live in memory only
};
const char* ToString(StoreOpenStatus status);

struct StoreOpenResult {
    StoreOpenStatus status = StoreOpenStatus::MemoryOnly;
    std::string path;            // the store file
    std::string movedAsidePath;  // where a bad file went (RecoveredCorrupt only)
    std::string message;         // why the store is not a plain Opened/Created one
    bool persistent() const { return status != StoreOpenStatus::MemoryOnly; }
};

struct StoreResult {
    bool ok = true;
    std::string message;  // the reason of a failure
    explicit operator bool() const { return ok; }
};

// The directory for the game's data following the XDG base-directory rules:
// $XDG_DATA_HOME/swish when that is an absolute path, else
// ~/.local/share/swish. Created if missing (a failure is logged; opening a
// store there then falls back to memory).
std::string DefaultDataDir();
inline constexpr const char* kSaveFileName = "swish.db";

class PreferenceStore;

class SaveStore {
public:
    SaveStore();
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // Opens (or creates) the store file; its directory is created if missing.
    // Never fails outright: see StoreOpenStatus for the fallbacks.
    StoreOpenResult Open(const std::string& path, const SaveStoreSettings& settings = {});
    // Reads what the file holds into memory and never writes it (another
    // process owns it): a MemoryOnly store; `why` goes into its one log line.
    StoreOpenResult OpenReadOnly(const std::string& path, const std::string& why);
    // Staged values not committed are dropped.
    void Close();
    bool isOpen() const;
    // Commits reach the disk (false when memory-only or closed).
    bool persistent() const;
    const std::string& path() const;
    // The journal mode SQLite reports ("wal", "delete", ...); empty when memory-only.
    const std::string& journalMode() const;

    // Reads see staged values first, then committed ones.
    bool HasKey(std::string_view key) const;
    std::optional<SaveValueType> TypeOf(std::string_view key) const;
    // A key that holds a value of another type reads as absent (nullopt) and
    // is logged once per key and type; HasKey still reports it.
    std::optional<bool> GetBool(std::string_view key) const;
    std::optional<int64_t> GetInt64(std::string_view key) const;
    std::optional<double> GetDouble(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;
    std::vector<std::string> Keys() const;

    // Staged until Commit. Replacing a value with one of another type is allowed.
    void SetBool(std::string_view key, bool value);
    void SetInt64(std::string_view key, int64_t value);
    // A value that only grows (a best): the commit keeps the larger of it and
    // what the file holds then, so a write by another process is never lowered.
    void SetInt64Max(std::string_view key, int64_t value);
    // NaN cannot be stored (SQLite turns it into NULL): logged and ignored.
    void SetDouble(std::string_view key, double value);
    void SetString(std::string_view key, std::string value);

    // Writes every staged value in one transaction. On success the values are
    // on disk; on failure nothing of this commit is, and the values stay
    // staged (a memory-only store keeps them in memory and reports failure).
    StoreResult Commit();
    // Drops the staged values.
    void Discard();
    bool hasPendingChanges() const;

    struct Impl;

private:
    friend class PreferenceStore;
    friend class SaveTransaction;
    std::unique_ptr<Impl> impl_;
};

// A group of Set calls that either all reach the store or none does: values
// set through it are staged on the store, and a transaction destroyed
// without Commit() takes its values back out (values staged before it began
// are kept). Commit() commits everything staged on the store.
class SaveTransaction {
public:
    explicit SaveTransaction(SaveStore& store);
    ~SaveTransaction();
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;

    SaveTransaction& SetBool(std::string_view key, bool value);
    SaveTransaction& SetInt64(std::string_view key, int64_t value);
    SaveTransaction& SetDouble(std::string_view key, double value);
    SaveTransaction& SetString(std::string_view key, std::string value);
    StoreResult Commit();

private:
    struct Snapshot;
    SaveStore& store_;
    std::unique_ptr<Snapshot> before_;
    bool done_ = false;
};

}  // namespace eng

// Integer preferences by string key, kept in a table of their own in the save
// store's file (the classic modes keep their settings here).
//
// Like the save store, values live in memory: SetInt and DeleteKey change the
// in-memory copy and Save() writes every change in one transaction. Keys are
// outside input; they only ever reach SQLite as bound parameters.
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

// An exclusive lock on a file, held for the life of the object, so that one
// process at a time owns what the file guards (a data directory). The kernel
// drops it when the process ends in any way, a SIGKILL included, so a crash
// never leaves it stale. Holders write their pid into the file, for messages.
namespace eng {

class FileLock {
public:
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    struct Attempt {
        std::unique_ptr<FileLock> lock;  // null: not taken
        bool heldElsewhere = false;      // another holder has it (else: the file cannot be made)
        std::string holder;              // the holder's pid as it wrote it, if known
        std::string message;             // why it was not taken
    };
    // Takes the lock without waiting.
    static Attempt TryAcquire(const std::string& path);
    const std::string& path() const { return path_; }

private:
    FileLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    int fd_ = -1;
    std::string path_;
};

}  // namespace eng

namespace eng {

inline constexpr const char* kDataDirLockName = "swish.lock";

// The save store of the running game, opened by the app from --data-dir; a
// world without one gets an in-memory store.
//
// One game owns a data directory at a time, through a lock file held while
// the store is open. A second game started on it reads the record but runs
// with it in memory only (it says so once, naming the owner): waiting would
// hang a launch, exiting would refuse a harmless look, and writing would
// overwrite the owner's new bests when the second game quits.
class SaveStoreService : public WorldSystem {
public:
    explicit SaveStoreService(World& world);
    ~SaveStoreService() override;
    SaveStore& store() { return *store_; }
    // Opens the store file under dir (empty: the XDG data directory).
    void OpenIn(const std::string& dir);
    // OpenIn found the directory owned by another running game.
    bool ownedByAnotherGame() const { return ownedElsewhere_; }

private:
    std::unique_ptr<FileLock> lock_;  // declared first: released after the store closes
    std::unique_ptr<SaveStore> store_;
    bool ownedElsewhere_ = false;
};

}  // namespace eng
