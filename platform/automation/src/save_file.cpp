/*
 * Replaces a file so that readers see either the old content or the complete new one. Bytes go to
 * a temporary file beside the target; commit flushes it to disk, renames it over the target and
 * then flushes the folder. Any failure closes and removes the temporary file and keeps the first
 * reason, after which later writes and commits return false. Destroying the object without a
 * commit leaves the target as it was.
 */
#include "automation/save_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace automation {
namespace {

std::function<void(const std::filesystem::path&)>& beforeCommitHook() {
    static std::function<void(const std::filesystem::path&)> hook;
    return hook;
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    // A bare file name has an empty parent path, which can't be opened as a folder.
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// A name no other writer picks: this process and a per-process counter, created exclusively.
int createTemp(const std::filesystem::path& file, std::filesystem::path& temp) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = file;
        temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // O_EXCL fails if the name exists, so another writer's file is never opened. Only that
        // case tries the next counter value; other errors return at once with errno set for the
        // caller.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// A writer killed between creating its temporary file and the rename leaves the file behind; the
// next writer of the same target removes those whose process has gone.
void removeAbandoned(const std::filesystem::path& file) {
    const std::string prefix = file.filename().string() + ".tmp";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folderOf(file), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const auto dash = rest.find('-');
        // Accepts only the form createTemp makes, process id, dash, counter. For target "a.txt",
        // the name "a.txt.tmp123-0" leaves "123-0" and so process 123; names with other characters
        // are left alone.
        if (dash == 0 || dash == std::string::npos || rest.find_first_not_of("0123456789-") != std::string::npos)
            continue;
        const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
        // Signal 0 only asks whether the process exists. A refusal for lack of permission means it
        // is alive, so only ESRCH leads to removal.
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink(entry.path().c_str());
    }
}

// The replacement keeps the permissions and, where allowed, the owner of the file it replaces.
void copyOwnership(int fd, const std::filesystem::path& file) {
    struct stat info {};
    // A target that doesn't exist yet has nothing to copy.
    if (::stat(file.c_str(), &info) != 0) return;
    ::fchmod(fd, info.st_mode & 07777);
    // Only a privileged writer can hand the file back to its owner; anyone else makes it theirs.
    if (::fchown(fd, info.st_uid, info.st_gid) != 0) return;
}

// A rename is lasting only once the folder itself is on disk. Errors are ignored, since the new
// file is already in place by then.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

SaveFile::SaveFile(std::filesystem::path target) : target_(std::move(target)) {
    removeAbandoned(target_);
    fd_ = createTemp(target_, temp_);
    opened(errno);
}

// Here the caller picks the temporary name; an existing file of that name is an error, and no
// abandoned files are cleared.
SaveFile::SaveFile(std::filesystem::path target, std::filesystem::path temp)
    : target_(std::move(target)), temp_(std::move(temp)) {
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    opened(errno);
}

void SaveFile::opened(int errorNumber) {
    if (fd_ < 0) {
        temp_.clear();  // not ours: nothing to remove
        failed(errorNumber);
        return;
    }
    copyOwnership(fd_, target_);
}

SaveFile::~SaveFile() { discard(); }

// An error number of 0 is reported as EIO, so there is always a reason to show.
bool SaveFile::failed(int errorNumber) { return failed(std::strerror(errorNumber ? errorNumber : EIO)); }

bool SaveFile::failed(std::string reason) {
    // The first reason wins: later errors are usually consequences of it.
    if (error_.empty()) error_ = std::move(reason);
    discard();
    return false;
}

// Can be called repeatedly: the descriptor and name are reset, so nothing is closed or removed
// twice.
void SaveFile::discard() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

bool SaveFile::write(std::string_view bytes) {
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One call may take only part of the bytes, so the loop goes on from where it stopped; an
        // interrupted call is simply repeated.
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(errno);
        if (n == 0) return failed(ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool SaveFile::commit() {
    if (done_) return failed("the file was already saved");
    if (fd_ < 0) return false;
    // Must come before the rename, or after a crash the target's name could lead to content that
    // never reached the disk.
    if (::fsync(fd_) != 0) return failed(errno);
    const int fd = fd_;
    // Given up before closing, so that discard doesn't close the same descriptor again if close
    // fails.
    fd_ = -1;
    if (::close(fd) != 0) return failed(errno);
    try {
        // Runs when the temporary file is complete but the target is still the old one; an
        // exception here cancels the save.
        if (const auto& hook = beforeCommitHook()) hook(temp_);
    } catch (const std::exception& e) {
        return failed(e.what());
    } catch (...) {
        return failed(EIO);
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) return failed(errno);
    // The temporary name no longer exists after the rename, so discard must not try to remove it.
    temp_.clear();
    done_ = true;
    syncFolder(folderOf(target_));
    return true;
}

// Returns an empty string on success, otherwise the reason for the failure.
std::string SaveFile::replace(const std::filesystem::path& target, std::string_view bytes) {
    SaveFile file(target);
    if (file.write(bytes) && file.commit()) return {};
    return file.error();
}

namespace testing {
void setBeforeCommitHook(std::function<void(const std::filesystem::path& tempFile)> hook) {
    beforeCommitHook() = std::move(hook);
}
}  // namespace testing

}  // namespace automation
