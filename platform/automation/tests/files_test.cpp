// The save-file class, the file lock and the Windows-1252 codec.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "automation/file_lock.h"
#include "automation/save_file.h"
#include "automation/text_encoding.h"
#include "testsupport/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using automation::FileLock;
using automation::SaveFile;

// Reads in binary so the comparison is byte for byte. A file that cannot be opened yields an empty
// string.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Directory iteration has no defined order, so the names are sorted in byte order; expected lists
// must be written in that order too.
std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> all;
    for (const auto& entry : fs::directory_iterator(folder)) all.push_back(entry.path().filename().string());
    std::sort(all.begin(), all.end());
    return all;
}

// Each test starts with a target holding "old" in a folder of its own, so leftover temporary files
// show up in a listing of that folder.
class SaveFileTest : public testing::Test {
protected:
    void SetUp() override { std::ofstream(target(), std::ios::binary) << "old"; }
    // The hook is not part of the fixture and would outlive the test. Without this reset, the one
    // that throws would make later commits fail.
    void TearDown() override { automation::testing::setBeforeCommitHook({}); }
    fs::path target() const { return dir_ / "PELTA.DEMO"; }
    testsupport::TempDir dir_;
};

// Writes gather in a temporary file beside the target, and commit puts that file in its place. A
// SaveFile commits once: the second call returns false.
TEST_F(SaveFileTest, NothingReachesTheTargetBeforeTheCommit) {
    SaveFile file(target());
    ASSERT_TRUE(file.write("new "));
    ASSERT_TRUE(file.write("contents"));
    EXPECT_EQ(contents(target()), "old");
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(contents(target()), "new contents");
    EXPECT_EQ(names(dir_.path()), std::vector<std::string>{"PELTA.DEMO"});
    EXPECT_FALSE(file.commit());
}

// The inner block ends the object's life without a commit, and its destructor removes the
// temporary file.
TEST_F(SaveFileTest, AnUncommittedFileLeavesNoTraceAndTheOldContents) {
    {
        SaveFile file(target());
        ASSERT_TRUE(file.write("half"));
    }
    EXPECT_EQ(contents(target()), "old");
    EXPECT_EQ(names(dir_.path()), std::vector<std::string>{"PELTA.DEMO"});
}

// Temporary names are the target's name, .tmp, the writer's process number, a dash and a counter.
// Of the four files made here, just the one with the dead process number goes: this process is
// still running, "x" is not a process number, and OUTRO belongs to another target.
TEST_F(SaveFileTest, TheNextWriterRemovesWhatAKilledWriterLeft) {
    // A process number no process can have (beyond any pid_max), this process's, and names that
    // are no writer's at all.
    const std::string mine = "PELTA.DEMO.tmp" + std::to_string(::getpid()) + "-7";
    for (const std::string& name : {std::string("PELTA.DEMO.tmp99999999-0"), mine, std::string("PELTA.DEMO.tmpx-1"),
                                   std::string("OUTRO.tmp99999999-0")})
        std::ofstream(dir_ / name) << "half";
    SaveFile file(target());
    ASSERT_TRUE(file.write("new"));
    ASSERT_TRUE(file.commit()) << file.error();
    // Digits sort before letters, so the name with this process's number comes before the one
    // ending in tmpx-1.
    EXPECT_EQ(names(dir_.path()),
              (std::vector<std::string>{"OUTRO.tmp99999999-0", "PELTA.DEMO", mine, "PELTA.DEMO.tmpx-1"}));
}

TEST_F(SaveFileTest, AFailureBeforeTheRenameKeepsTheOldFileAndSaysWhy) {
    std::string seen;
    // The hook runs when the temporary file is complete but not yet renamed, so it can read the
    // full new contents. An exception thrown here makes commit return false, its message becomes
    // error(), and the temporary file is removed.
    automation::testing::setBeforeCommitHook([&](const fs::path& temp) {
        seen = contents(temp);
        throw std::runtime_error("power cut");
    });
    SaveFile file(target());
    ASSERT_TRUE(file.write("new"));
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.error(), "power cut");
    EXPECT_EQ(seen, "new");
    EXPECT_EQ(contents(target()), "old");
    EXPECT_EQ(names(dir_.path()), std::vector<std::string>{"PELTA.DEMO"});
}

// The first write already fails, and commit still reports the original reason. The static replace
// does the whole job in one call and returns the error text, which is empty on success. The absent
// folder is not created.
TEST_F(SaveFileTest, AFolderThatIsNotThereIsAnErrorAtOnce) {
    SaveFile file(dir_ / "absent" / "f.txt");
    EXPECT_FALSE(file.write("x"));
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.error(), "No such file or directory");
    EXPECT_EQ(SaveFile::replace(dir_ / "absent" / "f.txt", "x"), "No such file or directory");
    EXPECT_FALSE(fs::exists(dir_ / "absent"));
}

// With a caller's staging name, the data waits under that name until the commit renames it away.
// If a file of that name already exists, the writer refuses to start and touches neither that file
// nor the target.
TEST_F(SaveFileTest, AStagingNameOfTheCallersMustBeFree) {
    const fs::path staging = dir_ / "PELTA.DEMO.new";
    {
        SaveFile file(target(), staging);
        ASSERT_TRUE(file.write("new"));
        EXPECT_TRUE(fs::exists(staging));
        ASSERT_TRUE(file.commit()) << file.error();
    }
    EXPECT_EQ(contents(target()), "new");
    EXPECT_FALSE(fs::exists(staging));
    std::ofstream(staging) << "someone else's";
    SaveFile taken(target(), staging);
    EXPECT_FALSE(taken.write("newer"));
    EXPECT_EQ(taken.error(), "File exists");
    EXPECT_EQ(contents(staging), "someone else's");
    EXPECT_EQ(contents(target()), "new");
}

// The file that takes the target's place is a new one, so its mode has to be copied over from the
// old one.
TEST_F(SaveFileTest, TheReplacementKeepsThePermissionsOfTheFileItReplaces) {
    ASSERT_EQ(::chmod(target().c_str(), 0640), 0);
    EXPECT_EQ(SaveFile::replace(target(), "new"), "");
    struct stat info {};
    ASSERT_EQ(::stat(target().c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(contents(target()), "new");
}

// The lock also excludes a second attempt within the same process, in both access modes.
// tryAcquire gives up at once, while acquireUntil keeps trying until its deadline, here 20 ms
// ahead.
TEST(FileLockTest, OneHolderAtATime) {
    testsupport::TempDir dir;
    const fs::path lockFile = FileLock::beside(dir / "PELTA.DEMO");
    EXPECT_EQ(lockFile, dir / "PELTA.DEMO.lock");
    for (const auto access : {FileLock::Access::Shared, FileLock::Access::Private}) {
        auto held = FileLock::acquire(lockFile, access);
        ASSERT_TRUE(held);
        EXPECT_FALSE(FileLock::tryAcquire(lockFile, access));
        const auto soon = FileLock::Clock::now() + std::chrono::milliseconds(20);
        EXPECT_FALSE(FileLock::acquireUntil(lockFile, soon, access));
        held.reset();
        // The lock taken here is a temporary that is released at the end of the statement, so the
        // next round can acquire the same file.
        EXPECT_TRUE(FileLock::tryAcquire(lockFile, access));
    }
    EXPECT_TRUE(fs::exists(lockFile));  // the lock file stays for the next holder
}

// The link points at a file that does not exist. Private access refuses it and must not create the
// file behind it either; that is checked before the shared attempt, which accepts the link.
TEST(FileLockTest, APrivateLockIsNeverReachedThroughALink) {
    testsupport::TempDir dir;
    fs::create_symlink(dir / "elsewhere", dir / "start.lock");
    EXPECT_FALSE(FileLock::tryAcquire(dir / "start.lock", FileLock::Access::Private));
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
    EXPECT_TRUE(FileLock::tryAcquire(dir / "start.lock", FileLock::Access::Shared));
}

TEST(TextEncodingTest, Windows1252BothWays) {
    // Each pair is converted in both directions, so the mapping has to be reversible, even for the
    // unassigned bytes.
    const struct {
        std::string windows1252, utf8;
    } cases[] = {
        {"plain", "plain"},
        {"Al\xE9m \x80 \x9C", "Além € œ"},
        {"\x81\x8D", "\xC2\x81\xC2\x8D"},  // unassigned bytes stand for the C1 controls
        {"\xFF", "ÿ"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(automation::windows1252ToUtf8(c.windows1252), c.utf8);
        EXPECT_EQ(automation::utf8ToWindows1252(c.utf8), c.windows1252);
    }
    EXPECT_EQ(automation::utf8ToWindows1252("日本"), std::nullopt);      // not in the code page
    EXPECT_EQ(automation::utf8ToWindows1252("\xC3"), std::nullopt);      // cut short
    EXPECT_EQ(automation::utf8ToWindows1252("\xC0\xAF"), std::nullopt);  // overlong
}

// Text that is valid UTF-8 is kept as it is; anything else is read as Windows-1252. In "Al\xE9m"
// the byte E9 would open a three-byte sequence, but m cannot continue one, so it is taken as é.
TEST(TextEncodingTest, AFileTextIsUtf8WhenItCanBe) {
    EXPECT_EQ(automation::textFromFile("Além"), "Além");
    EXPECT_EQ(automation::textFromFile("Al\xE9m"), "Além");
    EXPECT_FALSE(automation::isValidUtf8("\xED\xA0\x80"));  // a surrogate
    EXPECT_TRUE(automation::isValidUtf8("\xF0\x9F\x98\x80"));
}

}  // namespace
