/*
 * Opens the running game's save store under a data directory, taking the directory's lock first so
 * that its outcome picks a writable or a read-only open.
 */
#include "engine/store/Store.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/Core.h"

namespace eng {

// The store object exists from construction on, so store() has something to refer to before OpenIn
// runs.
SaveStoreService::SaveStoreService(World&) : store_(std::make_unique<SaveStore>()) {}
SaveStoreService::~SaveStoreService() = default;

void SaveStoreService::OpenIn(const std::string& dir) {
    const std::string base = dir.empty() ? DefaultDataDir() : dir;
    std::error_code ec;
    std::filesystem::create_directories(base, ec);  // a failure shows when the store opens
    FileLock::Attempt lock = FileLock::TryAcquire(base + "/" + kDataDirLockName);
    ownedElsewhere_ = lock.heldElsewhere;
    lock_ = std::move(lock.lock);  // not taken for another reason (a read-only folder): the store says why
    // With holder "4711" and base "/data" this reads "another game (pid 4711) owns /data; ..."; an
    // unknown holder drops the bracketed part.
    const std::string owner = "another game" + (lock.holder.empty() ? "" : " (pid " + lock.holder + ")") + " owns " +
                              base + "; the boards stay in memory too";
    const StoreOpenResult r = ownedElsewhere_ ? store_->OpenReadOnly(base + "/" + kSaveFileName, owner)
                                              : store_->Open(base + "/" + kSaveFileName);
    Log::Info("save", std::string("store ") + r.path + ": " + ToString(r.status) +
                          (r.message.empty() ? "" : " (" + r.message + ")"));
}

}  // namespace eng
