// The pieces of the import and of the save hook over a fresh demo company, through the query module.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "automation/com_error.h"
#include "automation/convert.h"
#include "demo_session.h"
#include "fixed_sql.h"
#include "lumarck/importacao/extensoes_importadas.h"
#include "lumarck/importacao/linhas_copiadas.h"
#include "lumarck/importacao/nota_origem.h"
#include "lumarck/importacao/selecao_internos.h"
#include "lumarck/importacao/tipos_documento.h"

namespace lumarck {
namespace {

using automation::Variant;
using Strings = std::vector<std::string>;
using Pecas = testing::DemoSession;

TEST(TiposDeDocumento, OnlyAnItemOfDestinosImportsExactly) {
    // Case and blanks count: in " FT; FR" the second item is " FR" with its blank, and FR alone
    // does not match. The type "FT;FR" is found in the list "FT;FR" because the joined text is a
    // run of whole items.
    const struct {
        const char* destinos;
        const char* tipo;
        bool importa;
    } casos[] = {
        {"FT;FR", "FT", true}, {"FT;FR", "FR", true},  {"FT;FR", "F", false},    {"FT;FR", "ft", false},
        {"FT;FR", "", false},  {"FT;FR", "FT;FR", true}, {"", "FT", false},        {"", "", false},
        {" FT; FR", "FR", false}, {" FT; FR", " FR", true}, {"FT;", "FT", true}, {"ENC", "ENC;FAC", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(IsDocumentoValidoParaImportacao(c.destinos, c.tipo), c.importa) << c.destinos << " / " << c.tipo;
}

TEST_F(Pecas, DocumentTypeClassesFromTheirRow) {
    // The values follow the order area, entity, operation, sign. X1 pairs entity 2 with operation
    // 1, which is in no combination, NN has no entity, and E'2 has a quote in its code.
    run("INSERT INTO TPDOC (CODIGO, DESCR, AREAG, ENTIDADE, TPOPER, SINALCT) VALUES "
        "('F1', 'x', 3, 1, 1, 1), ('F2', 'x', 4, 1, 1, 2), ('F0', 'x', 3, 1, 1, 0), ('X1', 'x', 3, 2, 1, 1), "
        "('NN', 'x', 3, NULL, 2, 1), ('E''2', 'x', 2, 2, 2, 0)");
    // F1 has area 3, operation 1, entity 1 and sign 1, which gives 1; F2 has area 4 and sign 2,
    // which gives 0. E'2 is an order because area and entity are both 2. Its other values are in
    // the table of combinations, but with area 2 that table is not consulted and the answer is -1.
    const struct {
        const char* tipo;
        bool encomenda;
        std::int32_t tipoDocumento;
    } casos[] = {
        {"ENC", true, -1}, {"ECF", false, -1}, {"FAC", false, 3}, {"NC", false, 2},  {"GR", false, 3},
        {"VFA", false, 1}, {"VNC", false, 0},  {"F1", false, 1},  {"F2", false, 0},  {"F0", false, 1},
        {"X1", false, -1}, {"NN", false, -1},  {"REQ", false, -1}, {"XYZ", false, -1}, {"E'2", true, -1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        EXPECT_EQ(IsEncomendaDeCliente(c.tipo), c.encomenda);
        EXPECT_EQ(pTipoDocumento(c.tipo), c.tipoDocumento);
    }
}

TEST_F(Pecas, TypeClassesRaiseUnderTheirNames) {
    // Without data access the lookup inside each function fails, which is the simplest way to see
    // how its error comes out.
    DalComandos::SetDataAccess(nullptr);
    for (const auto& [nome, chamar] : std::vector<std::pair<std::string, std::function<void()>>>{
             {"IsEncomendaDeCliente", [] { IsEncomendaDeCliente("ENC"); }},
             {"pTipoDocumento", [] { pTipoDocumento("FAC"); }}}) {
        try {
            chamar();
            ADD_FAILURE() << nome;
        } catch (const automation::ComError& e) {
            // The source has to be the name of the function that was called, which is what
            // comOrigem adds on the way out.
            EXPECT_EQ(e.source(), nome);
            EXPECT_EQ(e.number(), automation::errObjectNotSet);
        }
    }
}

TEST(NotaDeOrigem, NamesTheCustomerAndTheDestinationOnTwoLines) {
    // The quote in the customer code and the bar in the series reach the note unchanged, since the
    // note is plain text and no key is read back from it.
    const DocumentoDestino destino{"C'01", "ENC", "A|1", "13", Variant(automation::makeDate(2025, 3, 7, 0, 0, 0))};
    EXPECT_EQ(notaOrigem(destino, "Ribeiro & Filhos"),
              "AGENTE: C'01 - Ribeiro & Filhos\r\nDESTINO: ENC-A|1-13 emitido em 07-03-2025");
    // The time of day is dropped, so 17:45 on the last day of the year still gives 31-12-2024.
    // Without a name the dash and its blank remain.
    EXPECT_EQ(notaOrigem({"C1", "FAC", "1", "2", Variant(automation::makeDate(2024, 12, 31, 17, 45, 0))}, ""),
              "AGENTE: C1 - \r\nDESTINO: FAC-1-2 emitido em 31-12-2024");
}

TEST(ChaveDoPrkey, TypeNumberSeriesAndYear) {
    // The series may itself hold bars: DI|7|A|B|2025 is split into number 7, year 2025 and,
    // between them, the series A|B. An empty series and a negative number are accepted.
    const struct {
        const char* prkey;
        ChaveDocumento chave;
    } validas[] = {
        {"GI|15|1|2024", {"GI", 15, "1", 2024}},
        {"DI|7|A|B|2025", {"DI", 7, "A|B", 2025}},
        {"D'I|3|S'1|2025", {"D'I", 3, "S'1", 2025}},
        {"DI|-4||2025", {"DI", -4, "", 2025}},
    };
    for (const auto& c : validas) {
        SCOPED_TRACE(c.prkey);
        const auto chave = chaveDoPrkey(c.prkey);
        EXPECT_EQ(chave.tipo, c.chave.tipo);
        EXPECT_EQ(chave.numero, c.chave.numero);
        EXPECT_EQ(chave.serie, c.chave.serie);
        EXPECT_EQ(chave.ano, c.chave.ano);
    }
    // Too few parts, an empty type, a number that is not numeric, and a year that is missing or
    // out of range are refused.
    for (const char* invalida : {"", "DI", "DI|1|2025", "|1|1|2025", "DI|x|1|2025", "DI|1|1|", "DI|1|1|99999"}) {
        SCOPED_TRACE(invalida);
        try {
            chaveDoPrkey(invalida);
            ADD_FAILURE() << "accepted";
        } catch (const automation::ComError& e) {
            EXPECT_EQ(e.number(), automation::errInvalidArgument);
            // The message quotes the whole key, even an empty one, so that the failing selection
            // can be recognised.
            EXPECT_NE(e.description().find(std::string("'") + invalida + "'"), std::string::npos) << e.description();
        }
    }
}

TEST_F(Pecas, TheSelectionListsTheCustomersDocumentsOldestFirst) {
    // The quotes in the last two values have to stay inside the literal; the last one would change
    // the condition if they did not.
    for (const char* cliente : {"C001", "C'11", "C009", "x' OR '1'='1"})
        EXPECT_EQ(sqlSelecaoDocInternos(cliente), fixedsql::internalDocumentsOf(cliente)) << cliente;
    const std::string y = year(), last = std::to_string(lastYear());
    // The order goes by age before number: DI 1 of last year comes before DI 1 of this year, which
    // has the same type, number and series.
    EXPECT_EQ(column(run(sqlSelecaoDocInternos("C001")), "PRKEY"),
              (Strings{"DI|1|1|" + last, "DI|1|1|" + y, "DI|2|1|" + y, "DI|3|1|" + y, "DI|5|1|" + y, "DI|6|1|" + y}));
    EXPECT_EQ(column(run(sqlSelecaoDocInternos("C'11")), "PRKEY"), Strings{"PI|1|1|" + y});
    // Read as one customer code, this text belongs to no document, so there is no row.
    EXPECT_EQ(run(sqlSelecaoDocInternos("x' OR '1'='1"))->recordCount(), 0);
}

// --- the extension rows and notes after an insert -----------------------------------------------

class Extensoes : public testing::DemoSession {
protected:
    ChaveDocumento di(int n) const { return {"DI", n, "1", thisYear()}; }
    std::string prkey(int n) const { return "DI|" + std::to_string(n) + "|1|" + year(); }
    // These tests insert no header for ENC 99: the copy works from the key and the note data given
    // here, and the new rows are then looked up by that number.
    DocumentoImportado novo() const {
        return {{"ENC", 99, "1", thisYear()},
                {"C001", "ENC", "1", "99", Variant(automation::makeDate(2025, 3, 7, 0, 0, 0))}};
    }
    LinhaCopiada copia(int destino, int origem, int linha) const {
        return {destino, "DI", "1", origem, thisYear(), linha};
    }
    // Without ifnull a row that has no OBSPT would make the joined text NULL and the row could not
    // be recognised.
    Strings linhasNovas() {
        return column(run("SELECT NUMLINHA || ':' || CATEGORIA || ':' || ifnull(OBSPT, '') AS L FROM U_ZUL_VNDLIN "
                          "WHERE TPDOCUM = 'ENC' AND NNUMDOC = 99 ORDER BY NUMLINHA"),
                      "L");
    }
    Strings cabecalhosNovos() {
        return column(run("SELECT CONTRAMARCA FROM U_ZUL_VNDCAB WHERE TPDOC = 'ENC' AND NNUMDOC = 99"), "CONTRAMARCA");
    }
    std::string observ(int n) {
        return automation::CStr(DalComandos::HlpDb_DocGcCab(di(n))->value("OBSERV"));
    }
    // Repeats the key and date given in novo and the customer's name in the demo company, so a
    // change there has to be made here too.
    const std::string nota = "AGENTE: C001 - Construções Ribeiro & Filhos, Lda.\r\nDESTINO: ENC-1-99 emitido em "
                             "07-03-2025";
};

TEST_F(Extensoes, HeaderFromTheFirstLinesByOriginAndANoteInEach) {
    const struct {
        Strings chaves;
        LinhasCopiadas linhas;
        Strings cabecalhos;
        Strings esperadas;
    } casos[] = {
        // DI 4's own header row is not looked at; DI 1's third line has no row of its own.
        {{prkey(1), prkey(4)},
         {copia(2, 1, 1), copia(3, 1, 2), copia(4, 1, 3), copia(7, 4, 1)},
         {"Moradia Nogueiró"},
         {"2:STD:Janela da sala", "3:STD:", "7:EXP  :Porta de serviço"}},
        // A first document without a header row: no header row, the rest as ever.
        {{prkey(2), prkey(1)}, {copia(2, 2, 2), copia(5, 1, 2)}, {}, {"2:OBRA:", "5:STD:"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chaves.front());
        // Both cases write under ENC 99, so the rows of the round before are removed first.
        run("DELETE FROM U_ZUL_VNDCAB WHERE NNUMDOC = 99");
        run("DELETE FROM U_ZUL_VNDLIN WHERE NNUMDOC = 99");
        copiarExtensoesENotas(novo(), c.chaves, c.linhas);
        EXPECT_EQ(cabecalhosNovos(), c.cabecalhos);
        EXPECT_EQ(linhasNovas(), c.esperadas);
        // Each picked document gets the same note, including the one whose header row was not
        // used.
        for (const auto& chave : c.chaves) EXPECT_EQ(observ(chaveDoPrkey(chave).numero), nota);
    }
    // All in one transaction.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "BEGIN TRANSACTION"), 2);
    // Two cases make two commits: one for each call, however many documents and lines it handles.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "COMMIT TRANSACTION"), 2);
}

TEST_F(Extensoes, AFailureOnTheWayKeepsNothing) {
    const std::string antes1 = observ(1);
    // The cases share one company and the removal of the customer is not reversed, so that case
    // stays last.
    const struct {
        const char* porque;
        Strings chaves;
        std::function<void()> preparar;
    } casos[] = {
        {"second document gone", {prkey(1), "DI|77|1|" + year()}, [] {}},
        {"customer gone", {prkey(1)}, [] { run("DELETE FROM CLIENTES WHERE CODIGO = 'C001'"); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        c.preparar();
        try {
            copiarExtensoesENotas(novo(), c.chaves, {copia(2, 1, 1)});
            ADD_FAILURE() << "no error";
        } catch (const automation::ComError& e) {
            EXPECT_EQ(e.number(), 3021);
        }
        // The rollback has to be the last statement sent, with no write after it.
        EXPECT_EQ(sent.back(), "ROLLBACK TRANSACTION");
        EXPECT_TRUE(cabecalhosNovos().empty());
        EXPECT_TRUE(linhasNovas().empty());
        // In the first case DI 1 is a good document listed before the missing one, so a note
        // already written to it has to be taken back as well.
        EXPECT_EQ(observ(1), antes1);
    }
}

// The NULL name becomes an empty text in the note and is not treated like a missing customer. The
// empty list of lines is accepted as well.
TEST_F(Extensoes, ACustomerWithoutANameStillGetsTheNote) {
    run("UPDATE CLIENTES SET NOME = NULL WHERE CODIGO = 'C001'");
    copiarExtensoesENotas(novo(), {prkey(2)}, {});
    EXPECT_EQ(observ(2), "AGENTE: C001 - \r\nDESTINO: ENC-1-99 emitido em 07-03-2025");
}

}  // namespace
}  // namespace lumarck
