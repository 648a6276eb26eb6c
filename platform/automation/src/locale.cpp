/*
 * Holds one process-wide set of regional settings, chosen from the environment on first use and
 * replaced in place by setRegional, so references already handed out show the new values.
 */
#include "automation/locale.h"

#include <cstdlib>
#include <string_view>

namespace automation {

namespace {

Regional table(std::string_view name) {
    if (name == "C") return Regional{"C", '.', '\0', '-', DateOrder::YearMonthDay, "True", "False"};
    // Any name but "C" falls back to these settings.
    return Regional{"pt-PT", ',', '.', '/', DateOrder::DayMonthYear, "Verdadeiro", "Falso"};
}

Regional& current() {
    static Regional settings = [] {
        const char* env = std::getenv("LUMARCK_LOCALE");
        return table(env ? env : "pt-PT");
    }();
    return settings;
}

}  // namespace

const Regional& regional() { return current(); }

void setRegional(const std::string& name) { current() = table(name); }

}  // namespace automation
