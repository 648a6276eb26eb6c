// The entry the class registry calls when it loads the extension.
#include <memory>
#include <string>

#include "automation/registry.h"
#include "lumarck/result.h"
#include "lumarck/solucao/solucao.h"

namespace {

template <class T>
void registar(automation::ClassRegistrar& registrar, std::string_view clsid, std::string_view progid) {
    registrar.add(std::string(clsid), std::string(progid), [] { return std::make_shared<T>(); });
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void lumarck_register_classes(
    automation::ClassRegistrar& registrar) {
    registar<lumarck::Solucao>(registrar, lumarck::Solucao::kClsid, lumarck::Solucao::kProgId);
    registar<lumarck::Result>(registrar, lumarck::Result::kClsid, "Lumarck.Result");
}
