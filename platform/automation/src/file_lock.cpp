/*
 * Holds an exclusive flock on a lock file for as long as a FileLock object lives. The three ways
 * to acquire differ in how long they wait: without limit, until a deadline, or not at all. Each
 * gives nullopt when the file cannot be opened or locked. Closing the descriptor releases the
 * lock, and fd_ is -1 in an object that was moved from.
 */
#include "automation/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace automation {
namespace {

int openLockFile(const std::filesystem::path& path, FileLock::Access access) {
    // Private files are created for the owner only, and O_NOFOLLOW makes the open fail on a
    // symbolic link. O_CLOEXEC keeps a program started by exec from inheriting the descriptor and
    // holding the lock on.
    if (access == FileLock::Access::Private)
        return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

// 0, or the errno of the failed flock; interrupted calls are retried.
int lock(int fd, int how) {
    for (;;) {
        if (::flock(fd, how) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

}  // namespace

// Each call opens the file anew, and flock belongs to that opening, so a second acquire in the
// same process waits as well.
std::optional<FileLock> FileLock::acquire(const std::filesystem::path& lockFile, Access access) {
    const int fd = openLockFile(lockFile, access);
    if (fd < 0) return std::nullopt;
    if (lock(fd, LOCK_EX) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return FileLock(fd);
}

std::optional<FileLock> FileLock::acquireUntil(const std::filesystem::path& lockFile, Clock::time_point until,
                                               Access access) {
    const int fd = openLockFile(lockFile, access);
    if (fd < 0) return std::nullopt;
    // flock has no timed wait; the locks waited on this way are held only briefly.
    for (;;) {
        const int error = lock(fd, LOCK_EX | LOCK_NB);
        if (error == 0) return FileLock(fd);
        // The deadline is checked only after a failed try, so a time already past still gets one
        // attempt. Errors other than "held by someone else" end the wait at once.
        if (error != EWOULDBLOCK || Clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::close(fd);
    return std::nullopt;
}

std::optional<FileLock> FileLock::tryAcquire(const std::filesystem::path& lockFile, Access access) {
    const int fd = openLockFile(lockFile, access);
    if (fd < 0) return std::nullopt;
    if (lock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return FileLock(fd);
}

std::filesystem::path FileLock::beside(const std::filesystem::path& file) {
    std::filesystem::path lockFile = file;
    // Appends to the whole name, keeping the extension: "a.json" gives "a.json.lock".
    lockFile += ".lock";
    return lockFile;
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far is released before the other one is taken over.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace automation
