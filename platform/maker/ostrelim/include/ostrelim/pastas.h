#pragma once
#include <automation/object.h>

#include <string>

namespace maker {

// The maker's shared data folder (automation::sharedDataDir).
class OstrelimPastas : public automation::Dispatchable<OstrelimPastas> {
public:
    static const automation::MemberTable<OstrelimPastas>& members();
    std::string typeName() const override { return "OstrelimPastas"; }

    std::string PastaComum() const;
};

class OstrelimFicheiros : public automation::Dispatchable<OstrelimFicheiros> {
public:
    static const automation::MemberTable<OstrelimFicheiros>& members();
    std::string typeName() const override { return "OstrelimFicheiros"; }

    // `existe` tells whether the folder (a Windows or native path text) exists.
    void ExistePasta(const std::string& pasta, bool& existe) const;
};

}  // namespace maker
