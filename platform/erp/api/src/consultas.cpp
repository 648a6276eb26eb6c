/*
 * Runs SQL text on the company database and turns column values into plain C++ ones. The three
 * readers go through semValor, so Null and Empty both end as the default and never reach a
 * conversion.
 */
#include "consultas.h"

#include <ado/connection.h>
#include <ado/recordset.h>
#include <automation/convert.h>
#include <erp/colunas.h>

namespace erp::consultas {

using automation::Variant;

namespace {

bool semValor(const Variant& v) { return v.isNull() || v.isEmpty(); }

}  // namespace

// A null pointer means no rows, so callers test it before reading a column.
std::shared_ptr<ado::Recordset> primeiraLinha(ado::Connection& bd, const std::string& sql) {
    auto rs = bd.execute(sql);
    return rs->eof() ? nullptr : rs;
}

bool existe(ado::Connection& bd, const std::string& sql) { return primeiraLinha(bd, sql) != nullptr; }

void executar(ado::Connection& bd, const std::string& sql) { bd.execute(sql); }

std::string texto(const ado::Recordset& rs, std::string_view coluna) {
    const Variant v = rs.value(coluna);
    return semValor(v) ? std::string() : automation::CStr(v);
}

double numero(const ado::Recordset& rs, std::string_view coluna) {
    const Variant v = rs.value(coluna);
    return semValor(v) ? 0.0 : automation::CDbl(v);
}

// Passing seNulo, for example -1, lets a caller tell a Null from a stored 0.
int32_t inteiro(const ado::Recordset& rs, std::string_view coluna, int32_t seNulo) {
    const Variant v = rs.value(coluna);
    return semValor(v) ? seNulo : automation::CLng(v);
}

// Values are quoted by literalSql, but column names go in unchanged.
std::string condicao(const ChaveDocumento& c, const ColunasChave& k) {
    return std::string(k.tipo) + " = " + literalSql(c.tipo) + " AND " + std::string(k.serie) + " = " +
           literalSql(c.serie) + " AND " + std::string(k.numero) + " = " + literalSql(c.numero) + " AND " +
           std::string(k.ano) + " = " + literalSql(c.ano);
}

}  // namespace erp::consultas
