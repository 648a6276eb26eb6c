/*
 * Composes the note that names a sales document and its customer, and writes it over the
 * observations of an internal document. escreverNotaOrigem loads the origin's header, looks up the
 * customer's name, builds the text and saves through gravarRecordset, which the copying of
 * extensions also uses.
 */
#include "lumarck/importacao/nota_origem.h"

#include "ado/recordset.h"
#include "automation/com_error.h"
#include "automation/convert.h"
#include "lumarck/queries/dal_comandos.h"
#include "lumarck/queries/sql_text.h"

namespace lumarck {
namespace {

constexpr long kSemRegisto = 3021;  // ADO's "no current record"

std::string texto(const automation::Variant& v) {
    return v.isNull() || v.isEmpty() ? std::string() : automation::CStr(v);
}

}  // namespace

// The number is kept as text, ready for the note, and the date as it comes, since notaOrigem does
// the formatting.
DocumentoDestino DocumentoDestino::doCabecalho(const automation::ObjectRef& cab) {
    return {
        .terceiro = automation::CStr(automation::get(cab, "Terceiro")),
        .tipo = automation::CStr(automation::get(cab, "TipoDocumento")),
        .serie = automation::CStr(automation::get(cab, "Serie")),
        .numero = automation::CStr(automation::get(cab, "NossoNoDocumento")),
        .data = automation::get(cab, "Data"),
    };
}

std::string notaOrigem(const DocumentoDestino& destino, const std::string& nomeCliente) {
    // For example "AGENTE: C01 - Loja" and, on the next line, "DESTINO: FT-A-15 emitido em
    // 15-03-2024".
    return "AGENTE: " + destino.terceiro + " - " + nomeCliente + "\r\nDESTINO: " + destino.tipo + "-" +
           destino.serie + "-" + destino.numero + " emitido em " + automation::Format(destino.data, "dd-MM-yyyy");
}

std::string nomeDoCliente(const std::string& codigo) {
    const auto clientes = DalComandos::HlpDb_ClientesGet("CODIGO = " + sqltext::literal(codigo), "");
    if (clientes->recordCount() <= 0) automation::raise(kSemRegisto, "O cliente '" + codigo + "' não existe.");
    return texto(clientes->value("NOME"));
}

void escreverNotaOrigem(const ChaveDocumento& origem, const DocumentoDestino& destino) {
    auto cabecalho = DalComandos::HlpDb_DocGcCab(origem);
    if (cabecalho->recordCount() <= 0)
        automation::raise(kSemRegisto, "O documento de origem " + textoChave(origem) + " não existe.");
    // The name is that of the sales document's customer, not the origin's. It is looked up before
    // OBSERV is changed, so an unknown customer leaves the origin as it was.
    const std::string nota = notaOrigem(destino, nomeDoCliente(destino.terceiro));
    cabecalho->setValue("OBSERV", nota);
    cabecalho->update();
    gravarRecordset(cabecalho);
}

void gravarRecordset(std::shared_ptr<ado::Recordset>& recordset) {
    const auto dataAccess = DalComandos::GetDataAccess();
    if (!dataAccess) automation::raise(automation::errObjectNotSet);
    bool ok = false;
    // A refusal is reported through `ok`, which starts as false; without the check below it would
    // go unnoticed.
    dataAccess->GravarRecordset("", recordset, ok);
    if (!ok) automation::raise(automation::errObjectNotSet, "A base de dados da empresa não está aberta: nada foi gravado.");
}

// Series before number, unlike the picked key: "FI|15|A|2024" reads "FI-A-15-2024".
std::string textoChave(const ChaveDocumento& chave) {
    return chave.tipo + "-" + chave.serie + "-" + std::to_string(chave.numero) + "-" + std::to_string(chave.ano);
}

}  // namespace lumarck
