/*
 * Turns recordset values into display text, with null and empty values giving an empty string, and
 * looks up descriptions by running a query with a condition and reading one column of the result
 * through campo.
 */
#include "lumarck/visor/valores.h"

#include "automation/com_error.h"
#include "automation/convert.h"
#include "forms/msgbox.h"
#include "lumarck/queries/sql_text.h"

namespace lumarck::visor {

using automation::Variant;

std::string texto(const Variant& valor) {
    if (valor.isNull() || valor.isEmpty()) return {};
    return automation::CStr(valor);
}

std::string formatado(const Variant& valor, std::string_view padrao) {
    if (valor.isNull() || valor.isEmpty()) return {};
    return automation::Format(valor, padrao);
}

// The numeric test comes first, so text that is no number skips CDbl and goes straight to Format.
std::string vazioSeNuloOuZero(const Variant& valor, std::string_view padrao) {
    if (valor.isNull() || valor.isEmpty()) return {};
    if (automation::IsNumeric(valor) && automation::CDbl(valor) == 0) return {};
    return automation::Format(valor, padrao);
}

std::string campo(ado::Recordset& rs, std::string_view nome) { return texto(rs.value(nome)); }

// The trailing space lets callers append "AND " directly.
std::string igualTexto(std::string_view coluna, std::string_view codigo) {
    return std::string(coluna) + "=" + sqltext::literal(codigo) + " ";
}

std::string descricao(const ConsultaMestre& consulta, const std::string& condicao, std::string_view coluna) {
    try {
        const auto rs = consulta(condicao, "");
        if (!temLinhas(rs)) return {};
        return campo(*rs, coluna);
    } catch (const automation::ComError& e) {
        // The user sees the error, and the empty result lets the caller carry on filling its other
        // fields.
        forms::MsgBox(e.description(), forms::vbExclamation, e.source());
        return {};
    }
}

bool temLinhas(const std::shared_ptr<ado::Recordset>& rs) { return rs && rs->recordCount() > 0; }

}  // namespace lumarck::visor
