#include "ostrelim/pastas.h"

#include <automation/paths.h>

#include <cstdlib>
#include <filesystem>

namespace maker {
namespace {

// An empty variable counts as unset, as the XDG rules say.
std::filesystem::path fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path dataHome() {
    auto folder = fromEnvironment("XDG_DATA_HOME");
    if (folder.empty()) folder = fromEnvironment("HOME") / ".local" / "share";
    return folder;
}

}  // namespace

const automation::MemberTable<OstrelimPastas>& OstrelimPastas::members() {
    static const auto table =
        automation::MemberTable<OstrelimPastas>().get("PastaComum", &OstrelimPastas::PastaComum);
    return table;
}

std::string OstrelimPastas::PastaComum() const {
    auto folder = fromEnvironment("OSTRELIM_SHARED_DIR");
    if (folder.empty()) folder = dataHome() / "ostrelim";
    return folder.string();
}

const automation::MemberTable<OstrelimFicheiros>& OstrelimFicheiros::members() {
    static const auto table =
        automation::MemberTable<OstrelimFicheiros>().method("ExistePasta", &OstrelimFicheiros::ExistePasta);
    return table;
}

void OstrelimFicheiros::ExistePasta(const std::string& pasta, bool& existe) const {
    std::error_code ec;
    existe = !pasta.empty() && std::filesystem::is_directory(automation::nativePath(pasta), ec);
}

}  // namespace maker
