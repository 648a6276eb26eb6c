/*
 * Keeps track of the server processes a channel test starts and checks how each one ended. The
 * suite setup makes the test process adopt orphaned descendants, so servers can be reaped here;
 * create and expectKilled record pids, and TearDown waits for each and judges its exit code.
 * Waiting must come before reaping, since the reaping call does not block. Apart from that,
 * inChild runs a function in a forked process and brings back its output and exit code.
 */
#include "process_watch.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "automation/channel/client.h"
#include "automation/registry.h"

namespace channeltest {

bool waitForExit(pid_t pid, std::chrono::milliseconds limit) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    // A pid that no longer exists counts as exited; any other error does not.
    if (fd < 0) return errno == ESRCH;
    pollfd p{fd, POLLIN, 0};
    int n;
    while ((n = ::poll(&p, 1, static_cast<int>(limit.count()))) < 0 && errno == EINTR) {
    }
    ::close(fd);
    return n > 0;
}

int reapedExitCode(pid_t pid) {
    int status = 0;
    // Does not block: a process that is still running or is not a child gives -1, as does one
    // ended by a signal.
    if (::waitpid(pid, &status, WNOHANG) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ChildResult inChild(const std::function<std::string()>& body, std::chrono::milliseconds limit) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        int code = 0;
        std::string output;
        try {
            output = body();
        } catch (const std::exception& e) {
            output = e.what();
            code = 1;
        }
        [[maybe_unused]] const ssize_t n = ::write(fds[1], output.data(), output.size());
        ::_exit(code);
    }
    ::close(fds[1]);
    // The parent has closed its own write end by now; otherwise the read below would never see the
    // end of the output.
    ChildResult result;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[256];
    for (;;) {
        // Computed anew on each pass, so the limit covers the whole run and not each piece of
        // output.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fds[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            ::kill(child, SIGKILL);
            break;
        }
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

void ChannelTest::SetUpTestSuite() {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    automation::channel::installLocalActivator();
}

void ChannelTest::TearDown() {
    for (pid_t server : servers_) {
        if (!waitForExit(server, std::chrono::seconds(10))) {
            ADD_FAILURE() << "server " << server << " did not exit";
            ::kill(server, SIGKILL);
            waitForExit(server, std::chrono::seconds(10));
            reapedExitCode(server);
            continue;
        }
        const int code = reapedExitCode(server);
        // Checked only after the reaping above, so a killed server is collected too and just its
        // code is ignored.
        if (std::find(killed_.begin(), killed_.end(), server) != killed_.end()) continue;
        EXPECT_EQ(code, 0) << "server " << server << (code == 3 ? " exited holding objects" : " failed");
    }
}

void ChannelTest::expectKilled(pid_t server) {
    remember(server);
    killed_.push_back(server);
}

automation::ObjectRef ChannelTest::create(const char* progId) {
    auto object = automation::createObject(progId);
    remember(automation::channel::serverProcessOf(object));
    return object;
}

void ChannelTest::remember(pid_t server) {
    // Each pid is kept once: TearDown reaps every entry, and a second attempt at the same one
    // would give -1 and fail the test.
    if (server > 0 && std::find(servers_.begin(), servers_.end(), server) == servers_.end())
        servers_.push_back(server);
}

}  // namespace channeltest
