/*
 * Takes an exclusive flock on a file that is created when missing; the descriptor moves into the
 * FileLock and carries the lock with it.
 */
#include "file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <thread>

namespace automation::channel {

namespace {

UniqueFd openLockFile(const std::filesystem::path& path) {
    return UniqueFd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
}

bool lockNow(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        // Other errors go back with errno untouched, because acquire reads it to tell a taken lock
        // from a real failure.
        if (errno != EINTR) return false;
    }
}

}  // namespace

std::optional<FileLock> FileLock::tryAcquire(const std::filesystem::path& path) {
    UniqueFd fd = openLockFile(path);
    if (!fd || !lockNow(fd.get())) return std::nullopt;
    return FileLock(std::move(fd));
}

std::optional<FileLock> FileLock::acquire(const std::filesystem::path& path, Deadline deadline) {
    UniqueFd fd = openLockFile(path);
    if (!fd) return std::nullopt;
    // flock has no timed wait; holders keep the lock only across a server's start or exit.
    while (!lockNow(fd.get())) {
        // The lock is tried before the deadline is looked at, so a deadline already passed still
        // gets one attempt.
        if (errno != EWOULDBLOCK || deadline.passed()) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return FileLock(std::move(fd));
}

}  // namespace automation::channel
