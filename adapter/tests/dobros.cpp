/*
 * Implements the recording doubles of the settings reader and the session, which share one
 * scenario. A test sets the answers in the scenario, the code under test creates the doubles
 * through the registry, and each double writes its creation, calls and release to the scenario's
 * journal. Constructors copy or count from the scenario, so it must be prepared before the log-on.
 * Members that can be made to fail write their entry first and raise afterwards.
 */
#include "dobros.h"

#include <automation/convert.h>
#include <automation/registry.h>
#include <ventrisk/classes.h>

namespace tarvel_teste {

using automation::Variant;

// One object for the whole process. instalarDobros assigns to it instead of replacing it, so
// references to it stay valid while their contents change.
Cenario& cenario() {
    static Cenario c;
    return c;
}

void instalarDobros() {
    // Clears the journal, the answers and the failure hook, and sets the counters back so that
    // names start again at "Leitor1" and "Sessao1". A double left over from before would write its
    // release into the new journal.
    cenario() = Cenario{};
    // The factory makes a new double for each creation, which gives every log-on its own numbered
    // reader.
    automation::registerClass(std::string(maker::classes::kLeitorConfiguracaoClsid), "",
                              [] { return std::make_shared<LeitorDobro>(); });
    automation::registerClass(std::string(maker::classes::kSessaoClsid), "",
                              [] { return std::make_shared<SessaoDobro>(); });
}

namespace {

// Only the early-bound interface is meant to be used.
[[noreturn]] void semMembrosPorNome(const std::string& tipo, std::string_view membro) {
    automation::raiseMemberNotFound(tipo, membro);
}

std::string texto(bool b) { return b ? "true" : "false"; }

}  // namespace

// The file values are copied here, so a change to lidos after the reader exists does not reach it.
LeitorDobro::LeitorDobro()
    : nome_("Leitor" + std::to_string(++cenario().leitores)), valores_(cenario().lidos) {
    cenario().registar("new " + nome_);
}

// The release is written down too, which lets tests check when the reader goes and in what order.
LeitorDobro::~LeitorDobro() { cenario().registar("~" + nome_); }

Variant LeitorDobro::invoke(std::string_view member, automation::CallKind, automation::Args&) {
    semMembrosPorNome(nome_, member);
}

// The entry is written before the possible failure, so a call that raises still shows in the
// journal.
void LeitorDobro::CarregarFicheiro(const std::string& ficheiro) {
    cenario().registar(nome_ + ".CarregarFicheiro(" + ficheiro + ")");
    cenario().talvezFalhar("CarregarFicheiro");
}

// Writes the read without parentheses or value, as in "Leitor1.Password". It does not consult the
// failure hook, so the reads cannot be made to raise.
std::string LeitorDobro::ler(const char* membro, const std::string& valor) {
    cenario().registar(nome_ + "." + membro);
    return valor;
}

std::string LeitorDobro::Password() { return ler("Password", valores_.password); }
std::string LeitorDobro::Utilizador() { return ler("Utilizador", valores_.utilizador); }
std::string LeitorDobro::Parametro3() { return ler("Parametro3", valores_.parametro3); }
std::string LeitorDobro::Parametro2() { return ler("Parametro2", valores_.parametro2); }
std::string LeitorDobro::Parametro1() { return ler("Parametro1", valores_.parametro1); }

void LeitorDobro::CompletarLigacao(bool& completo) {
    cenario().registar(nome_ + ".CompletarLigacao");
    // Without replacement values the reader keeps what it had, which may still be incomplete,
    // although the answer is true either way.
    if (cenario().depoisDeCompletar) valores_ = *cenario().depoisDeCompletar;
    completo = true;
}

// Numbered by the count of sessions made in this scenario, so the second log-on gives "Sessao2".
SessaoDobro::SessaoDobro() : nome_("Sessao" + std::to_string(++cenario().sessoes)) {
    cenario().registar("new " + nome_);
}

SessaoDobro::~SessaoDobro() { cenario().registar("~" + nome_); }

Variant SessaoDobro::invoke(std::string_view member, automation::CallKind, automation::Args&) {
    semMembrosPorNome(nome_, member);
}

// Always writes parentheses, even with no arguments: "Sessao1.Desligar()". It may raise, so code
// after it in a member runs only when no failure was asked for.
void SessaoDobro::registar(const std::string& membro, const std::string& argumentos) {
    cenario().registar(nome_ + "." + membro + "(" + argumentos + ")");
    cenario().talvezFalhar(membro);
}

void SessaoDobro::DefinirDataAccess(const Variant& dataAccess) {
    // Nothing is tested first, so typeName is not asked of an absent object. Asking typeName does
    // not go through invoke, so a spy that counts invocations stays at zero.
    const std::string o = dataAccess.isNothing()  ? "Nothing"
                          : dataAccess.isObject() ? dataAccess.asObject()->typeName()
                                                  : "?";
    registar("DefinirDataAccess", o);
}

void SessaoDobro::DefinirModo(int32_t modo) { registar("DefinirModo", std::to_string(modo)); }

void SessaoDobro::Ligar(const std::string& p1, const std::string& p2, const std::string& p3,
                        const std::string& u, const std::string& p, bool& ligado) {
    registar("Ligar", p1 + "," + p2 + "," + p3 + "," + u + "," + p);
    const auto& respostas = cenario().respostasLigar;
    // Picks the answer by the number of sessions made so far, which is this one's number because
    // logOn creates a session and calls Ligar on it straight away. With two answers, session 1
    // takes index 0, session 2 index 1, and session 3 is held at index 1 by the min.
    const std::size_t i = static_cast<std::size_t>(cenario().sessoes - 1);
    // With no answers set, every log-on succeeds. The empty case has to be split off, since size()
    // - 1 would wrap round on an empty list.
    ligado = respostas.empty() ? true : respostas[std::min(i, respostas.size() - 1)];
    ligado_ = ligado;
}

void SessaoDobro::Desligar(bool& desligado) {
    registar("Desligar");
    desligado = true;
}

void SessaoDobro::ObterUltimoErro(int32_t& numero, std::string& texto) {
    // The incoming values are written to the journal before they are overwritten, so a test can
    // check both directions.
    registar("ObterUltimoErro", std::to_string(numero) + "," + texto);
    numero = 42;
    texto = "Último erro";
}

void SessaoDobro::escreverDeVolta(Array& artigos, Record& chave, bool& ok) {
    // An empty list is left alone, as it has no front element to mark.
    if (!artigos.elements.empty()) artigos.elements.front() = Variant("escrito pela sessão");
    // Replaces the whole record, so any field the caller had put in the key is gone and Numero is
    // 77.
    chave = automation::Record("utNxtDocKey");
    chave.add("Numero", int32_t(77));
    ok = true;
}

void SessaoDobro::InserirDocumento(int32_t origem, int32_t tipoPreco, const std::string& tipoDoc,
                                   const std::string& sector, const std::string& serie,
                                   const std::string& terceiro, const std::string& processo,
                                   const std::string& vossoNumDoc, const std::string& data,
                                   const std::string& obs, const std::string& armazem, bool ivaIncluido,
                                   const std::string& vendedor, Array& artigos, Array& nomes,
                                   Array& quantidades, Array& precos, Array& notas, Record& chave, bool& ok) {
    // Thirteen single values in parameter order, then the lengths of the five lists: 18 entries.
    // They are stored before registar, so they remain even when it raises, and each insert
    // overwrites those of the one before.
    cenario().argumentosTexto = {std::to_string(origem),
                                 std::to_string(tipoPreco),
                                 tipoDoc,
                                 sector,
                                 serie,
                                 terceiro,
                                 processo,
                                 vossoNumDoc,
                                 data,
                                 obs,
                                 armazem,
                                 texto(ivaIncluido),
                                 vendedor,
                                 std::to_string(artigos.elements.size()),
                                 std::to_string(nomes.elements.size()),
                                 std::to_string(quantidades.elements.size()),
                                 std::to_string(precos.elements.size()),
                                 std::to_string(notas.elements.size())};
    registar("InserirDocumento");
    escreverDeVolta(artigos, chave, ok);
}

void SessaoDobro::InserirNotaCredito(int32_t origem, const std::string& referencia, const std::string& motivo,
                                     int32_t tipoPreco, const std::string& tipoDoc, const std::string& sector,
                                     const std::string& serie, const std::string& terceiro,
                                     const std::string& processo, const std::string& vossoNumDoc,
                                     const std::string& data, const std::string& obs,
                                     const std::string& armazem, bool ivaIncluido,
                                     const std::string& vendedor, Array& artigos, Array& nomes,
                                     Array& quantidades, Array& precos, Array& notas, Record& chave,
                                     bool& ok) {
    // The same layout with the reference and the reason as second and third entries, which makes
    // 20.
    cenario().argumentosTexto = {std::to_string(origem),
                                 referencia,
                                 motivo,
                                 std::to_string(tipoPreco),
                                 tipoDoc,
                                 sector,
                                 serie,
                                 terceiro,
                                 processo,
                                 vossoNumDoc,
                                 data,
                                 obs,
                                 armazem,
                                 texto(ivaIncluido),
                                 vendedor,
                                 std::to_string(artigos.elements.size()),
                                 std::to_string(nomes.elements.size()),
                                 std::to_string(quantidades.elements.size()),
                                 std::to_string(precos.elements.size()),
                                 std::to_string(notas.elements.size())};
    registar("InserirNotaCredito");
    escreverDeVolta(artigos, chave, ok);
}

void SessaoDobro::RemoverDocumento(int32_t origem, Record& chave, Record& erro, bool& ok) {
    // Reads Numero out of the key to show which record arrived, so the caller's key must have that
    // field.
    registar("RemoverDocumento", std::to_string(origem) + "," + automation::CStr(chave.field("Numero")));
    erro = automation::Record("utNextError");
    erro.add("Numero", int32_t(5)).add("Descricao", "removido");
    // Answers false beside a filled error record, so a caller that made up its own success would
    // be noticed.
    ok = false;
}

void SessaoDobro::alocar(const char* membro, ObjectRef& objeto) {
    // The member name serves as the journal entry and as the type name of the object handed out,
    // which is new on each call.
    registar(membro);
    objeto = std::make_shared<ObjetoDobro>(membro);
}

void SessaoDobro::NovoDocumentoComercial(ObjectRef& objeto) { alocar("NovoDocumentoComercial", objeto); }
void SessaoDobro::NovaLinhaDocumento(ObjectRef& objeto) { alocar("NovaLinhaDocumento", objeto); }
void SessaoDobro::NovoDocumentoContabilistico(ObjectRef& objeto) {
    alocar("NovoDocumentoContabilistico", objeto);
}
void SessaoDobro::NovoDocumentoFinanceiro(ObjectRef& objeto) { alocar("NovoDocumentoFinanceiro", objeto); }
void SessaoDobro::NovaLinhaContaCorrente(ObjectRef& objeto) { alocar("NovaLinhaContaCorrente", objeto); }

void SessaoDobro::CriarObjeto(const std::string& nome, ObjectRef& objeto) {
    registar("CriarObjeto", nome);
    // Looking up a new name adds an empty entry, which is filled just below. A repeated name gets
    // the same object, so tests can compare identities.
    auto& criado = cenario().objetosCriados[nome];
    if (!criado) criado = std::make_shared<ObjetoDobro>(nome);
    objeto = criado;
}

void SessaoDobro::DefinirUsaDescricao(bool usa) { registar("DefinirUsaDescricao", texto(usa)); }
void SessaoDobro::DefinirUsaPrecoUnitario(bool usa) { registar("DefinirUsaPrecoUnitario", texto(usa)); }

void SessaoDobro::ObterLigacaoContabilidade(bool& ligada) {
    registar("ObterLigacaoContabilidade");
    // Repeats the answer Ligar gave; it is false if Ligar was never reached or raised.
    ligada = ligado_;
}

}  // namespace tarvel_teste
