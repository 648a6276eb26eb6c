/*
 * Logs on to the ERP through two library objects and forwards the document members to the second
 * of them. Each log-on reads the settings through a reader that lives for that call, then passes
 * the values to a new session object kept in sessao_. The document and allocation members reach
 * that object through sessao(), which raises when there is none. DataAccess and VersaoNext merely
 * store a value, so they must be called before the log-on they are meant for. Terminar logs off
 * and drops the session object.
 */
#include "tarvel/sage_next_api.h"

#include <automation/com_error.h>
#include <automation/convert.h>
#include <automation/registry.h>
#include <ventrisk/classes.h>
#include <ventrisk/interfaces.h>

#include "tarvel/modos.h"

namespace tarvel {
namespace {

using automation::Variant;
using maker::VentriskLeitorConfiguracaoInterface;
using maker::VentriskSessaoInterface;

// Source names put on errors that rise out of the log-on and log-off members. IniciarKasperky
// reports under the same name as Iniciar.
constexpr std::string_view kFonteIniciar = "cNextDocComercial::Iniciar";
constexpr std::string_view kFonteIniciarEx = "cNextDocComercial::IniciarEx";
constexpr std::string_view kFonteTerminar = "cNextDocComercial::ApiTermina";
constexpr int kPassagensKasperky = 6;

// The library's classes are created by identifier and held by their interface.
template <class Interface>
std::shared_ptr<Interface> criar(std::string_view clsid) {
    // The cast gives null when the created object lacks the interface. Raising here lets callers
    // use the result without a test of their own.
    auto objeto = std::dynamic_pointer_cast<Interface>(automation::createObject(clsid));
    if (!objeto) automation::raise(automation::errTypeMismatch);
    return objeto;
}

struct ValoresLigacao {
    std::string parametro1, parametro2, parametro3, utilizador, password;

    // parametro2 is left out of the test: a file that lacks just that value counts as complete,
    // and the empty text goes on to Ligar.
    bool incompletos() const {
        return parametro3.empty() || parametro1.empty() || utilizador.empty() || password.empty();
    }
};

// Takes a copy of the reader's five values, so it has to be called again after CompletarLigacao
// for the completed values to be seen.
ValoresLigacao ler(VentriskLeitorConfiguracaoInterface& leitor) {
    ValoresLigacao v;
    v.parametro1 = leitor.Parametro1();
    v.parametro2 = leitor.Parametro2();
    v.parametro3 = leitor.Parametro3();
    v.utilizador = leitor.Utilizador();
    v.password = leitor.Password();
    return v;
}

}  // namespace

SageNextApi::SageNextApi() = default;

SageNextApi::~SageNextApi() {
    // A destructor is noexcept by default, so an error from Desligar that left it would end the
    // process.
    try {
        Terminar();
    } catch (...) {
        // A release cannot report: the object goes whether or not the log-off went through.
    }
    // Let go after the log-off attempt, so this object still holds the data access object while
    // Desligar runs.
    dataAccess_.reset();
}

const automation::MemberTable<SageNextApi>& SageNextApi::members() {
    using T = SageNextApi;
    // Built on the first call and shared by every SageNextApi object after that.
    static const auto tabela =
        automation::MemberTable<T>()
            .set("DataAccess", &T::DataAccess)
            .let("VersaoNext", &T::VersaoNext)
            .method("Iniciar", &T::Iniciar)
            .method("IniciarEx", &T::IniciarEx)
            .method("IniciarKasperky", &T::IniciarKasperky)
            .method("Terminar", &T::Terminar)
            .method("CF_DocGenInserir", &T::CF_DocGenInserir)
            .method("CF_DocNotaCreditoInserir", &T::CF_DocNotaCreditoInserir)
            .method("CF_DocGenRemover", &T::CF_DocGenRemover)
            .let("UsaDescricao", &T::UsaDescricao)
            .let("UsaPrecoUnitario", &T::UsaPrecoUnitario)
            .method("UltimoErro", &T::UltimoErro)
            .method("NxtAlloc_DocumentoContabilistico", &T::NxtAlloc_DocumentoContabilistico)
            .method("NxtAlloc_DocumentoComercial", &T::NxtAlloc_DocumentoComercial)
            .method("NxtAlloc_DocumentosGcLin", &T::NxtAlloc_DocumentosGcLin)
            .method("NxtAlloc_DocumentosGcLotesLin", &T::NxtAlloc_DocumentosGcLotesLin)
            .method("NxtAlloc_DocumentosGcNumSerieLin", &T::NxtAlloc_DocumentosGcNumSerieLin)
            .method("NxtAlloc_DocumentoFinanceiro", &T::NxtAlloc_DocumentoFinanceiro)
            .method("NxtAlloc_DocumentosCcLin", &T::NxtAlloc_DocumentosCcLin)
            .method("CreateSageApiObject", &T::CreateSageApiObject)
            .method("TemLigacaoContabilidade", &T::TemLigacaoContabilidade);
    return tabela;
}

// A session already logged on is not told of the new object; the next logOn hands it over.
void SageNextApi::DataAccess(ObjectRef dataAccess) { dataAccess_ = std::move(dataAccess); }

// modoDaVersao compares exactly, so the upper-casing is what makes "1gco2022_40" give mode 4.
// Spaces are not trimmed: "1GCO " still gives 0.
void SageNextApi::VersaoNext(std::string& versao) { versao_ = automation::toUpperText(versao); }

// Shared by the three log-on members. With dadas null the user and password come from the settings
// file; otherwise they come from dadas, while the three parameters still come from the file.
bool SageNextApi::logOn(const std::string& ficheiro, const Credenciais* dadas) {
    auto leitor = criar<VentriskLeitorConfiguracaoInterface>(maker::classes::kLeitorConfiguracaoClsid);
    leitor->CarregarFicheiro(ficheiro);
    ValoresLigacao v = ler(*leitor);
    // Tests the file's values even when dadas is given, so a file without a user is completed
    // although IniciarEx brings its own.
    if (v.incompletos()) {
        bool completo = false;
        // The answer in completo is not looked at. The values are read once more and used as they
        // are, even if some are still empty.
        leitor->CompletarLigacao(completo);
        v = ler(*leitor);
    }
    // The object of an earlier log-on goes without logging off.
    sessao_ = criar<VentriskSessaoInterface>(maker::classes::kSessaoClsid);
    // The data access object and the mode are set before Ligar, so the session has both when it
    // logs on.
    sessao_->DefinirDataAccess(Variant(dataAccess_));
    sessao_->DefinirModo(modoDaVersao(versao_));
    bool ligado = false;
    sessao_->Ligar(v.parametro1, v.parametro2, v.parametro3, dadas ? dadas->utilizador : v.utilizador,
                   dadas ? dadas->password : v.password, ligado);
    return ligado;
}

bool SageNextApi::Iniciar(const std::string& sNomeIni) {
    return automation::withSource(kFonteIniciar, [&] { return logOn(sNomeIni, nullptr); });
}

bool SageNextApi::IniciarEx(const std::string& sNomeIni, std::string& newUser, std::string& newPassword) {
    // Holds references to the caller's strings, which outlive the log-on because it runs inside
    // this call.
    const Credenciais dadas{newUser, newPassword};
    return automation::withSource(kFonteIniciarEx, [&] { return logOn(sNomeIni, &dadas); });
}

bool SageNextApi::IniciarKasperky(const std::string& sNomeIni) {
    return automation::withSource(kFonteIniciar, [&] {
        bool ligado = false;
        // Every pass is a complete log-on with its own reader and session object, and each
        // replaces the session of the pass before. The sixth answer is the one returned. An error
        // in any pass ends the loop.
        for (int passagem = 0; passagem < kPassagensKasperky; ++passagem) ligado = logOn(sNomeIni, nullptr);
        return ligado;
    });
}

// Returns true without a session too, so it can be called repeatedly.
bool SageNextApi::Terminar() {
    return automation::withSource(kFonteTerminar, [&] {
        if (sessao_) {
            bool desligado = false;
            // The reset comes after Desligar has returned: if Desligar raises, the session object
            // stays and Terminar can be called again. The value of desligado does not change the
            // result.
            sessao_->Desligar(desligado);
            sessao_.reset();
        }
        return true;
    });
}

// The one gate to the log-on object. It checks that the object exists, not that Ligar succeeded,
// so members are forwarded after a refused log-on too.
maker::VentriskSessaoInterface& SageNextApi::sessao() const {
    if (!sessao_) automation::raise(automation::errObjectNotSet, {}, "Tarvel");
    return *sessao_;
}

bool SageNextApi::CF_DocGenInserir(int32_t Origem, int32_t TipoPreco, const std::string& sTipoDoc,
                                   const std::string& sSector, int16_t iSerie, const std::string& sTerceiro,
                                   const std::string& sProcesso, const std::string& sVossoNumDoc,
                                   const std::string& sData, const std::string& sObs, const std::string& sArm,
                                   bool bIvaIncluido, const std::string& sVendedor, Array& sArtigo,
                                   Array& sNome, Array& dQuant, Array& dPrUnit, Array& sNotas,
                                   Record& utNxtDocKey) {
    bool ok = false;
    // The session takes the series as text, so 7 goes as "7" and -1 as "-1". The lists and the key
    // go by reference, so what the session writes in them reaches the client.
    sessao().InserirDocumento(Origem, TipoPreco, sTipoDoc, sSector, std::to_string(iSerie), sTerceiro,
                              sProcesso, sVossoNumDoc, sData, sObs, sArm, bIvaIncluido, sVendedor, sArtigo,
                              sNome, dQuant, dPrUnit, sNotas, utNxtDocKey, ok);
    return ok;
}

bool SageNextApi::CF_DocNotaCreditoInserir(
    int32_t Origem, std::string& sReference, std::string& sReason, int32_t TipoPreco,
    const std::string& sTipoDoc, const std::string& sSector, int16_t iSerie, const std::string& sTerceiro,
    const std::string& sProcesso, const std::string& sVossoNumDoc, const std::string& sData,
    const std::string& sObs, const std::string& sArm, bool bIvaIncluido, const std::string& sVendedor,
    Array& sArtigo, Array& sNome, Array& dQuant, Array& dPrUnit, Array& sNotas, Record& utNxtDocKey) {
    bool ok = false;
    // The reference and the reason go as temporary copies, so the client's own strings are not the
    // ones handed to the session.
    sessao().InserirNotaCredito(Origem, std::string(sReference), std::string(sReason), TipoPreco, sTipoDoc,
                                sSector, std::to_string(iSerie), sTerceiro, sProcesso, sVossoNumDoc, sData,
                                sObs, sArm, bIvaIncluido, sVendedor, sArtigo, sNome, dQuant, dPrUnit, sNotas,
                                utNxtDocKey, ok);
    return ok;
}

bool SageNextApi::CF_DocGenRemover(int32_t& Origem, Record& utNxtDocKey, Record& utNextError) {
    bool ok = false;
    sessao().RemoverDocumento(Origem, utNxtDocKey, utNextError, ok);
    return ok;
}

// Set on the current session object alone; a later log-on makes a new one and does not repeat the
// option.
void SageNextApi::UsaDescricao(bool usa) { sessao().DefinirUsaDescricao(usa); }

void SageNextApi::UsaPrecoUnitario(bool usa) { sessao().DefinirUsaPrecoUnitario(usa); }

void SageNextApi::UltimoErro(int32_t& lNumErro, std::string& sErrTxt) {
    sessao().ObterUltimoErro(lNumErro, sErrTxt);
}

// Calls the given session member, which hands back its object through the reference, and turns
// that into a return value.
automation::ObjectRef SageNextApi::alocar(void (maker::VentriskSessaoInterface::*membro)(ObjectRef&)) {
    ObjectRef objeto;
    (sessao().*membro)(objeto);
    return objeto;
}

automation::ObjectRef SageNextApi::NxtAlloc_DocumentoContabilistico() {
    return alocar(&VentriskSessaoInterface::NovoDocumentoContabilistico);
}
automation::ObjectRef SageNextApi::NxtAlloc_DocumentoComercial() {
    return alocar(&VentriskSessaoInterface::NovoDocumentoComercial);
}
automation::ObjectRef SageNextApi::NxtAlloc_DocumentosGcLin() {
    return alocar(&VentriskSessaoInterface::NovaLinhaDocumento);
}
automation::ObjectRef SageNextApi::NxtAlloc_DocumentosGcLotesLin() {
    // Lot and serial number lines are requested by name through CriarObjeto, whereas the other
    // allocations use a session member of their own.
    return CreateSageApiObject("SageApiNextPlus.LotesLinha");
}
automation::ObjectRef SageNextApi::NxtAlloc_DocumentosGcNumSerieLin() {
    return CreateSageApiObject("SageApiNextPlus.NumSerieLinha");
}
automation::ObjectRef SageNextApi::NxtAlloc_DocumentoFinanceiro() {
    return alocar(&VentriskSessaoInterface::NovoDocumentoFinanceiro);
}
automation::ObjectRef SageNextApi::NxtAlloc_DocumentosCcLin() {
    return alocar(&VentriskSessaoInterface::NovaLinhaContaCorrente);
}

automation::ObjectRef SageNextApi::CreateSageApiObject(const std::string& sObjectName) {
    ObjectRef objeto;
    sessao().CriarObjeto(sObjectName, objeto);
    return objeto;
}

bool SageNextApi::TemLigacaoContabilidade() {
    bool ligada = false;
    sessao().ObterLigacaoContabilidade(ligada);
    return ligada;
}

}  // namespace tarvel
