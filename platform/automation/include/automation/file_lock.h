#pragma once
// An exclusive flock on a lock file, held for the object's life; closing the file releases it.
// The lock file stays: removing it would let a second holder lock a fresh file while the first
// still holds the old one.
#include <chrono>
#include <filesystem>
#include <optional>

namespace automation {

class FileLock {
public:
    using Clock = std::chrono::steady_clock;

    // Shared: the lock of a data file others write too, created 0666 (less the umask).
    // Private: a lock in a private folder, created 0600 and never reached through a link.
    enum class Access { Shared, Private };

    // Waits as long as it takes; nothing when the lock file cannot be opened or locked.
    static std::optional<FileLock> acquire(const std::filesystem::path& lockFile,
                                           Access access = Access::Shared);
    // Waits until `until` at most.
    static std::optional<FileLock> acquireUntil(const std::filesystem::path& lockFile,
                                                Clock::time_point until, Access access = Access::Shared);
    static std::optional<FileLock> tryAcquire(const std::filesystem::path& lockFile,
                                              Access access = Access::Shared);

    // "<file>.lock": the lock that guards a data file's readers and writers.
    static std::filesystem::path beside(const std::filesystem::path& file);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace automation
