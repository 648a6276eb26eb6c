/*
 * Registers the library's two creatable classes with the host, each under its class id and its
 * program id, through one exported C-linkage entry point that the host can find by its unmangled
 * name.
 */
#include <automation/registry.h>

#include <memory>
#include <string>

#include "ventrisk/classes.h"
#include "ventrisk/leitor_configuracao.h"
#include "ventrisk/sessao.h"

namespace {

template <class T>
void add(automation::ClassRegistrar& registrar, std::string_view clsid, std::string_view progid) {
    // The factory runs at each creation, so every caller gets its own instance.
    registrar.add(std::string(clsid), std::string(progid), [] { return std::make_shared<T>(); });
}

}  // namespace

extern "C" void lumarck_register_classes(automation::ClassRegistrar& registrar) {
    using namespace maker::classes;
    add<maker::VentriskLeitorConfiguracao>(registrar, kLeitorConfiguracaoClsid, kLeitorConfiguracaoProgId);
    add<maker::VentriskSessao>(registrar, kSessaoClsid, kSessaoProgId);
}
