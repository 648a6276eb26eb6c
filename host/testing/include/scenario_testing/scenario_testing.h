#pragma once
// Integration tests as scenarios: run erp-host on a scenario and compare its transcript with the
// events a test expects, in order, other events in between allowed.
//
// An expected event names only the fields it cares about; every field it names must match:
//   - objects: each expected key present and matching (other keys ignored);
//   - lists: the same length, element by element;
//   - numbers: equal in value (2 matches 2.0);
//   - texts: equal, where placeholders stand for parts that change from run to run:
//       "<any>"    any text (as a whole value: any value at all)
//       "<time>"   a date and time, "dd-MM-yyyy hh:mm:ss" or "yyyy-MM-dd[ hh:mm:ss]"
//       "<path>"   an absolute path (no blanks)
//       "<number>" a number, "-12", "3.5" or "3,5"
//       "<key>"    a generated key: letters, digits, "_", "-", "|"
//     "<number>" and "<key>" standing alone also match a JSON number.
//
//   auto run = scenario_testing::runScenario(R"({"company": "DEMO", "database": "demo", "steps":
//   [...]})"_json); EXPECT_EQ(0, run.exitCode) << run.describe();
//   EXPECT_TRUE(scenario_testing::containsInOrder(run, {
//       {{"event", "hook_returned"}, {"hook", "App_OnEntrar"}, {"args", {"DEMO", "<any>", "<any>", false}}},
//       {{"event", "log"}, {"line", "<time> App_OnEntrar False"}}}));
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scenario_testing {

using Json = nlohmann::ordered_json;

struct RunOptions {
    std::chrono::seconds timeout{45};
    bool keepRunFolder = false;  // erp-host --keep
};

struct RunResult {
    int exitCode = -1;  // 0 ok, 1 the run failed, 2 the scenario was refused; -1 killed or not started
    std::vector<Json> events;
    std::string transcript;  // the JSON lines as written
    std::string errors;      // what erp-host wrote to its error output

    // The exit code, the errors and the transcript, for a failure message.
    std::string describe() const;
    // The events of one kind, in order.
    std::vector<Json> eventsOf(std::string_view kind) const;
};

// The scenario is written to a file of its own; the run uses the test's environment (the test
// main's private folders), and erp-host from the build's output folder.
RunResult runScenario(const Json& scenario, const RunOptions& options = {});
RunResult runScenarioText(const std::string& text, const RunOptions& options = {});
RunResult runScenarioFile(const std::filesystem::path& file, const RunOptions& options = {});

// A scenario file of the source tree's tests/scenarios folder.
std::filesystem::path scenarioFile(std::string_view name);

// Whether `actual` matches `expected` as described above; `why` says where it does not.
bool matches(const Json& actual, const Json& expected, std::string* why = nullptr);

// The expected events appear in the transcript in this order.
::testing::AssertionResult containsInOrder(const RunResult& run, const std::vector<Json>& expected);
::testing::AssertionResult containsInOrder(const std::vector<Json>& events,
                                           const std::vector<Json>& expected);
// No event of the transcript matches the pattern.
::testing::AssertionResult containsNone(const RunResult& run, const Json& pattern);
// The events, one for one, match the expected ones: the same number, nothing in between.
::testing::AssertionResult matchesExactly(const std::vector<Json>& events, const std::vector<Json>& expected);

// One call of a hook: its "hook" event, the events while it ran and its "hook_returned" or
// "hook_error" (null when the run stopped before it ended).
struct HookCall {
    Json call;
    std::vector<Json> during;
    Json ended;
};

// The hook calls of the run, in order; a hook called while another runs is part of that call's
// `during`. With a hook's name, only the calls of that hook, wherever they are.
std::vector<HookCall> hookCalls(const RunResult& run, std::optional<std::string_view> hook = std::nullopt);

// The "log" event of a debug-log line with this text, after its time stamp.
Json logLine(const std::string& text);

// The texts of a debug-log file's lines. Each line must be "dd-MM-yyyy hh:mm:ss text" ending in
// CR LF, stamped with the local time between `since` and `until` (a second either side): a line
// that is not adds a test failure.
std::vector<std::string> debugLogTexts(const std::filesystem::path& file,
                                       std::chrono::system_clock::time_point since,
                                       std::chrono::system_clock::time_point until);

// The run's folder of a run made with `keepRunFolder`, removed when this goes; empty when the
// run named none.
class KeptRunFolder {
public:
    explicit KeptRunFolder(const RunResult& run);
    ~KeptRunFolder();
    KeptRunFolder(const KeptRunFolder&) = delete;
    KeptRunFolder& operator=(const KeptRunFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace scenario_testing
