// An exclusive lock on a file, held for the life of the object, so that one
// process at a time owns what the file guards (a data directory). The kernel
// drops it when the process ends in any way, a SIGKILL included, so a crash
// never leaves it stale. Holders write their pid into the file, for messages.
#pragma once

#include <memory>
#include <string>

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
