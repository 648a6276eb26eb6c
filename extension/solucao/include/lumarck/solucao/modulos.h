#pragma once
// What the other modules of the extension plug into Solucao: the openers of the menu operations,
// the handlers of the sales-document hooks and the adapter connection. A module registers at load
// time with a namespace-scope Registo, which takes the registration back when it goes.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "automation/object.h"

namespace lumarck {

class Solucao;

// Undoes one registration when destroyed.
class Registo {
public:
    Registo() = default;
    explicit Registo(std::function<void()> desfazer) : desfazer_(std::move(desfazer)) {}
    Registo(Registo&& other) noexcept : desfazer_(std::exchange(other.desfazer_, {})) {}
    Registo& operator=(Registo&& other) noexcept;
    Registo(const Registo&) = delete;
    Registo& operator=(const Registo&) = delete;
    ~Registo();

private:
    std::function<void()> desfazer_;
};

// A menu operation of App_OnOperacao. Its errors are raised again under `nome` as source.
struct OperacaoApp {
    std::string nome;
    std::function<void(Solucao&)> abrir;
};
// A sales operation of Vendas_OnOperacao, given the document object and the operation number.
using OperacaoVendas = std::function<void(Solucao&, const automation::ObjectRef& api, std::int32_t operacao)>;

// Vendas_OnCampoValidarEx: the ERP's arguments as it passes them.
using ValidacaoCampo = std::function<void(Solucao&, const automation::ObjectRef& api,
                                          automation::Variant& campoNome, automation::Variant& campoValor,
                                          automation::Variant& campos, automation::Variant& blnCancelar)>;
// Vendas_OnGravar.
using GravacaoVendas = std::function<void(Solucao&, const automation::ObjectRef& oApi)>;

// The adapter server: its log-on at start-up (after the database is open), its log-off at shut-down
// (only while logged on) and the user's switch ConnectDisconnectApiNext.
struct LigacaoApiNext {
    std::function<void(Solucao&)> ligar;
    std::function<void(Solucao&)> desligar;
    std::function<void(Solucao&)> ligarDesligar;
};

// A number registered twice keeps the later opener.
[[nodiscard]] Registo registarOperacaoApp(std::int32_t numero, OperacaoApp operacao);
[[nodiscard]] Registo registarOperacaoVendas(std::int32_t numero, OperacaoVendas operacao);
[[nodiscard]] Registo registarValidacaoCampo(ValidacaoCampo validacao);
[[nodiscard]] Registo registarGravacaoVendas(GravacaoVendas gravacao);
[[nodiscard]] Registo registarLigacaoApiNext(LigacaoApiNext ligacao);

}  // namespace lumarck
