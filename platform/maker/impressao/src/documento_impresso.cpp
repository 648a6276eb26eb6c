/*
 * Turns the printer's parameter text and log-on data into the recordsets that a report is filled
 * from. The parameter text gives the user, ultimoRegisto finds that user's newest print record,
 * and lerDocumento follows the record to the header, the lines and, through the header's TERCEIRO,
 * the customer. The SQL is built as text, and string values enter it through nacional. A missing
 * user, print record or header raises errInvalidArgument; missing lines or a missing customer just
 * leave an empty recordset.
 */
#include "documento_impresso.h"

#include <ado/connection_string.h>
#include <automation/com_error.h>
#include <automation/convert.h>

#include <array>

namespace maker::impressao {
namespace {

constexpr const char* kFonte = "ImpressaoMapa";

// Doubles every apostrophe, so that a value cannot end its SQL literal early: O'Neill becomes
// O''Neill.
std::string corpo(const std::string& texto) {
    std::string out;
    for (char c : texto) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out;
}
// The N prefix makes a Unicode literal; without it SQL Server converts the text to a code page and
// can lose characters.
std::string nacional(const std::string& texto) { return "N'" + corpo(texto) + "'"; }

// The type column is a parameter because the header table calls it TPDOC and the line table
// TPDOCUM. It is pasted in unquoted, so pass a fixed column name. The other columns carry no table
// prefix, so in the join of sqlLinhas their names must not also occur in ARTIGOS.
std::string chaveDoDocumento(const RegistoImpressao& r, const std::string& coluna) {
    return coluna + " = " + nacional(r.tipo) + " AND SERIE = " + nacional(r.serie) +
           " AND NNUMDOC = " + std::to_string(r.numero) + " AND ANO = " + std::to_string(r.ano);
}

// Null and Empty become empty text, so a header without a third party leads to a search for the
// code N'' instead of a failed conversion.
std::string campo(const ado::Recordset& rs, std::string_view nome) {
    const automation::Variant v = rs.value(nome);
    return v.isNull() || v.isEmpty() ? std::string() : automation::CStr(v);
}

}  // namespace

// Reads three fields and drops the first; whatever follows the third is ignored. For "M|ANA" the
// first pass ends at 1, the second finds no bar and takes the rest, "ANA", up to 5; the start then
// becomes 6, past the end, and the loop stops with the certification empty.
Parametros lerParametros(const std::string& texto) {
    std::array<std::string, 3> campos;
    std::size_t inicio = 0;
    for (std::size_t i = 0; i < campos.size() && inicio <= texto.size(); ++i) {
        // When no bar is left, find gives npos, and the minimum turns that into the end of the
        // text. It also keeps the addition below from wrapping round to 0.
        const std::size_t fim = std::min(texto.find('|', inicio), texto.size());
        campos[i] = texto.substr(inicio, fim - inicio);
        inicio = fim + 1;
    }
    if (campos[1].empty())
        automation::raise(automation::errInvalidArgument,
                          "ParametrosImpressao não indica o utilizador dos registos de impressão", kFonte);
    return {campos[1], campos[2]};
}

std::string textoLigacao(const std::string& servidor, const std::string& baseDados,
                         const std::string& utilizador, const std::string& palavraPasse) {
    std::string texto = "Provider=SQLOLEDB;Data Source=" + ado::quoteOleDbValue(servidor) +
                        ";Initial Catalog=" + ado::quoteOleDbValue(baseDados);
    // A password without a user still asks for a login, with an empty User ID.
    if (utilizador.empty() && palavraPasse.empty()) return texto + ";Integrated Security=SSPI";
    return texto + ";User ID=" + ado::quoteOleDbValue(utilizador) +
           ";Password=" + ado::quoteOleDbValue(palavraPasse);
}

std::string nomeDaVia(std::int16_t via) {
    static constexpr std::array<const char*, 3> kNomes = {"Original", "Duplicado", "Triplicado"};
    // Zero and negative numbers have no name; leaving here also keeps the index via - 1 below from
    // going under 0. Copy 3 reads index 2, and copy 4 falls through to "4.ª via".
    if (via <= 0) return {};
    if (via <= static_cast<std::int16_t>(kNomes.size())) return kNomes[static_cast<std::size_t>(via - 1)];
    return std::to_string(via) + ".ª via";
}

std::string sqlUltimoRegisto(const std::string& utilizador) {
    // TOP 1 depends on the descending order: without it the server could return whichever of the
    // user's records it liked.
    return "SELECT TOP 1 CHAVE, TPDOC, ANO, SERIE, NUMDOC, NUMVIA FROM IMPRESSA WHERE UTILIZ = " +
           nacional(utilizador) + " ORDER BY CHAVE DESC";
}

std::string sqlCabecalho(const RegistoImpressao& registo) {
    return "SELECT * FROM DOCGCCAB WHERE " + chaveDoDocumento(registo, "TPDOC");
}

// A line without its own description shows the article's name, and one without an article (a
// comment) shows no quantity, price or total.
std::string sqlLinhas(const RegistoImpressao& registo) {
    // The left join keeps lines that have no article, and COALESCE covers the nulls it leaves.
    // TXDESC is a percentage: 10 units at 5 with 20 off give 10 * 5 * 80 / 100 = 40.
    return "SELECT L.NUMLINHA, L.TPLINHA, L.ARTIGO, "
           "CASE WHEN L.DESCR = '' THEN COALESCE(A.NOME, '') ELSE L.DESCR END AS DESCR, "
           "CASE WHEN L.UNIDADE = '' THEN COALESCE(A.UNIDADE, '') ELSE L.UNIDADE END AS UNIDADE, "
           "L.ARMAZEM, "
           "CASE WHEN L.ARTIGO = '' THEN NULL ELSE L.QUANT END AS QUANT, "
           "CASE WHEN L.ARTIGO = '' THEN NULL ELSE L.PRUNIT END AS PRUNIT, "
           "CASE WHEN L.ARTIGO = '' THEN NULL ELSE L.TXDESC END AS TXDESC, "
           "CASE WHEN L.ARTIGO = '' THEN NULL ELSE L.QUANT * L.PRUNIT * (100 - L.TXDESC) / 100 END AS TOTAL, "
           "CASE WHEN L.ARTIGO = '' THEN NULL ELSE L.QUANT * COALESCE(A.VOLUME, 0) END AS VOLUME "
           "FROM DOCGCLIN L LEFT JOIN ARTIGOS A ON A.CODIGO = L.ARTIGO WHERE " +
           chaveDoDocumento(registo, "L.TPDOCUM") + " AND L.LINANU = 0 ORDER BY L.ORDENACA, L.NUMLINHA";
}

std::string sqlCliente(const std::string& terceiro) {
    return "SELECT * FROM CLIENTES WHERE CODIGO = " + nacional(terceiro);
}

RegistoImpressao ultimoRegisto(ado::Connection& ligacao, const std::string& utilizador) {
    const auto rs = ligacao.execute(sqlUltimoRegisto(utilizador));
    if (rs->eof())
        automation::raise(automation::errInvalidArgument,
                          "Não há registo de impressão do utilizador " + utilizador, kFonte);
    // The values fill RegistoImpressao by position, so their order must follow its fields;
    // swapping the two texts would still compile. NUMDOC here is what the document tables hold as
    // NNUMDOC.
    return {automation::CLng(rs->value("CHAVE")),  campo(*rs, "TPDOC"),
            automation::CInt(rs->value("ANO")),    campo(*rs, "SERIE"),
            automation::CLng(rs->value("NUMDOC")), automation::CInt(rs->value("NUMVIA"))};
}

DocumentoImpresso lerDocumento(ado::Connection& ligacao, const RegistoImpressao& registo) {
    DocumentoImpresso documento;
    documento.cabecalho = ligacao.execute(sqlCabecalho(registo));
    // The header is checked before the rest is read, because the customer query needs a current
    // row to take TERCEIRO from.
    if (documento.cabecalho->eof())
        automation::raise(automation::errInvalidArgument,
                          "O documento " + registo.tipo + " " + registo.serie + "/" +
                              std::to_string(registo.numero) + " de " + std::to_string(registo.ano) +
                              " não existe",
                          kFonte);
    documento.linhas = ligacao.execute(sqlLinhas(registo));
    documento.cliente = ligacao.execute(sqlCliente(campo(*documento.cabecalho, "TERCEIRO")));
    return documento;
}

}  // namespace maker::impressao
