/*
 * Creates API objects by identifier through criarObjetoApi, on the connection the fixture holds,
 * and checks what comes back. Known identifiers must give a new object of the expected type at
 * each call, unknown ones an automation error, and a lot object must refuse a read of Count.
 */
#include <automation/com_error.h>

#include "empresa_teste.h"

namespace {

using erp_api_teste::EmpresaTeste;

struct Classe {
    std::string_view progId;
    const char* tipo;
};

using ApiObjetos = EmpresaTeste;

TEST_F(ApiObjetos, CadaIdentificadorDaOObjetoDoSeuTipo) {
    // The last entry is all lower case and still has to give a LotesLinha.
    const Classe casos[] = {
        {erp::kProgIdDocumentoComercial, "DocumentoErp"},
        {erp::kProgIdLinhaDocumento, "LinhaDocumentoErp"},
        {erp::kProgIdLotesLinha, "LotesLinha"},
        {erp::kProgIdNumSerieLinha, "NumSerieLinha"},
        {erp::kProgIdDocumentoContabilistico, "DocumentoContabilistico"},
        {erp::kProgIdDocumentoFinanceiro, "DocumentoFinanceiro"},
        {erp::kProgIdLinhaContaCorrente, "LinhaContaCorrente"},
        {"sageapinextplus.loteslinha", "LotesLinha"},
    };
    for (const auto& c : casos) {
        const auto a = erp::criarObjetoApi(ligacao_, c.progId);
        const auto b = erp::criarObjetoApi(ligacao_, c.progId);
        ASSERT_TRUE(a);
        EXPECT_EQ(c.tipo, a->typeName()) << c.progId;
        EXPECT_NE(a, b) << "each call makes a new object: " << c.progId;
    }
}

TEST_F(ApiObjetos, IdentificadorDesconhecidoFalhaCom429) {
    // An unknown class under the prefix, a bare class name without it and an empty name must all
    // fail alike.
    for (std::string_view nome : {"SageApiNextPlus.Nada", "LotesLinha", ""}) {
        try {
            erp::criarObjetoApi(ligacao_, nome);
            ADD_FAILURE() << nome;
        } catch (const automation::ComError& e) {
            EXPECT_EQ(automation::errCantCreate, e.number()) << nome;
        }
    }
}

TEST_F(ApiObjetos, ObjetosSemUsoNaoTemMembros) {
    // Created outside the try, so an error in the creation itself is not taken for the expected
    // missing member.
    const auto lotes = erp::criarObjetoApi(ligacao_, erp::kProgIdLotesLinha);
    try {
        automation::get(lotes, "Count");
        ADD_FAILURE();
    } catch (const automation::ComError& e) {
        EXPECT_EQ(automation::errMemberNotFound, e.number());
    }
}

}  // namespace
