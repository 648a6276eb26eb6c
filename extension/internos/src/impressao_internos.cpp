/*
 * Prints the open internal document when one of three sales operations runs. The constructor
 * registers the operations; each call checks the document type, finds the report name, and hands
 * the document's keys to ImprimeDocumentoInterno. That method first commits a print record and
 * only then starts the report printer, which works from the record. The session supplies the
 * database connection, the report names and the login, and must outlive the module.
 */
#include "lumarck/internos/impressao_internos.h"

#include <array>
#include <utility>

#include "ado/transaction.h"
#include "automation/com_error.h"
#include "automation/convert.h"
#include "automation/registry.h"
#include "forms/msgbox.h"
#include "impressao/impressao_mapa.h"
#include "lumarck/internos/documento_interno.h"
#include "lumarck/queries/sql_text.h"
#include "lumarck/solucao/armadilha.h"

namespace lumarck {
namespace {

using automation::Variant;

constexpr std::string_view kOrigem = "Esp_ImprimeDocumentosInternos";
constexpr std::string_view kOrigemRegisto = "RegistaImpressao";
constexpr std::string_view kSoInternos = "Operação só é válida para documentos internos";
constexpr std::string_view kTitulo = "Impressão de Documentos Internos";
constexpr std::int32_t kChaveInicial = 123;

// The operations and the [Mapas] key each prints with.
constexpr std::array<std::pair<std::int16_t, std::size_t>, 3> kMapaDaOperacao = {
    {{2011, 0}, {2012, 1}, {2013, 2}}};

// The second number of each pair is a position in mapas. An unknown operation and a report without
// a name both answer empty text, which the caller takes as nothing to print.
std::string nomeDoMapa(const std::array<std::string, 3>& mapas, std::int16_t operacao) {
    for (const auto& [numero, indice] : kMapaDaOperacao)
        if (numero == operacao) return mapas[indice];
    return {};
}

// The N prefix makes the literal a Unicode one in SQL Server.
std::string nacional(std::string_view texto) { return "N" + sqltext::literal(texto); }

// The company database as the data-access object holds it open; without one nothing could be
// written, and printing then would print an older record.
struct BaseAberta {
    // Kept beside the connection because the later commands run through it.
    std::shared_ptr<maker::OstrelimDataAccess> dataAccess;
    maker::OstrelimDataAccess::ConnectionRef ligacao;
};
BaseAberta baseAberta(const Sessao& sessao) {
    BaseAberta base{sessao.dataAccess(), nullptr};
    // Stays false when there is no data-access object, so the single check below covers that case,
    // a refused connection and an empty one.
    bool ok = false;
    if (base.dataAccess) base.dataAccess->ObterLigacao(base.ligacao, ok);
    if (!ok || !base.ligacao) automation::raise(automation::errObjectNotSet);
    return base;
}

}  // namespace

std::string sqlRegistoImpressao(std::int32_t chave, const std::string& tipo, std::int16_t ano,
                                const std::string& serie, std::int32_t numero) {
    // The values must follow the order of the column list, since SQL matches them by position.
    return "INSERT INTO IMPRESSA (CHAVE, UTILIZ, TPDOC, ANO, SERIE, NUMDOC, NUMVIA, CERT) VALUES (" +
           sqltext::number(chave) + ", " + nacional("copi") + ", " + nacional(tipo) + ", " +
           sqltext::number(ano) + ", " + sqltext::literal(serie) + ", " + sqltext::number(numero) + ", 3, " +
           nacional("") + ")";
}

std::int32_t novaChaveImpressao(const Variant& maximoMais123, bool temLinha) {
    // MAX over an empty table still gives one row, but its value is NULL and stays NULL after the
    // addition, so testing for a row is not enough. The query has already added 123: a highest key
    // of 1000 arrives here as 1123.
    if (!temLinha || maximoMais123.isNull() || maximoMais123.isEmpty()) return kChaveInicial;
    return automation::CLng(maximoMais123);
}

ModuloImpressaoInternos::ModuloImpressaoInternos(const Sessao& sessao, Registos& registos) : sessao_(sessao) {
    for (const auto& operacaoDoMapa : kMapaDaOperacao)
        registos.operacaoVendas(operacaoDoMapa.first,
                                [this](const automation::ObjectRef& api, std::int32_t operacao) {
                                    // The registered handler holds this, so the module must stay
                                    // in place as long as the handler can be called. CInt narrows
                                    // the operation to the 16 bits that the method takes.
                                    Esp_ImprimeDocumentosInternos(api, automation::CInt(Variant(operacao)));
                                });
}

void ModuloImpressaoInternos::Esp_ImprimeDocumentosInternos(const automation::ObjectRef& api,
                                                            std::int16_t operacao) {
    comOrigem(kOrigem, [&] {
        if (!api) return;
        const automation::ObjectRef cab = automation::get(api, "Cab").asObject();
        // A document of another type ends with a message and not an error, before anything is
        // written.
        if (!IsDocumentoInterno(automation::CStr(automation::get(cab, "TipoDocumento")))) {
            forms::MsgBox(kSoInternos, forms::vbExclamation, kTitulo);
            return;
        }
        const std::string mapa = nomeDoMapa(sessao_.mapas(), operacao);
        // Tested before the print starts, so an operation without a report leaves no print record
        // behind.
        if (mapa.empty()) return;
        // The number goes before the year here, while RegistaImpressao takes the year right after
        // the type.
        ImprimeDocumentoInterno(mapa, automation::CStr(automation::get(cab, "TipoDocumento")),
                                automation::CStr(automation::get(cab, "Serie")),
                                automation::CLng(automation::get(cab, "NossoNoDocumento")),
                                automation::CInt(automation::get(cab, "ano")));
    });
}

void ModuloImpressaoInternos::ImprimeDocumentoInterno(const std::string& mapa, const std::string& tipo,
                                                      const std::string& serie, std::int32_t numero,
                                                      std::int16_t ano) {
    // Has to be committed before the printer starts, because the printer takes the document from
    // this record. An error here leaves the method, so an older record is not printed in its
    // place.
    RegistaImpressao(tipo, ano, serie, numero);
    const automation::ObjectRef objeto = automation::createObject(maker::kImpressaoMapaClsid);
    auto* impressora = dynamic_cast<maker::ImpressaoMapaInterface*>(objeto.get());
    // The cast gives null when the object does not offer the printer's interface, and this turns
    // that into a type mismatch error.
    if (!impressora) automation::raise(automation::errTypeMismatch);
    const LigacaoBD& bd = sessao_.ligacaoBD();
    // The destination, login, report and parameters are all handed over before Imprime starts the
    // work.
    impressora->DestinoImpressao(maker::kDestinoImpressora);
    impressora->NomeServidor(bd.servidor);
    impressora->NomeBaseDados(bd.baseDados);
    impressora->NomeUtilizador(bd.utilizador);
    impressora->PalavraPasse(bd.password);
    impressora->NomeMapa(mapa);
    impressora->ParametrosImpressao(std::string(kParametrosImpressao));
    Variant resultado;
    impressora->Imprime(resultado);
}

void ModuloImpressaoInternos::RegistaImpressao(const std::string& tipo, std::int16_t ano,
                                               const std::string& serie, std::int32_t numero) {
    // Comes before the transaction, which needs the open connection; a failure here leaves nothing
    // to undo.
    const BaseAberta base = baseAberta(sessao_);
    const std::string origem(kOrigemRegisto);
    // The key is read and written under one lock, so a second print waits instead of taking it too.
    ado::Transaction transacao(*base.ligacao, ado::Transaction::Trace::Shown);
    bool ok = false;
    base.dataAccess->ExecutarComando(origem, std::string(kSqlApagarImpressoes), ok);
    maker::OstrelimDataAccess::RecordsetRef maximo;
    base.dataAccess->AbrirRecordset(origem, std::string(kSqlNovaChaveImpressao), maximo, -1, 0, ok);
    // Leaving by an error here skips the commit, so the DELETE above does not take effect either.
    if (!maximo) automation::raise(automation::errObjectNotSet);
    const bool temLinha = !maximo->eof();
    // The field is read only when there is a row; otherwise an empty Variant stands in and the
    // first key is used.
    const std::int32_t chave =
        novaChaveImpressao(temLinha ? maximo->field(std::size_t{0})->value() : Variant(), temLinha);
    base.dataAccess->ExecutarComando(origem, sqlRegistoImpressao(chave, tipo, ano, serie, numero), ok);
    // Comes last, so that the removal and the new record take effect together.
    transacao.commit();
}

}  // namespace lumarck
