/*
 * Answers questions about a document type: whether a semicolon-separated list holds it, and how
 * its row classifies it. The two lookups run their work inside comOrigem under their own names and
 * hand the result out through a captured local, so a type without a row keeps the initial answer.
 * Numeric columns are compared as optionals, where a null matches no number.
 */
#include "lumarck/importacao/tipos_documento.h"

#include <array>
#include <optional>

#include "automation/convert.h"
#include "lumarck/queries/dal_comandos.h"
#include "lumarck/queries/sql_text.h"
#include "lumarck/solucao/armadilha.h"

namespace lumarck {
namespace {

// A column without value counts as equal to nothing.
std::optional<double> numero(const automation::Variant& v) {
    if (v.isNull() || v.isEmpty()) return std::nullopt;
    return automation::CDbl(v);
}

// The code goes in as a quoted literal, so a type such as E'2 still forms a valid filter.
DalComandos::Recordset tipoDocumento(const std::string& tipo) {
    return DalComandos::HlpDb_TiposDocumentosGet("CODIGO = " + sqltext::literal(tipo), "");
}

struct Combinacao {
    double tpoper, entidade, sinalct;
    std::int32_t resposta;
};

constexpr std::array<Combinacao, 6> kTiposDocumento = {{
    {2, 2, 1, 3},
    {2, 2, 2, 2},
    {2, 2, 0, 2},
    {1, 1, 1, 1},
    {1, 1, 2, 0},
    {1, 1, 0, 1},
}};

}  // namespace

bool IsDocumentoValidoParaImportacao(std::string_view destinos, std::string_view tipo) {
    if (tipo.empty()) return false;
    // Semicolons around both sides force whole items: in ";FT;FR;" the type F is sought as ";F;"
    // and not found.
    const std::string lista = ";" + std::string(destinos) + ";";
    return lista.find(";" + std::string(tipo) + ";") != std::string::npos;
}

bool IsEncomendaDeCliente(const std::string& tipo) {
    bool encomenda = false;
    comOrigem("IsEncomendaDeCliente", [&] {
        const auto tipos = tipoDocumento(tipo);
        if (tipos->recordCount() <= 0) return;
        encomenda = numero(tipos->value("AREAG")) == 2.0 && numero(tipos->value("ENTIDADE")) == 2.0;
    });
    return encomenda;
}

std::int32_t pTipoDocumento(const std::string& tipo) {
    std::int32_t resposta = -1;
    comOrigem("pTipoDocumento", [&] {
        const auto tipos = tipoDocumento(tipo);
        if (tipos->recordCount() <= 0) return;
        const auto area = numero(tipos->value("AREAG"));
        // A null area differs from both numbers, so it leaves here with -1 too.
        if (area != 3.0 && area != 4.0) return;
        const auto tpoper = numero(tipos->value("TPOPER"));
        const auto entidade = numero(tipos->value("ENTIDADE"));
        const auto sinalct = numero(tipos->value("SINALCT"));
        for (const auto& c : kTiposDocumento)
            if (tpoper == c.tpoper && entidade == c.entidade && sinalct == c.sinalct) resposta = c.resposta;
    });
    return resposta;
}

}  // namespace lumarck
