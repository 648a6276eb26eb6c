#pragma once
// The installed printers, in the platform's order.
#include <optional>
#include <string>
#include <vector>

namespace forms {

struct Printer {
    std::string deviceName;  // the name users choose a printer by
    std::string driverName;  // make and model as the print system reports it
    std::string port;        // the print system names no port: always empty
    bool isDefault = false;
};

std::vector<Printer> printers();
std::optional<Printer> defaultPrinter();

}  // namespace forms
