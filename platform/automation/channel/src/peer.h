#pragma once
// Only processes of the same user may talk over the channel, checked on both ends.
#include <sys/socket.h>

#include <optional>

namespace automation::channel {

bool peerAllowed(const ucred& peer, uid_t self) noexcept;
// SO_PEERCRED of a connected UNIX socket: for a client's socket, the server that listens.
std::optional<ucred> peerOf(int fd) noexcept;
// The peer against this process's effective user.
bool peerIsSameUser(int fd) noexcept;

}  // namespace automation::channel
