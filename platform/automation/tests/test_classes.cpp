// A class offered through the registry, as the stand-in libraries offer theirs.
#include "automation/object.h"
#include "automation/registry.h"

namespace {

class Echo : public automation::Dispatchable<Echo> {
public:
    static const automation::MemberTable<Echo>& members() {
        // Built once, on the first call, and shared by every Echo.
        static const automation::MemberTable<Echo> table = [] {
            automation::MemberTable<Echo> t;
            t.method("Repetir", &Echo::repetir);
            return t;
        }();
        return table;
    }
    // A count of zero or less skips the loop and gives an empty string.
    std::string repetir(std::string text, int32_t times) {
        std::string out;
        for (int32_t i = 0; i < times; ++i) out += text;
        return out;
    }
};

}  // namespace

// C linkage keeps the symbol name unmangled, so it can be looked up by this exact text in a loaded
// library.
extern "C" void lumarck_register_classes(automation::ClassRegistrar& registrar) {
    registrar.add("{6F1C2B1E-4C55-4E6B-9D0A-7A7C0E6B1A01}", "AutomationTest.Echo",
                  [] { return std::make_shared<Echo>(); });
}
