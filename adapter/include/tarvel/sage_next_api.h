#pragma once
// SageNextApi: logs on to the ERP's document interface through the ERP-API library and forwards
// the document members and the allocation of interface objects to the log-on object. Late-bound
// members, in the order of its interface _SageNextApi:
//    1 DataAccess (Set)            8 CF_DocNotaCreditoInserir    15 NxtAlloc_DocumentosGcLin
//    2 VersaoNext (Let)            9 CF_DocGenRemover            16 NxtAlloc_DocumentosGcLotesLin
//    3 Iniciar                    10 UsaDescricao (Let)          17 NxtAlloc_DocumentosGcNumSerieLin
//    4 IniciarEx                  11 UsaPrecoUnitario (Let)      18 NxtAlloc_DocumentoFinanceiro
//    5 IniciarKasperky            12 UltimoErro                  19 NxtAlloc_DocumentosCcLin
//    6 Terminar                   13 NxtAlloc_DocumentoContabilistico  20 CreateSageApiObject
//    7 CF_DocGenInserir           14 NxtAlloc_DocumentoComercial       21 TemLigacaoContabilidade
#include <automation/object.h>

#include <cstdint>
#include <memory>
#include <string>

namespace maker {
class VentriskSessaoInterface;
class VentriskLeitorConfiguracaoInterface;
}  // namespace maker

namespace tarvel {

class SageNextApi : public automation::Dispatchable<SageNextApi> {
public:
    using Array = automation::Array;
    using Record = automation::Record;
    using ObjectRef = automation::ObjectRef;

    SageNextApi();
    // Logs off first, as a release of the object does.
    ~SageNextApi() override;

    static const automation::MemberTable<SageNextApi>& members();
    std::string typeName() const override { return "SageNextApi"; }

    // Log-on. Each log-on reads the settings file through a new reader and logs on with a new
    // log-on object, which stays whether or not the log-on succeeded.
    void DataAccess(ObjectRef dataAccess);
    void VersaoNext(std::string& versao);
    bool Iniciar(const std::string& sNomeIni);
    bool IniciarEx(const std::string& sNomeIni, std::string& newUser, std::string& newPassword);
    bool IniciarKasperky(const std::string& sNomeIni);
    bool Terminar();

    // Documents and interface objects: forwarded untrapped; 91 without a log-on object.
    bool CF_DocGenInserir(int32_t Origem, int32_t TipoPreco, const std::string& sTipoDoc,
                          const std::string& sSector, int16_t iSerie, const std::string& sTerceiro,
                          const std::string& sProcesso, const std::string& sVossoNumDoc,
                          const std::string& sData, const std::string& sObs, const std::string& sArm,
                          bool bIvaIncluido, const std::string& sVendedor, Array& sArtigo, Array& sNome,
                          Array& dQuant, Array& dPrUnit, Array& sNotas, Record& utNxtDocKey);
    bool CF_DocNotaCreditoInserir(int32_t Origem, std::string& sReference, std::string& sReason,
                                  int32_t TipoPreco, const std::string& sTipoDoc, const std::string& sSector,
                                  int16_t iSerie, const std::string& sTerceiro, const std::string& sProcesso,
                                  const std::string& sVossoNumDoc, const std::string& sData,
                                  const std::string& sObs, const std::string& sArm, bool bIvaIncluido,
                                  const std::string& sVendedor, Array& sArtigo, Array& sNome, Array& dQuant,
                                  Array& dPrUnit, Array& sNotas, Record& utNxtDocKey);
    bool CF_DocGenRemover(int32_t& Origem, Record& utNxtDocKey, Record& utNextError);
    void UsaDescricao(bool usa);
    void UsaPrecoUnitario(bool usa);
    void UltimoErro(int32_t& lNumErro, std::string& sErrTxt);
    ObjectRef NxtAlloc_DocumentoContabilistico();
    ObjectRef NxtAlloc_DocumentoComercial();
    ObjectRef NxtAlloc_DocumentosGcLin();
    ObjectRef NxtAlloc_DocumentosGcLotesLin();
    ObjectRef NxtAlloc_DocumentosGcNumSerieLin();
    ObjectRef NxtAlloc_DocumentoFinanceiro();
    ObjectRef NxtAlloc_DocumentosCcLin();
    ObjectRef CreateSageApiObject(const std::string& sObjectName);
    bool TemLigacaoContabilidade();

private:
    struct Credenciais {
        const std::string& utilizador;
        const std::string& password;
    };

    bool logOn(const std::string& ficheiro, const Credenciais* dadas);
    maker::VentriskSessaoInterface& sessao() const;
    ObjectRef alocar(void (maker::VentriskSessaoInterface::*membro)(ObjectRef&));

    std::shared_ptr<maker::VentriskSessaoInterface> sessao_;  // the log-on object
    ObjectRef dataAccess_;                                    // handed on at the next log-on, never called
    std::string versao_;                                      // in upper case
};

}  // namespace tarvel
