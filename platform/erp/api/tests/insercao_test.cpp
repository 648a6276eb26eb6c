/*
 * Runs Inserir against a demo company and reads back what it wrote: numbering, header, lines, the
 * marks on origin documents, refusals and rollback. The checks read through leitura_, a connection
 * apart from the one that inserts. Inserir returns 0 on success, and the number and year it gave
 * are then found on the document's header, from which the helpers build their conditions. Tests
 * that expect nothing to be written count the rows before and after.
 */
#include <automation/com_error.h>

#include "empresa_teste.h"
#include "erp/api/recusas.h"

namespace {

using automation::Variant;
using erp_api_teste::anoCorrente;
using erp_api_teste::EmpresaTeste;

// The string helpers give a table name followed by its condition, to be placed after FROM by
// valor, contar and convertido.
class ApiInserir : public EmpresaTeste {
protected:
    // Where the new document was written: its header's condition.
    std::string chaveCab(const automation::ObjectRef& d) {
        // The number and year are read from the header, so the condition finds the document only
        // after a successful Inserir.
        const auto c = cab(d);
        return "DOCGCCAB WHERE TPDOC = '" + automation::CStr(automation::get(c, "TipoDocumento")) +
               "' AND SERIE = '" + automation::CStr(automation::get(c, "Serie")) +
               "' AND NNUMDOC = " + automation::CStr(automation::get(c, "NossoNoDocumento")) +
               " AND ANO = " + automation::CStr(automation::get(c, "ano"));
    }
    std::string chaveLin(const automation::ObjectRef& d) {
        // Has the same four parts as the header's condition, but the lines table calls the type
        // TPDOCUM instead of TPDOC.
        const auto c = cab(d);
        return "DOCGCLIN WHERE TPDOCUM = '" + automation::CStr(automation::get(c, "TipoDocumento")) +
               "' AND SERIE = '" + automation::CStr(automation::get(c, "Serie")) +
               "' AND NNUMDOC = " + automation::CStr(automation::get(c, "NossoNoDocumento")) +
               " AND ANO = " + automation::CStr(automation::get(c, "ano"));
    }

    // An order with a text line and two lines copied from DI 1 (its lines 1 and 2).
    automation::ObjectRef encomendaDeDi1() {
        auto d = encomenda();
        linhaTexto(d, "DI 1/1 emitido em 02-02-" + ano());
        for (int32_t linha : {1, 2}) {
            auto l = linhaArtigo(d, linha == 1 ? "CX-JAN-A45" : "VD-DUP-4164", linha == 1 ? 3 : 2.8);
            // The origin is filled in after the line was added. That works because the document
            // holds this same line object, not a copy.
            automation::let(l, "OrDoc", "DI");
            automation::let(l, "OrSerie", "1");
            automation::let(l, "OrNum", 1);
            automation::let(l, "OrAno", anoCorrente());
            automation::let(l, "LinhaOriginal", linha);
        }
        return d;
    }

    // Reads only the first row, so the condition has to single out one header or one line.
    bool convertido(const std::string& onde) {
        return automation::CBool(valor("SELECT [CONVERT] FROM " + onde));
    }
    std::string di1() {
        return "DOCGCCAB WHERE TPDOC = 'DI' AND SERIE = '1' AND NNUMDOC = 1 AND ANO = " + ano();
    }
    std::string linhaDi1(int n) {
        return "DOCGCLIN WHERE TPDOCUM = 'DI' AND SERIE = '1' AND NNUMDOC = 1 AND ANO = " + ano() +
               " AND NUMLINHA = " + std::to_string(n);
    }
};

// One insertion, and the number it must receive.
struct CasoNumeracao {
    const char* tipo;
    const char* serie;
    int32_t numero;
};

TEST_F(ApiInserir, NumeraNaSerieENoAnoDoDocumento) {
    // ENC 1 holds 12 documents this year and 7 last year; ENC 2 and ENC D'1 one each; FAC 2 none.
    const CasoNumeracao casos[] = {{"ENC", "1", 13}, {"ENC", "2", 2}, {"ENC", "D'1", 2}, {"ENC", "1", 14}};
    // The cases share one database and their order counts: the first ENC 1 gets 13 after this
    // year's 12, and the last gets 14 because that 13 is now taken. The 7 documents of last year
    // play no part.
    for (const auto& c : casos) {
        auto d = encomenda();
        automation::let(cab(d), "TipoDocumento", c.tipo);
        automation::let(cab(d), "Serie", c.serie);
        linhaArtigo(d, "CX-JAN-A45", 1);
        ASSERT_EQ(Variant(int32_t(0)), automation::call(d, "Inserir"))
            << automation::CStr(automation::get(d, "UltimaMensagem"));
        EXPECT_EQ(Variant(c.numero), automation::get(cab(d), "NossoNoDocumento")) << c.tipo << " " << c.serie;
        EXPECT_EQ(Variant(anoCorrente()), automation::get(cab(d), "ano"));
    }
}

TEST_F(ApiInserir, PrimeiroDocumentoDeUmAnoComecaEmUm) {
    auto d = encomenda();
    // A date in the coming year, where the series has no documents. The year must come from the
    // document's date and not from today, so numbering starts at 1.
    automation::let(cab(d), "Data", "15-06-" + std::to_string(anoCorrente() + 1));
    linhaArtigo(d, "CX-JAN-A45", 1);
    ASSERT_EQ(Variant(int32_t(0)), automation::call(d, "Inserir"));
    EXPECT_EQ(Variant(int32_t(1)), automation::get(cab(d), "NossoNoDocumento"));
    EXPECT_EQ(Variant(int16_t(anoCorrente() + 1)), automation::get(cab(d), "ano"));
}

TEST_F(ApiInserir, EscreveOCabecalhoComOsValoresDadosEOsDerivados) {
    auto d = encomenda();
    const auto c = cab(d);
    // Dates are given as day-month-year text: this one is 2 March, as the comparison with makeDate
    // below confirms.
    automation::let(c, "Data", "02-03-" + ano());
    automation::let(c, "Vendedor", "1");
    automation::let(c, "Observacoes", "## ORIGEM ##\r\nCLIENTE: C001");
    // The apostrophe shows that text reaches the database whole and does not end the SQL literal
    // early.
    automation::let(c, "MoradaDescarga", "Rua d'Ouro, 5");
    automation::let(c, "DataCarga", "20-03-" + ano());
    linhaArtigo(d, "CX-JAN-A45", 3);
    auto desconto = linhaArtigo(d, "VD-DUP-4164", 2);
    // Rate and amount are set separately and agree here: 20 % of 2 × 42.5 is 17. The rate lowers
    // the line's net value, and the amount is what goes to DESCLIN.
    automation::let(desconto, "TaxaDesconto", 20);
    automation::let(desconto, "Desconto", 17);
    ASSERT_EQ(Variant(int32_t(0)), automation::call(d, "Inserir"));

    const std::string onde = chaveCab(d);
    EXPECT_EQ(Variant("C001"), valor("SELECT TERCEIRO FROM " + onde));
    EXPECT_EQ(Variant("1"), valor("SELECT VENDEDOR FROM " + onde));
    EXPECT_EQ(Variant("## ORIGEM ##\r\nCLIENTE: C001"), valor("SELECT OBSERV FROM " + onde));
    EXPECT_EQ(Variant("Rua d'Ouro, 5"), valor("SELECT MORADADSG FROM " + onde));
    EXPECT_EQ(Variant(automation::makeDate(anoCorrente(), 3, 2)), valor("SELECT DATA FROM " + onde));
    EXPECT_EQ(Variant(automation::makeDate(anoCorrente(), 3, 20)), valor("SELECT DTCARGA FROM " + onde));
    // No value was given for this date, so the column must hold NULL and not a default date.
    EXPECT_TRUE(valor("SELECT DATADES FROM " + onde).isNull());
    // This and the next three values were not set on the document: the first two come with the
    // type ENC, the tax number and country with customer C001.
    EXPECT_EQ(Variant(int16_t(2)), valor("SELECT AREAG FROM " + onde));
    EXPECT_EQ(Variant(int16_t(2)), valor("SELECT TPTERC FROM " + onde));
    EXPECT_EQ(Variant("503412877"), valor("SELECT NCONTRIB FROM " + onde));
    EXPECT_EQ(Variant("PT"), valor("SELECT PAIS FROM " + onde));
    EXPECT_EQ(Variant("demo"), valor("SELECT OPERNEW FROM " + onde));
    // A new document has not been turned into another yet, so it starts unmarked.
    EXPECT_FALSE(convertido(onde));
    // 3 × 385 + 2 × 42.5 = 1240; the glass less 20 % is worth 68; VAT 23 % on 1155 + 68.
    EXPECT_EQ(Variant(automation::Currency::fromDouble(1240)), valor("SELECT TOTMERC FROM " + onde));
    EXPECT_EQ(Variant(automation::Currency::fromDouble(17)), valor("SELECT DESCLIN FROM " + onde));
    EXPECT_EQ(Variant(automation::Currency::fromDouble(281.29)), valor("SELECT TOTIVA1 FROM " + onde));
    // Goods less the line discounts plus VAT: 1240 - 17 + 281.29.
    EXPECT_EQ(Variant(automation::Currency::fromDouble(1504.29)), valor("SELECT TOTDOC FROM " + onde));
}

TEST_F(ApiInserir, EscreveAsLinhasPelaSuaOrdemENumeroSemLinhasDeExtensao) {
    auto d = encomendaDeDi1();
    // Counted before the insert and compared at the end, because Inserir must add no rows to the
    // extension tables.
    const int32_t extensoes = contar("U_ZUL_VNDLIN") + contar("U_ZUL_VNDCAB");
    ASSERT_EQ(Variant(int32_t(0)), automation::call(d, "Inserir"));
    const std::string onde = chaveLin(d);
    ASSERT_EQ(3, contar(onde));
    // Sorted by line number so that the rows come in the order of the expected array.
    const auto rs = leitura_->execute("SELECT * FROM " + onde + " ORDER BY NUMLINHA");
    struct Esperado {
        int32_t numero;
        int16_t tipo;
        const char* artigo;
        std::string descricao;
        double quantidade;
        const char* unidade;
        double iva;
        double valorLinha;
    };
    // The text line has no article, unit, VAT rate or value. The others are worth quantity times
    // price: 3 × 385 = 1155 and 2.8 × 42.5 = 119. The iva field is the rate in percent, not an
    // amount.
    const Esperado esperadas[] = {
        {1, 4, "", "DI 1/1 emitido em 02-02-" + ano(), 0, "", 0, 0},
        {2, 1, "CX-JAN-A45", "Janela de batente em alumínio série 45", 3, "UN", 23, 1155},
        {3, 1, "VD-DUP-4164", "Vidro duplo 4+16+4", 2.8, "M2", 23, 119},
    };
    for (const auto& e : esperadas) {
        // Stops the test when a row is missing, before a field is read past the end.
        ASSERT_FALSE(rs->eof());
        EXPECT_EQ(Variant(e.numero), rs->value("NUMLINHA"));
        EXPECT_EQ(Variant(e.numero), rs->value("ORDENACA"));
        EXPECT_EQ(Variant(e.tipo), rs->value("TPLINHA"));
        EXPECT_EQ(Variant(e.artigo), rs->value("ARTIGO"));
        EXPECT_EQ(Variant(e.descricao), rs->value("DESCR"));
        EXPECT_EQ(Variant(e.quantidade), rs->value("QUANT"));
        EXPECT_EQ(Variant(e.unidade), rs->value("UNIDADE"));
        EXPECT_EQ(Variant(e.iva), rs->value("IVA"));
        EXPECT_EQ(Variant(automation::Currency::fromDouble(e.valorLinha)), rs->value("VALOR"));
        rs->moveNext();
    }
    EXPECT_EQ(extensoes, contar("U_ZUL_VNDLIN") + contar("U_ZUL_VNDCAB"));
}

TEST_F(ApiInserir, MarcaConvertidasAsOrigensDasLinhas) {
    auto d = encomendaDeDi1();
    // Without this starting point, finding the mark set afterwards would prove nothing.
    ASSERT_FALSE(convertido(di1()));
    ASSERT_EQ(Variant(int32_t(0)), automation::call(d, "Inserir"));
    EXPECT_TRUE(convertido(di1()));
    EXPECT_TRUE(convertido(linhaDi1(1)));
    EXPECT_TRUE(convertido(linhaDi1(2)));
    EXPECT_FALSE(convertido(linhaDi1(3)));
    EXPECT_EQ(Variant("DI"), valor("SELECT ORDOC FROM " + chaveLin(d) + " AND NUMLINHA = 2"));
    EXPECT_EQ(Variant(int32_t(1)), valor("SELECT ORLINHA FROM " + chaveLin(d) + " AND NUMLINHA = 2"));
}

TEST_F(ApiInserir, DocumentoRecusadoNadaEscreve) {
    auto d = encomendaDeDi1();
    // The lines and their origins are in order, so only the customer can cause the refusal, and it
    // must come before anything is written or marked.
    automation::let(cab(d), "Terceiro", "C999");
    const int32_t cabecalhos = contar("DOCGCCAB");
    EXPECT_EQ(Variant(erp::numeroRecusa(erp::CodigoRecusa::TerceiroInexistente)),
              automation::call(d, "Inserir"));
    EXPECT_EQ(Variant("O cliente 'C999' não existe."), automation::get(d, "UltimaMensagem"));
    EXPECT_EQ(cabecalhos, contar("DOCGCCAB"));
    EXPECT_FALSE(convertido(di1()));
    // The document must keep number 0, as no row stands behind any other.
    EXPECT_EQ(Variant(int32_t(0)), automation::get(cab(d), "NossoNoDocumento"));
}

TEST_F(ApiInserir, SegundaInsercaoDoMesmoDocumentoERecusada) {
    auto d = encomendaDeDi1();
    ASSERT_EQ(Variant(int32_t(0)), automation::call(d, "Inserir"));
    const int32_t cabecalhos = contar("DOCGCCAB");
    // The document object remembers its first insertion, and the second gets a refusal code rather
    // than an error. The header count below shows that no duplicate was written.
    EXPECT_EQ(Variant(erp::numeroRecusa(erp::CodigoRecusa::JaInserido)), automation::call(d, "Inserir"));
    EXPECT_EQ(Variant("O documento já foi inserido."), automation::get(d, "UltimaMensagem"));
    EXPECT_EQ(cabecalhos, contar("DOCGCCAB"));
}

// A way to make one SQL statement of the insert fail: gatilho creates a trigger, and nome becomes
// part of the test's name.
struct Falha {
    const char* nome;
    const char* gatilho;
};

// GoogleTest finds this by argument type and prints the case's name; without it, the parameter
// would appear as raw bytes.
void PrintTo(const Falha& f, std::ostream* os) { *os << f.nome; }

// Adds the parameter to the fixture of the other insertion tests, so the rollback test can use the
// same helpers.
class ApiInserirComFalha : public ApiInserir, public ::testing::WithParamInterface<Falha> {};

// A statement that fails after others were written leaves the database as it was.
TEST_P(ApiInserirComFalha, FalhaAMeioDesfazTudo) {
    // The trigger is in place before Inserir runs and goes in through a direct SQLite connection,
    // not through the one being tested.
    sqlite(GetParam().gatilho);
    auto d = encomendaDeDi1();
    const int32_t cabecalhos = contar("DOCGCCAB");
    const int32_t linhas = contar("DOCGCLIN");
    // A failing statement reaches the caller as a ComError, unlike a refusal, which comes back as
    // a code.
    EXPECT_THROW(automation::call(d, "Inserir"), automation::ComError);
    EXPECT_EQ(cabecalhos, contar("DOCGCCAB"));
    EXPECT_EQ(linhas, contar("DOCGCLIN"));
    EXPECT_FALSE(convertido(di1()));
    EXPECT_FALSE(convertido(linhaDi1(1)));
    // The undoing must cover the document object too: a number left on it would belong to no row.
    EXPECT_EQ(Variant(int32_t(0)), automation::get(cab(d), "NossoNoDocumento"));

    // Nothing of the failed attempt stays behind: the same document goes in once the cause is gone.
    sqlite("DROP TRIGGER falha");
    ASSERT_EQ(Variant(int32_t(0)), automation::call(d, "Inserir"));
    // The failed attempt used up no number, so the order still gets 13, the one after the 12
    // already there.
    EXPECT_EQ(Variant(int32_t(13)), automation::get(cab(d), "NossoNoDocumento"));
    EXPECT_EQ(cabecalhos + 1, contar("DOCGCCAB"));
    // One text line and two article lines, each written once in spite of the two attempts.
    EXPECT_EQ(linhas + 3, contar("DOCGCLIN"));
    EXPECT_TRUE(convertido(di1()));
}

INSTANTIATE_TEST_SUITE_P(
    Passos, ApiInserirComFalha,
    ::testing::Values(Falha{"SegundaLinha",
                            "CREATE TRIGGER falha BEFORE INSERT ON DOCGCLIN WHEN NEW.NUMLINHA = 2 "
                            "BEGIN SELECT RAISE(ABORT, 'linha recusada'); END"},
                      Falha{"MarcaDaOrigem",
                            "CREATE TRIGGER falha BEFORE UPDATE ON DOCGCLIN WHEN NEW.NUMLINHA = 2 "
                            "BEGIN SELECT RAISE(ABORT, 'origem recusada'); END"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ApiInserir, ClienteEstrangeiroNaoLevaIva) {
    // The order itself gives no country, so FR comes from customer C004 and makes the document
    // exempt.
    auto d = encomenda("C004");
    linhaArtigo(d, "CX-JAN-A45", 1);
    ASSERT_EQ(Variant(int32_t(0)), automation::call(d, "Inserir"));
    EXPECT_EQ(Variant("FR"), valor("SELECT PAIS FROM " + chaveCab(d)));
    EXPECT_EQ(Variant(0.0), valor("SELECT IVA FROM " + chaveLin(d)));
    // With the VAT rate at 0 the total is the bare price of one window, 385; at 23 % it would be
    // 473.55.
    EXPECT_EQ(Variant(automation::Currency::fromDouble(385)), valor("SELECT TOTDOC FROM " + chaveCab(d)));
}

}  // namespace
