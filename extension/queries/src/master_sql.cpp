/*
 * Keeps, for each master table, the reader's error name and its FROM piece, and builds that
 * table's SELECT from them. The enum value is the index into the array, so rows and enumerators
 * must stay in the same order, which is checked at compile time.
 */
#include "lumarck/queries/master_sql.h"

#include <array>

namespace lumarck::DalComandos {
namespace {

using enum TabelaMestre;

// Each FROM piece ends with a blank, so WHERE or ORDER BY can follow directly.
constexpr std::array<LeitorMestre, 14> kLeitores{{
    {Artigos, "HlpDb_ArtigosGet", "FROM     ARTIGOS "},
    {TiposDocumentos, "HlpDb_TiposDocumentosGet", "FROM     TPDOC "},
    {Sectores, "HlpDb_SectoresGet", "FROM     SECTORES "},
    {Series, "HlpDb_SeriesGet", "FROM     NOMSERIE "},
    {ModosExpedicao, "HlpDb_ModosExpedicaoGet", "FROM     [EXPEDIR] "},
    {Moradas, "HlpDb_MoradasGet", "FROM     [MORADAS] "},
    {CodPostal, "HlpDb_CodPostalGet", "FROM     [CODPOST] "},
    {Pais, "HlpDb_PaisGet", "FROM     [PAISES] "},
    {Clientes, "HlpDb_ClientesGet", "FROM     CLIENTES "},
    {Fornecedores, "HlpDb_FornecedoresGet", "FROM     FORNEC "},
    {Acabamentos, "HlpDb_AcabamentosGenericQueryGet", "FROM     U_ZUL_ACABAMENTOS "},
    {Tratamentos, "HlpDb_TratamentoGenericQueryGet", "FROM     U_ZUL_TRATAMENTOS "},
    {Categorias, "HlpDb_CategoriasGenericQueryGet", "FROM     U_ZUL_CATEGORIAS "},
    {ArtigosExtensao, "HlpDb_ArtigosExtensaoGet", "FROM     U_ZUL_ARTIGOS "},
}};

// Swapped rows stop the build. The loop sees only existing rows, so an enumerator added at the end
// needs its row added by hand.
constexpr bool inEnumOrder() {
    for (std::size_t i = 0; i < kLeitores.size(); ++i) {
        if (static_cast<std::size_t>(kLeitores[i].tabela) != i) return false;
    }
    return true;
}
static_assert(inEnumOrder());

}  // namespace

const LeitorMestre& leitorMestre(TabelaMestre tabela) { return kLeitores[static_cast<std::size_t>(tabela)]; }

namespace sql {

std::string tabelaMestre(TabelaMestre tabela, std::string_view condicao, std::string_view ordem) {
    std::string text = "SELECT   * ";
    text.append(leitorMestre(tabela).from);
    // "CODIGO>3 " with "NOME DESC" gives WHERE   CODIGO>3 ORDER BY   NOME DESC; the blank before
    // ORDER must come from the condition.
    if (!condicao.empty()) text.append("WHERE   ").append(condicao);
    if (!ordem.empty()) text.append("ORDER BY   ").append(ordem);
    return text;
}

}  // namespace sql
}  // namespace lumarck::DalComandos
