/*
 * Writes a checked document to the header and line tables and marks the documents and lines it
 * came from as converted. Line values, totals and origins are worked out in memory first, because
 * the header stores the totals. The transaction then writes the header, which settles the document
 * number, the lines, which carry that number, and finally the marks. Escrita takes the connection,
 * request, key and date through these steps.
 */
#include "insercao.h"

#include <ado/connection.h>
#include <ado/recordset.h>
#include <ado/transaction.h>
#include <automation/convert.h>
#include <erp/colunas.h>
#include <erp/documentos_bd.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "consultas.h"
#include "valores.h"

namespace erp::insercao {
namespace {

using Colunas = std::vector<std::pair<std::string, std::string>>;  // column, SQL literal

bool colunaDeChave(std::string_view coluna, const consultas::ColunasChave& k) {
    return coluna == k.tipo || coluna == k.serie || coluna == k.numero || coluna == k.ano;
}

// Called once for names and once for values over the same list, so both keep the same order: {A,
// 1} and {B, 2} give "A, B" and "1, 2".
std::string lista(const Colunas& colunas, bool valores) {
    std::string out;
    for (const auto& [coluna, valor] : colunas) {
        if (!out.empty()) out += ", ";
        out += valores ? valor : coluna;
    }
    return out;
}

// Holds references, so it must not outlive the request. The number in chave is 0 until
// escreverCabecalho sets it.
struct Escrita {
    ado::Connection& bd;
    const Pedido& pedido;
    ChaveDocumento chave;
    automation::Date data;
};

Colunas colunasCabecalho(const Escrita& e, const valores::Totais& totais) {
    const auto& cab = e.pedido.documento.cab();
    const auto& dados = e.pedido.dados;
    Colunas out;
    for (const auto& c : CabecalhoDocumento::colunas()) {
        // Fields without a column are not stored, and the key columns are named by the INSERT
        // itself; SQL Server rejects a column listed twice.
        if (c.coluna.empty() || colunaDeChave(c.coluna, consultas::kChaveCab)) continue;
        // Both are written from the derived values below, which use the resolved document date and
        // the third party's country.
        if (c.coluna == "DATA" || c.coluna == "PAIS") continue;
        out.emplace_back(c.coluna, literalCampo(cab, c));
    }
    const automation::Date agora = automation::now();
    // A type without area is held as -1 but stored as 0.
    const Colunas derivadas{
        {"DATA", literalSql(DataOpcional(e.data))},
        {"PAIS", literalSql(dados.terceiro.pais)},
        {"AREAG", literalSql(dados.tipo.area < 0 ? 0 : dados.tipo.area)},
        {"TPTERC", literalSql(dados.tipo.entidade)},
        {"NCONTRIB", literalSql(dados.terceiro.contribuinte)},
        {"VNUMDOC", literalSql(e.pedido.extras.vossoNumero)},
        {"REFERENCE", literalSql(e.pedido.extras.referencia)},
        {"REASON", literalSql(e.pedido.extras.motivo)},
        {"TOTMERC", literalSql(totais.mercadoria)},
        {"DESCLIN", literalSql(totais.descontoLinhas)},
        {"TOTIVA1", literalSql(totais.iva)},
        {"VOLTOT", literalSql(totais.volume)},
        {"TOTDOC", literalSql(totais.total)},
        {"OPERNEW", literalSql(e.pedido.utilizador)},
        {"DATENEW", literalSql(DataOpcional(automation::today()))},
        {"HOURNEW", literalSql(automation::Format(automation::Variant(agora), "hh:nn:ss"))},
    };
    out.insert(out.end(), derivadas.begin(), derivadas.end());
    return out;
}

// The number comes from the same statement that writes the header, so the transaction holds the
// write lock from its first statement on and no other writer can take the same number.
void escreverCabecalho(Escrita& e, const valores::Totais& totais) {
    const Colunas colunas = colunasCabecalho(e, totais);
    const std::string serie = "TPDOC = " + literalSql(e.chave.tipo) +
                              " AND SERIE = " + literalSql(e.chave.serie) +
                              " AND ANO = " + literalSql(e.chave.ano);
    // With 7 as the highest number in the series and year, the new header gets 8. In an empty
    // series MAX is Null and ISNULL makes it 0, so numbering starts at 1; the aggregate still
    // yields one row, so the header is written.
    consultas::executar(e.bd, "INSERT INTO DOCGCCAB (TPDOC, SERIE, ANO, NNUMDOC, " + lista(colunas, false) +
                                  ") SELECT " + literalSql(e.chave.tipo) + ", " + literalSql(e.chave.serie) +
                                  ", " + literalSql(e.chave.ano) + ", ISNULL(MAX(NNUMDOC), 0) + 1, " +
                                  lista(colunas, true) + " FROM DOCGCCAB WHERE " + serie);
    // The new header took the highest number plus one, so MAX now gives its number.
    auto rs = consultas::primeiraLinha(e.bd, "SELECT MAX(NNUMDOC) AS NUMERO FROM DOCGCCAB WHERE " + serie);
    e.chave.numero = rs ? consultas::inteiro(*rs, "NUMERO") : 0;
}

// Needs the number already in the key, so the header must be written first. Unit, VAT and value
// come from the computed values, and the date is the header's.
void escreverLinha(const Escrita& e, const LinhaDocumentoErp& linha, const valores::ValoresLinha& v) {
    Colunas colunas{{"TPDOCUM", literalSql(e.chave.tipo)},
                    {"SERIE", literalSql(e.chave.serie)},
                    {"NNUMDOC", literalSql(e.chave.numero)},
                    {"ANO", literalSql(e.chave.ano)}};
    for (const auto& c : LinhaDocumentoErp::colunas())
        if (!c.coluna.empty()) colunas.emplace_back(c.coluna, literalCampo(linha, c));
    colunas.emplace_back("UNIDADE", literalSql(v.unidade));
    colunas.emplace_back("IVA", literalSql(v.iva));
    colunas.emplace_back("VALOR", literalSql(v.valor));
    colunas.emplace_back("DATA", literalSql(DataOpcional(e.data)));
    consultas::executar(
        e.bd, "INSERT INTO DOCGCLIN (" + lista(colunas, false) + ") VALUES (" + lista(colunas, true) + ")");
}

struct Origens {
    std::vector<ChaveDocumento> documentos;
    std::vector<std::pair<ChaveDocumento, int32_t>> linhas;

    void juntar(const LinhaDocumentoErp& l) {
        if (l.OrDoc.empty() || l.OrNum == 0) return;
        ChaveDocumento chave{l.OrDoc, l.OrSerie, l.OrNum, l.OrAno};
        // An origin without a line number marks only its document. This step copies the key and
        // must stay ahead of the next, which moves it away.
        if (l.LinhaOriginal != 0 &&
            std::find(linhas.begin(), linhas.end(), std::pair(chave, l.LinhaOriginal)) == linhas.end())
            linhas.emplace_back(chave, l.LinhaOriginal);
        if (std::find(documentos.begin(), documentos.end(), chave) == documentos.end())
            documentos.push_back(std::move(chave));
    }
};

void marcarOrigens(const Escrita& e, const Origens& origens) {
    // CONVERT is a reserved word in Transact-SQL, hence the brackets.
    for (const auto& chave : origens.documentos)
        consultas::executar(e.bd, "UPDATE DOCGCCAB SET [CONVERT] = 1 WHERE " +
                                      consultas::condicao(chave, consultas::kChaveCab));
    for (const auto& [chave, numero] : origens.linhas)
        consultas::executar(e.bd, "UPDATE DOCGCLIN SET [CONVERT] = 1 WHERE " +
                                      consultas::condicao(chave, consultas::kChaveLin) +
                                      " AND NUMLINHA = " + literalSql(numero));
}

}  // namespace

// The whole part of the serial is the day, so 45000.75 becomes 45000 and the time is dropped.
// Without a date, today is used.
automation::Date dataDoDocumento(const DocumentoErp& documento) {
    const auto& data = documento.cab().Data;
    return data ? automation::Date{std::floor(data->serial)} : automation::today();
}

ChaveDocumento inserir(ado::Connection& bd, const Pedido& pedido) {
    const auto& cab = pedido.documento.cab();
    const automation::Date data = dataDoDocumento(pedido.documento);
    // The year of the key comes from the document's date, not from the header's own year field;
    // the number starts as 0.
    Escrita e{
        bd, pedido, {cab.TipoDocumento, cab.Serie, 0, static_cast<int16_t>(automation::Year(data))}, data};

    const bool isento = valores::isentoIva(pedido.dados.terceiro.pais);
    std::vector<valores::ValoresLinha> porLinha;
    valores::Acumulador acumulador;
    Origens origens;
    for (const auto& l : pedido.documento.linhas().itens()) {
        auto artigo = pedido.dados.artigos.find(l->Artigo);
        // Text lines, and articles not found among the checked data, are valued without an
        // article.
        const ArtigoErp* a =
            validacao::linhaDeTexto(*l) || artigo == pedido.dados.artigos.end() ? nullptr : &artigo->second;
        // One entry per line in document order, so that index i below pairs each line with its own
        // values.
        porLinha.push_back(valores::daLinha(*l, a, isento));
        acumulador.somar(*l, porLinha.back());
        origens.juntar(*l);
    }

    // Opened only once the computing is done; the header, lines and marks take effect together at
    // the commit.
    ado::Transaction transacao(bd, ado::Transaction::Trace::Shown);
    escreverCabecalho(e, acumulador.totais());
    const auto& itens = pedido.documento.linhas().itens();
    for (std::size_t i = 0; i < itens.size(); ++i) escreverLinha(e, *itens[i], porLinha[i]);
    marcarOrigens(e, origens);
    transacao.commit();
    return e.chave;
}

}  // namespace erp::insercao
