/*
 * Measures the bare cost of a round trip between two processes, as a floor to compare a channel
 * with. The constructor forks a child that loops on receive and send, while pingPong does the
 * reverse in the parent. Both sides must agree on the two message sizes, which the child has from
 * its copy of the vectors, as nothing on the wire marks where a message ends.
 */
#include "benchsupport/raw_peer.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace benchsupport {

namespace {

constexpr std::size_t kRoom = 64 * 1024;  // the channel's read chunk

struct Ends {
    int fd;
    uint64_t& syscalls;

    // A short write counts as failure. MSG_NOSIGNAL makes a vanished peer an error result instead
    // of a SIGPIPE that would end the process.
    bool send(const std::vector<uint8_t>& bytes) {
        ++syscalls;
        return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // `size` bytes into `data`, which has room for `room`.
    bool receive(uint8_t* data, std::size_t size, std::size_t room) {
        std::size_t have = 0;
        while (have < size) {
            pollfd p{fd, POLLIN, 0};
            ++syscalls;
            if (::poll(&p, 1, -1) <= 0) return false;
            ++syscalls;
            // Asks for all the room left, not just the missing bytes. A message must fit in
            // `room`: with none left, recv returns 0, which reads as a closed peer.
            const ssize_t n = ::recv(fd, data + have, room - have, MSG_DONTWAIT);
            // Zero means the other end closed; EAGAIN and EINTR only go back to the poll.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return false;
            if (n > 0) have += static_cast<std::size_t>(n);
        }
        return true;
    }
};

}  // namespace

RawPeer::RawPeer(std::vector<uint8_t> request, std::vector<uint8_t> answer)
    : request_(std::move(request)), answer_(std::move(answer)), buffer_(kRoom) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) throw std::runtime_error("no socketpair");
    pid_ = ::fork();
    // The child closes the parent's end, or its own copy would keep the socket open and its loop
    // would not end when the parent closes.
    if (pid_ == 0) {
        ::close(fds[0]);
        uint64_t ignored = 0;
        Ends peer{fds[1], ignored};
        std::vector<uint8_t> in(kRoom);
        while (peer.receive(in.data(), request_.size(), in.size()) && peer.send(answer_)) {
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    fd_ = fds[0];
}

// Closing comes first: it ends the child's loop, so that waitpid can return.
RawPeer::~RawPeer() {
    ::close(fd_);
    ::waitpid(pid_, nullptr, 0);
}

bool RawPeer::pingPong() {
    Ends me{fd_, syscalls_};
    return me.send(request_) && me.receive(buffer_.data(), answer_.size(), buffer_.size());
}

double RawPeer::microseconds(int n) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        if (!pingPong()) throw std::runtime_error("raw peer gone");
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / n;
}

}  // namespace benchsupport
