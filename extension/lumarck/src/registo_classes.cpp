// The entry the class registry calls when it loads the extension.
#include <memory>
#include <string>

#include "automation/registry.h"
#include "lumarck/modulos_extensao.h"
#include "lumarck/result.h"
#include "lumarck/search/settings.h"
#include "lumarck/solucao/solucao.h"

namespace {

// The factory runs later, once per object asked for, so it captures the arguments by value and
// hands a copy to each new object.
template <class T, class... A>
void registar(automation::ClassRegistrar& registrar, std::string_view clsid, std::string_view progid,
              A... argumentos) {
    registrar.add(std::string(clsid), std::string(progid),
                  [=] { return std::make_shared<T>(argumentos...); });
}

}  // namespace

// C linkage and default visibility keep the name plain and exported, so that it can be looked up
// in the loaded library.
extern "C" __attribute__((visibility("default"))) void lumarck_register_classes(
    automation::ClassRegistrar& registrar) {
    // Passes the function itself; no module is built during registration.
    registar<lumarck::Solucao>(registrar, lumarck::Solucao::kClsid, lumarck::Solucao::kProgId,
                               lumarck::CriarModulos(&lumarck::criarModulosExtensao));
    registar<lumarck::Result>(registrar, lumarck::Result::kClsid, "Lumarck.Result");
    registar<lumarck::Settings>(registrar, lumarck::Settings::kClsid, lumarck::Settings::kProgId);
}
