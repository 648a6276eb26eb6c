#pragma once
#include <ado/recordset.h>
#include <ostrelim/data_access.h>

#include <cstdint>
#include <memory>
#include <string>

#include "lumarck/queries/chave_documento.h"
#include "lumarck/queries/master_sql.h"

// The query module: the extension's one data-access object and the queries run on it. Every
// query function but the holder and HlpDb_ExecutaComando re-raises its errors under
// "Comandos::" and its own name.
namespace lumarck::DalComandos {

using DataAccess = std::shared_ptr<maker::OstrelimDataAccess>;
using Recordset = std::shared_ptr<ado::Recordset>;

// Kept until the library unloads.
void SetDataAccess(DataAccess dataAccess);
DataAccess GetDataAccess();  // nullptr before SetDataAccess

// The ADO connection of the stored object, for the selection lists and the writes that take their
// own recordsets. Without an object, or when no database is open, raises 91.
std::shared_ptr<ado::Connection> LigacaoEmpresa();

// Answers the data-access object's flag: false when no database is open.
bool HlpDb_ExecutaComando(const std::string& sql);

// Runs a SELECT on the stored object. Without an object, or when no database is open (so no
// recordset comes back), raises 91 rather than handing on an empty reference.
Recordset abrirConsulta(const std::string& sql);

Recordset HlpDb_DocGcCab(const ChaveDocumento& chave);
// `tabela` comes from the settings file: a name that is not an identifier raises 5.
Recordset HlpDb_DocGcCabExt(const std::string& tabela, const ChaveDocumento& chave);
Recordset HlpDb_DocGcLin(const ChaveDocumento& chave);
Recordset HlpDb_DocGcLinTodas(const ChaveDocumento& chave);
Recordset HlpDb_DocGcLinExt(const std::string& tabela, const ChaveDocumento& chave);
Recordset HlpDb_DocGcLinOriginaisUsados(const ChaveDocumento& chave);
Recordset HlpDb_DocGcCabExtGet(const ChaveDocumento& chave);
Recordset HlpDb_DocGcLinExtGet(const ChaveDocumento& chave);

// Raises 91 when the update could not run (no database open).
void HlpDb_DocGcLinExtSetContraMarcaOriginais(const ChaveDocumento& chave, const std::string& contramarca);

// 1 sales, 2 purchases, 3 stock, -1 otherwise.
std::int32_t HlpDb_AreaDocumento(const std::string& tipo);

// The master-table readers; each one's errors carry its own name.
Recordset HlpDb_TabelaMestreGet(TabelaMestre tabela, const std::string& condicao, const std::string& ordem);

inline Recordset HlpDb_ArtigosGet(const std::string& condicao, const std::string& ordem) {
    return HlpDb_TabelaMestreGet(TabelaMestre::Artigos, condicao, ordem);
}
inline Recordset HlpDb_TiposDocumentosGet(const std::string& condicao, const std::string& ordem) {
    return HlpDb_TabelaMestreGet(TabelaMestre::TiposDocumentos, condicao, ordem);
}
inline Recordset HlpDb_SectoresGet(const std::string& condicao, const std::string& ordem) {
    return HlpDb_TabelaMestreGet(TabelaMestre::Sectores, condicao, ordem);
}
inline Recordset HlpDb_SeriesGet(const std::string& condicao, const std::string& ordem) {
    return HlpDb_TabelaMestreGet(TabelaMestre::Series, condicao, ordem);
}
inline Recordset HlpDb_ModosExpedicaoGet(const std::string& condicao, const std::string& ordem) {
    return HlpDb_TabelaMestreGet(TabelaMestre::ModosExpedicao, condicao, ordem);
}
inline Recordset HlpDb_MoradasGet(const std::string& condicao, const std::string& ordem) {
    return HlpDb_TabelaMestreGet(TabelaMestre::Moradas, condicao, ordem);
}
inline Recordset HlpDb_CodPostalGet(const std::string& condicao, const std::string& ordem) {
    return HlpDb_TabelaMestreGet(TabelaMestre::CodPostal, condicao, ordem);
}
inline Recordset HlpDb_PaisGet(const std::string& condicao, const std::string& ordem) {
    return HlpDb_TabelaMestreGet(TabelaMestre::Pais, condicao, ordem);
}
inline Recordset HlpDb_ClientesGet(const std::string& condicao, const std::string& ordem) {
    return HlpDb_TabelaMestreGet(TabelaMestre::Clientes, condicao, ordem);
}
inline Recordset HlpDb_FornecedoresGet(const std::string& condicao, const std::string& ordem) {
    return HlpDb_TabelaMestreGet(TabelaMestre::Fornecedores, condicao, ordem);
}
inline Recordset HlpDb_AcabamentosGenericQueryGet(const std::string& condicao, const std::string& ordem) {
    return HlpDb_TabelaMestreGet(TabelaMestre::Acabamentos, condicao, ordem);
}
inline Recordset HlpDb_TratamentoGenericQueryGet(const std::string& condicao, const std::string& ordem) {
    return HlpDb_TabelaMestreGet(TabelaMestre::Tratamentos, condicao, ordem);
}
inline Recordset HlpDb_CategoriasGenericQueryGet(const std::string& condicao, const std::string& ordem) {
    return HlpDb_TabelaMestreGet(TabelaMestre::Categorias, condicao, ordem);
}
inline Recordset HlpDb_ArtigosExtensaoGet(const std::string& condicao, const std::string& ordem) {
    return HlpDb_TabelaMestreGet(TabelaMestre::ArtigosExtensao, condicao, ordem);
}

}  // namespace lumarck::DalComandos
