/*
 * Checks that a profile write either replaces the file completely or leaves it as it was. Each
 * fixture test starts with kOriginal in its own temporary folder, then provokes a failure,
 * competing writers or an unusual path and looks at the bytes, the folder or the values read back.
 * Two tests step in through the before-replace hook, which gets the path of the finished temporary
 * file while the writer still holds the lock.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "file_helpers.h"
#include "profile/profile.h"
#include "profile/testing.h"
#include "testsupport/temp_dir.h"

namespace {

using profile::readString;
using profile::writeString;
using profile_test::readBytes;
using profile_test::writeBytes;

const std::string kOriginal = "[Mapas]\nCarga=a.rpt\n[Api Next]\nEmpresa=DEMO\n";

// Leftovers of a failed write: anything in the folder besides the file and its lock file.
std::vector<std::string> strayFiles(const std::filesystem::path& folder, const std::filesystem::path& file) {
    std::vector<std::string> stray;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        if (name != file.filename().string() && name != file.filename().string() + ".lock")
            stray.push_back(name);
    }
    return stray;
}

class ProfileFileSafety : public testing::Test {
protected:
    void SetUp() override { writeBytes(file(), kOriginal); }
    // Runs even when an ASSERT ends the test early. The hooks capture locals of the test by
    // reference, so one left installed would reach into a dead stack frame during the next write.
    void TearDown() override { profile::testing::setBeforeReplaceHook({}); }
    std::filesystem::path file() const { return dir_ / "PELTA.DEMO"; }
    testsupport::TempDir dir_;
};

TEST_F(ProfileFileSafety, WriteInterruptedBeforeTheRenameLeavesTheOldFileWhole) {
    std::string seenInTemp;
    profile::testing::setBeforeReplaceHook([&](const std::filesystem::path& temp) {
        seenInTemp = readBytes(temp);
        // The throw stands in for a crash just before the rename; writeString has to turn it into
        // false and remove the temporary file.
        throw std::runtime_error("power cut");
    });
    EXPECT_FALSE(writeString(file(), "Mapas", "Carga", "b.rpt"));
    EXPECT_NE(seenInTemp.find("Carga=b.rpt"), std::string::npos) << "the hook must see the finished new file";
    EXPECT_EQ(readBytes(file()), kOriginal);
    EXPECT_TRUE(strayFiles(dir_.path(), file()).empty());
}

TEST_F(ProfileFileSafety, FailedWriteOfTheNewContentsLeavesTheOldFileWhole) {
    // A file-size limit makes write() fail part way, even for root.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ would end the test process by default; ignored, it lets the write fail with an error
    // instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The limit is far below the 200 characters of the new value, so the new contents cannot be
    // completed. Only the soft limit drops, which lets the process raise it again afterwards.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = writeString(file(), "Mapas", "Carga", std::string(200, 'x'));
    // The limit covers the whole process, so it is lifted before any check can fail and write
    // output.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(readBytes(file()), kOriginal);
    EXPECT_TRUE(strayFiles(dir_.path(), file()).empty());
}

TEST_F(ProfileFileSafety, LockIsHeldWhileTheFileIsReplaced) {
    bool lockedByWriter = false;
    profile::testing::setBeforeReplaceHook([&](const std::filesystem::path&) {
        const int fd = ::open((file().string() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // flock belongs to the open file description, so this second open conflicts with the
        // writer's even within one process. Without LOCK_NB the hook would wait for the very
        // writer that is running it.
        lockedByWriter = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
    });
    ASSERT_TRUE(writeString(file(), "Mapas", "Carga", "b.rpt"));
    EXPECT_TRUE(lockedByWriter);
}

TEST_F(ProfileFileSafety, ConcurrentWritersLoseNoUpdate) {
    constexpr int kWriters = 4;
    constexpr int kKeysEach = 25;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([this, w] {
            for (int k = 0; k < kKeysEach; ++k) {
                // No two threads share a key, so after 4 x 25 writes a key that reads "lost" means
                // one writer replaced the file from a stale copy.
                const auto key = "W" + std::to_string(w) + "K" + std::to_string(k);
                EXPECT_TRUE(writeString(file(), "Mapas", key, std::to_string(k)));
            }
        });
    }
    for (auto& writer : writers) writer.join();
    for (int w = 0; w < kWriters; ++w) {
        for (int k = 0; k < kKeysEach; ++k) {
            const auto key = "W" + std::to_string(w) + "K" + std::to_string(k);
            EXPECT_EQ(readString(file(), "Mapas", key, "lost", 255), std::to_string(k)) << key;
        }
    }
    EXPECT_EQ(readString(file(), "Api Next", "Empresa", "", 255), "DEMO");
}

TEST_F(ProfileFileSafety, MissingFolderOrAFolderInPlaceOfTheFileFails) {
    EXPECT_FALSE(writeString(dir_ / "absent" / "PELTA.DEMO", "S", "K", "V"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "absent"));
    std::filesystem::create_directory(dir_ / "folder");
    EXPECT_FALSE(writeString(dir_ / "folder", "S", "K", "V"));
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "folder"));
}

TEST_F(ProfileFileSafety, UnwritableFolderFailsAndKeepsTheFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind root";
    std::filesystem::permissions(dir_.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool written = writeString(file(), "Mapas", "Carga", "b.rpt");
    // Restored before the checks, so that the file can be examined and the temporary folder
    // removed.
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all);
    EXPECT_FALSE(written);
    EXPECT_EQ(readBytes(file()), kOriginal);
}

TEST_F(ProfileFileSafety, ReplacementKeepsPermissionsAndSymbolicLinks) {
    ::chmod(file().c_str(), 0640);
    std::filesystem::create_symlink(file(), dir_ / "link.ini");
    ASSERT_TRUE(writeString(dir_ / "link.ini", "Mapas", "Carga", "b.rpt"));
    // A rename onto the link's own path would turn it into a plain file; the replacement has to
    // land on the target.
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link.ini"));
    EXPECT_EQ(readString(file(), "Mapas", "Carga", "", 255), "b.rpt");
    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

}  // namespace
