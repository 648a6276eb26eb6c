#pragma once
// Windows path texts as the system builds them, turned into native paths, and the per-user and
// shared folders every layer agrees on.
#include <filesystem>
#include <string>
#include <string_view>

namespace automation {

// "\" joins become "/"; a fixed "C:\..." file goes under the per-user state folder.
std::filesystem::path nativePath(std::string_view windowsPath);
// $XDG_STATE_HOME/lumarck (default ~/.local/state/lumarck).
std::filesystem::path stateDir();
// The variable that names the maker's shared data folder.
inline constexpr const char* kSharedDirVariable = "OSTRELIM_SHARED_DIR";
// The maker's shared data folder: $OSTRELIM_SHARED_DIR, else $XDG_DATA_HOME/ostrelim, else
// ~/.local/share/ostrelim. An empty variable counts as unset, as the XDG rules have it; without
// HOME the home is /tmp, as for stateDir().
std::filesystem::path sharedDataDir();

// The folder of the company settings files inside a shared data folder.
inline constexpr std::string_view kCompanyFolderName = "marvolt";
// <shared data folder>/marvolt.
std::filesystem::path companyFolder(const std::filesystem::path& sharedDir = sharedDataDir());

// A company code names a file: one holding "/", "\" or ".." is refused with error 5.
void checkCompanyCode(std::string_view code);
// "PELTA.<code>", the company's settings file name; the code is checked first.
std::string companySettingsName(std::string_view code);
// <folder>/PELTA.<code>.
std::filesystem::path companySettingsFile(const std::filesystem::path& folder, std::string_view code);

}  // namespace automation
