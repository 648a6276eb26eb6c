#pragma once
// UNIX stream sockets by path.
#include <chrono>
#include <filesystem>

#include "unique_fd.h"

namespace automation::channel {

// A connected socket, or an empty one when nothing listens at the path.
UniqueFd connectTo(const std::filesystem::path& path);
// Replaces whatever file is at the path; the socket is 0600. Raises ComError on failure.
UniqueFd listenAt(const std::filesystem::path& path);
// A blocked send fails after this long (reads are bounded by polling).
void setSendTimeout(int fd, std::chrono::milliseconds limit);

}  // namespace automation::channel
