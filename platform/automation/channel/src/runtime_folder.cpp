/*
 * Finds the user's channel folder and builds the socket and lock paths inside it. Both path
 * functions go through channelFolder(), which creates the folder when missing and then checks it,
 * so one that already existed must meet the same conditions as a new one. They do not check the
 * name themselves: it has to pass validChannelName first.
 */
#include "runtime_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "automation/com_error.h"

namespace automation::channel {

namespace {

std::filesystem::path runtimeBase() {
    const char* env = std::getenv("XDG_RUNTIME_DIR");
    if (env && *env) return env;
    return "/run/user/" + std::to_string(geteuid());
}

[[noreturn]] void refuse(const std::filesystem::path& folder, const std::string& why) {
    raise(errCantCreate, "ActiveX component can't create object: the channel folder " + folder.string() + " " + why);
}

void makeFolder(const std::filesystem::path& folder) {
    // EEXIST counts as success whatever is there, since channelFolder examines the result
    // afterwards.
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return;
    // Only a missing parent leads to recursion, and it stops at the root, which is its own parent.
    if (errno == ENOENT && folder.has_parent_path() && folder.parent_path() != folder) {
        makeFolder(folder.parent_path());
        if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return;
    }
    refuse(folder, "cannot be created: " + std::error_code(errno, std::generic_category()).message());
}

}  // namespace

bool folderIsPrivate(const struct stat& info, uid_t self) {
    // 077 covers the group and other bits: mode 0700 passes, 0750 does not.
    return S_ISDIR(info.st_mode) && info.st_uid == self && (info.st_mode & 077) == 0;
}

std::filesystem::path channelFolder() {
    const auto folder = runtimeBase() / "lumarck";
    makeFolder(folder);
    struct stat info {};
    // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
    // test.
    if (::lstat(folder.c_str(), &info) != 0) refuse(folder, "cannot be read");
    if (!folderIsPrivate(info, geteuid())) refuse(folder, "is not private to this user");
    return folder;
}

bool validChannelName(std::string_view name) {
    // Refusing a leading dot rules out "." and ".."; the loop below rules out slashes.
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-' || c == '.';
        if (!plain) return false;
    }
    return true;
}

std::string channelName(std::string_view programPath) {
    std::string name = std::filesystem::path(programPath).filename().string();
    if (!validChannelName(name)) raise(errCantCreate, "ActiveX component can't create object: bad server name");
    return name;
}

std::filesystem::path socketPath(std::string_view name) { return channelFolder() / (std::string(name) + ".sock"); }

std::filesystem::path lockPath(std::string_view name) { return channelFolder() / (std::string(name) + ".lock"); }

}  // namespace automation::channel
