#pragma once
// Frames on a stream socket: a 4-byte big-endian length, then that many bytes of payload.
#include <cstddef>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "deadline.h"

namespace automation::channel {

inline constexpr std::size_t kFrameHeader = 4;
// Far above any real message; a longer length is a corrupt or hostile peer, not a big call.
inline constexpr std::size_t kMaxFramePayload = 64u << 20;
// The room a connection keeps for its frames between messages; a larger frame's is given back.
inline constexpr std::size_t kKeptRoom = 64 * 1024;

enum class Breakage { Closed, TimedOut, Malformed };

// The connection can no longer be used; what happened decides the caller's error.
class ChannelBroken : public std::runtime_error {
public:
    ChannelBroken(Breakage kind, const char* what) : std::runtime_error(what), kind_(kind) {}
    Breakage kind() const noexcept { return kind_; }

private:
    Breakage kind_;
};

[[noreturn]] void malformed(const char* what);

// One outgoing frame: the codec appends the payload after the reserved header. A connection keeps
// one and writes each message into it.
class OutFrame {
public:
    OutFrame() : bytes_(kFrameHeader, 0) {}
    std::vector<uint8_t>& buffer() { return bytes_; }
    // Empties the frame for the next message, keeping its room unless a large message took it.
    void reset();
    // Writes the header; a payload that is empty or too long is refused.
    void seal();
    std::span<const uint8_t> bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// Writes everything, or throws ChannelBroken. A blocked send ends at the socket's SO_SNDTIMEO.
void sendAll(int fd, std::span<const uint8_t> bytes, Deadline deadline);

// Buffered reading of frames; one recv usually brings a whole frame. The buffer grows only as
// bytes arrive, so a claimed length costs nothing until it is sent, and shrinks back after a
// large frame.
class FrameReader {
public:
    FrameReader();
    // The next frame's payload, valid until the next call. Throws ChannelBroken. `deadline` bounds
    // the wait for the frame to begin; once its first byte is in, the rest must come within `rest`
    // when given (a server waits for a client's next call without limit, but not for its end).
    std::span<const uint8_t> next(int fd, Deadline deadline, std::optional<std::chrono::milliseconds> rest = {});

    std::size_t bufferSize() const { return buffer_.size(); }

private:
    void fill(int fd, std::size_t wanted, Deadline deadline);
    void makeRoom(std::size_t wanted);

    std::vector<uint8_t> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

}  // namespace automation::channel
