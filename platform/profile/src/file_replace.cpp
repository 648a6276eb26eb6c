#include "file_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>

#include "profile/testing.h"

namespace profile::detail {
namespace {

std::function<void(const std::filesystem::path&)>& beforeReplaceHook() {
    static std::function<void(const std::filesystem::path&)> hook;
    return hook;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Removes the temporary file unless the rename consumed it.
class TempFile {
public:
    explicit TempFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~TempFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void release() { path_.clear(); }

private:
    std::filesystem::path path_;
};

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// A name no other writer picks: this process and a per-process counter, created exclusively.
int createTemp(const std::filesystem::path& file, std::filesystem::path& temp) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = file;
        temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The replacement keeps the permissions and, where allowed, the owner of the file it replaces.
void copyOwnership(int fd, const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return;
    ::fchmod(fd, info.st_mode & 07777);
    // Only a privileged writer can hand the file back to its owner; anyone else makes it theirs.
    if (::fchown(fd, info.st_uid, info.st_gid) != 0) return;
}

void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileContents readFile(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (status.type() == std::filesystem::file_type::not_found) return {ReadStatus::Missing, {}};
    if (status.type() != std::filesystem::file_type::regular) return {ReadStatus::Unreadable, {}};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {ReadStatus::Unreadable, {}};
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return {ReadStatus::Unreadable, {}};
    return {ReadStatus::Ok, std::move(bytes)};
}

FileLock::FileLock(const std::filesystem::path& file) {
    std::filesystem::path lockPath = file;
    lockPath += ".lock";
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) return;
    int rc;
    do {
        rc = ::flock(fd_, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the flock
}

bool replaceFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::path tempPath;
    Descriptor fd(createTemp(file, tempPath));
    if (fd.get() < 0) return false;
    TempFile temp(tempPath);
    copyOwnership(fd.get(), file);
    if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.close()) return false;
    try {
        if (const auto& hook = beforeReplaceHook()) hook(temp.path());
    } catch (...) {
        return false;
    }
    if (::rename(temp.path().c_str(), file.c_str()) != 0) return false;
    temp.release();
    syncFolder(folderOf(file));
    return true;
}

}  // namespace profile::detail

namespace profile::testing {

void setBeforeReplaceHook(std::function<void(const std::filesystem::path& tempFile)> hook) {
    detail::beforeReplaceHook() = std::move(hook);
}

}  // namespace profile::testing
