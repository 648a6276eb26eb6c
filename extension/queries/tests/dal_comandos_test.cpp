// The query module on the demo company: the rows each query answers, by the demo's data.
#include "lumarck/queries/dal_comandos.h"

#include <automation/com_error.h>
#include <gtest/gtest.h>

#include "demo_session.h"
#include "lumarck/queries/document_sql.h"
#include "lumarck/queries/sql_text.h"
#include "fixed_sql.h"

namespace lumarck::DalComandos {
namespace {

using automation::ComError;
using Strings = std::vector<std::string>;

// Runs f and answers the error it raises.
template <class F>
ComError errorOf(F f) {
    // Only ComError is caught; another exception type goes on to the test runner.
    try {
        f();
    } catch (const ComError& e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    // ADD_FAILURE does not stop the test, so an error with number 0 is returned and the caller's
    // checks can still run.
    return ComError(0, "");
}

TEST(DalComandosHolder, WithoutDataAccessQueriesFailUnderTheirOwnName) {
    // The holder is shared by the whole process, so it is emptied here rather than taken to be
    // empty.
    SetDataAccess(nullptr);
    EXPECT_EQ(GetDataAccess(), nullptr);
    const ChaveDocumento chave{"ENC", 1, "1", 2024};

    const auto cab = errorOf([&] { HlpDb_DocGcCab(chave); });
    EXPECT_EQ(cab.number(), automation::errObjectNotSet);
    EXPECT_EQ(cab.source(), "Comandos::HlpDb_DocGcCab");
    EXPECT_EQ(errorOf([&] { HlpDb_ClientesGet("", ""); }).source(), "Comandos::HlpDb_ClientesGet");
    // This call passes two traps, the types reader's and its own, and the outer name is the one
    // that must remain.
    EXPECT_EQ(errorOf([&] { HlpDb_AreaDocumento("ENC"); }).source(), "Comandos::HlpDb_AreaDocumento");
    EXPECT_EQ(errorOf([&] { HlpDb_DocGcLinExtSetContraMarcaOriginais(chave, "X"); }).source(),
              "Comandos::HlpDb_DocGcLinExtSetContraMarcaOriginais");
    // The command runner has no trap of its own.
    const auto command = errorOf([] { HlpDb_ExecutaComando("DELETE FROM IMPRESSA"); });
    EXPECT_EQ(command.number(), automation::errObjectNotSet);
    // The error comes straight from storedDataAccess, with no withSource around it, so its source
    // stays empty.
    EXPECT_EQ(command.source(), "");
}

TEST(DalComandosHolder, WithTheDatabaseClosedCommandsAnswerFalseAndQueriesFail) {
    // A newly made object has no database open. The holder is filled, so storedDataAccess lets the
    // calls through and they fail one step later, by a false flag or a missing recordset.
    auto dataAccess = std::make_shared<maker::OstrelimDataAccess>();
    SetDataAccess(dataAccess);
    EXPECT_EQ(GetDataAccess(), dataAccess);
    EXPECT_FALSE(HlpDb_ExecutaComando("DELETE FROM IMPRESSA"));
    // The same false that HlpDb_ExecutaComando answers above becomes an error here.
    const auto update = errorOf([] { HlpDb_DocGcLinExtSetContraMarcaOriginais({"ENC", 1, "1", 2024}, "X"); });
    EXPECT_EQ(update.number(), automation::errObjectNotSet);
    EXPECT_EQ(update.source(), "Comandos::HlpDb_DocGcLinExtSetContraMarcaOriginais");
    const auto error = errorOf([] { HlpDb_TiposDocumentosGet("", ""); });
    EXPECT_EQ(error.number(), automation::errObjectNotSet);
    EXPECT_EQ(error.source(), "Comandos::HlpDb_TiposDocumentosGet");
    // Empties the process-wide holder, so the closed object does not stay behind for later tests.
    SetDataAccess(nullptr);
}

// Base of the tests that need rows. Besides the demo data, the session supplies `sent`, the SQL
// texts sent so far, which the tests compare with what the builders give.
class DalComandosDemo : public testing::DemoSession {
protected:
    // Builds an ENC key in the current year. Years are never written as fixed numbers in these
    // tests, because the demo data is dated relative to this year and the last.
    ChaveDocumento enc(std::int32_t numero, std::string serie = "1") const {
        return {"ENC", numero, serie, thisYear()};
    }
};

// ENC 2 of series 1 exists in both years with different third parties, so a key condition that
// lost its year would be noticed.
TEST_F(DalComandosDemo, HeaderOfEachYear) {
    EXPECT_EQ(column(HlpDb_DocGcCab(enc(2)), "TERCEIRO"), Strings{"C003"});
    EXPECT_EQ(column(HlpDb_DocGcCab({"ENC", 2, "1", lastYear()}), "TERCEIRO"), Strings{"C004"});
    EXPECT_EQ(HlpDb_DocGcCab(enc(99))->recordCount(), 0);
    // Comparing the whole list, not just its last entry, also shows that each call sends one
    // statement, in call order.
    EXPECT_EQ(sent, Strings({sql::docGcCab(enc(2)), sql::docGcCab({"ENC", 2, "1", lastYear()}),
                             sql::docGcCab(enc(99))}));
}

// Having no lines is a normal answer: the recordset is there, already at its end, and no error is
// raised.
TEST_F(DalComandosDemo, DocumentWithoutLinesAnswersAnEmptyRecordset) {
    for (const auto& chave : {enc(9), ChaveDocumento{"DI", 6, "1", thisYear()}}) {
        const auto lines = HlpDb_DocGcLin(chave);
        EXPECT_EQ(lines->recordCount(), 0);
        EXPECT_TRUE(lines->eof());
        EXPECT_EQ(HlpDb_DocGcLinTodas(chave)->recordCount(), 0);
    }
}

TEST_F(DalComandosDemo, LiveLinesAndAllLinesByOrdenaca) {
    const ChaveDocumento di1{"DI", 1, "1", thisYear()};
    // FE-PUX-INOX is missing here and present in the next list, so it is the cancelled line of DI
    // 1.
    EXPECT_EQ(column(HlpDb_DocGcLin(di1), "ARTIGO"), (Strings{"CX-JAN-A45", "VD-DUP-4164", "ES-ENR-AL"}));
    EXPECT_EQ(column(HlpDb_DocGcLinTodas(di1), "ARTIGO"),
              (Strings{"CX-JAN-A45", "VD-DUP-4164", "ES-ENR-AL", "FE-PUX-INOX"}));
    // ENC 1's text line was added last but sorts second.
    EXPECT_EQ(column(HlpDb_DocGcLin(enc(1)), "NUMLINHA"), (Strings{"1", "4", "2", "3"}));
    // DI 5's only line is cancelled.
    const ChaveDocumento di5{"DI", 5, "1", thisYear()};
    EXPECT_EQ(HlpDb_DocGcLin(di5)->recordCount(), 0);
    EXPECT_EQ(HlpDb_DocGcLinTodas(di5)->recordCount(), 1);
}

// The series goes out as 'D''1' and must match the stored D'1. Header, lines and both extension
// readers are tried, and the counter-mark comes back with its quote single.
TEST_F(DalComandosDemo, SeriesWithAQuoteIsMatchedAsWritten) {
    const auto chave = enc(1, "D'1");
    EXPECT_EQ(column(HlpDb_DocGcCab(chave), "TERCEIRO"), Strings{"C007"});
    EXPECT_EQ(column(HlpDb_DocGcCabExtGet(chave), "CONTRAMARCA"), Strings{"Obra d'Arte - Galeria"});
    EXPECT_EQ(column(HlpDb_DocGcLin(chave), "ARTIGO"), Strings{"CX-POR-A60"});
    EXPECT_EQ(column(HlpDb_DocGcLinExtGet(chave), "OBSPT"), Strings{"Porta pivotante"});
}

TEST_F(DalComandosDemo, OriginsUsedOnceEachInOrderWithoutEmptyOrCancelled) {
    const auto origins = HlpDb_DocGcLinOriginaisUsados(enc(5));
    // Rows sort by ORDOC first, which is why the numbers below run 7, 3, 1.
    EXPECT_EQ(column(origins, "ORDOC"), (Strings{"DI", "GT", "ORC"}));
    EXPECT_EQ(column(origins, "ORNUM"), (Strings{"7", "3", "1"}));
    EXPECT_EQ(column(origins, "ORANO"), Strings(3, year()));
    // A document whose lines give no origin answers zero rows, not an error.
    EXPECT_EQ(HlpDb_DocGcLinOriginaisUsados(enc(2))->recordCount(), 0);
}

TEST_F(DalComandosDemo, ExtensionRowsOfTheSettingsTables) {
    // This test uses three spellings that isTableName accepts: a plain name, schema and name each
    // in brackets, and a single name in brackets.
    EXPECT_EQ(column(HlpDb_DocGcCabExt("U_ZUL_VNDCAB", enc(3)), "CONTRAMARCA"),
              Strings{"Résidence Les Tilleuls"});
    EXPECT_EQ(column(HlpDb_DocGcCabExt("[dbo].[U_ZUL_VNDCAB]", enc(3)), "CONTRAMARCA"),
              Strings{"Résidence Les Tilleuls"});
    // Line number 3 has no extension row, and the reader does not fill the gap.
    EXPECT_EQ(column(HlpDb_DocGcLinExt("[U_ZUL_VNDLIN]", enc(10)), "NUMLINHA"),
              (Strings{"1", "2", "4", "5"}));
    EXPECT_EQ(column(HlpDb_DocGcLinExtGet(enc(10)), "NUMLINHA"), (Strings{"1", "2", "4", "5"}));
    // A document without an extension header answers an empty recordset.
    EXPECT_EQ(HlpDb_DocGcCabExtGet(enc(11))->recordCount(), 0);
}

TEST_F(DalComandosDemo, ExtensionTableNameThatIsNoIdentifierIsRefused) {
    // The first name fails isTableName at its first blank, the second at the semicolon, and the
    // last because an identifier needs at least one character.
    const struct {
        const char* tabela;
        bool header;
    } cases[] = {
        {"U_ZUL_VNDCAB WHERE 1=1 --", true},
        {"U_ZUL_VNDLIN; DELETE FROM DOCGCLIN", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const auto error = errorOf([&] {
            if (c.header)
                HlpDb_DocGcCabExt(c.tabela, enc(1));
            else
                HlpDb_DocGcLinExt(c.tabela, enc(1));
        });
        EXPECT_EQ(error.number(), automation::errInvalidArgument) << c.tabela;
        EXPECT_EQ(error.source(), c.header ? "Comandos::HlpDb_DocGcCabExt" : "Comandos::HlpDb_DocGcLinExt");
    }
    // Nothing was sent because the check raises while the text is being built. This has to stand
    // before the next line, which sends a query of its own; its four lines show the document
    // untouched.
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(HlpDb_DocGcLinTodas(enc(1))->recordCount(), 4);
}

TEST_F(DalComandosDemo, ContraMarcaIsStoredOnEveryLineOfTheDocumentOnly) {
    // The text has a single quote and quotes that are already doubled. Each one is doubled again,
    // so d'Arte is sent as d''Arte and ''nova'' as ''''nova'''', and the stored value equals the
    // original.
    const std::string contramarca = "Obra d'Arte ''nova''";
    HlpDb_DocGcLinExtSetContraMarcaOriginais(enc(1), contramarca);
    // Must be read before the next query, which adds its own text at the end of the list.
    EXPECT_EQ(sent.back(), sql::docGcLinExtSetContraMarcaOriginais(enc(1), contramarca));
    // ENC 1 has four lines but three extension rows; the UPDATE changes existing rows and adds
    // none for the fourth.
    EXPECT_EQ(column(HlpDb_DocGcLinExtGet(enc(1)), "CONTRAMARCA"), Strings(3, contramarca));
    // The same number and series a year earlier, and below it ENC 2 of this year, keep their
    // marks, so both year and number limit the update.
    EXPECT_EQ(column(HlpDb_DocGcLinExtGet({"ENC", 1, "1", lastYear()}), "CONTRAMARCA"),
              Strings{"Condomínio Sete Fontes"});
    EXPECT_EQ(column(HlpDb_DocGcLinExtGet(enc(2)), "CONTRAMARCA"), Strings(3, "Edifício Mondego - Bloco B"));
}

TEST_F(DalComandosDemo, AreaOfEachDocumentType) {
    // Covers the branches of areaFrom as well as types that end in -1. O'X also checks the
    // quoting: it is sent as CODIGO='O''X', where a single quote would end the literal early.
    const struct {
        const char* tipo;
        std::int32_t area;
    } cases[] = {
        {"ENC", 1},  {"DI", 1},   {"GR", 1},  {"FAC", 1}, {"ORC", 1},  {"ECF", 2},
        {"VFA", 2},  {"VNC", 2},  {"TRF", 3}, {"ENT", 3}, {"INV", -1},  // AREAG 5
        {"AVS", -1},                                                    // ENTIDADE 0
        {"REQ", -1},                                                    // both Null
        {"XX", -1},  {"O'X", -1}, {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(HlpDb_AreaDocumento(c.tipo), c.area) << c.tipo;
}

TEST_F(DalComandosDemo, MasterReadersAnswerEveryRowWithoutArguments) {
    // Names every TabelaMestre value once, with the demo's row count. A new enumerator needs a
    // line here, and a change in the demo data needs its count adjusted.
    const struct {
        TabelaMestre tabela;
        long rows;
    } cases[] = {
        {TabelaMestre::Artigos, 13},       {TabelaMestre::TiposDocumentos, 15},
        {TabelaMestre::Sectores, 2},       {TabelaMestre::Series, 17},
        {TabelaMestre::ModosExpedicao, 4}, {TabelaMestre::Moradas, 17},
        {TabelaMestre::CodPostal, 21},     {TabelaMestre::Pais, 5},
        {TabelaMestre::Clientes, 11},      {TabelaMestre::Fornecedores, 5},
        {TabelaMestre::Acabamentos, 7},    {TabelaMestre::Tratamentos, 5},
        {TabelaMestre::Categorias, 5},     {TabelaMestre::ArtigosExtensao, 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HlpDb_TabelaMestreGet(c.tabela, "", "")->recordCount(), c.rows)
            << leitorMestre(c.tabela).funcao;
        // Without arguments the text stops after the FROM piece, for example "SELECT   * FROM
        // ARTIGOS ", with neither WHERE nor ORDER BY.
        EXPECT_EQ(sent.back(), sql::tabelaMestre(c.tabela, "", ""));
    }
}

TEST_F(DalComandosDemo, MasterReadersWithConditionOrOrdering) {
    // Conditions go in as written, so the caller doubles the quotes: C'11 is passed as C''11.
    EXPECT_EQ(column(HlpDb_ClientesGet("CODIGO='C''11' ", ""), "NOME"),
              Strings{"Estores & Companhia d'Aveiro, Lda."});
    EXPECT_EQ(HlpDb_ClientesGet("CODIGO='C999' ", "")->recordCount(), 0);
    EXPECT_EQ(column(HlpDb_SeriesGet("TIPODOC='ENC' AND SERIE='D''1' ", ""), "DESCR"),
              Strings{"Encomendas d'Obra especiais"});
    EXPECT_EQ(column(HlpDb_MoradasGet("TPTERC=1 AND TERCEIRO='C002' AND TPMORADA='SEDE' ", ""), "MORADA"),
              Strings{"Zona Industrial de Ponte, Pavilhão 7 - 4805-661 Guimarães"});
    EXPECT_EQ(column(HlpDb_AcabamentosGenericQueryGet("CODIGO=6 ", ""), "DESCRICAO"),
              Strings{"Lacado cinza antracite RAL 7016"});
    // An ordering alone needs no blank from the caller, because ORDER BY follows the blank that
    // ends the FROM piece.
    EXPECT_EQ(column(HlpDb_AcabamentosGenericQueryGet("", "DESCRICAO"), "CODIGO"),
              (Strings{"4", "1", "5", "2", "6", "3", "0"}));
    // The first code keeps its trailing blanks: values come back as stored, untrimmed.
    EXPECT_EQ(column(HlpDb_CategoriasGenericQueryGet("", "CODIGO"), "CODIGO"),
              (Strings{"EXP  ", "OBRA", "PREM", "REP", "STD"}));
    // Both given: the caller's condition ends with its own blank.
    EXPECT_EQ(column(HlpDb_TratamentoGenericQueryGet("CODIGO>3 ", "NOME DESC"), "NOME"),
              (Strings{"Têmpera", "Sublimação"}));
}

TEST_F(DalComandosDemo, ConditionTheDatabaseRejectsFailsUnderTheReadersName) {
    // The condition is not checked before it is sent, so it is the database that refuses the
    // column. The trap sets the source and leaves the description, which still names the column.
    const auto error = errorOf([] { HlpDb_ArtigosGet("NAOEXISTE=1 ", ""); });
    EXPECT_EQ(error.source(), "Comandos::HlpDb_ArtigosGet");
    EXPECT_NE(error.description().find("NAOEXISTE"), std::string::npos) << error.description();
}

// The print records of internal documents, with the texts the print sends.
TEST_F(DalComandosDemo, PrintRecordTexts) {
    const std::string newKey = "SELECT MAX(CHAVE) + 123 From IMPRESSA";
    const std::string deleteTen = "DELETE TOP (10) From IMPRESSA WHERE        (UTILIZ = N'Copi')";

    // MAX over an empty table still gives one row, holding Null, and Null + 123 stays Null. The
    // first key therefore cannot be read as a number from this query.
    const auto empty = run(newKey);
    ASSERT_EQ(empty->recordCount(), 1);
    EXPECT_TRUE(empty->field(std::size_t{0})->value().isNull());

    for (int chave = 1; chave <= 12; ++chave) {
        ASSERT_TRUE(HlpDb_ExecutaComando("INSERT INTO IMPRESSA (CHAVE, UTILIZ) VALUES (" +
                                         std::to_string(chave) + ", N'copi')"));
    }
    // A row of another user. It sets the highest key, since MAX looks at the whole table: 1000 +
    // 123 = 1123. It must also survive the deletes below.
    ASSERT_TRUE(HlpDb_ExecutaComando("INSERT INTO IMPRESSA (CHAVE, UTILIZ) VALUES (1000, N'demo')"));
    EXPECT_EQ(automation::CLng(run(newKey)->field(std::size_t{0})->value()), 1123);

    // The statement removes at most ten rows per run: the first leaves 2 of the 12, the second
    // takes those. 'Copi' matches the stored 'copi' because the demo database compares without
    // regard to case.
    EXPECT_TRUE(HlpDb_ExecutaComando(deleteTen));
    EXPECT_EQ(run("SELECT * FROM IMPRESSA WHERE UTILIZ = 'copi'")->recordCount(), 2);
    EXPECT_TRUE(HlpDb_ExecutaComando(deleteTen));
    EXPECT_EQ(column(run("SELECT * FROM IMPRESSA"), "UTILIZ"), Strings{"demo"});
}

using lumarck::fixedsql::internalDocumentsOf;

TEST_F(DalComandosDemo, InternalDocumentsToImport) {
    const auto c001 = run(internalDocumentsOf("C001"));
    const std::string y = year(), last = std::to_string(lastYear());
    // Last year's document comes first, as the key text has the year at its end and DI 1 exists in
    // both years.
    EXPECT_EQ(column(c001, "PRKEY"), (Strings{"DI|1|1|" + last, "DI|1|1|" + y, "DI|2|1|" + y, "DI|3|1|" + y,
                                              "DI|5|1|" + y, "DI|6|1|" + y}));
    // DI 3 is listed under C010 although C001 was asked for, so the Cliente column need not equal
    // the argument.
    EXPECT_EQ(column(c001, "Cliente"), (Strings{"C001", "C001", "C001", "C010", "C001", "C001"}));
    const Strings names = {"PRKEY", "Tipo", "Número", "Serie", "Ano", "Cliente", "Nome", "Data", "V.Total"};
    // Names are compared by position, so their order counts too. The count is asserted first
    // because the loop reads the fields by index.
    ASSERT_EQ(c001->fields().count(), static_cast<long>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(c001->field(i)->name(), names[i]);

    // The code is given with its quote single, unlike the conditions of the master readers, where
    // the caller doubles it.
    EXPECT_EQ(column(run(internalDocumentsOf("C'11")), "PRKEY"), Strings{"PI|1|1|" + y});
    EXPECT_EQ(run(internalDocumentsOf("C009"))->recordCount(), 0);
}

TEST_F(DalComandosDemo, DocumentTypeChecksReadTheirColumns) {
    const auto di = HlpDb_TiposDocumentosGet("CODIGO='DI' ", "");
    // Asserted before the columns are read, since a value needs a current row.
    ASSERT_EQ(di->recordCount(), 1);
    EXPECT_EQ(automation::CLng(di->value("AREAG")), 0);
    const auto nc = HlpDb_TiposDocumentosGet("CODIGO='NC' ", "");
    EXPECT_EQ(automation::CLng(nc->value("TPOPER")), 2);
    EXPECT_EQ(automation::CLng(nc->value("ENTIDADE")), 2);
    EXPECT_EQ(automation::CLng(nc->value("SINALCT")), 2);
    // Null is tested on the value itself, without CLng, as areaFrom does before it converts.
    EXPECT_TRUE(HlpDb_TiposDocumentosGet("CODIGO='REQ' ", "")->value("AREAG").isNull());
}

}  // namespace
}  // namespace lumarck::DalComandos
