#pragma once
// Windows path texts as the system builds them, turned into native paths.
#include <filesystem>
#include <string_view>

namespace automation {

// "\" joins become "/"; a fixed "C:\..." file goes under the per-user state folder.
std::filesystem::path nativePath(std::string_view windowsPath);
// $XDG_STATE_HOME/lumarck (default ~/.local/state/lumarck).
std::filesystem::path stateDir();
// A company code names a file: one holding "/", "\" or ".." is refused with error 5.
void checkCompanyCode(std::string_view code);

}  // namespace automation
