#pragma once
// Late-bound members made from a column table: a Get for every named field, and a Let unless
// the field is read-only.
#include <automation/object.h>

#include <span>
#include <string>

#include "erp/colunas.h"

namespace erp {

template <class T>
automation::MemberTable<T> membrosDasColunas(std::span<const Coluna<T>> colunas) {
    using automation::Args;
    using automation::CallKind;
    using automation::Variant;
    automation::MemberTable<T> tabela;
    for (const Coluna<T>& c : colunas) {
        if (c.membro.empty()) continue;
        const Coluna<T>* coluna = &c;  // the tables are static
        const std::string nome(c.membro);
        tabela.raw(nome, CallKind::Get, [coluna](T& self, Args&) { return lerCampo(self, *coluna); });
        if (c.soLeitura) continue;
        tabela.raw(nome, CallKind::Let, [coluna, nome](T& self, Args& args) {
            if (args.empty()) automation::raiseWrongArguments(nome);
            escreverCampo(self, *coluna, args.back());
            return Variant();
        });
    }
    return tabela;
}

}  // namespace erp
