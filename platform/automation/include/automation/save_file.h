#pragma once
// Every whole-file output (settings, workbooks, PDFs, parameter and field-definition files): the
// bytes go to a temporary file beside the target, and only a commit puts them in its place, so a
// reader sees the old contents or the whole new ones, never a mix or a truncated file.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace automation {

class SaveFile {
public:
    // Creates the temporary file at once; a failure is kept for write() and commit() to answer.
    explicit SaveFile(std::filesystem::path target);
    // The temporary file under a name of the caller's, beside the target; it must not exist yet.
    // For a writer that stages several files under names it clears itself.
    SaveFile(std::filesystem::path target, std::filesystem::path temp);
    // Without a commit the temporary file goes and the target stays as it was.
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // False once anything failed; error() tells what.
    bool write(std::string_view bytes);
    // Flushes the file to disk, renames it over the target (keeping the old file's permissions
    // and, where allowed, owner) and syncs the folder. False, with the target untouched, on any
    // failure; a second commit fails.
    [[nodiscard]] bool commit();

    const std::filesystem::path& target() const { return target_; }
    // The temporary file, for a writer that fills it by name; empty once it failed or was committed.
    const std::filesystem::path& tempPath() const { return temp_; }
    // The reason of the first failure, as the system reports it ("Permission denied"); "" so far.
    const std::string& error() const { return error_; }

    // The whole file in one go: "" when it is in place, else the reason.
    static std::string replace(const std::filesystem::path& target, std::string_view bytes);

private:
    void opened(int errorNumber);
    bool failed(int errorNumber);
    bool failed(std::string reason);
    void discard() noexcept;

    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    bool done_ = false;
    std::string error_;
};

namespace testing {
// Called with the finished temporary file just before it replaces the target; a throw makes the
// commit fail as a crash there would leave things. An empty function removes the hook.
void setBeforeCommitHook(std::function<void(const std::filesystem::path& tempFile)> hook);
}  // namespace testing

}  // namespace automation
