/*
 * Runs a local server process: it settles on a channel name, checks that no other server answers
 * on that socket, starts listening, reports that it is ready and stays in the accept loop.
 * Readiness is signalled only after listenAt has returned and the loop object exists. The exit
 * code is 2 for a bad name, 1 for a server already there or an exception, and 0 once the loop
 * ends.
 */
#include "automation/channel/server.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "accept_loop.h"
#include "runtime_folder.h"
#include "socket.h"

namespace automation::channel {

namespace {

struct Options {
    std::string channel;
    int readyFd = -1;
};

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // 10 and 11 are the lengths of the two prefixes. Other arguments are ignored, and a
        // repeated option's last value wins.
        if (arg.starts_with("--channel=")) options.channel = arg.substr(10);
        if (arg.starts_with("--ready-fd=")) options.readyFd = std::atoi(argv[i] + 11);
    }
    return options;
}

std::string ownName(int argc, char** argv) {
    std::error_code ec;
    // The link names the running binary whatever argv[0] says; argv[0] serves only when the link
    // cannot be read.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.filename().string();
    return argc > 0 ? std::filesystem::path(argv[0]).filename().string() : std::string();
}

void signalReady(int fd) {
    // Skips the default -1 and the standard streams 0 to 2; text without a number becomes 0 and is
    // skipped as well.
    if (fd < 3) return;
    const char byte = 'R';
    while (::write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(fd);
}

int serve(int argc, char** argv, const std::vector<ClassOffer>& offers) {
    const Options options = parseOptions(argc, argv);
    const std::string name = options.channel.empty() ? ownName(argc, argv) : options.channel;
    if (!validChannelName(name)) {
        std::fprintf(stderr, "local server: bad channel name\n");
        return 2;
    }
    const auto socket = socketPath(name);
    if (connectTo(socket)) {
        std::fprintf(stderr, "local server: another server already listens at %s\n", socket.c_str());
        return 1;
    }
    AcceptLoop loop(listenAt(socket), socket, lockPath(name), offers);
    signalReady(options.readyFd);
    loop.run();
    return 0;
}

}  // namespace

int serveLocalClasses(int argc, char** argv, const std::vector<ClassOffer>& offers) {
    // A client that goes while we answer must not take the process with it.
    ::signal(SIGPIPE, SIG_IGN);
    try {
        return serve(argc, argv, offers);
    } catch (const ComError& e) {
        std::fprintf(stderr, "local server: %s\n", e.description().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "local server: %s\n", e.what());
    }
    return 1;
}

}  // namespace automation::channel
