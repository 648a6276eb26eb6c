/*
 * Asks the kernel which user is at the other end of a socket and compares it with the effective
 * user here; a failed lookup counts as a different user.
 */
#include "peer.h"

#include <unistd.h>

namespace automation::channel {

bool peerAllowed(const ucred& peer, uid_t self) noexcept { return peer.uid == self; }

std::optional<ucred> peerOf(int fd) noexcept {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer) return std::nullopt;
    return peer;
}

bool peerIsSameUser(int fd) noexcept {
    const auto peer = peerOf(fd);
    return peer && peerAllowed(*peer, ::geteuid());
}

}  // namespace automation::channel
