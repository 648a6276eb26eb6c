/*
 * Removes orders by key with removerDocumento and reads the tables back through SQL counts and
 * conversion marks. The cases cover the rows that must go, the origin marks that must be cleared
 * or kept, a key that matches nothing, and a failure halfway that must leave the data as it was.
 */
#include "erp/api/remocao.h"

#include "empresa_teste.h"

namespace {

using automation::Variant;
using erp_api_teste::anoCorrente;
using erp_api_teste::EmpresaTeste;

class ApiRemover : public EmpresaTeste {
protected:
    erp::ChaveDocumento chave(std::string tipo, int32_t numero) {
        return {std::move(tipo), "1", numero, anoCorrente()};
    }
    // Gives the table name with its condition, ready to follow FROM, and callers may append
    // further conditions with AND. The type column is a parameter because header tables call it
    // TPDOC and line tables TPDOCUM. Series and year match those that chave() fills in.
    std::string onde(const char* tabela, const char* tipo, const char* colunaTipo, int32_t numero) {
        return std::string(tabela) + " WHERE " + colunaTipo + " = '" + tipo +
               "' AND SERIE = '1' AND NNUMDOC = " + std::to_string(numero) + " AND ANO = " + ano();
    }
    bool convertido(const std::string& ondeLinha) {
        return automation::CBool(valor("SELECT [CONVERT] FROM " + ondeLinha));
    }
};

TEST_F(ApiRemover, ApagaODocumentoEAsSuasLinhasEExtensoesEDesmarcaAsOrigens) {
    // ENC 5 was made from DI 7, whose header and lines are marked converted.
    ASSERT_TRUE(convertido(onde("DOCGCCAB", "DI", "TPDOC", 7)));
    // Without extension rows beforehand, the zero count after the removal would prove nothing.
    ASSERT_GT(contar(onde("U_ZUL_VNDLIN", "ENC", "TPDOCUM", 5)), 0);
    EXPECT_TRUE(erp::removerDocumento(*ligacao_, chave("ENC", 5)));
    EXPECT_EQ(0, contar(onde("DOCGCCAB", "ENC", "TPDOC", 5)));
    EXPECT_EQ(0, contar(onde("DOCGCLIN", "ENC", "TPDOCUM", 5)));
    EXPECT_EQ(0, contar(onde("U_ZUL_VNDLIN", "ENC", "TPDOCUM", 5)));
    EXPECT_EQ(0, contar(onde("U_ZUL_VNDCAB", "ENC", "TPDOC", 5)));
    EXPECT_FALSE(convertido(onde("DOCGCCAB", "DI", "TPDOC", 7)));
    EXPECT_FALSE(convertido(onde("DOCGCLIN", "DI", "TPDOCUM", 7) + " AND NUMLINHA = 1"));
    // ENC 4 differs from the removed key only in its number, so it shows that the deletion is
    // limited to one document.
    EXPECT_EQ(1, contar(onde("DOCGCCAB", "ENC", "TPDOC", 4)));
}

TEST_F(ApiRemover, OrigemDeOutroDocumentoFicaConvertida) {
    // A second order also made from DI 7's first line keeps DI 7 converted.
    auto d = encomenda();
    auto l = linhaArtigo(d, "CX-JAN-A45", 1);
    automation::let(l, "OrDoc", "DI");
    automation::let(l, "OrSerie", "1");
    automation::let(l, "OrNum", 7);
    automation::let(l, "OrAno", anoCorrente());
    automation::let(l, "LinhaOriginal", 1);
    ASSERT_EQ(Variant(int32_t(0)), automation::call(d, "Inserir"));

    EXPECT_TRUE(erp::removerDocumento(*ligacao_, chave("ENC", 5)));
    EXPECT_TRUE(convertido(onde("DOCGCCAB", "DI", "TPDOC", 7)));
    EXPECT_TRUE(convertido(onde("DOCGCLIN", "DI", "TPDOCUM", 7) + " AND NUMLINHA = 1"));
    EXPECT_FALSE(convertido(onde("DOCGCLIN", "DI", "TPDOCUM", 7) + " AND NUMLINHA = 2"));
}

TEST_F(ApiRemover, DocumentoInexistenteDevolveFalsoENadaMuda) {
    const int32_t cabecalhos = contar("DOCGCCAB");
    EXPECT_FALSE(erp::removerDocumento(*ligacao_, chave("ENC", 99)));
    EXPECT_EQ(cabecalhos, contar("DOCGCCAB"));
}

TEST_F(ApiRemover, FalhaAMeioDesfazTudo) {
    // RAISE(ABORT) undoes only the statement that fired the trigger, not earlier ones in the
    // transaction. The checks below therefore pass only if removerDocumento itself rolls back what
    // it had already deleted or unmarked.
    sqlite(
        "CREATE TRIGGER falha BEFORE DELETE ON DOCGCLIN WHEN OLD.NUMLINHA = 3 "
        "BEGIN SELECT RAISE(ABORT, 'recusado'); END");
    const int32_t linhas = contar("DOCGCLIN");
    EXPECT_THROW(erp::removerDocumento(*ligacao_, chave("ENC", 5)), automation::ComError);
    EXPECT_EQ(1, contar(onde("DOCGCCAB", "ENC", "TPDOC", 5)));
    EXPECT_EQ(linhas, contar("DOCGCLIN"));
    EXPECT_GT(contar(onde("U_ZUL_VNDLIN", "ENC", "TPDOCUM", 5)), 0);
    EXPECT_TRUE(convertido(onde("DOCGCCAB", "DI", "TPDOC", 7)));
}

}  // namespace
