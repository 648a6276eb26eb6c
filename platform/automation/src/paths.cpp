/*
 * Works out where per-user state, shared data and company settings live, from environment
 * variables with fallbacks under the home folder. Windows-style paths are mapped onto these
 * folders, and company codes are checked before they become part of a file name.
 */
#include "automation/paths.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "automation/com_error.h"

namespace automation {
namespace {

namespace fs = std::filesystem;

// An empty variable counts as unset.
const char* variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// Without a home, /tmp: a relative folder would move with the working folder.
fs::path home() {
    const char* home = variable("HOME");
    return fs::path(home ? home : "/tmp");
}

}  // namespace

fs::path stateDir() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && *state) return fs::path(state) / "lumarck";
    return home() / ".local" / "state" / "lumarck";
}

fs::path sharedDataDir() {
    // This variable wins and is used as it stands; the other two choices get a subfolder added.
    if (const char* shared = variable(kSharedDirVariable)) return shared;
    const char* data = variable("XDG_DATA_HOME");
    return (data ? fs::path(data) : home() / ".local" / "share") / "ostrelim";
}

fs::path companyFolder(const fs::path& sharedDir) { return sharedDir / kCompanyFolderName; }

fs::path nativePath(std::string_view windowsPath) {
    std::string text(windowsPath);
    for (char& c : text)
        if (c == '\\') c = '/';
    // A drive-rooted file of the original platform ("C:\X.TXT") is a per-user state file here.
    if (text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':') {
        // Leading slashes must go, since appending an absolute path would replace the state folder
        // instead of extending it. "C:\DATA\X.TXT" becomes DATA/X.TXT under stateDir.
        std::string rest = text.substr(2);
        while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
        return stateDir() / rest;
    }
    return fs::path(text);
}

// A separator or ".." in a code could lead out of the company folder, so both raise an error; ".."
// is refused even inside a longer code.
void checkCompanyCode(std::string_view code) {
    if (code.find('/') != std::string_view::npos || code.find('\\') != std::string_view::npos ||
        code.find("..") != std::string_view::npos)
        raise(errInvalidArgument, "Código de empresa inválido: " + std::string(code));
}

std::string companySettingsName(std::string_view code) {
    checkCompanyCode(code);
    return "PELTA." + std::string(code);
}

fs::path companySettingsFile(const fs::path& folder, std::string_view code) {
    return folder / companySettingsName(code);
}

}  // namespace automation
