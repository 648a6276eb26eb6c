/*
 * Plays a scenario through the erp-host program and gives tests the means to judge what it wrote.
 * A run spawns the host with a transcript file, waits under a time limit, and turns the
 * transcript's JSON lines into the events of a RunResult, with stderr and parse problems gathered
 * in its errors. The checks then compare those events with expected JSON that may hold
 * placeholders such as <time>; they share one recursive matcher, which also words the reason for a
 * mismatch. A run folder the host was told to keep is deleted by KeptRunFolder, which finds it
 * through the start event.
 */
#include "scenario_testing/scenario_testing.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <testsupport/temp_dir.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <csignal>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

// POSIX leaves the declaration of environ to the program; it is passed on so that the host
// inherits the test's environment.
extern char** environ;

namespace scenario_testing {
namespace fs = std::filesystem;

namespace {

// A file that is missing or cannot be opened gives an empty string, the same as an empty file, so
// a host that wrote nothing needs no special case.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits for the child, killing it when it outlives the timeout; answers its exit code or -1.
int waitFor(pid_t child, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        // WNOHANG makes this a poll, so that the deadline below gets its turn; the child is asked
        // first, and one that has ended is reported even after the deadline.
        const pid_t done = waitpid(child, &status, WNOHANG);
        // A child ended by a signal has no exit code and answers -1, the same as a timeout.
        if (done == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0) return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // After SIGKILL this blocking wait reaps the child, which would otherwise stay as a
            // zombie until the test process ends.
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Adds to errors without clearing it. A line that is no JSON is reported and left out, so an
// event's index counts parsed events, not lines of the transcript.
std::vector<Json> parseLines(const std::string& transcript, std::string& errors) {
    std::vector<Json> events;
    std::istringstream lines(transcript);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        try {
            events.push_back(Json::parse(line));
        } catch (const Json::parse_error& e) {
            errors += "transcript line is no JSON: " + line + " (" + e.what() + ")\n";
        }
    }
    return events;
}

// --- matching -------------------------------------------------------------------------------

struct Placeholder {
    std::string_view name;
    // An ECMAScript regex fragment, put into the pattern unescaped.
    std::string_view pattern;
};

// These check shape, not sense: <time> would take 99-99-9999 10:00:00. <number> allows one
// separator, so -3,5 fits and 1.234,56 does not. <any> uses [\s\S] because a plain dot stops at
// line breaks.
constexpr std::array<Placeholder, 5> kPlaceholders{{
    {"<any>", "[\\s\\S]*"},
    {"<time>", "(\\d{2}-\\d{2}-\\d{4} \\d{2}:\\d{2}:\\d{2}|\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2})?)"},
    {"<path>", "/[^\\s]*"},
    {"<number>", "-?\\d+([.,]\\d+)?"},
    {"<key>", "[A-Za-z0-9_|\\-]+"},
}};

std::string escapeRegex(std::string_view text) {
    static const std::string special = "\\^$.|?*+()[]{}";
    std::string out;
    for (char c : text) {
        if (special.find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

bool hasPlaceholder(std::string_view text) {
    for (const auto& p : kPlaceholders)
        if (text.find(p.name) != std::string_view::npos) return true;
    return false;
}

// Builds one regex from the literal pieces and the placeholders between them. "Erro <number>:
// <any>" becomes "Erro -?\d+([.,]\d+)?: [\s\S]*", and regex_match needs it to cover the whole
// text. Without a placeholder the texts must be equal.
bool textMatches(const std::string& actual, const std::string& expected) {
    if (!hasPlaceholder(expected)) return actual == expected;
    std::string pattern;
    std::size_t pos = 0;
    while (pos < expected.size()) {
        std::size_t next = std::string::npos;
        const Placeholder* found = nullptr;
        for (const auto& p : kPlaceholders) {
            const auto at = expected.find(p.name, pos);
            // find answers npos when the name is absent, and npos is never less than next, so
            // found stays null once no placeholder is left.
            if (at < next) {
                next = at;
                found = &p;
            }
        }
        // With no placeholder left, next is npos and substr takes the rest of the text, so the
        // tail is added before the loop ends.
        pattern += escapeRegex(std::string_view(expected).substr(pos, next - pos));
        if (!found) break;
        pattern += found->pattern;
        pos = next + found->name.size();
    }
    return std::regex_match(actual, std::regex(pattern));
}

std::string shortDump(const Json& j) {
    std::string text = j.dump();
    return text.size() > 200 ? text.substr(0, 200) + "..." : text;
}

// Always answers false, so a caller can report and return in one statement. A null why is allowed
// and drops the message.
bool fail(std::string* why, const std::string& where, const std::string& what) {
    if (why) *why = (where.empty() ? std::string("value") : where) + ": " + what;
    return false;
}

// The type of expected decides the comparison. The first mismatch stops the walk, and where names
// its place, for instance "/args/3" for the fourth argument.
bool matchesAt(const Json& actual, const Json& expected, const std::string& where, std::string* why) {
    if (expected.is_string()) {
        const auto& e = expected.get<std::string>();
        // Accepts a value of whatever type, null included; within an object the key must still be
        // there, since that is checked before the value.
        if (e == "<any>") return true;
        // A number placeholder standing alone also takes a JSON number.
        if ((e == "<number>" || e == "<key>") && actual.is_number()) return true;
    }
    if (expected.is_object()) {
        if (!actual.is_object()) return fail(why, where, "expected an object, found " + shortDump(actual));
        // Only the expected keys are looked at: further keys in the actual object are ignored, and
        // an empty expected object matches every object.
        for (const auto& [key, value] : expected.items()) {
            if (!actual.contains(key)) return fail(why, where, "no \"" + key + "\" in " + shortDump(actual));
            if (!matchesAt(actual[key], value, where + "/" + key, why)) return false;
        }
        return true;
    }
    // Unlike objects, arrays must agree in length and order.
    if (expected.is_array()) {
        if (!actual.is_array() || actual.size() != expected.size())
            return fail(why, where, "expected " + shortDump(expected) + ", found " + shortDump(actual));
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (!matchesAt(actual[i], expected[i], where + "/" + std::to_string(i), why)) return false;
        return true;
    }
    if (expected.is_number()) {
        // Both sides are compared as doubles, so 1 and 1.0 are the same.
        if (actual.is_number() && std::abs(actual.get<double>() - expected.get<double>()) < 1e-9) return true;
        return fail(why, where, "expected " + expected.dump() + ", found " + shortDump(actual));
    }
    if (expected.is_string()) {
        if (actual.is_string() && textMatches(actual.get<std::string>(), expected.get<std::string>()))
            return true;
        return fail(why, where, "expected " + expected.dump() + ", found " + shortDump(actual));
    }
    // What is left, such as booleans and null, must be equal as it stands.
    if (actual == expected) return true;
    return fail(why, where, "expected " + expected.dump() + ", found " + shortDump(actual));
}

std::string listing(const std::vector<Json>& events) {
    std::string text;
    for (std::size_t i = 0; i < events.size(); ++i)
        text += "  [" + std::to_string(i) + "] " + shortDump(events[i]) + "\n";
    return text;
}

}  // namespace

std::string RunResult::describe() const {
    return "exit code " + std::to_string(exitCode) + "\nerrors:\n" + errors + "transcript:\n" + transcript;
}

// The events must be JSON objects, as value() throws on anything else. The answer holds copies in
// transcript order.
std::vector<Json> RunResult::eventsOf(std::string_view kind) const {
    std::vector<Json> found;
    for (const auto& e : events)
        if (e.value("event", "") == kind) found.push_back(e);
    return found;
}

RunResult runScenarioFile(const fs::path& file, const RunOptions& options) {
    testsupport::TempDir outputs("scenario-run");
    const fs::path transcript = outputs / "transcript.jsonl";
    const fs::path errors = outputs / "errors.txt";
    const std::string host = (testsupport::outputDir() / "erp-host").string();
    std::vector<std::string> args{host, "--script", file.string(), "--transcript", transcript.string()};
    if (options.keepRunFolder) args.emplace_back("--keep");
    // argv points into the strings of args, so args must not change between here and the spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stderr goes to a file rather than a pipe: the parent reads nothing until the child has
    // ended, and a full pipe would block the child until the timeout.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // posix_spawn returns the error number itself, 0 meaning success.
    const int spawned = posix_spawn(&child, host.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);

    RunResult result;
    if (spawned != 0) {
        result.errors = "erp-host could not be started from " + host + "\n";
        return result;
    }
    result.exitCode = waitFor(child, options.timeout);
    // Added before the host's own stderr, so the reason for a -1 heads the errors.
    if (result.exitCode < 0) result.errors += "erp-host did not end normally (killed after the timeout?)\n";
    result.errors += readAll(errors);
    result.transcript = readAll(transcript);
    result.events = parseLines(result.transcript, result.errors);
    return result;
}

RunResult runScenarioText(const std::string& text, const RunOptions& options) {
    testsupport::TempDir folder("scenario");
    const fs::path file = folder / "scenario.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the host opens it.
    std::ofstream(file, std::ios::binary) << text;
    return runScenarioFile(file, options);
}

RunResult runScenario(const Json& scenario, const RunOptions& options) {
    return runScenarioText(scenario.dump(2), options);
}

// name may include a subfolder, as in "apinext/arranque_ligado.json".
fs::path scenarioFile(std::string_view name) {
    return testsupport::sourceDir() / "tests" / "scenarios" / name;
}

// On a match why is left untouched, so it means something only when the answer is false.
bool matches(const Json& actual, const Json& expected, std::string* why) {
    return matchesAt(actual, expected, "", why);
}

::testing::AssertionResult containsInOrder(const std::vector<Json>& events,
                                           const std::vector<Json>& expected) {
    // Each expected event takes the first match from here on, and the search resumes behind it:
    // events A B A satisfy A, A through positions 0 and 2. One event never serves twice, other
    // events may lie between, and an empty expected list succeeds.
    std::size_t from = 0;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        std::size_t i = from;
        while (i < events.size() && !matches(events[i], expected[k])) ++i;
        if (i < events.size()) {
            from = i + 1;
            continue;
        }
        // Say why the nearest events of the same kind did not do.
        std::string near;
        // An expected event without a kind gives an empty string here, and then all the remaining
        // events are explained.
        const std::string kind = expected[k].value("event", "");
        for (std::size_t j = from; j < events.size() && near.size() < 2000; ++j) {
            if (!kind.empty() && events[j].value("event", "") != kind) continue;
            std::string why;
            matches(events[j], expected[k], &why);
            near += "  [" + std::to_string(j) + "] " + why + "\n";
        }
        return ::testing::AssertionFailure()
               << "expected event " << k << " not found after position " << from << ": " << expected[k].dump()
               << "\n"
               << (near.empty() ? std::string() : "events of that kind:\n" + near) << "transcript:\n"
               << listing(events);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult containsInOrder(const RunResult& run, const std::vector<Json>& expected) {
    auto result = containsInOrder(run.events, expected);
    if (!result) result << "errors:\n" << run.errors;
    return result;
}

::testing::AssertionResult containsNone(const RunResult& run, const Json& pattern) {
    // A run without events passes too, so a caller should check the exit code first.
    for (std::size_t i = 0; i < run.events.size(); ++i)
        if (matches(run.events[i], pattern))
            return ::testing::AssertionFailure()
                   << "event " << i << " matches " << pattern.dump() << ": " << run.events[i].dump();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult matchesExactly(const std::vector<Json>& events,
                                          const std::vector<Json>& expected) {
    // Every event whole: the difference may be in any field.
    std::string list;
    for (const auto& e : events) list += "  " + e.dump() + "\n";
    // The count is checked first, so the loop below can index both lists. Fields are still
    // compared by matches: placeholders work and extra fields are accepted.
    if (events.size() != expected.size())
        return ::testing::AssertionFailure()
               << expected.size() << " events expected, " << events.size() << " found:\n"
               << list;
    for (std::size_t i = 0; i < events.size(); ++i) {
        std::string why;
        if (!matches(events[i], expected[i], &why))
            return ::testing::AssertionFailure() << "event " << i << ": " << why << "\n" << list;
    }
    return ::testing::AssertionSuccess();
}

// Only one call is open at a time. With no hook given, the events A begins, sql, B begins, B
// returns, A returns make one call of A, with the middle three in during.
std::vector<HookCall> hookCalls(const RunResult& run, std::optional<std::string_view> hook) {
    std::vector<HookCall> found;
    bool open = false;
    for (const auto& e : run.events) {
        const std::string kind = e.value("event", "");
        if (!open) {
            if (kind == "hook" && (!hook || e.value("hook", "") == *hook)) {
                // The third member stays a null Json when the transcript stops before the hook
                // ends.
                found.push_back({e, {}, Json()});
                open = true;
            }
            continue;
        }
        auto& call = found.back();
        if ((kind == "hook_returned" || kind == "hook_error") &&
            e.value("hook", "") == call.call.value("hook", "")) {
            call.ended = e;
            open = false;
        } else {
            call.during.push_back(e);
        }
    }
    return found;
}

// The result is a pattern: the time stamp matches by shape, and text may hold placeholders of its
// own.
Json logLine(const std::string& text) { return {{"event", "log"}, {"line", "<time> " + text}}; }

// Answers the texts without their stamps. Problems are recorded as non-fatal test failures, so the
// lines that can be read still come back.
std::vector<std::string> debugLogTexts(const fs::path& file, std::chrono::system_clock::time_point since,
                                       std::chrono::system_clock::time_point until) {
    using Clock = std::chrono::system_clock;
    const std::string text = readAll(file);
    std::vector<std::string> texts;
    // The text part excludes CR and LF, so a lone one inside a line makes the line fail.
    static const std::regex kLine(R"((\d{2})-(\d{2})-(\d{4}) (\d{2}):(\d{2}):(\d{2}) ([^\r\n]*))");
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line of " << file << " does not end in CR LF: " << text.substr(pos);
            break;
        }
        const std::string line = text.substr(pos, end - pos);
        pos = end + 2;
        std::smatch m;
        if (!std::regex_match(line, m, kLine)) {
            ADD_FAILURE() << "not a debug-log line of " << file << ": \"" << line << "\"";
            continue;
        }
        std::tm when{};
        when.tm_mday = std::stoi(m[1]);
        // tm counts months from 0 and years from 1900: 05-03-2024 becomes day 5, month 2, year
        // 124.
        when.tm_mon = std::stoi(m[2]) - 1;
        when.tm_year = std::stoi(m[3]) - 1900;
        when.tm_hour = std::stoi(m[4]);
        when.tm_min = std::stoi(m[5]);
        when.tm_sec = std::stoi(m[6]);
        // Lets mktime work out whether daylight saving applied to that local time.
        when.tm_isdst = -1;
        const auto instant = Clock::from_time_t(std::mktime(&when));
        // Stamps hold whole seconds. With since at 10:00:05.7, a line written at once reads
        // 10:00:05, so since is floored before a second of slack is taken off.
        EXPECT_GE(instant, std::chrono::floor<std::chrono::seconds>(since) - std::chrono::seconds(1)) << line;
        EXPECT_LE(instant, until + std::chrono::seconds(1)) << line;
        texts.push_back(m[7]);
    }
    return texts;
}

// Without a start event, or one lacking run_dir, path_ stays empty and nothing is deleted later.
KeptRunFolder::KeptRunFolder(const RunResult& run) {
    const auto start = run.eventsOf("start");
    if (!start.empty()) path_ = start.front().value("run_dir", "");
}

KeptRunFolder::~KeptRunFolder() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code error;
    if (!path_.empty()) fs::remove_all(path_, error);
}

}  // namespace scenario_testing
