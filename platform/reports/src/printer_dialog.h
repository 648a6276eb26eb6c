#pragma once
// The runtime's printer dialog: printer, paper and orientation, and the copies when printing.
// It is a modal window "PrinterSetup" (or "PrintDialog" when it prints) with the controls
// cboPrinter, cboPaper, optPortrait, optLandscape, txtCopies, cmdOk and cmdCancel, so that
// the interaction driver can answer it.
#include <optional>
#include <string>

#include "reports/definition.h"

namespace reports {

struct PrinterChoiceDialog {
    std::string device;
    std::string driver;
    std::string port;
    PaperSize paper = PaperSize::A4;
    Orientation orientation = Orientation::Portrait;
    int copies = 1;
};

// nullopt when the user cancels.
std::optional<PrinterChoiceDialog> askPrinter(bool printing, const PrinterChoiceDialog& current);

}  // namespace reports
