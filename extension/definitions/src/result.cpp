#include "lumarck/result.h"

namespace lumarck {
namespace {

using automation::Args;
using automation::Variant;

// tipo crosses as the Long an enumeration is to a late-bound caller; any Long is kept, as VB keeps it.
Variant getTipo(Result& self, Args&) { return Variant(static_cast<std::int32_t>(self.tipo())); }

Variant letTipo(Result& self, Args& args) {
    if (args.empty()) automation::raiseWrongArguments("tipo");
    self.setTipo(static_cast<EnumResult>(automation::CLng(args.back())));
    return Variant();
}

}  // namespace

const automation::MemberTable<Result>& Result::members() {
    static const auto table = automation::MemberTable<Result>()
                                  .property("Mensagem", &Result::Mensagem, &Result::setMensagem)
                                  .get("tipo", &getTipo)
                                  .let("tipo", &letTipo)
                                  .property("ErroNum", &Result::ErroNum, &Result::setErroNum);
    return table;
}

}  // namespace lumarck
