/*
 * Builds the SQL for one document's header, lines, extension rows and origins, and decides which
 * table names may enter it. The whole-row SELECTs share selectDocument, which combines a table
 * with one of the DocumentSelect forms; the origins query and the UPDATE write their clauses out
 * themselves. Key texts have their quotes doubled, but table names go in as given, so docGcCabExt
 * and docGcLinExt rely on the caller having checked the name with isTableName.
 */
#include "lumarck/queries/document_sql.h"

#include "lumarck/queries/sql_text.h"

namespace lumarck::DalComandos::sql {
namespace {

using sqltext::body;
using sqltext::Lines;
using sqltext::number;

// Header tables name the document type TPDOC, line tables TPDOCUM.
std::string keyCondition(std::string_view typeColumn, const ChaveDocumento& chave, std::string_view ending) {
    // With TPDOC and the key ENC, 1, D'1, 2024 the condition reads TPDOC='ENC' AND NNUMDOC=1 AND
    // SERIE ='D''1' AND ANO =2024, followed by the ending.
    std::string text = "WHERE      ";
    text.append(typeColumn).append("='").append(body(chave.tipo));
    text.append("' AND NNUMDOC=").append(number(chave.numero));
    text.append(" AND SERIE ='").append(body(chave.serie));
    text.append("' AND ANO =").append(number(chave.ano));
    text.append(ending);
    return text;
}

// What differs between the whole-row SELECTs. keyEnding follows the year's digits directly, so it
// must start with a blank or the next word would run into the number.
struct DocumentSelect {
    std::string_view typeColumn;
    std::string_view keyEnding;
    bool byOrdenaca;
};

constexpr DocumentSelect kHeader{"TPDOC", " ", false};
constexpr DocumentSelect kLines{"TPDOCUM", " ", false};
// LINANU = 0 leaves cancelled lines out; kAllLines drops that test but keeps the same ordering.
constexpr DocumentSelect kLiveLines{"TPDOCUM", " AND LINANU = 0 ", true};
constexpr DocumentSelect kAllLines{"TPDOCUM", "  ", true};

std::string selectDocument(std::string_view from, const DocumentSelect& form, const ChaveDocumento& chave) {
    Lines sql;
    sql.add("SELECT     * ");
    sql.add("FROM       ", from, " ");
    sql.add(keyCondition(form.typeColumn, chave, form.keyEnding));
    if (form.byOrdenaca) sql.add("ORDER BY   ORDENACA ");
    // The move selects the && overload of text(), which gives the string away instead of copying
    // it.
    return std::move(sql).text();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '_'; }

bool isIdentifier(std::string_view name) {
    // The empty test must stand before front(), which needs at least one character.
    if (name.empty() || isDigit(name.front())) return false;
    for (char c : name) {
        if (!isNameChar(c)) return false;
    }
    return true;
}

bool isNamePart(std::string_view part) {
    // The size test guards front() and back() against an empty part. "[]" shrinks to an empty name
    // and is refused, and a lone "[" stays in place and fails the character test.
    if (part.size() >= 2 && part.front() == '[' && part.back() == ']') part = part.substr(1, part.size() - 2);
    return isIdentifier(part);
}

}  // namespace

std::string docGcCab(const ChaveDocumento& chave) { return selectDocument("[DOCGCCAB]", kHeader, chave); }

std::string docGcCabExt(std::string_view tabela, const ChaveDocumento& chave) {
    return selectDocument(tabela, kHeader, chave);
}

std::string docGcCabExtGet(const ChaveDocumento& chave) {
    return selectDocument("[U_ZUL_VNDCAB]", kHeader, chave);
}

std::string docGcLin(const ChaveDocumento& chave) { return selectDocument("[DOCGCLIN]", kLiveLines, chave); }

std::string docGcLinTodas(const ChaveDocumento& chave) {
    return selectDocument("[DOCGCLIN]", kAllLines, chave);
}

std::string docGcLinExt(std::string_view tabela, const ChaveDocumento& chave) {
    return selectDocument(tabela, kLines, chave);
}

std::string docGcLinExtGet(const ChaveDocumento& chave) {
    return selectDocument("[U_ZUL_VNDLIN]", kLines, chave);
}

std::string docGcLinOriginaisUsados(const ChaveDocumento& chave) {
    Lines sql;
    sql.add("SELECT     DISTINCT ORDOC, ORSERIE, ORNUM, ORANO ");
    sql.add("FROM       [DOCGCLIN] AS A ");
    // Lines without an origin type drop out, a Null ORDOC included, because a comparison with Null
    // is not true. DISTINCT then leaves one row for an origin shared by several lines.
    sql.add("WHERE      A.TPDOCUM='", body(chave.tipo), "' AND A.NNUMDOC=", number(chave.numero),
            " AND A.SERIE ='", body(chave.serie), "' AND A.ANO =", number(chave.ano),
            " AND A.LINANU = 0 AND ORDOC<>''");
    sql.add("ORDER BY   ORDOC, ORSERIE, ORNUM, ORANO ");
    return std::move(sql).text();
}

std::string docGcLinExtSetContraMarcaOriginais(const ChaveDocumento& chave, std::string_view contramarca) {
    Lines sql;
    sql.add("UPDATE       [U_ZUL_VNDLIN]");
    sql.add("SET          [CONTRAMARCA] = '", body(contramarca), "' ");
    // There is no LINANU test here: the key alone picks the rows, so the mark goes on every
    // extension line of the document.
    sql.add("WHERE        TPDOCUM='", body(chave.tipo), "' AND NNUMDOC=", number(chave.numero),
            " AND SERIE ='", body(chave.serie), "' AND ANO =", number(chave.ano), "  ");
    return std::move(sql).text();
}

bool isTableName(std::string_view tabela) {
    // Only the first dot splits. In "a.b.c" the second part is "b.c", whose dot fails the
    // character test, so a third part is refused.
    const auto dot = tabela.find('.');
    if (dot == std::string_view::npos) return isNamePart(tabela);
    return isNamePart(tabela.substr(0, dot)) && isNamePart(tabela.substr(dot + 1));
}

}  // namespace lumarck::DalComandos::sql
