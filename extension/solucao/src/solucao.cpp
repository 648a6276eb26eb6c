/*
 * Answers the ERP's hooks by name and routes them to the methods of Solucao. A call finds its row
 * in the hook table, whose function spreads the argument list over the method's parameters, runs
 * the method inside an error trap and copies the arguments back. The hooks that do work look up in
 * registos_ what the modules registered and run it. The constructor therefore prepares the data
 * access and its own operation first, and then creates the modules on the session and the
 * registry.
 */
#include "lumarck/solucao/solucao.h"

#include <algorithm>
#include <array>
#include <utility>

#include "lumarck/solucao/armadilha.h"
#include "automation/convert.h"
#include "lumarck/debuglog.h"
#include "objetos_ostrelim.h"
#include "lumarck/solucao/estado.h"

namespace lumarck {
namespace {

using automation::Args;
using automation::CallKind;
using automation::ObjectRef;
using automation::Variant;

// An object argument as the ERP passes it; an omitted one is none.
ObjectRef objeto(const Variant& valor) {
    // Empty and Missing both give a null reference, which several hooks take as the sign to do
    // nothing.
    if (valor.isEmpty() || valor.isMissing()) return {};
    return valor.asObject();
}

// Declared ahead because Chamada takes a Gancho and Gancho holds a Chamada.
struct Gancho;
using Chamada = void (*)(Solucao&, Args&, const Gancho&);

// One row of the hook table. The row is handed to its own function, which needs nome for a wrong
// argument count and titulo for the trap.
struct Gancho {
    std::string_view nome;
    std::string_view titulo;  // of the message of its error trap
    Chamada chamada;
};

// Deduces the parameter count from the method's type, so the count check follows the declaration
// and no number has to be kept in step.
template <class... P>
constexpr std::size_t aridade(void (Solucao::*)(P...)) {
    return sizeof...(P);
}

// Passes argumentos[0], argumentos[1] and so on as the parameters. The method works on the array's
// own elements, so what it writes is there to be copied back.
template <auto Membro, std::size_t N, std::size_t... I>
void chamarCom(Solucao& solucao, std::array<Variant, N>& argumentos, std::index_sequence<I...>) {
    (solucao.*Membro)(argumentos[I]...);
}

// The ERP's arguments go in by reference and come back with what the hook left in them, also
// when an error stopped it half-way. An omitted argument is Missing.
template <auto Membro>
void chamarGancho(Solucao& solucao, Args& args, const Gancho& gancho) {
    constexpr std::size_t n = aridade(Membro);
    std::array<Variant, n> argumentos;
    // A hook with five parameters that is called with two arguments sees Missing in the last
    // three.
    argumentos.fill(Variant::missing());
    // Limits the copy to the array's size. Surplus arguments are not copied; the check inside the
    // trap reports them.
    const std::size_t dados = std::min(args.size(), n);
    std::copy_n(args.begin(), dados, argumentos.begin());
    armadilha(gancho.titulo, [&] {
        // Raised inside the trap so that a wrong count is reported under the hook's title like its
        // other errors.
        if (args.size() > n) automation::raiseWrongArguments(gancho.nome);
        chamarCom<Membro>(solucao, argumentos, std::make_index_sequence<n>{});
    });
    // Bounded by dados and not by n, because args has no place for parameters that were omitted.
    std::copy_n(argumentos.begin(), dados, args.begin());
}

// Sets up no trap of its own, so an error goes on to whoever made the call.
void chamarLigarDesligar(Solucao& solucao, Args& args, const Gancho& gancho) {
    if (!args.empty()) automation::raiseWrongArguments(gancho.nome);
    solucao.ConnectDisconnectApiNext();
}

// An empty titulo falls back to nome. Vendas_OnOperacaoEx passes one, so its errors appear under
// Vendas_OnOperacao.
constexpr Gancho gancho(std::string_view nome, Chamada chamada, std::string_view titulo = {}) {
    return {nome, titulo.empty() ? nome : titulo, chamada};
}

using S = Solucao;
// The order of the rows is the order interfaceOrder gives out. A name is tied to its method by the
// row alone, so a new hook needs a row here to be reachable by name.
constexpr std::array kGanchos{
    gancho("App_OnAntesEntrar", &chamarGancho<&S::App_OnAntesEntrar>),
    gancho("App_OnEntrar", &chamarGancho<&S::App_OnEntrar>),
    gancho("App_OnAntesSair", &chamarGancho<&S::App_OnAntesSair>),
    gancho("App_OnSair", &chamarGancho<&S::App_OnSair>),
    gancho("App_OnOperacao", &chamarGancho<&S::App_OnOperacao>),
    gancho("App_OnConnectionValidate", &chamarGancho<&S::App_OnConnectionValidate>),
    gancho("Compras_OnAbrir", &chamarGancho<&S::Compras_OnAbrir>),
    gancho("Compras_OnAntesAbrir", &chamarGancho<&S::Compras_OnAntesAbrir>),
    gancho("Compras_OnAntesAnular", &chamarGancho<&S::Compras_OnAntesAnular>),
    gancho("Compras_OnAntesFechar", &chamarGancho<&S::Compras_OnAntesFechar>),
    gancho("Compras_OnAntesGravar", &chamarGancho<&S::Compras_OnAntesGravar>),
    gancho("Compras_OnAnular", &chamarGancho<&S::Compras_OnAnular>),
    gancho("Compras_OnFechar", &chamarGancho<&S::Compras_OnFechar>),
    gancho("Compras_OnGravar", &chamarGancho<&S::Compras_OnGravar>),
    gancho("Compras_OnLer", &chamarGancho<&S::Compras_OnLer>),
    gancho("Compras_OnLimpar", &chamarGancho<&S::Compras_OnLimpar>),
    gancho("Compras_OnOperacao", &chamarGancho<&S::Compras_OnOperacao>),
    gancho("Compras_OnValidarLinha", &chamarGancho<&S::Compras_OnValidarLinha>),
    gancho("Compras_OnCampoValidar", &chamarGancho<&S::Compras_OnCampoValidar>),
    gancho("Vendas_OnAbrir", &chamarGancho<&S::Vendas_OnAbrir>),
    gancho("Vendas_OnAntesAbrir", &chamarGancho<&S::Vendas_OnAntesAbrir>),
    gancho("Vendas_OnAntesAnular", &chamarGancho<&S::Vendas_OnAntesAnular>),
    gancho("Vendas_OnAntesFechar", &chamarGancho<&S::Vendas_OnAntesFechar>),
    gancho("Vendas_OnAntesGravar", &chamarGancho<&S::Vendas_OnAntesGravar>),
    gancho("Vendas_OnAnular", &chamarGancho<&S::Vendas_OnAnular>),
    gancho("Vendas_OnFechar", &chamarGancho<&S::Vendas_OnFechar>),
    gancho("Vendas_OnGravar", &chamarGancho<&S::Vendas_OnGravar>),
    gancho("Vendas_OnLer", &chamarGancho<&S::Vendas_OnLer>),
    gancho("Vendas_OnLimpar", &chamarGancho<&S::Vendas_OnLimpar>),
    gancho("Vendas_OnOperacao", &chamarGancho<&S::Vendas_OnOperacao>),
    gancho("Vendas_OnOperacaoEx", &chamarGancho<&S::Vendas_OnOperacaoEx>, "Vendas_OnOperacao"),
    gancho("Vendas_OnValidarLinha", &chamarGancho<&S::Vendas_OnValidarLinha>),
    gancho("Vendas_OnCampoValidar", &chamarGancho<&S::Vendas_OnCampoValidar>),
    gancho("Vendas_OnCampoValidarEx", &chamarGancho<&S::Vendas_OnCampoValidarEx>, "Vendas_OnCampoValidar"),
    gancho("OnVistaComprasOperacao", &chamarGancho<&S::OnVistaComprasOperacao>),
    gancho("OnVistaComprasGravar", &chamarGancho<&S::OnVistaComprasGravar>),
    gancho("OnVistaComprasAnular", &chamarGancho<&S::OnVistaComprasAnular>),
    gancho("OnVistaVendasOperacao", &chamarGancho<&S::OnVistaVendasOperacao>),
    gancho("ConnectDisconnectApiNext", &chamarLigarDesligar),
};

// Taken from kGanchos at compile time, so the names keep the table's order. interfaceOrder returns
// a view of this array, which its static storage keeps valid.
constexpr auto kNomes = [] {
    std::array<std::string_view, kGanchos.size()> nomes{};
    for (std::size_t i = 0; i < kGanchos.size(); ++i) nomes[i] = kGanchos[i].nome;
    return nomes;
}();

}  // namespace

std::span<const std::string_view> Solucao::interfaceOrder() { return kNomes; }

const automation::MemberTable<Solucao>& Solucao::members() {
    // Built on the first call and then shared by all instances.
    static const auto tabela = [] {
        automation::MemberTable<Solucao> t;
        // g has to stay a reference: the lambdas keep it after the loop has ended, and it must
        // lead to the row in kGanchos, not to a loop copy.
        for (const Gancho& g : kGanchos)
            t.raw(std::string(g.nome), CallKind::Method, [&g](Solucao& solucao, Args& args) {
                // The hook answers through its arguments; the Variant returned is an empty
                // formality.
                g.chamada(solucao, args, g);
                return Variant();
            });
        return t;
    }();
    return tabela;
}

constexpr std::int32_t kLigarDesligarApiNext = 2015;

Solucao::Solucao(const CriarModulos& criar)
    : estado_(std::make_unique<EstadoSolucao>()), sessao_(*estado_) {
    // Set before criar runs, so that a module can already find the object in the session while it
    // registers.
    estado_->dataAccess = novoOstrelim<maker::OstrelimDataAccess>();
    // Switching the adapter is a member of the class's own interface, called through it.
    registos_.operacaoApp(kLigarDesligarApiNext, {"", [this] {
                                                      Args nenhum;
                                                      invoke("ConnectDisconnectApiNext", CallKind::Method, nenhum);
                                                  }});
    // Comes after the adapter switch is registered, so a module that registers 2015 itself
    // replaces that entry. Without criar, only the switch is registered.
    if (criar) modulos_ = criar(sessao_, registos_);
}

// Defined here because estado_ can only be deleted where EstadoSolucao is a complete type.
Solucao::~Solucao() = default;

void Solucao::escreveLog(std::string_view texto) const { EscreveLog(estado_->pastaLog, texto); }

// An operation that fails writes no "Out" line: its error goes to the hook's trap first.
void Solucao::App_OnOperacao(V&, V& Operacao) {
    // Converted before the first log line, so a value that is no number leaves no "In" line
    // either.
    const std::int32_t numero = automation::CLng(Operacao);
    escreveLog("App_OnOperacao In " + automation::CStr(Operacao));
    // A copy, so that the opener stays whole whatever it registers while it runs.
    if (const OperacaoApp* registada = registos_.operacaoApp(numero)) {
        const OperacaoApp operacao = *registada;
        // A named operation runs through comOrigem under its name; an unnamed one, such as the
        // adapter switch, is called directly. An unregistered number just gets its two log lines.
        if (operacao.nome.empty())
            operacao.abrir();
        else
            comOrigem(operacao.nome, operacao.abrir);
    }
    escreveLog("App_OnOperacao Out " + automation::CStr(Operacao));
}

// Without a document object the hook ends before lngOperacao is converted, so even a bad number
// raises nothing then.
void Solucao::Vendas_OnOperacao(V& Api, V& lngOperacao) {
    const ObjectRef api = objeto(Api);
    if (!api) return;
    const std::int32_t numero = automation::CLng(lngOperacao);
    if (const OperacaoVendas* registada = registos_.operacaoVendas(numero)) {
        // Copied because the handler might register operations while it runs, which could move or
        // replace the entry.
        const OperacaoVendas operacao = *registada;
        operacao(api, numero);
    }
}

// The handler is called even when Api is omitted, so it has to cope with a null object.
void Solucao::Vendas_OnCampoValidarEx(V& Api, V& CampoNome, V& CampoValor, V& Campos, V& blnCancelar) {
    if (const ValidacaoCampo validacao = registos_.validacaoCampo())
        validacao(objeto(Api), CampoNome, CampoValor, Campos, blnCancelar);
}

void Solucao::Vendas_OnGravar(V& oApi) {
    if (const GravacaoVendas gravacao = registos_.gravacaoVendas()) gravacao(objeto(oApi));
}

void Solucao::ConnectDisconnectApiNext() {
    // Takes a copy of the function, which stays valid if the registration changes during the call.
    // An empty one makes the switch do nothing.
    if (const auto ligarDesligar = registos_.ligacaoAdaptador().ligarDesligar) ligarDesligar();
}

// The hooks below do no work; the few that read an argument still fail on one that does not
// convert, so the user hears of a wrong value.

void Solucao::Vendas_OnOperacaoEx(V& Api, V& lngOperacao, V&) {
    // The result is dropped; the conversion is there for the error it raises.
    if (objeto(Api)) automation::CLng(lngOperacao);
}

void Solucao::Vendas_OnCampoValidar(V& Api, V& CampoNome, V&, V&) {
    if (objeto(Api)) automation::CStr(CampoNome);
}

void Solucao::OnVistaComprasOperacao(V&, V& oApi, V&, V&, V& vOperacao) {
    if (objeto(oApi)) automation::CInt(vOperacao);
}

void Solucao::OnVistaVendasOperacao(V&, V& oApi, V&, V&, V& vOperacao) {
    if (objeto(oApi)) automation::CInt(vOperacao);
}

// These bodies are empty, but their rows in kGanchos still accept the call by name and check the
// argument count. The arguments go back unchanged.
void Solucao::App_OnAntesEntrar(V&, V&, V&, V&) {}
void Solucao::App_OnAntesSair(V&) {}
void Solucao::Compras_OnAbrir(V&) {}
void Solucao::Compras_OnAntesAbrir(V&, V&) {}
void Solucao::Compras_OnAntesAnular(V&, V&) {}
void Solucao::Compras_OnAntesFechar(V&, V&) {}
void Solucao::Compras_OnAntesGravar(V&, V&) {}
void Solucao::Compras_OnAnular(V&) {}
void Solucao::Compras_OnFechar(V&) {}
void Solucao::Compras_OnGravar(V&) {}
void Solucao::Compras_OnLer(V&) {}
void Solucao::Compras_OnLimpar(V&) {}
void Solucao::Compras_OnOperacao(V&, V&) {}
void Solucao::Compras_OnValidarLinha(V&, V&) {}
void Solucao::Compras_OnCampoValidar(V&, V&, V&) {}
void Solucao::Vendas_OnAbrir(V&) {}
void Solucao::Vendas_OnAntesAbrir(V&, V&) {}
void Solucao::Vendas_OnAntesAnular(V&, V&) {}
void Solucao::Vendas_OnAntesFechar(V&, V&) {}
void Solucao::Vendas_OnAntesGravar(V&, V&) {}
void Solucao::Vendas_OnAnular(V&) {}
void Solucao::Vendas_OnFechar(V&) {}
void Solucao::Vendas_OnLer(V&) {}
void Solucao::Vendas_OnLimpar(V&) {}
void Solucao::Vendas_OnValidarLinha(V&, V&) {}
void Solucao::OnVistaComprasGravar(V&, V&, V&) {}
void Solucao::OnVistaComprasAnular(V&, V&, V&) {}

}  // namespace lumarck
