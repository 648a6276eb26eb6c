#pragma once
// Helpers of the channel tests: watching server processes and running a client in a forked process.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "automation/object.h"

namespace channeltest {

// True once the process has ended (it need not be our child); false when it outlives the limit.
bool waitForExit(pid_t pid, std::chrono::milliseconds limit);

// The exit code of an ended server: the test process adopts the servers it starts (a child
// subreaper), so it can reap them. -1 when it was killed by a signal or was not ours to reap.
int reapedExitCode(pid_t pid);

struct ChildResult {
    int exitCode = -1;   // -1: killed or hung
    std::string output;  // what the body returned
};
// Runs body in a forked process that leaves with _exit (no destructors, as a crash would). A body
// that throws exits with code 1; a child still running after the limit is killed.
ChildResult inChild(const std::function<std::string()>& body, std::chrono::milliseconds limit);

// Activates through the build's registry.json and makes sure every server seen has ended when the
// test is over, and ended cleanly: the test server's exit code says whether objects leaked.
class ChannelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void TearDown() override;

    automation::ObjectRef create(const char* progId = "ChannelTest.Echo");
    void remember(pid_t server);
    // A server that is meant to die by a signal.
    void expectKilled(pid_t server);

private:
    std::vector<pid_t> servers_;
    std::vector<pid_t> killed_;
};

// Runs f and answers how long it took; the ComError it must raise is handed to check.
template <class F, class Check>
std::chrono::milliseconds timedFailure(F&& f, Check&& check) {
    const auto start = std::chrono::steady_clock::now();
    try {
        f();
        ADD_FAILURE() << "no error raised";
    } catch (const automation::ComError& e) {
        check(e);
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

}  // namespace channeltest
