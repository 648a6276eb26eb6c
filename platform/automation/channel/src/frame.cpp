/*
 * Moves length-prefixed frames over a stream socket. Outgoing payload is appended behind a
 * reserved header that seal() fills in last, and sendAll pushes the bytes out. Incoming bytes
 * collect in one buffer, where next() waits for a first byte, then the header, then the payload,
 * and returns a view into that buffer. Trouble surfaces as ChannelBroken, whose kind tells a
 * timeout, a lost peer and bad data apart.
 */
#include "frame.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace automation::channel {

namespace {

// Even without a deadline the wait is a poll: its wake-ups are filtered by event, where a blocked
// recv is also woken each time the peer reads and so frees send space (a wake-up per call).
void waitReadable(int fd, Deadline deadline) {
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int n = ::poll(&p, 1, deadline.pollTimeout());
        if (n > 0) return;
        if (n == 0) throw ChannelBroken(Breakage::TimedOut, "no answer in time");
        if (errno != EINTR) throw ChannelBroken(Breakage::Closed, "poll failed");
    }
}

// The bytes 00 01 00 02 give 65538. Widening before the shift keeps a first byte of 0x80 or more
// out of an int's sign bit.
uint32_t readLength(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

void malformed(const char* what) { throw ChannelBroken(Breakage::Malformed, what); }

void OutFrame::reset() {
    // Shrinking with resize would keep the capacity, so large room is given back by swapping in a
    // fresh vector.
    if (bytes_.capacity() > kKeptRoom) std::vector<uint8_t>(kFrameHeader).swap(bytes_);
    else bytes_.resize(kFrameHeader);
}

void OutFrame::seal() {
    const std::size_t length = bytes_.size() - kFrameHeader;
    if (length == 0 || length > kMaxFramePayload) malformed("message too long");
    bytes_[0] = static_cast<uint8_t>(length >> 24);
    bytes_[1] = static_cast<uint8_t>(length >> 16);
    bytes_[2] = static_cast<uint8_t>(length >> 8);
    bytes_[3] = static_cast<uint8_t>(length);
}

void sendAll(int fd, std::span<const uint8_t> bytes, Deadline deadline) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(n));
            // Looked at only while bytes remain: a send whose last byte went out late still counts
            // as done.
            if (!bytes.empty() && deadline.passed()) throw ChannelBroken(Breakage::TimedOut, "send took too long");
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            throw ChannelBroken(Breakage::TimedOut, "send took too long");
        throw ChannelBroken(Breakage::Closed, "peer gone");
    }
}

FrameReader::FrameReader() : buffer_(kKeptRoom) {}

std::span<const uint8_t> FrameReader::next(int fd, Deadline deadline, std::optional<std::chrono::milliseconds> rest) {
    // Shrinking waits until here because the view returned by the previous call pointed into this
    // buffer, and until no unread bytes are left to lose.
    if (begin_ == end_ && buffer_.size() > kKeptRoom) {
        std::vector<uint8_t>(kKeptRoom).swap(buffer_);
        begin_ = end_ = 0;
    }
    fill(fd, 1, deadline);
    // The time for the rest starts once the first byte is in the buffer, not when next() was
    // called.
    const Deadline frame = rest ? Deadline::after(*rest) : deadline;
    fill(fd, kFrameHeader, frame);
    const std::size_t length = readLength(buffer_.data() + begin_);
    if (length == 0 || length > kMaxFramePayload) malformed("frame length out of range");
    fill(fd, kFrameHeader + length, frame);
    const std::span<const uint8_t> payload(buffer_.data() + begin_ + kFrameHeader, length);
    // Bytes received past this frame stay between begin_ and end_ and start the next one.
    begin_ += kFrameHeader + length;
    return payload;
}

void FrameReader::makeRoom(std::size_t wanted) {
    if (begin_ == end_) begin_ = end_ = 0;
    if (buffer_.size() - begin_ >= wanted) return;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (buffer_.size() < wanted) buffer_.resize(wanted);
}

void FrameReader::fill(int fd, std::size_t wanted, Deadline deadline) {
    while (end_ - begin_ < wanted) {
        // Room for what has come and as much again: the claimed length alone allocates nothing.
        const std::size_t have = end_ - begin_;
        // With 10 bytes in and 1 MiB wanted this asks for 65546 bytes; with 100 KiB in, for 200
        // KiB.
        makeRoom(std::min(wanted, std::max(have * 2, have + kKeptRoom)));
        waitReadable(fd, deadline);
        const ssize_t n = ::recv(fd, buffer_.data() + end_, buffer_.size() - end_, MSG_DONTWAIT);
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        throw ChannelBroken(Breakage::Closed, "peer gone");
    }
}

}  // namespace automation::channel
