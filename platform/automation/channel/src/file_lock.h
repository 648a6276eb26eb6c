#pragma once
// An exclusive flock on a lock file, held for the object's life.
#include <filesystem>
#include <optional>

#include "deadline.h"
#include "unique_fd.h"

namespace automation::channel {

class FileLock {
public:
    // Waits until the deadline; nullopt when the lock stayed taken or the file cannot be opened.
    static std::optional<FileLock> acquire(const std::filesystem::path& path, Deadline deadline);
    static std::optional<FileLock> tryAcquire(const std::filesystem::path& path);

private:
    explicit FileLock(UniqueFd fd) : fd_(std::move(fd)) {}
    UniqueFd fd_;  // closing it releases the lock
};

}  // namespace automation::channel
