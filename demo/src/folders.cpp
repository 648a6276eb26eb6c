#include <cstdlib>

#include "demo/company.h"

namespace demo {
namespace {

// An unset or empty variable counts as missing, as the XDG rules have it.
const char* variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::filesystem::path dataHome() {
    if (const char* xdg = variable("XDG_DATA_HOME")) return xdg;
    const char* home = variable("HOME");
    if (!home) throw CompanyError("HOME is not set");
    return std::filesystem::path(home) / ".local" / "share";
}

std::filesystem::path sharedFolder() {
    if (const char* shared = variable("OSTRELIM_SHARED_DIR")) return shared;
    return dataHome() / "ostrelim";
}

}  // namespace

std::filesystem::path defaultCompanyFolder() { return sharedFolder() / "marvolt"; }

}  // namespace demo
