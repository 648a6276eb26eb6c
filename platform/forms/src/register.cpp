// The classes this library offers by ProgID.
#include <memory>

#include "automation/registry.h"
#include "forms/common_dialog.h"

extern "C" void lumarck_register_classes(automation::ClassRegistrar& registrar) {
    registrar.add(forms::kCommonDialogClsid, forms::kCommonDialogProgId,
                  [] { return std::make_shared<forms::CommonDialog>(); });
}
