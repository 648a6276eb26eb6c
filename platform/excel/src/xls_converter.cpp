/*
 * Converts an xlsx to xls by running LibreOffice as a child process. convertToXls finds the
 * program on the PATH, takes a lock, spawns it with its output sent to a log, and polls until it
 * ends or the time limit passes. Success is judged by whether the result file exists; otherwise
 * the log's last line or the exit status becomes the error. The output folder must outlive the
 * call, as both log and result are left in it.
 */
#include "xls_converter.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "errors.h"
#include "scratch_dir.h"

// POSIX leaves it to the program to declare this variable; it hands our environment to the child.
extern char** environ;

namespace excel {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view program = "soffice";
// A first run sets up a fresh profile, which takes a few seconds; this bounds a hung office.
constexpr auto conversionTimeout = std::chrono::seconds(120);
constexpr const char* failurePrefix = "Cannot save in the Excel 97-2003 format: ";

[[noreturn]] void conversionFailed(const std::string& reason) { fail(failurePrefix + reason); }

std::optional<fs::path> findOnPath(std::string_view name) {
    const char* env = std::getenv("PATH");
    const std::string_view path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    // The bound is inclusive so that a trailing colon yields a last, empty entry, which by PATH
    // convention means the current directory. For "/bin:" the first pass takes "/bin" and moves
    // start to 5, the size, and the second pass tries ".".
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::string_view dir = path.substr(start, end - start);
        const fs::path candidate = fs::path(dir.empty() ? "." : std::string(dir)) / name;
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

std::string fileUrl(const fs::path& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path.string()) {
        if (std::isalnum(c) || std::strchr("-._~/", c)) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 0xF];
        }
    }
    return url;
}

// The office keeps its settings in a profile; one of our own per process leaves the user's alone
// and does not hand the conversion to an office the user has open.
const fs::path& profileFolder() {
    // Made at the first conversion and reused by later ones, so the setup cost is paid once; it is
    // removed when the process exits normally.
    static const ScratchDir profile("lumarck-office-profile");
    return profile.path();
}

// Owns the two spawn structures, so they are released even when spawn throws.
struct SpawnSetup {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};

    explicit SpawnSetup(const fs::path& log) {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // File actions run in the order added: standard output must already point at the log when
        // it is duplicated, or errors would go to our own output.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        // A group of its own, so a hung office goes with all the processes it started.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Zero makes the child the leader of a group numbered by its own pid, which is what lets
        // waitFor pass that pid to killpg.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

pid_t spawn(const std::vector<std::string>& argv, const fs::path& log) {
    SpawnSetup setup(log);
    std::vector<char*> args;
    // The pointers borrow from argv, which outlives the call; the cast only meets the signature,
    // as posix_spawn does not alter the strings.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc =
        posix_spawn(&pid, argv[0].c_str(), &setup.actions, &setup.attributes, args.data(), environ);
    // posix_spawn returns the error number instead of setting errno.
    if (rc != 0) conversionFailed("LibreOffice did not start: " + std::string(std::strerror(rc)));
    return pid;
}

// The child's wait status; a child past the time limit is killed with its group.
int waitFor(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + conversionTimeout;
    for (;;) {
        int status = 0;
        // With WNOHANG the call returns 0 while the child runs, so the loop can watch the
        // deadline; an interrupted call is simply tried again.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return status;
        if (done < 0 && errno != EINTR)
            conversionFailed("lost track of LibreOffice: " + std::string(std::strerror(errno)));
        if (std::chrono::steady_clock::now() > deadline) {
            ::killpg(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // By now the killed child has been waited for, so it does not stay behind as a zombie.
            conversionFailed("LibreOffice did not finish within " +
                             std::to_string(conversionTimeout.count()) + " s");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string lastLine(const fs::path& log) {
    std::ifstream in(log);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

std::string describe(int status, const fs::path& log) {
    const std::string said = lastLine(log);
    // The program's own words come first; the status is used only when the log holds no text.
    if (!said.empty()) return said;
    if (WIFEXITED(status)) return "LibreOffice ended with status " + std::to_string(WEXITSTATUS(status));
    return "LibreOffice ended abnormally";
}

}  // namespace

fs::path convertToXls(const fs::path& xlsx, const fs::path& outDir) {
    const auto office = findOnPath(program);
    if (!office) conversionFailed("LibreOffice (soffice) is not installed or not on the PATH");
    // One profile cannot serve two conversions at once.
    static std::mutex oneAtATime;
    // Held to the end of the function, so the next conversion starts only after this child has
    // ended.
    std::lock_guard lock(oneAtATime);
    const fs::path log = outDir / "convert.log";
    const std::vector<std::string> argv = {office->string(),
                                           "-env:UserInstallation=" + fileUrl(profileFolder()),
                                           "--headless",
                                           "--norestore",
                                           "--nologo",
                                           "--nodefault",
                                           "--nolockcheck",
                                           "--convert-to",
                                           "xls",
                                           "--outdir",
                                           outDir.string(),
                                           xlsx.string()};
    const int status = waitFor(spawn(argv, log));
    fs::path result = outDir / xlsx.stem();
    // Appended instead of using replace_extension, which would cut a name with an inner dot:
    // a.b.xlsx has the stem a.b and must give a.b.xls, not a.xls.
    result += ".xls";
    std::error_code ec;
    // An exit status of 0 is not taken as proof of a result. A file of this name left from earlier
    // would pass for the new one, so the caller should give a fresh folder, as saveBook does.
    if (!fs::is_regular_file(result, ec)) conversionFailed(describe(status, log));
    return result;
}

}  // namespace excel
