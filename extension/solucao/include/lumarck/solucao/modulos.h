#pragma once
// What a module of the extension plugs into Solucao: the openers of menu operations, the handlers
// of the sales-document hooks, the adapter connection and what must happen at App_OnSair. The
// extension's one list of modules (extension/lumarck) creates every module for each Solucao and
// hands it the session and these registrations; nothing registers itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "automation/object.h"
#include "lumarck/solucao/sessao.h"

namespace lumarck {

// A menu operation of App_OnOperacao. Its errors are raised again under `nome` as source (none
// when empty).
struct OperacaoApp {
    std::string nome;
    std::function<void()> abrir;
};
// A sales operation of Vendas_OnOperacao, given the document object and the operation number.
using OperacaoVendas = std::function<void(const automation::ObjectRef& api, std::int32_t operacao)>;

// Vendas_OnCampoValidarEx: the ERP's arguments as it passes them.
using ValidacaoCampo = std::function<void(const automation::ObjectRef& api, automation::Variant& campoNome,
                                          automation::Variant& campoValor, automation::Variant& campos,
                                          automation::Variant& blnCancelar)>;
// Vendas_OnGravar.
using GravacaoVendas = std::function<void(const automation::ObjectRef& oApi)>;

// The adapter server: its log-on at start-up (after the database is open), its log-off at shut-down
// (only while `ligada` answers true) and the user's switch ConnectDisconnectApiNext.
struct LigacaoAdaptador {
    std::function<void()> ligar = {};
    std::function<void()> desligar = {};
    std::function<void()> ligarDesligar = {};
    std::function<bool()> ligada = {};
};

// Everything the modules registered with one Solucao. A number or handler registered twice keeps
// the later one.
class Registos {
public:
    void operacaoApp(std::int32_t numero, OperacaoApp operacao);
    void operacaoVendas(std::int32_t numero, OperacaoVendas operacao);
    void validacaoCampo(ValidacaoCampo validacao) { validacao_ = std::move(validacao); }
    void gravacaoVendas(GravacaoVendas gravacao) { gravacao_ = std::move(gravacao); }
    void ligacaoAdaptador(LigacaoAdaptador ligacao) { adaptador_ = std::move(ligacao); }
    // Runs at App_OnSair after the adapter and the database are closed, in registration order.
    void aoSair(std::function<void()> sair) { aoSair_.push_back(std::move(sair)); }

    const OperacaoApp* operacaoApp(std::int32_t numero) const;
    const OperacaoVendas* operacaoVendas(std::int32_t numero) const;
    const ValidacaoCampo& validacaoCampo() const { return validacao_; }
    const GravacaoVendas& gravacaoVendas() const { return gravacao_; }
    const LigacaoAdaptador& ligacaoAdaptador() const { return adaptador_; }
    const std::vector<std::function<void()>>& aoSair() const { return aoSair_; }

private:
    std::vector<std::pair<std::int32_t, OperacaoApp>> app_;
    std::vector<std::pair<std::int32_t, OperacaoVendas>> vendas_;
    ValidacaoCampo validacao_;
    GravacaoVendas gravacao_;
    LigacaoAdaptador adaptador_;
    std::vector<std::function<void()>> aoSair_;
};

// A module: whatever it keeps lives as long as the Solucao that created it.
class Modulo {
public:
    virtual ~Modulo() = default;
};
using Modulos = std::vector<std::unique_ptr<Modulo>>;

// Creates the modules of one Solucao; each registers what it offers.
using CriarModulos = std::function<Modulos(const Sessao& sessao, Registos& registos)>;

}  // namespace lumarck
