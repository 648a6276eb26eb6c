#include "accept_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "automation/file_lock.h"
#include "peer.h"
#include "socket.h"

namespace automation::channel {

namespace {

// How long a server with no client waits before it exits, so a disconnect followed at once by a
// new connection does not pay for a fresh start.
constexpr std::chrono::milliseconds kIdleGrace{200};

// A client process needs one connection; a few more cover a program with several. Beyond that a
// peer only holds the server's memory and threads.
constexpr std::size_t kMaxConnectionsPerPeer = 16;

// Without a free descriptor a pending connection keeps the listener readable: accepting stops
// for a while instead of spinning, and the open connections go on being served.
constexpr std::chrono::milliseconds kAcceptPause{100};

bool outOfResources(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

}  // namespace

AcceptLoop::AcceptLoop(UniqueFd listener, std::filesystem::path socket, std::filesystem::path lock,
                       const std::vector<ClassOffer>& offers)
    : listener_(std::move(listener)),
      wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      socket_(std::move(socket)),
      lock_(std::move(lock)),
      apartment_{{}, offers} {
    ::fcntl(listener_.get(), F_SETFL, O_NONBLOCK);
}

AcceptLoop::~AcceptLoop() {
    for (auto& worker : workers_) worker.thread.join();
}

void AcceptLoop::run() {
    for (;;) {
        reapFinished();
        if (workers_.empty() && !idleSince_) idleSince_ = Clock::now();
        if (idleSince_ && Clock::now() - *idleSince_ >= kIdleGrace) {
            if (tryExit()) return;
            idleSince_ = Clock::now();
        }
        waitForWork();
    }
}

namespace {

int millisecondsUntil(Clock::time_point at) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(at - Clock::now());
    return static_cast<int>(std::max<int64_t>(1, left.count()));
}

}  // namespace

void AcceptLoop::waitForWork() {
    if (acceptPausedUntil_ && Clock::now() >= *acceptPausedUntil_) acceptPausedUntil_.reset();
    // The wake-up descriptor first: while accepting is paused only it is watched.
    pollfd fds[2] = {{wake_.get(), POLLIN, 0}, {listener_.get(), POLLIN, 0}};
    const nfds_t watched = acceptPausedUntil_ ? 1 : 2;
    int timeout = -1;
    if (idleSince_) timeout = millisecondsUntil(*idleSince_ + kIdleGrace);
    if (acceptPausedUntil_) {
        const int pause = millisecondsUntil(*acceptPausedUntil_);
        timeout = timeout < 0 ? pause : std::min(timeout, pause);
    }
    if (::poll(fds, watched, timeout) <= 0) return;
    if (fds[0].revents) {
        uint64_t count;
        while (::read(wake_.get(), &count, sizeof count) > 0) {
        }
    }
    if (watched == 2 && (fds[1].revents & POLLIN)) acceptOne();
}

void AcceptLoop::acceptOne() {
    UniqueFd fd(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!fd) {
        if (outOfResources(errno)) acceptPausedUntil_ = Clock::now() + kAcceptPause;
        return;
    }
    if (!peerIsSameUser(fd.get())) return;
    const auto peer = peerOf(fd.get());
    if (!peer) return;
    const auto fromPeer = std::count_if(workers_.begin(), workers_.end(),
                                        [&](const Worker& w) { return w.peer == peer->pid && !w.done->load(); });
    if (static_cast<std::size_t>(fromPeer) >= kMaxConnectionsPerPeer) return;
    // An answer the client does not read ends its connection instead of blocking a thread forever.
    setSendTimeout(fd.get(), callTimeout());
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, done, fd = std::move(fd)]() mutable {
        {
            Session session(std::move(fd), apartment_);
            session.run();
        }
        done->store(true);
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_.get(), &one, sizeof one);
    });
    workers_.push_back({std::move(thread), std::move(done), peer->pid});
    idleSince_.reset();
}

void AcceptLoop::reapFinished() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (!it->done->load()) {
            ++it;
            continue;
        }
        it->thread.join();
        it = workers_.erase(it);
    }
}

// Exits only while holding the start lock: a client connects only under it, so none can be
// between finding this socket and being served.
bool AcceptLoop::tryExit() {
    auto lock = automation::FileLock::tryAcquire(lock_, automation::FileLock::Access::Private);
    // With the folder gone no client can reach this socket, so there is nothing to wait for.
    std::error_code ec;
    if (!lock && std::filesystem::exists(lock_.parent_path(), ec)) return false;
    pollfd knock{listener_.get(), POLLIN, 0};
    if (::poll(&knock, 1, 0) > 0) return false;
    ::unlink(socket_.c_str());
    listener_.reset();
    return true;
}

}  // namespace automation::channel
