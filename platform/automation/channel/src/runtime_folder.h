#pragma once
// Where sockets and lock files live: $XDG_RUNTIME_DIR/lumarck, private to the user.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace automation::channel {

// Creates the folder (0700) when missing; raises ComError when it is not a directory owned by this
// user with no group or other permission bits.
std::filesystem::path channelFolder();
bool folderIsPrivate(const struct stat& info, uid_t self);

// A server program's socket name: its file name. Refuses names that could leave the folder.
std::string channelName(std::string_view programPath);
bool validChannelName(std::string_view name);
std::filesystem::path socketPath(std::string_view name);
std::filesystem::path lockPath(std::string_view name);

}  // namespace automation::channel
