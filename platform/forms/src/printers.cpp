/*
 * Lists the printers Qt finds on the system as plain Printer values; defaultPrinter returns
 * nullopt if there is no default.
 */
#include "forms/printers.h"

#include <QPrinterInfo>

#include "text.h"

namespace forms {
namespace {

// The third field stays empty, as it isn't filled from QPrinterInfo.
Printer toPrinter(const QPrinterInfo& info) {
    return {fromQt(info.printerName()), fromQt(info.makeAndModel()), {}, info.isDefault()};
}

}  // namespace

std::vector<Printer> printers() {
    std::vector<Printer> out;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) out.push_back(toPrinter(info));
    return out;
}

std::optional<Printer> defaultPrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return std::nullopt;
    return toPrinter(info);
}

}  // namespace forms
