#include "engine/store/Store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

FileLock::Attempt FileLock::TryAcquire(const std::string& path) {
    Attempt a;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        a.message = "cannot make the lock file " + path + ": " + std::strerror(errno);
        return a;
    }
    // flock, not fcntl: SQLite's own fcntl locks on the store files are
    // independent of it, and a second descriptor in this process conflicts too.
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        a.heldElsewhere = err == EWOULDBLOCK;
        char buf[32] = {};
        const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
        if (n > 0) a.holder.assign(buf, static_cast<size_t>(n));
        while (!a.holder.empty() && (a.holder.back() == '\n' || a.holder.back() == ' ')) a.holder.pop_back();
        a.message = a.heldElsewhere ? "held by another process" + (a.holder.empty() ? "" : " (pid " + a.holder + ")")
                                    : std::string("cannot lock ") + path + ": " + std::strerror(err);
        ::close(fd);
        return a;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t w = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    a.lock.reset(new FileLock(fd, path));
    return a;
}

}  // namespace eng
