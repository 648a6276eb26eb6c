#pragma once
// Recording doubles of the ERP-API library's two classes, put behind their class identifiers so
// SageNextApi creates them as it would the real ones. Every call and every release goes into one
// journal, each object named by its kind and number ("Leitor1", "Sessao2").
#include <automation/com_error.h>
#include <automation/object.h>
#include <ventrisk/interfaces.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvel_teste {

struct ValoresFicheiro {
    std::string parametro1 = "EMP", parametro2 = "INST", parametro3 = "/empresas", utilizador = "ana",
                password = "pw";
};

// What the doubles answer and record; reset by each test.
struct Cenario {
    ValoresFicheiro lidos;
    std::optional<ValoresFicheiro> depoisDeCompletar;
    std::vector<bool> respostasLigar;  // Ligar's answer for each log-on object in turn; the last repeats
    std::function<void(const std::string& membro)> falhar;  // may raise in a member of either class
    std::vector<std::string> diario;
    int leitores = 0;
    int sessoes = 0;
    // The last session's arguments of the members that take many.
    std::vector<std::string> argumentosTexto;
    std::map<std::string, automation::ObjectRef> objetosCriados;

    void registar(std::string entrada) { diario.push_back(std::move(entrada)); }
    void talvezFalhar(const std::string& membro) {
        if (falhar) falhar(membro);
    }
};

Cenario& cenario();
// Puts the doubles behind the library's identifiers and starts a new scenario.
void instalarDobros();

class LeitorDobro : public automation::Object, public maker::VentriskLeitorConfiguracaoInterface {
public:
    LeitorDobro();
    ~LeitorDobro() override;
    automation::Variant invoke(std::string_view member, automation::CallKind, automation::Args&) override;

    void CarregarFicheiro(const std::string& ficheiro) override;
    std::string Password() override;
    std::string Utilizador() override;
    std::string Parametro3() override;
    std::string Parametro2() override;
    std::string Parametro1() override;
    void CompletarLigacao(bool& completo) override;

private:
    std::string ler(const char* membro, const std::string& valor);
    std::string nome_;
    ValoresFicheiro valores_;
};

// A plain object the session hands out, named after what allocated it.
class ObjetoDobro : public automation::Object {
public:
    explicit ObjetoDobro(std::string tipo) : tipo_(std::move(tipo)) {}
    automation::Variant invoke(std::string_view member, automation::CallKind, automation::Args&) override {
        automation::raiseMemberNotFound(tipo_, member);
    }
    std::string typeName() const override { return tipo_; }

private:
    std::string tipo_;
};

class SessaoDobro : public automation::Object, public maker::VentriskSessaoInterface {
public:
    SessaoDobro();
    ~SessaoDobro() override;
    automation::Variant invoke(std::string_view member, automation::CallKind, automation::Args&) override;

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
    void DefinirUsaDescricao(bool usa) override;
    void DefinirUsaPrecoUnitario(bool usa) override;
    void ObterLigacaoContabilidade(bool& ligada) override;

private:
    void registar(const std::string& membro, const std::string& argumentos = "");
    void alocar(const char* membro, ObjectRef& objeto);
    // What both inserts write back: the first article and the key get the session's mark.
    void escreverDeVolta(Array& artigos, Record& chave, bool& ok);

    std::string nome_;
    bool ligado_ = false;  // what ObterLigacaoContabilidade answers: whether Ligar succeeded
};

}  // namespace tarvel_teste
