/*
 * Sends the SQL texts of the builders through one process-wide data-access object and hands back
 * the recordsets. A query function passes its name and a text builder to query(), which builds and
 * opens inside withSource, so a refused table name and a failed open both surface under that
 * function's name. SetDataAccess has to come first, since storedDataAccess raises while the holder
 * is empty. The counter-mark update goes through HlpDb_ExecutaComando instead and turns its false
 * into an error.
 */
#include "lumarck/queries/dal_comandos.h"

#include <automation/com_error.h>
#include <automation/convert.h>

#include "lumarck/queries/document_sql.h"
#include "lumarck/queries/sql_text.h"

namespace lumarck::DalComandos {
namespace {

using automation::withSource;

// Never released: the object outlives every caller and the library's static teardown.
DataAccess& holder() {
    static auto* dataAccess = new DataAccess();
    return *dataAccess;
}

// The holder is looked up on each call, so an object replaced through SetDataAccess takes effect
// from the next query.
const DataAccess& storedDataAccess() {
    const auto& dataAccess = holder();
    if (!dataAccess) automation::raise(automation::errObjectNotSet);
    return dataAccess;
}

std::string source(std::string_view function) { return "Comandos::" + std::string(function); }

template <class Build>
Recordset query(std::string_view function, Build build) {
    // build runs inside the trap, not before it, so an error raised while the text is made carries
    // the function's source too.
    return withSource(source(function), [&] { return abrirConsulta(build()); });
}

// Hands the name back unchanged, so the check can sit inside the builder call and a refused name
// raises before any SQL is sent.
const std::string& checkedTable(const std::string& tabela) {
    if (!sql::isTableName(tabela))
        automation::raise(automation::errInvalidArgument, "Nome de tabela de extensão inválido: " + tabela);
    return tabela;
}

// A null in either column leaves the document without an area.
std::int32_t areaFrom(const automation::Variant& areag, const automation::Variant& entidade) {
    // Nulls are tested before CDbl sees either value. An areag of 5 gives -1 whatever entidade
    // holds.
    if (areag.isNull() || entidade.isNull() || automation::CDbl(areag) > 4) return -1;
    const double kind = automation::CDbl(entidade);
    // The codes run crosswise: entidade 1 is purchases (2) and entidade 2 is sales (1). From 3 up
    // it is stock; 0 falls through to -1.
    if (kind == 1) return 2;
    if (kind == 2) return 1;
    if (kind >= 3) return 3;
    return -1;
}

}  // namespace

// Passing nullptr empties the holder again, and queries raise until another object is set.
void SetDataAccess(DataAccess dataAccess) { holder() = std::move(dataAccess); }

DataAccess GetDataAccess() { return holder(); }

std::shared_ptr<ado::Connection> LigacaoEmpresa() {
    maker::OstrelimDataAccess::ConnectionRef ligacao;
    bool ok = false;
    storedDataAccess()->ObterLigacao(ligacao, ok);
    if (!ok || !ligacao) automation::raise(automation::errObjectNotSet, "A base de dados da empresa não está aberta.");
    return ligacao;
}

bool HlpDb_ExecutaComando(const std::string& sql) {
    bool ok = false;
    storedDataAccess()->ExecutarComando("", sql, ok);
    return ok;
}

Recordset abrirConsulta(const std::string& sql) {
    Recordset recordset;
    bool ok = false;
    storedDataAccess()->AbrirRecordset("", sql, recordset, -1, 0, ok);
    // Failure is judged by the missing recordset, not by ok. A SELECT that matches no row still
    // answers a recordset, with a count of 0.
    if (!recordset) automation::raise(automation::errObjectNotSet);
    return recordset;
}

Recordset HlpDb_DocGcCab(const ChaveDocumento& chave) {
    return query("HlpDb_DocGcCab", [&] { return sql::docGcCab(chave); });
}

Recordset HlpDb_DocGcCabExt(const std::string& tabela, const ChaveDocumento& chave) {
    return query("HlpDb_DocGcCabExt", [&] { return sql::docGcCabExt(checkedTable(tabela), chave); });
}

Recordset HlpDb_DocGcLin(const ChaveDocumento& chave) {
    return query("HlpDb_DocGcLin", [&] { return sql::docGcLin(chave); });
}

Recordset HlpDb_DocGcLinTodas(const ChaveDocumento& chave) {
    return query("HlpDb_DocGcLinTodas", [&] { return sql::docGcLinTodas(chave); });
}

Recordset HlpDb_DocGcLinExt(const std::string& tabela, const ChaveDocumento& chave) {
    return query("HlpDb_DocGcLinExt", [&] { return sql::docGcLinExt(checkedTable(tabela), chave); });
}

Recordset HlpDb_DocGcLinOriginaisUsados(const ChaveDocumento& chave) {
    return query("HlpDb_DocGcLinOriginaisUsados", [&] { return sql::docGcLinOriginaisUsados(chave); });
}

Recordset HlpDb_DocGcCabExtGet(const ChaveDocumento& chave) {
    return query("HlpDb_DocGcCabExtGet", [&] { return sql::docGcCabExtGet(chave); });
}

Recordset HlpDb_DocGcLinExtGet(const ChaveDocumento& chave) {
    return query("HlpDb_DocGcLinExtGet", [&] { return sql::docGcLinExtGet(chave); });
}

void HlpDb_DocGcLinExtSetContraMarcaOriginais(const ChaveDocumento& chave, const std::string& contramarca) {
    withSource(source("HlpDb_DocGcLinExtSetContraMarcaOriginais"), [&] {
        // A refused update must not pass for a counter-mark copied.
        if (!HlpDb_ExecutaComando(sql::docGcLinExtSetContraMarcaOriginais(chave, contramarca)))
            automation::raise(automation::errObjectNotSet, "A base de dados da empresa não está aberta.");
    });
}

std::int32_t HlpDb_AreaDocumento(const std::string& tipo) {
    // The types reader called here traps errors under its own name first; this outer trap then
    // puts HlpDb_AreaDocumento in its place.
    return withSource(source("HlpDb_AreaDocumento"), [&] {
        const auto tipos = HlpDb_TiposDocumentosGet("CODIGO='" + sqltext::body(tipo) + "' ", "");
        // A type without a row answers -1 before any column is read.
        if (tipos->recordCount() <= 0) return std::int32_t{-1};
        return areaFrom(tipos->value("areag"), tipos->value("entidade"));
    });
}

Recordset HlpDb_TabelaMestreGet(TabelaMestre tabela, const std::string& condicao, const std::string& ordem) {
    return query(leitorMestre(tabela).funcao, [&] { return sql::tabelaMestre(tabela, condicao, ordem); });
}

}  // namespace lumarck::DalComandos
