/*
 * Answers where the shared data folder is and whether a given folder exists, with a member table
 * for each of the two classes.
 */
#include "ostrelim/pastas.h"

#include <automation/paths.h>

#include <filesystem>

namespace maker {

const automation::MemberTable<OstrelimPastas>& OstrelimPastas::members() {
    static const auto table =
        automation::MemberTable<OstrelimPastas>().get("PastaComum", &OstrelimPastas::PastaComum);
    return table;
}

std::string OstrelimPastas::PastaComum() const { return automation::sharedDataDir().string(); }

const automation::MemberTable<OstrelimFicheiros>& OstrelimFicheiros::members() {
    static const auto table =
        automation::MemberTable<OstrelimFicheiros>().method("ExistePasta", &OstrelimFicheiros::ExistePasta);
    return table;
}

void OstrelimFicheiros::ExistePasta(const std::string& pasta, bool& existe) const {
    // Passing an error code makes a path that cannot be examined count as not existing instead of
    // throwing. Empty text and ordinary files give false too.
    std::error_code ec;
    existe = !pasta.empty() && std::filesystem::is_directory(automation::nativePath(pasta), ec);
}

}  // namespace maker
