/*
 * Ties the ERP's hooks to the session and to the modules. App_OnEntrar and, on a change of
 * company, App_OnConnectionValidate lead to pLigarServidor, which reads the settings, opens the
 * database and logs on the adapter, in that order; App_OnSair closes both and then runs the
 * modules' own exit work. EstadoSolucao is the shared state: this class writes it, and modules see
 * it through Sessao.
 */
#pragma once
// Solucao: the class the ERP creates when it loads the extension and drives through its hooks.
#include <array>
#include <memory>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "automation/object.h"
#include "lumarck/solucao/estado.h"
#include "lumarck/solucao/modulos.h"
#include "lumarck/solucao/sessao.h"

namespace lumarck {

class Solucao : public automation::Dispatchable<Solucao> {
public:
    static constexpr std::string_view kClsid = "{BFFDC6D4-24DA-4069-BFFD-90CE0D19D7A3}";
    static constexpr std::string_view kProgId = "Lumarck.Solucao";

    // The members of _Solucao in interface order.
    static std::span<const std::string_view> interfaceOrder();
    static const automation::MemberTable<Solucao>& members();
    std::string typeName() const override { return "Solucao"; }

    // Creates the data-access object, then the modules that `criar` makes (none when empty);
    // fails when the data-access library cannot give the object.
    explicit Solucao(const CriarModulos& criar = {});
    ~Solucao() override;

    using V = automation::Variant;

    // The hooks take their arguments by reference because the answer travels back in them: bError
    // and blnCancelar are written for the caller to read.
    void App_OnAntesEntrar(V& sEmpresa, V& sUtilizador, V& HandleJanela, V& bError);
    void App_OnEntrar(V& sEmpresa, V& sUtilizador, V& HandleJanela, V& bError);
    void App_OnAntesSair(V& bError);
    void App_OnSair(V& bError);
    void App_OnOperacao(V& Api, V& Operacao);
    void App_OnConnectionValidate(V& sEmpresa, V& sUtilizador, V& HandleJanela, V& bError);
    void Compras_OnAbrir(V& objContexto);
    void Compras_OnAntesAbrir(V& objContexto, V& blnCancelar);
    void Compras_OnAntesAnular(V& objContexto, V& blnCancelar);
    void Compras_OnAntesFechar(V& objContexto, V& blnCancelar);
    void Compras_OnAntesGravar(V& objContexto, V& blnCancelar);
    void Compras_OnAnular(V& objContexto);
    void Compras_OnFechar(V& objContexto);
    void Compras_OnGravar(V& objContexto);
    void Compras_OnLer(V& objContexto);
    void Compras_OnLimpar(V& objContexto);
    void Compras_OnOperacao(V& objContexto, V& lngOperacao);
    void Compras_OnValidarLinha(V& objContexto, V& blnCancelar);
    void Compras_OnCampoValidar(V& objContexto, V& objCampo, V& blnCancelar);
    void Vendas_OnAbrir(V& objContexto);
    void Vendas_OnAntesAbrir(V& objContexto, V& blnCancelar);
    void Vendas_OnAntesAnular(V& objContexto, V& blnCancelar);
    void Vendas_OnAntesFechar(V& objContexto, V& blnCancelar);
    void Vendas_OnAntesGravar(V& objContexto, V& blnCancelar);
    void Vendas_OnAnular(V& objContexto);
    void Vendas_OnFechar(V& objContexto);
    void Vendas_OnGravar(V& oApi);
    void Vendas_OnLer(V& objContexto);
    void Vendas_OnLimpar(V& objContexto);
    void Vendas_OnOperacao(V& Api, V& lngOperacao);
    void Vendas_OnOperacaoEx(V& Api, V& lngOperacao, V& Campos);
    void Vendas_OnValidarLinha(V& objContexto, V& blnCancelar);
    void Vendas_OnCampoValidar(V& Api, V& CampoNome, V& CampoValor, V& blnCancelar);
    void Vendas_OnCampoValidarEx(V& Api, V& CampoNome, V& CampoValor, V& Campos, V& blnCancelar);
    void OnVistaComprasOperacao(V& vPai, V& oApi, V& vEmpresa, V& vUtilizador, V& vOperacao);
    void OnVistaComprasGravar(V& oApi, V& vEmpresa, V& vUtilizador);
    void OnVistaComprasAnular(V& oApi, V& vEmpresa, V& vUtilizador);
    void OnVistaVendasOperacao(V& vPai, V& oApi, V& vEmpresa, V& vUtilizador, V& vOperacao);
    // No error trap: its errors go to the caller.
    void ConnectDisconnectApiNext();

    // What the modules may read of the session.
    const Sessao& sessao() const { return sessao_; }
    // The object's fields as they stand, read-only.
    const EstadoSolucao& estado() const { return *estado_; }

private:
    // Who is working, where, and under which window, held together so that a change of company can
    // be tried with a new set and the old one put back.
    struct Identidade {
        std::string utilizador;
        std::string empresa;
        std::int32_t janela = 0;
    };
    // Converts without touching the object's fields; a value that does not convert raises an
    // error.
    static Identidade identidadeDe(const V& sEmpresa, const V& sUtilizador, const V& HandleJanela);
    void adoptar(const Identidade& identidade);
    Identidade identidade() const;

    // False means either a refused connection or an error already shown to the user.
    bool pLigarServidor();
    bool pLigarServidorSemTrap();
    bool pDesligarServidor();
    void pLerConfiguracao();
    // Creates a new data-access object on each call, so an open one must be closed with
    // pDesligarBaseDados first.
    bool pLigarBaseDados(const std::string& ficheiro);
    bool pDesligarBaseDados();
    // Adopts `nova` along the way; after false the caller must put the old identity back.
    bool pValidarLigacaoServidor(const Identidade& nova);
    void escreveLog(std::string_view texto) const;

    // Held by pointer and declared before sessao_, which keeps the address of this state; the
    // state must exist first and outlive it.
    std::unique_ptr<EstadoSolucao> estado_;
    Sessao sessao_;
    // Must exist before the modules, which are handed it when they are created.
    Registos registos_;
    Modulos modulos_;  // last: they go before the session they read
};

}  // namespace lumarck
