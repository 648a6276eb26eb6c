#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace profile::detail {

enum class ReadStatus { Ok, Missing, Unreadable };

struct FileContents {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
};

FileContents readFile(const std::filesystem::path& file);

// An exclusive flock on "<file>.lock", held for the object's lifetime. The lock file stays:
// removing it would let a second writer lock a fresh file while the first still holds the old one.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Writes a temporary file beside `file` and renames it over `file`, so a reader sees the old
// contents or the new, never a mix. False, with the old file untouched, on any failure.
bool replaceFile(const std::filesystem::path& file, const std::string& bytes);

}  // namespace profile::detail
