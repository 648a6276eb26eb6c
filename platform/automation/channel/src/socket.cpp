/*
 * Turns filesystem paths into UNIX stream sockets, for the connecting and the listening end. Both
 * ends build the address before they open a descriptor, so a path that is too long raises without
 * a socket having been made. From then on the descriptor stays in a UniqueFd until it is returned.
 */
#include "socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "automation/com_error.h"

namespace automation::channel {

namespace {

sockaddr_un addressOf(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    // The terminating NUL is copied as well, hence >=: with a sun_path of 108 bytes, 107
    // characters fit and 108 do not.
    if (text.size() >= sizeof address.sun_path)
        raise(errCantCreate, "ActiveX component can't create object: socket path too long: " + text);
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

UniqueFd newSocket() {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) raise(errCantCreate, "ActiveX component can't create object: no socket");
    return fd;
}

timeval toTimeval(std::chrono::milliseconds span) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
    // The remainder under a second goes into the microseconds: 1500 ms becomes 1 s and 500000 us.
    return timeval{static_cast<time_t>(seconds.count()),
                   static_cast<suseconds_t>(std::chrono::microseconds(span - seconds).count())};
}

}  // namespace

UniqueFd connectTo(const std::filesystem::path& path) {
    const sockaddr_un address = addressOf(path);
    UniqueFd fd = newSocket();
    for (;;) {
        if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
        // Only an interrupted connect is tried again; other failures give the empty descriptor.
        if (errno != EINTR) return UniqueFd();
    }
}

// bind refuses a path that already exists, even a socket file nobody serves any more, so the old
// file is unlinked first.
UniqueFd listenAt(const std::filesystem::path& path) {
    const sockaddr_un address = addressOf(path);
    UniqueFd fd = newSocket();
    ::unlink(path.c_str());
    // umask decides a socket file's mode; only the owner may connect.
    const mode_t previous = ::umask(077);
    const int bound = ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(previous);
    if (bound != 0 || ::listen(fd.get(), SOMAXCONN) != 0)
        raise(errCantCreate, "cannot listen at " + path.string() + ": " +
                                 std::error_code(errno, std::generic_category()).message());
    return fd;
}

void setSendTimeout(int fd, std::chrono::milliseconds limit) {
    const timeval t = toTimeval(limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
}

}  // namespace automation::channel
