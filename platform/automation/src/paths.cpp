#include "automation/paths.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "automation/com_error.h"

namespace automation {

std::filesystem::path stateDir() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && *state) return std::filesystem::path(state) / "lumarck";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "/tmp") / ".local" / "state" / "lumarck";
}

std::filesystem::path nativePath(std::string_view windowsPath) {
    std::string text(windowsPath);
    for (char& c : text)
        if (c == '\\') c = '/';
    // A drive-rooted file of the original platform ("C:\X.TXT") is a per-user state file here.
    if (text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':') {
        std::string rest = text.substr(2);
        while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
        return stateDir() / rest;
    }
    return std::filesystem::path(text);
}

void checkCompanyCode(std::string_view code) {
    if (code.find('/') != std::string_view::npos || code.find('\\') != std::string_view::npos ||
        code.find("..") != std::string_view::npos)
        raise(errInvalidArgument, "Código de empresa inválido: " + std::string(code));
}

}  // namespace automation
