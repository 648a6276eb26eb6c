#include "accept_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "automation/file_lock.h"
#include "peer.h"
#include "socket.h"

namespace automation::channel {

namespace {

// How long a server with no client waits before it exits, so a disconnect followed at once by a
// new connection does not pay for a fresh start.
constexpr std::chrono::milliseconds kIdleGrace{200};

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

void AcceptLoop::waitForWork() {
    pollfd fds[2] = {{listener_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
    int timeout = -1;
    if (idleSince_) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(kIdleGrace - (Clock::now() - *idleSince_));
        timeout = static_cast<int>(std::max<int64_t>(1, left.count()));
    }
    if (::poll(fds, 2, timeout) <= 0) return;
    if (fds[1].revents) {
        uint64_t count;
        while (::read(wake_.get(), &count, sizeof count) > 0) {
        }
    }
    if (fds[0].revents & POLLIN) acceptOne();
}

void AcceptLoop::acceptOne() {
    UniqueFd fd(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!fd || !peerIsSameUser(fd.get())) return;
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
    workers_.push_back({std::move(thread), std::move(done)});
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
    auto lock = FileLock::tryAcquire(lock_, FileLock::Access::Private);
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
