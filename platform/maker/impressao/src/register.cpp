/*
 * Registers the report printer's class under its CLSID and ProgID, with a factory that makes a new
 * object at each call.
 */
#include <automation/registry.h>

#include <memory>
#include <string>

#include "impressao/impressao_mapa.h"

extern "C" void lumarck_register_classes(automation::ClassRegistrar& registrar) {
    registrar.add(std::string(maker::kImpressaoMapaClsid), std::string(maker::kImpressaoMapaProgId),
                  [] { return std::make_shared<maker::ImpressaoMapa>(); });
}
