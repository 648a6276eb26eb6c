/*
 * Builds one object that can be called by member name or through a virtual interface; both routes
 * end in the same medir, so their timings differ by the call path.
 */
#include "medidor.h"

#include "automation/object.h"

namespace {

class Medidor : public automation::Dispatchable<Medidor>, public Direct {
public:
    static const automation::MemberTable<Medidor>& members() {
        static const automation::MemberTable<Medidor> table = [] {
            automation::MemberTable<Medidor> t;
            t.method("Medir", &Medidor::medirValor);
            return t;
        }();
        return table;
    }
    int32_t medir(const std::string& text, int32_t extra) override {
        return static_cast<int32_t>(text.size()) + extra;
    }
    int32_t medirValor(std::string text, int32_t extra) { return medir(text, extra); }
};

}  // namespace

BenchMedidor makeMedidor() {
    auto m = std::make_shared<Medidor>();
    // Taken before the move below empties m; it owns nothing and stays valid while late holds the
    // object.
    Direct* direct = m.get();
    return {std::move(m), direct};
}
