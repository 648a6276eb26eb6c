#pragma once
#include <automation/object.h>

#include <cstdint>
#include <memory>
#include <string>

#include "ventrisk/interfaces.h"

namespace erp {
class LigacaoApi;
}

namespace maker {

namespace documentos {
struct Pedido;
struct Linhas;
}  // namespace documentos

// A log-on to the ERP's document interface. `Ligar` finds the company's settings file
// "PELTA.<Parametro1>" in the folder Parametro3 (the ERP's company folder when empty), opens the
// company database of its [Ligação] and checks the user's password against UTILIZADORES.
// Parametro2, the database instance, adds nothing: the settings file names the server. The
// session always opens its own connection: the data-access object it may be given belongs to its
// caller (across processes it cannot even be called) and is only kept.
//
// Any failure to log on answers false, never an error; ObterUltimoErro then says why, without
// the password. Mode 0 (an interface version this library does not know) refuses the log-on;
// modes 1 to 4 behave alike.
//
// The document members and the allocation need a log-on (errSessaoDesligada otherwise). A
// document operation that fails answers false and leaves its reason in ObterUltimoErro.
// UsaDescricao and UsaPrecoUnitario (both true at first) say whether InserirDocumento takes the
// lines' names and prices as given or the articles' own. The company has no accounting link.
class VentriskSessao : public automation::Dispatchable<VentriskSessao>, public VentriskSessaoInterface {
public:
    VentriskSessao();
    ~VentriskSessao() override;

    static const automation::MemberTable<VentriskSessao>& members();
    std::string typeName() const override { return "VentriskSessao"; }

    void DefinirDataAccess(const automation::Variant& dataAccess) override;
    void DefinirModo(int32_t modo) override;
    void Ligar(const std::string& parametro1, const std::string& parametro2, const std::string& parametro3,
               const std::string& utilizador, const std::string& password, bool& ligado) override;
    void Desligar(bool& desligado) override;

    void ObterUltimoErro(int32_t& numero, std::string& texto) override;
    void InserirDocumento(int32_t origem, int32_t tipoPreco, const std::string& tipoDoc,
                          const std::string& sector, const std::string& serie, const std::string& terceiro,
                          const std::string& processo, const std::string& vossoNumDoc,
                          const std::string& data, const std::string& obs, const std::string& armazem,
                          bool ivaIncluido, const std::string& vendedor, Array& artigos, Array& nomes,
                          Array& quantidades, Array& precos, Array& notas, Record& chave, bool& ok) override;
    void InserirNotaCredito(int32_t origem, const std::string& referencia, const std::string& motivo,
                            int32_t tipoPreco, const std::string& tipoDoc, const std::string& sector,
                            const std::string& serie, const std::string& terceiro,
                            const std::string& processo, const std::string& vossoNumDoc,
                            const std::string& data, const std::string& obs, const std::string& armazem,
                            bool ivaIncluido, const std::string& vendedor, Array& artigos, Array& nomes,
                            Array& quantidades, Array& precos, Array& notas, Record& chave,
                            bool& ok) override;
    void RemoverDocumento(int32_t origem, Record& chave, Record& erro, bool& ok) override;
    void NovoDocumentoComercial(ObjectRef& objeto) override;
    void NovaLinhaDocumento(ObjectRef& objeto) override;
    void NovoDocumentoContabilistico(ObjectRef& objeto) override;
    void NovoDocumentoFinanceiro(ObjectRef& objeto) override;
    void NovaLinhaContaCorrente(ObjectRef& objeto) override;
    void CriarObjeto(const std::string& nome, ObjectRef& objeto) override;
    void DefinirUsaDescricao(bool usa) override { usaDescricao_ = usa; }
    void DefinirUsaPrecoUnitario(bool usa) override { usaPrecoUnitario_ = usa; }
    void ObterLigacaoContabilidade(bool& ligada) override { ligada = false; }

    bool ligado() const { return static_cast<bool>(ligacao_); }
    int32_t modo() const { return modo_; }
    const automation::Variant& dataAccess() const { return dataAccess_; }

private:
    struct Erro {
        int32_t numero = 0;
        std::string texto;
    };

    const std::shared_ptr<erp::LigacaoApi>& exigirLigacao() const;
    template <class F>
    bool operacao(F&& f);
    bool inserir(const documentos::Pedido& pedido, const documentos::Linhas& linhas, Record& chave);
    void terminar();

    std::shared_ptr<erp::LigacaoApi> ligacao_;
    automation::Variant dataAccess_;
    int32_t modo_ = 0;
    bool usaDescricao_ = true;
    bool usaPrecoUnitario_ = true;
    Erro ultimoErro_;
};

}  // namespace maker
