#include "spawn.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "automation/channel/errors.h"
#include "automation/com_error.h"
#include "unique_fd.h"

namespace automation::channel {

namespace {

struct Pipe {
    UniqueFd read, write;
};

Pipe makePipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) raise(errServerExecFailure, "Server execution failed: no pipe");
    return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

[[noreturn]] void execFailed(const std::string& program, const std::string& why) {
    raise(errServerExecFailure, "Server execution failed: " + program + " " + why);
}

// The argument vector, built before fork: the children may only make async-signal-safe calls.
struct Command {
    std::vector<std::string> words;
    std::vector<char*> argv;
    Command(const std::string& program, std::string_view channel, int readyFd)
        : words{program, "--channel=" + std::string(channel), "--ready-fd=" + std::to_string(readyFd)} {
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
    }
};

// In the grandchild: wait at the gate until the middle child has reported our pid, then become
// the server with nothing of the client's but the readiness pipe and stderr. A process group of
// its own keeps the terminal's signals to the client away from it; it stays in the client's
// session, whose scheduling group it then shares (a session of its own made every wake-up dearer).
[[noreturn]] void becomeServer(const Command& command, int gate, int ready, int devNull) {
    char byte;
    while (::read(gate, &byte, 1) < 0 && errno == EINTR) {
    }
    ::setpgid(0, 0);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number) ::sigaction(number, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::dup2(devNull, STDIN_FILENO);
    ::dup2(devNull, STDOUT_FILENO);
    ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
    ::fcntl(ready, F_SETFD, 0);
    ::execv(command.argv[0], command.argv.data());
    ::_exit(127);
}

// In the middle child: start the grandchild, report its pid, and leave so init adopts it.
[[noreturn]] void forkServer(const Command& command, Pipe& gate, int ready, int devNull) {
    const pid_t server = ::fork();
    if (server == 0) {
        ::close(gate.write.get());
        becomeServer(command, gate.read.get(), ready, devNull);
    }
    if (server > 0) {
        const ssize_t written = ::write(ready, &server, sizeof server);
        ::_exit(written == sizeof server ? 0 : 1);
    }
    ::_exit(1);
}

enum class Outcome { Read, Ended, TimedOut };

// Reads exactly `size` bytes from the pipe before the deadline.
Outcome readExactly(int fd, void* data, std::size_t size, Deadline deadline) {
    auto* out = static_cast<char*>(data);
    while (size > 0) {
        pollfd p{fd, POLLIN, 0};
        const int n = ::poll(&p, 1, deadline.pollTimeout());
        if (n == 0) return Outcome::TimedOut;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Outcome::Ended;
        const ssize_t got = ::read(fd, out, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return Outcome::Ended;
        out += got;
        size -= static_cast<std::size_t>(got);
    }
    return Outcome::Read;
}

void awaitMiddle(pid_t middle) {
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

void startServer(const std::string& program, std::string_view channel, Deadline deadline) {
    if (::access(program.c_str(), X_OK) != 0) execFailed(program, "is not an executable file");
    Pipe ready = makePipe();
    Pipe gate = makePipe();
    UniqueFd devNull(::open("/dev/null", O_RDWR | O_CLOEXEC));
    if (!devNull) execFailed(program, "has no /dev/null");
    const Command command(program, channel, ready.write.get());

    const pid_t middle = ::fork();
    if (middle < 0) execFailed(program, "could not be forked");
    if (middle == 0) forkServer(command, gate, ready.write.get(), devNull.get());
    ready.write.reset();
    gate.read.reset();
    awaitMiddle(middle);

    pid_t server = 0;
    const Outcome reported = readExactly(ready.read.get(), &server, sizeof server, deadline);
    gate.write.reset();  // lets the server exec
    if (reported != Outcome::Read) execFailed(program, "could not be started");
    char byte = 0;
    switch (readExactly(ready.read.get(), &byte, 1, deadline)) {
        case Outcome::Read: return;
        case Outcome::Ended: execFailed(program, "exited before it was ready");
        case Outcome::TimedOut:
            ::kill(server, SIGKILL);
            execFailed(program, "did not become ready in time");
    }
}

}  // namespace automation::channel
