/*
 * Checks the log's line text, its file path and the append itself. The first tests call the two
 * helpers with fixed dates and folders; the later ones run EscreveLog on real files and read them
 * back, matching the stamp by pattern because it comes from the clock. An empty folder leads to
 * the process-wide state folder and not to a temporary one. The last test changes a signal handler
 * and a file-size limit of the whole process, so it must put both back.
 */
#include "lumarck/debuglog.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "automation/paths.h"
#include "testsupport/temp_dir.h"

namespace {

// Binary mode keeps CR LF as it stands on disk. A file that cannot be opened reads as "", so a
// missing log shows up as a failed comparison.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct LineCase {
    automation::Date when;
    std::string text;
    std::string expected;
};

TEST(DebugLogLine, DayMonthYearThen24HourTimeThenTextAndCrLf) {
    const LineCase cases[] = {
        {automation::makeDate(2024, 3, 7, 9, 5, 2), "App_OnSair", "07-03-2024 09:05:02 App_OnSair\r\n"},
        {automation::makeDate(1999, 12, 31, 23, 59, 59), "App_OnOperacao In 2001",
         "31-12-1999 23:59:59 App_OnOperacao In 2001\r\n"},
        {automation::makeDate(2025, 1, 1, 0, 0, 0), "", "01-01-2025 00:00:00 \r\n"},
        {automation::makeDate(2024, 11, 30, 13, 7, 45), "Ligação à empresa",
         "30-11-2024 13:07:45 Ligação à empresa\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(lumarck::debugLogLine(c.when, c.text), c.expected) << c.text;
}

TEST(DebugLogFile, FolderWithOrWithoutBackslashNamesTheSameFile) {
    const struct {
        std::string folder;
        std::filesystem::path expected;
    } cases[] = {
        {"/srv/logs", "/srv/logs/DEBUG_PELTA.TXT"},
        {"/srv/logs\\", "/srv/logs/DEBUG_PELTA.TXT"},
        {"\\\\srv\\logs", "//srv/logs/DEBUG_PELTA.TXT"},
        {"/srv/logs\\sub", "/srv/logs/sub/DEBUG_PELTA.TXT"},
    };
    for (const auto& c : cases) EXPECT_EQ(lumarck::debugLogFile(c.folder), c.expected) << c.folder;
}

TEST(DebugLogFile, EmptyFolderMeansTheFixedFileInTheStateFolder) {
    EXPECT_EQ(lumarck::debugLogFile(""), automation::stateDir() / "DEBUG_PELTA.TXT");
}

TEST(EscreveLog, AppendsOneStampedLinePerCall) {
    testsupport::TempDir dir;
    lumarck::EscreveLog(dir.path().string(), "App_OnEntrar False");
    // The trailing backslash must lead to the same file, or the second line would be missing from
    // it.
    lumarck::EscreveLog(dir.path().string() + "\\", "App_OnSair");
    const std::string text = readAll(dir / "DEBUG_PELTA.TXT");
    const std::regex expected(
        "\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d App_OnEntrar False\r\n"
        "\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d App_OnSair\r\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST(EscreveLog, KeepsWhatTheFileHeld) {
    testsupport::TempDir dir;
    {
        std::ofstream out(dir / "DEBUG_PELTA.TXT", std::ios::binary);
        out << "older line\r\n";
    }
    lumarck::EscreveLog(dir.path().string(), "App_OnSair");
    const std::string text = readAll(dir / "DEBUG_PELTA.TXT");
    EXPECT_EQ(text.rfind("older line\r\n", 0), 0u) << text;
    EXPECT_NE(text.find(" App_OnSair\r\n"), std::string::npos) << text;
}

TEST(EscreveLog, EmptyFolderWritesTheFixedFile) {
    // The state folder goes first, so the write succeeds only if EscreveLog creates it; it does
    // that for the empty folder alone.
    std::filesystem::remove_all(automation::stateDir());
    lumarck::EscreveLog("", "App_OnSair");
    const std::string text = readAll(automation::stateDir() / "DEBUG_PELTA.TXT");
    EXPECT_NE(text.find(" App_OnSair\r\n"), std::string::npos) << text;
}

TEST(EscreveLog, MissingFolderWritesNothingAndRaisesNothing) {
    testsupport::TempDir dir;
    // O_CREAT makes the file but not its parent, so the open fails and the call returns with the
    // folder still absent.
    const auto missing = dir / "not-there";
    EXPECT_NO_THROW(lumarck::EscreveLog(missing.string(), "App_OnSair"));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(EscreveLog, UnwritableFileIsLostQuietly) {
    testsupport::TempDir dir;
    // A folder where the file should be: the open fails.
    std::filesystem::create_directory(dir / "DEBUG_PELTA.TXT");
    EXPECT_NO_THROW(lumarck::EscreveLog(dir.path().string(), "App_OnSair"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "DEBUG_PELTA.TXT"));
}

// A disk that fills up mid-line: the file-size limit cuts the write short as ENOSPC would.
TEST(EscreveLog, AWriteCutShortLeavesNoTornLineAndTheNextStartsClean) {
    testsupport::TempDir dir;
    const auto file = dir / "DEBUG_PELTA.TXT";
    lumarck::EscreveLog(dir.path().string(), "primeira");
    const std::string before = readAll(file);

    // By default SIGXFSZ ends the process at a write past the limit; ignored, it lets write return
    // a short count or an error.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tight = old;
    // The first line takes 30 bytes (19 of stamp, a blank, 8 of text, CR LF), so the limit is 40:
    // 10 of the next line's 44 bytes fit, and ftruncate then takes the file back to 30. Only the
    // soft limit moves, so the old one can be restored.
    tight.rlim_cur = before.size() + 10;
    setrlimit(RLIMIT_FSIZE, &tight);
    lumarck::EscreveLog(dir.path().string(), "segunda, que não cabe");
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(readAll(file), before);

    // A torn line left by some earlier writer is ended before the next entry.
    {
        // No line end here: the last byte is 'a', so the next entry must put CR LF in front of its
        // stamp.
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out << "meia linha";
    }
    lumarck::EscreveLog(dir.path().string(), "terceira");
    const std::string text = readAll(file);
    const std::regex expected(
        "\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d primeira\r\n"
        "meia linha\r\n"
        "\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d terceira\r\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

}  // namespace
