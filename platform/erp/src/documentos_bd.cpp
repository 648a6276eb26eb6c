/*
 * Loads a document from its header, line and characteristics tables, and saves back only the
 * columns that changed. After a load each object carries a snapshot of its fields as SQL literals;
 * a save compares the current literals with it and builds an UPDATE from the differences, or an
 * INSERT where no row exists yet. A document can be saved only if it was marked as stored and
 * still has that key. The statements of a save run in one transaction, and the snapshots are
 * renewed after the commit.
 */
#include "erp/documentos_bd.h"

#include <ado/connection.h>
#include <ado/recordset.h>
#include <ado/transaction.h>
#include <automation/com_error.h>
#include <automation/convert.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>

#include "erp/erros.h"

namespace erp {

using automation::Variant;

namespace {

// The key columns of each table, in the order type, series, number, year.
struct ColunasChave {
    std::string_view tipo, serie, numero, ano;
};
// The type column is TPDOC in the header table but TPDOCUM in the line tables, so a condition must
// be built with the set that belongs to its table.
constexpr ColunasChave kChaveCab{"TPDOC", "SERIE", "NNUMDOC", "ANO"};
constexpr ColunasChave kChaveLin{"TPDOCUM", "SERIE", "NNUMDOC", "ANO"};

// The match is exact, including case, so these names must be spelled just as in the column tables.
bool ehChave(std::string_view coluna, const ColunasChave& k) {
    return coluna == k.tipo || coluna == k.serie || coluna == k.numero || coluna == k.ano;
}

std::string condicao(const ChaveDocumento& c, const ColunasChave& k) {
    return std::string(k.tipo) + " = " + literalSql(c.tipo) + " AND " + std::string(k.serie) + " = " +
           literalSql(c.serie) + " AND " + std::string(k.numero) + " = " + literalSql(c.numero) + " AND " +
           std::string(k.ano) + " = " + literalSql(c.ano);
}

std::string condicaoLinha(const ChaveDocumento& c, int32_t numero) {
    return condicao(c, kChaveLin) + " AND NUMLINHA = " + literalSql(numero);
}

std::shared_ptr<ado::Recordset> consultar(ado::Connection& ligacao, const std::string& sql) {
    return ligacao.execute(sql);
}

void executar(ado::Connection& ligacao, const std::string& sql) { ligacao.execute(sql); }

// Only columns named in the object's table are read. Others in the same row, such as LINANU, have
// to be fetched by the caller.
template <class T>
void lerLinha(ado::Recordset& rs, T& objeto) {
    for (const auto& c : T::colunas())
        if (!c.coluna.empty()) escreverCampo(objeto, c, rs.value(c.coluna));
}

// "A = v, B = w" over the stored columns that differ from what was read, the key columns left out.
template <class T>
std::string atribuicoes(const T& objeto, const Gravado& lido, const ColunasChave& chave,
                        std::string_view tambemFora = {}) {
    std::string out;
    const auto colunas = T::colunas();
    // The index counts every row of the table, skipped ones included, because the snapshot is
    // matched by position. Changing a quantity from 2 to 3 and nothing else gives "QUANT = 3".
    for (std::size_t i = 0; i < colunas.size(); ++i) {
        const auto& c = colunas[i];
        if (c.coluna.empty() || ehChave(c.coluna, chave) || c.coluna == tambemFora) continue;
        const std::string valor = literalCampo(objeto, c);
        // With an empty snapshot the size test fails for each index, so every column counts as
        // changed.
        if (i < lido.size() && lido[i] == valor) continue;
        if (!out.empty()) out += ", ";
        out += std::string(c.coluna) + " = " + valor;
    }
    return out;
}

void atualizar(ado::Connection& ligacao, std::string_view tabela, const std::string& atribuicoes,
               const std::string& condicao) {
    // Nothing changed means no statement at all; an UPDATE with an empty SET list would be a
    // syntax error.
    if (atribuicoes.empty()) return;
    ligacao.execute("UPDATE " + std::string(tabela) + " SET " + atribuicoes + " WHERE " + condicao);
}

// The key columns first, then every stored column of the object.
template <class T>
std::string insercao(std::string_view tabela, const T& objeto, const ChaveDocumento& chave,
                     int32_t numeroLinha) {
    // Serves both DOCGCLIN and U_ZUL_VNDLIN, which share these five key columns. Names and values
    // are extended in the same step below, so their positions agree.
    std::string colunas = std::string(kChaveLin.tipo) + ", SERIE, NNUMDOC, ANO, NUMLINHA";
    std::string valores = literalSql(chave.tipo) + ", " + literalSql(chave.serie) + ", " +
                          literalSql(chave.numero) + ", " + literalSql(chave.ano) + ", " +
                          literalSql(numeroLinha);
    for (const auto& c : T::colunas()) {
        // NUMLINHA is already among the keys above, and naming a column twice makes the INSERT
        // invalid.
        if (c.coluna.empty() || c.coluna == "NUMLINHA") continue;
        colunas += ", " + std::string(c.coluna);
        valores += ", " + literalCampo(objeto, c);
    }
    return "INSERT INTO " + std::string(tabela) + " (" + colunas + ") VALUES (" + valores + ")";
}

bool tipoCertificado(ado::Connection& ligacao, const std::string& tipo) {
    auto rs = consultar(ligacao, "SELECT AREAG FROM TPDOC WHERE CODIGO = " + literalSql(tipo));
    // An unknown type, like one whose area is Null, counts as not certified and raises no error.
    if (rs->eof()) return false;
    const Variant area = rs->value("AREAG");
    if (area.isNull()) return false;
    const int32_t a = automation::CLng(area);
    return a == 3 || a == 4;  // invoicing and transport documents
}

// Fetches the characteristics of all lines with one query and indexes them by line number, which
// spares lerLinhas a query per line. If a number occurs twice, emplace keeps the first row.
std::map<int32_t, CaracteristicasLinha> lerCaracteristicas(ado::Connection& ligacao,
                                                           const ChaveDocumento& chave) {
    std::map<int32_t, CaracteristicasLinha> porLinha;
    auto rs = consultar(ligacao, "SELECT * FROM U_ZUL_VNDLIN WHERE " + condicao(chave, kChaveLin));
    for (; !rs->eof(); rs->moveNext()) {
        CaracteristicasLinha c;
        lerLinha(*rs, c);
        porLinha.emplace(automation::CLng(rs->value("NUMLINHA")), std::move(c));
    }
    return porLinha;
}

// Fills the document with its active lines and returns the highest line number in the table, or 0
// when there are none.
int32_t lerLinhas(ado::Connection& ligacao, const ChaveDocumento& chave, DocumentoErp& documento) {
    auto caracteristicas = lerCaracteristicas(ligacao, chave);
    auto rs = consultar(ligacao, "SELECT * FROM DOCGCLIN WHERE " + condicao(chave, kChaveLin) +
                                     " ORDER BY ORDENACA, NUMLINHA");
    int32_t ultimo = 0;
    for (; !rs->eof(); rs->moveNext()) {
        auto linha = std::make_shared<LinhaDocumentoErp>();
        lerLinha(*rs, *linha);
        ultimo = std::max(ultimo, linha->NumeroDaLinha);
        const Variant anulada = rs->value("LINANU");
        if (!anulada.isNull() && automation::CLng(anulada) != 0) continue;
        linha->gravada = true;
        // The snapshot has to follow lerLinha, since it records the fields as they were read.
        linha->gravadoLinha = literaisGravados(*linha);
        if (auto it = caracteristicas.find(linha->NumeroDaLinha); it != caracteristicas.end()) {
            linha->caracteristicas = it->second;
            // Records that a U_ZUL_VNDLIN row exists, which makes a later save update it rather
            // than insert a second one.
            linha->temCaracteristicas = true;
            linha->gravadoCaracteristicas = literaisGravados(linha->caracteristicas);
        }
        // acrescentar keeps the stored number and order, whereas adicionaLinha would assign new
        // ones.
        documento.linhas().acrescentar(std::move(linha));
    }
    return ultimo;
}

// Each of the two tables gets its own choice between UPDATE and INSERT, because a stored line may
// have no characteristics row. NUMLINHA is left out of the line's assignments, as it already
// identifies the row in the condition.
void gravarLinha(ado::Connection& ligacao, const ChaveDocumento& chave, const LinhaDocumentoErp& linha) {
    const std::string condicao = condicaoLinha(chave, linha.NumeroDaLinha);
    if (linha.gravada)
        atualizar(ligacao, "DOCGCLIN", atribuicoes(linha, linha.gravadoLinha, kChaveLin, "NUMLINHA"),
                  condicao);
    else
        executar(ligacao, insercao("DOCGCLIN", linha, chave, linha.NumeroDaLinha));
    // An existing row gets its differences, a missing row is inserted only if the characteristics
    // were changed, and otherwise the table is left alone.
    if (linha.temCaracteristicas)
        atualizar(ligacao, "U_ZUL_VNDLIN",
                  atribuicoes(linha.caracteristicas, linha.gravadoCaracteristicas, kChaveLin), condicao);
    else if (linha.caracteristicasAlteradas)
        executar(ligacao, insercao("U_ZUL_VNDLIN", linha.caracteristicas, chave, linha.NumeroDaLinha));
}

}  // namespace

std::shared_ptr<DocumentoErp> carregarDocumento(ado::Connection& ligacao, const ChaveDocumento& chave) {
    auto rs = consultar(ligacao, "SELECT * FROM DOCGCCAB WHERE " + condicao(chave, kChaveCab));
    if (rs->eof())
        automation::raise(errDocumentoInexistente, "O documento " + textoChave(chave) + " não existe.",
                          kFonteErp);
    auto documento = std::make_shared<DocumentoErp>();
    lerLinha(*rs, documento->cab());
    documento->gravadoCab = literaisGravados(documento->cab());
    documento->definirCertificacao(tipoCertificado(ligacao, chave.tipo));
    const int32_t ultimo = lerLinhas(ligacao, chave, *documento);
    // The key comes from the row just read, not from the argument. Where the database compares
    // text without regard to case, the two can differ, and gravarDocumento demands an exact match
    // with the header.
    documento->marcarGravado(documento->cab().chave(), ultimo);
    return documento;
}

void gravarDocumento(ado::Connection& ligacao, DocumentoErp& documento) {
    const ChaveDocumento chave = documento.cab().chave();
    const auto& gravada = documento.chaveGravada();
    if (!gravada)
        automation::raise(errDocumentoInexistente, "O documento " + textoChave(chave) + " não está gravado.",
                          kFonteErp);
    // The conditions below use the current key, so an altered one would address another document's
    // rows or none.
    if (*gravada != chave)
        automation::raise(errChaveAlterada,
                          "A chave do documento " + textoChave(*gravada) + " não pode ser alterada.",
                          kFonteErp);
    ado::Transaction transacao(ligacao, ado::Transaction::Trace::Shown);
    atualizar(ligacao, "DOCGCCAB", atribuicoes(documento.cab(), documento.gravadoCab, kChaveCab),
              condicao(chave, kChaveCab));
    for (const auto& linha : documento.linhas().itens()) gravarLinha(ligacao, chave, *linha);
    transacao.commit();
    // Renewed only once the commit has succeeded: if a statement throws, the old snapshots remain
    // and another attempt still finds the same differences.
    documento.gravadoCab = literaisGravados(documento.cab());
    for (const auto& linha : documento.linhas().itens()) {
        linha->gravada = true;
        linha->gravadoLinha = literaisGravados(*linha);
        // Must be tested before the changed flag is cleared below, since that flag is the only
        // sign that a characteristics row was just inserted.
        if (linha->temCaracteristicas || linha->caracteristicasAlteradas) {
            linha->temCaracteristicas = true;
            linha->gravadoCaracteristicas = literaisGravados(linha->caracteristicas);
        }
        linha->caracteristicasAlteradas = false;
    }
}

}  // namespace erp
