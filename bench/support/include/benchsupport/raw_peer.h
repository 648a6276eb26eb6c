#pragma once
// The raw side of a cross-process call: a second process, forked, that answers each request's bytes
// with the answer's bytes over a socketpair. Both ends send, then wait and read as the channel's frame
// reader does: a poll, then a recv that cannot block into a buffer with room for more than one
// message; never a blocking read and its extra wake-ups.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace benchsupport {

class RawPeer {
public:
    // Fork it before any thread starts.
    RawPeer(std::vector<uint8_t> request, std::vector<uint8_t> answer);
    ~RawPeer();
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    // One request sent and its answer read; false once the peer is gone.
    bool pingPong();
    // Microseconds per round trip over `n` of them.
    double microseconds(int n);

    std::size_t requestBytes() const { return request_.size(); }
    std::size_t answerBytes() const { return answer_.size(); }
    // System calls made on this side so far.
    uint64_t syscalls() const { return syscalls_; }

private:
    std::vector<uint8_t> request_, answer_, buffer_;
    uint64_t syscalls_ = 0;
    pid_t pid_ = -1;
    int fd_ = -1;
};

}  // namespace benchsupport
