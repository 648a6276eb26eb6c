// The benchmark's server program: one class with one member taking a few Variant arguments.
#include "automation/channel/server.h"
#include "automation/object.h"

namespace {

class Medidor : public automation::Dispatchable<Medidor> {
public:
    static const automation::MemberTable<Medidor>& members() {
        static const automation::MemberTable<Medidor> table = [] {
            automation::MemberTable<Medidor> t;
            t.method("Medir", &Medidor::medir);
            return t;
        }();
        return table;
    }
    int32_t medir(std::string text, int32_t extra, double factor, automation::Date when) {
        // The factor is cut toward zero and a positive date serial adds 1: "ENC|1|2024" with 7,
        // 2.5 and a 2024 date gives 10 + 7 + 2 + 1 = 20.
        return static_cast<int32_t>(text.size()) + extra + static_cast<int32_t>(factor) + (when.serial > 0 ? 1 : 0);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // This class id must equal the one the benchmark writes in its registry; each run of the
    // lambda makes a new object.
    return automation::channel::serveLocalClasses(
        argc, argv, {{"{8B0E3C7A-51D4-4A2F-B6E9-0C3D7F1A2B01}", [] { return std::make_shared<Medidor>(); }}});
}
