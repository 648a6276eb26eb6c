/*
 * Carries the extension rows of the picked internal documents over to the new sales document and
 * marks each origin with its note. copiarExtensoesENotas walks the picked keys in order: the first
 * alone supplies the header extension, while each supplies the extensions of its own copied lines.
 * The header row is saved as soon as it is copied; the line rows gather in one recordset that is
 * saved after the last key. The commit comes last, so an error on the way leaves before it.
 */
#include "lumarck/importacao/extensoes_importadas.h"

#include "ado/connection.h"
#include "ado/field.h"
#include "ado/recordset.h"
#include "ado/transaction.h"
#include "automation/com_error.h"
#include "automation/convert.h"
#include "lumarck/queries/dal_comandos.h"

namespace lumarck {
namespace {

using Recordset = DalComandos::Recordset;

constexpr const char* kCabExt = "U_ZUL_VNDCAB";
constexpr const char* kLinExt = "U_ZUL_VNDLIN";

// A new row of `destino` with every column of the current row of `origem`, by name.
void acrescentarCopia(Recordset& destino, Recordset& origem) {
    destino->addNew();
    auto& campos = origem->fields();
    // The origin's key columns are copied too, so the new row belongs to the origin until
    // chaveNova overwrites them.
    for (long i = 0; i < campos.count(); ++i) {
        const auto campo = campos.item(static_cast<std::size_t>(i));
        destino->setValue(campo->name(), campo->value());
    }
}

// Must follow acrescentarCopia, which would otherwise put the origin's key back. The type column
// is a parameter because it is TPDOC in the header rows and TPDOCUM in the line rows.
void chaveNova(Recordset& rs, const char* colunaTipo, const ChaveDocumento& chave) {
    rs->setValue(colunaTipo, chave.tipo);
    rs->setValue("NNUMDOC", chave.numero);
    rs->setValue("SERIE", chave.serie);
    rs->setValue("ANO", chave.ano);
}

void copiarCabecalho(const ChaveDocumento& origem, const ChaveDocumento& novo, Recordset& cabNovo) {
    auto cabOrigem = DalComandos::HlpDb_DocGcCabExt(kCabExt, origem);
    // An origin without an extension row is no error: the new document just gets none from it.
    if (cabOrigem->recordCount() <= 0) return;
    cabOrigem->moveFirst();
    acrescentarCopia(cabNovo, cabOrigem);
    chaveNova(cabNovo, "TPDOC", novo);
    cabNovo->update();
    gravarRecordset(cabNovo);
}

// The first extension row of the origin line, or none: the recordset is left on it.
bool irParaLinha(Recordset& linhas, std::int32_t numero) {
    // Each search starts again at the first row, so the copied lines may come in any order.
    if (linhas->recordCount() <= 0) return false;
    for (linhas->moveFirst(); !linhas->eof(); linhas->moveNext())
        if (automation::CLng(linhas->value("NUMLINHA")) == numero) return true;
    return false;
}

void copiarLinhas(const ChaveDocumento& origem, const ChaveDocumento& novo, const LinhasCopiadas& copiadas,
                  Recordset& linNovo) {
    auto linOrigem = DalComandos::HlpDb_DocGcLinExt(kLinExt, origem);
    for (const auto& copia : copiadas) {
        if (!copia.vemDe(origem) || !irParaLinha(linOrigem, copia.origLin)) continue;
        acrescentarCopia(linNovo, linOrigem);
        chaveNova(linNovo, "TPDOCUM", novo);
        linNovo->setValue("NUMLINHA", copia.destLin);
        linNovo->update();
    }
}

}  // namespace

void copiarExtensoesENotas(const DocumentoImportado& novo, const std::vector<std::string>& chaves,
                           const LinhasCopiadas& linhas) {
    const auto ligacao = DalComandos::LigacaoEmpresa();
    ado::Transaction transacao(*ligacao, ado::Transaction::Trace::Shown);
    auto cabNovo = DalComandos::HlpDb_DocGcCabExt(kCabExt, novo.chave);
    auto linNovo = DalComandos::HlpDb_DocGcLinExt(kLinExt, novo.chave);
    for (std::size_t i = 0; i < chaves.size(); ++i) {
        const ChaveDocumento origem = chaveDoPrkey(chaves[i]);
        if (i == 0) copiarCabecalho(origem, novo.chave, cabNovo);
        copiarLinhas(origem, novo.chave, linhas, linNovo);
        escreverNotaOrigem(origem, novo.destino);
    }
    gravarRecordset(linNovo);
    transacao.commit();
}

}  // namespace lumarck
