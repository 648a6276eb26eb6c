/*
 * Registers four classes with the registrar, pairing each CLSID and ProgID with a factory for its
 * type.
 */
#include <automation/registry.h>

#include <memory>
#include <string>

#include "ostrelim/classes.h"
#include "ostrelim/data_access.h"
#include "ostrelim/leitor_ligacao.h"
#include "ostrelim/pastas.h"

namespace {

// The factory builds a new object on each call, so two data access objects do not share a
// connection_.
template <class T>
void add(automation::ClassRegistrar& registrar, std::string_view clsid, std::string_view progid) {
    registrar.add(std::string(clsid), std::string(progid), [] { return std::make_shared<T>(); });
}

}  // namespace

// C linkage keeps the function's name unmangled, so it can be looked up as plain text.
extern "C" void lumarck_register_classes(automation::ClassRegistrar& registrar) {
    using namespace maker::classes;
    add<maker::OstrelimDataAccess>(registrar, kDataAccessClsid, kDataAccessProgId);
    add<maker::OstrelimLeitorLigacao>(registrar, kLeitorLigacaoClsid, kLeitorLigacaoProgId);
    add<maker::OstrelimPastas>(registrar, kPastasClsid, kPastasProgId);
    add<maker::OstrelimFicheiros>(registrar, kFicheirosClsid, kFicheirosProgId);
}
