/*
 * Two abstract classes describe the path to a log-on and the work done with it. The configuration
 * reader loads a settings file and answers five values, which are the ones Ligar of the session
 * takes. Once logged on, the session inserts and removes documents and hands out objects. The
 * operations return void and report through reference parameters, so a caller has to look at the
 * flag after each call.
 */
#pragma once
// The early-bound interfaces of the ERP-API library's two classes, members in interface order:
// what a caller holding one of their objects calls directly. Any class offering the interface
// can stand behind the class identifier (the tests put recording doubles there).
#include <automation/object.h>

#include <cstdint>
#include <string>

namespace maker {

// VentriskLeitorConfiguracao, interface {AE4B63D6-91D1-4630-90CD-535F5F12854A}.
class VentriskLeitorConfiguracaoInterface {
public:
    // Virtual, so that an object can be destroyed through a pointer to the interface.
    virtual ~VentriskLeitorConfiguracaoInterface();
    virtual void CarregarFicheiro(const std::string& ficheiro) = 0;
    virtual std::string Password() = 0;
    virtual std::string Utilizador() = 0;
    // The three are declared from 3 down to 1, but Ligar takes them from 1 up to 3. Reordering the
    // declarations would break callers that rely on the interface order.
    virtual std::string Parametro3() = 0;
    virtual std::string Parametro2() = 0;
    virtual std::string Parametro1() = 0;
    virtual void CompletarLigacao(bool& completo) = 0;
};

// VentriskSessao, interface {DF72841A-80C7-4741-8DF0-BE322ED8A8BF}: the log-on members, then the
// document members and the allocation of the document interface's objects.
class VentriskSessaoInterface {
public:
    using Array = automation::Array;
    using Record = automation::Record;
    using ObjectRef = automation::ObjectRef;

    virtual ~VentriskSessaoInterface();

    virtual void DefinirDataAccess(const automation::Variant& dataAccess) = 0;
    // Belongs before Ligar: VentriskSessao starts in mode 0, which refuses the log-on.
    virtual void DefinirModo(int32_t modo) = 0;
    virtual void Ligar(const std::string& parametro1, const std::string& parametro2,
                       const std::string& parametro3, const std::string& utilizador,
                       const std::string& password, bool& ligado) = 0;
    virtual void Desligar(bool& desligado) = 0;

    virtual void ObterUltimoErro(int32_t& numero, std::string& texto) = 0;
    // The lists artigos, nomes, quantidades and precos are read in parallel and need the same
    // lower and upper bounds, for example 1 to 3 in all four. The list notas may be shorter.
    virtual void InserirDocumento(int32_t origem, int32_t tipoPreco, const std::string& tipoDoc,
                                  const std::string& sector, const std::string& serie,
                                  const std::string& terceiro, const std::string& processo,
                                  const std::string& vossoNumDoc, const std::string& data,
                                  const std::string& obs, const std::string& armazem, bool ivaIncluido,
                                  const std::string& vendedor, Array& artigos, Array& nomes,
                                  Array& quantidades, Array& precos, Array& notas, Record& chave,
                                  bool& ok) = 0;
    // Takes referencia and motivo straight after origem, then the parameters of InserirDocumento
    // in the same order. So many neighbouring strings let a swapped pair compile unnoticed.
    virtual void InserirNotaCredito(int32_t origem, const std::string& referencia, const std::string& motivo,
                                    int32_t tipoPreco, const std::string& tipoDoc, const std::string& sector,
                                    const std::string& serie, const std::string& terceiro,
                                    const std::string& processo, const std::string& vossoNumDoc,
                                    const std::string& data, const std::string& obs,
                                    const std::string& armazem, bool ivaIncluido, const std::string& vendedor,
                                    Array& artigos, Array& nomes, Array& quantidades, Array& precos,
                                    Array& notas, Record& chave, bool& ok) = 0;
    virtual void RemoverDocumento(int32_t origem, Record& chave, Record& erro, bool& ok) = 0;
    virtual void NovoDocumentoComercial(ObjectRef& objeto) = 0;
    virtual void NovaLinhaDocumento(ObjectRef& objeto) = 0;
    virtual void NovoDocumentoContabilistico(ObjectRef& objeto) = 0;
    virtual void NovoDocumentoFinanceiro(ObjectRef& objeto) = 0;
    virtual void NovaLinhaContaCorrente(ObjectRef& objeto) = 0;
    virtual void CriarObjeto(const std::string& nome, ObjectRef& objeto) = 0;
    // When false, article lines keep the article's own description; text lines take the given name
    // regardless.
    virtual void DefinirUsaDescricao(bool usa) = 0;
    virtual void DefinirUsaPrecoUnitario(bool usa) = 0;
    virtual void ObterLigacaoContabilidade(bool& ligada) = 0;
};

}  // namespace maker
