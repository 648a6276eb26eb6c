// The class this library offers by ProgID and CLSID.
#include <automation/registry.h>

#include <memory>

#include "lista/lista_selecao.h"

extern "C" void lumarck_register_classes(automation::ClassRegistrar& registrar) {
    registrar.add(maker::kListaSelecaoClsid, maker::kListaSelecaoProgId,
                  [] { return std::make_shared<maker::ListaSelecao>(); });
}
