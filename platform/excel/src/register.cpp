// The entry the class registry calls when it loads this library.
#include <automation/registry.h>

#include "excel/application.h"

extern "C" void lumarck_register_classes(automation::ClassRegistrar& registrar) {
    registrar.add(std::string(excel::clsid), std::string(excel::progId),
                  [] { return excel::createApplication(); });
}
