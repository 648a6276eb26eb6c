/*
 * Handles the saving of a sales document. The constructor registers the handler, which reads the
 * document's key from its header, copies the header's counter-mark to the lines and then, for the
 * types listed in the settings' destinations, writes the origin note into the internal documents
 * its lines came from. The same key drives both steps.
 */
#include "lumarck/importacao/gravacao_vendas.h"

#include "ado/recordset.h"
#include "automation/com_error.h"
#include "automation/convert.h"
#include "lumarck/importacao/nota_origem.h"
#include "lumarck/importacao/tipos_documento.h"
#include "lumarck/internos/documento_interno.h"
#include "lumarck/queries/dal_comandos.h"

namespace lumarck {
namespace {

using automation::Variant;

ChaveDocumento chaveDoCabecalho(const automation::ObjectRef& cab) {
    return {
        .tipo = automation::CStr(automation::get(cab, "TipoDocumento")),
        .numero = automation::CLng(automation::get(cab, "NossoNoDocumento")),
        .serie = automation::CStr(automation::get(cab, "Serie")),
        .ano = automation::CInt(automation::get(cab, "ano")),
    };
}

// An empty counter-mark (NULL in the database) is copied as empty text.
std::string contramarcaDe(const Variant& valor) {
    return valor.isNull() || valor.isEmpty() ? std::string() : automation::CStr(valor);
}

void copiarContramarca(const ChaveDocumento& chave) {
    const auto extensao = DalComandos::HlpDb_DocGcCabExtGet(chave);
    // Without an extension row the lines are left untouched; a row whose CONTRAMARCA is NULL still
    // goes on, with empty text.
    if (extensao->recordCount() <= 0) return;
    DalComandos::HlpDb_DocGcLinExtSetContraMarcaOriginais(chave, contramarcaDe(extensao->value("CONTRAMARCA")));
}

void marcarOrigens(const ChaveDocumento& chave, const automation::ObjectRef& cab) {
    const auto origens = DalComandos::HlpDb_DocGcLinOriginaisUsados(chave);
    if (origens->recordCount() <= 0) return;
    for (origens->moveFirst(); !origens->eof(); origens->moveNext()) {
        const std::string tipo = automation::CStr(origens->value("ORDOC"));
        // Lines may also come from documents that are not internal; their observations must not be
        // replaced.
        if (!IsDocumentoInterno(tipo)) continue;
        const ChaveDocumento origem{
            .tipo = tipo,
            .numero = automation::CLng(origens->value("ORNUM")),
            .serie = automation::CStr(origens->value("ORSERIE")),
            .ano = automation::CInt(origens->value("ORANO")),
        };
        escreverNotaOrigem(origem, DocumentoDestino::doCabecalho(cab));
    }
}

}  // namespace

ModuloGravacaoVendas::ModuloGravacaoVendas(const Sessao& sessao, Registos& registos) : sessao_(sessao) {
    // The handler keeps a pointer to this module, which must therefore live as long as the handler
    // can be called.
    registos.gravacaoVendas([this](const automation::ObjectRef& oApi) { Vendas_OnGravar(oApi); });
}

void ModuloGravacaoVendas::Vendas_OnGravar(const automation::ObjectRef& oApi) const {
    if (!oApi) return;
    const auto cab = automation::get(oApi, "Cab").asObject();
    const ChaveDocumento chave = chaveDoCabecalho(cab);
    // Done before the type check, so the counter-mark is copied for every document type; only the
    // notes depend on the destinations.
    copiarContramarca(chave);
    if (!IsDocumentoValidoParaImportacao(sessao_.destinos(), automation::CStr(automation::get(cab, "TipoDocumento"))))
        return;
    marcarOrigens(chave, cab);
}

}  // namespace lumarck
