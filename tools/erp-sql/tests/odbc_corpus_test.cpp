// The query module's and the report queries' corpus, run on two fresh demo companies, one
// opened as the extension opens it (the embedded driver) and one through the SQLite ODBC
// driver: every step answers the same rows, fields of the same type groups, the same errors.
#include <automation/com_error.h>
#include <automation/convert.h>
#include <demo/company.h>
#include <gtest/gtest.h>
#include <lumarck/production/report_queries.h>
#include <lumarck/queries/dal_comandos.h>
#include <lumarck/queries/sql_text.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>

#include "company.h"
#include "company_routes.h"
#include "fixed_sql.h"
#include "testsupport/temp_dir.h"

namespace lumarck::DalComandos {
namespace {

using automation::Variant;

// Describes a column by type group and not by exact ADO type, so the two drivers may report
// different types of one group and still agree.
struct FieldShape {
    std::string name;
    ado::TypeGroup group;
    long textSize;  // DefinedSize of text fields, 0 for the others
    // Compares all three members, which lets the test compare whole field lists with EXPECT_EQ.
    bool operator==(const FieldShape&) const = default;
};

// GoogleTest prints a field through this when two lists differ.
std::ostream& operator<<(std::ostream& os, const FieldShape& f) {
    return os << f.name << " group " << static_cast<int>(f.group) << " size " << f.textSize;
}

// What one step of the corpus answered: rows, a value, or an error.
struct Answer {
    // Stays empty for a plain value, which has a row but no column.
    std::vector<FieldShape> fields;
    std::vector<std::vector<Variant>> rows;
    // 0 means that the step raised no error. A failed step has this number and its source, but no
    // fields or rows.
    int32_t error = 0;
    std::string source;
};
using Answers = std::vector<Answer>;

// Copies the whole recordset into plain values, so the answers of one connection can be kept while
// the other one runs.
Answer rowsOf(const Recordset& rs) {
    Answer a;
    for (long i = 0; i < rs->fields().count(); ++i) {
        const auto f = rs->field(static_cast<std::size_t>(i));
        const auto group = ado::typeGroup(f->type());
        // Sizes of fields that are not text are set to 0, which keeps them out of the comparison.
        a.fields.push_back({f->name(), group, group == ado::TypeGroup::Text ? f->definedSize() : 0});
    }
    // An empty result still returns its fields, so the column shapes are compared even when no row
    // matches.
    if (rs->recordCount() == 0) return a;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        auto& row = a.rows.emplace_back();
        for (long i = 0; i < rs->fields().count(); ++i)
            row.push_back(rs->field(static_cast<std::size_t>(i))->value());
    }
    return a;
}

// Wraps a single value as one row of one cell, so it passes through the same comparison as a
// recordset.
Answer valueOf(const Variant& v) {
    Answer a;
    a.rows.push_back({v});
    return a;
}

// The step's rows, or the error it raised (its text is the driver's own, so only its number
// and source are compared).
Answer attempt(const std::function<Recordset()>& step) {
    // rowsOf runs inside the try as well, so an error raised while the rows are read is also
    // recorded. Exceptions other than ComError are not caught and fail the test.
    try {
        return rowsOf(step());
    } catch (const automation::ComError& e) {
        Answer a;
        a.error = e.number();
        a.source = e.source();
        return a;
    }
}

// Reals through the SQLite ODBC driver keep 15 significant digits.
testing::AssertionResult sameValue(const Variant& embedded, const Variant& odbc) {
    if (embedded == odbc) return testing::AssertionSuccess();
    const auto* a = embedded.get_if<double>();
    const auto* b = odbc.get_if<double>();
    // The tolerance is relative to the larger of the two: around 1000 a difference of up to 1e-11
    // passes. It applies only when both values are Doubles; a Double against another type has to
    // pass the equality above.
    if (a && b && std::abs(*a - *b) <= 1e-14 * std::max(std::abs(*a), std::abs(*b)))
        return testing::AssertionSuccess();
    // Null gets a word of its own and does not go through CStr.
    auto text = [](const Variant& v) { return v.isNull() ? std::string("Null") : automation::CStr(v); };
    return testing::AssertionFailure()
           << "embedded " << text(embedded) << " (VarType " << static_cast<int>(embedded.type()) << "), odbc "
           << text(odbc) << " (VarType " << static_cast<int>(odbc.type()) << ")";
}

std::int16_t thisYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<std::int16_t>(local.tm_year + 1900);
}
std::int16_t lastYear() { return static_cast<std::int16_t>(thisYear() - 1); }
std::string year() { return std::to_string(thisYear()); }

// Key of an ENC document of the current year, in series "1" unless another is given.
ChaveDocumento enc(std::int32_t numero, std::string serie = "1") {
    return {"ENC", numero, std::move(serie), thisYear()};
}

// The limits are given as month and day and get the current year in front, so in 2025 "06-30"
// becomes "2025-06-30". The defaults cover the whole year.
CriteriosMapaCarga mapa(std::int16_t modo, std::string desde = "01-01", std::string ate = "12-31") {
    CriteriosMapaCarga c;
    c.tipo = "ENC";
    c.serie = "1";
    c.ano = thisYear();
    c.desde = year() + "-" + desde;
    c.ate = year() + "-" + ate;
    c.modo = modo;
    return c;
}

CriteriosEtiquetasCarga carga(const std::string& encomendas) { return {"ENC", "1", thisYear(), encomendas}; }

// The parameters do not follow the order of the struct: tratamentos comes before the two dates
// there, but after encomendas here, where it can be left out. The initializer puts them back in
// place.
CriteriosEtiquetasProducao producao(const std::string& desde, const std::string& ate,
                                    const std::string& encomendas, const std::string& tratamentos = "",
                                    const std::string& artigos = "") {
    return {"ENC",      "1",    thisYear(), tratamentos, year() + "-" + desde, year() + "-" + ate,
            encomendas, artigos};
}

using lumarck::fixedsql::internalDocumentsOf;

// Ends every line with CR LF, the last one included.
std::string crlf(std::initializer_list<std::string> lines) {
    std::string text;
    for (const auto& line : lines) text.append(line).append("\r\n");
    return text;
}

// One named group of steps. run appends one Answer per step and is called twice, once for each
// connection, so it must issue the same steps in the same order and keep nothing between calls.
struct CorpusCase {
    const char* name;
    std::function<void(Answers&)> run;
};

// Shows the case by name in GoogleTest's messages; without it the bytes of the struct would be
// printed.
void PrintTo(const CorpusCase& c, std::ostream* os) { *os << c.name; }

// Each case gets two newly created companies, so a case may write without disturbing the others.
// Within a case, steps see what earlier steps wrote. Nothing here states the right answer: the
// cases only have to come out alike on both connections.
const CorpusCase kCorpus[] = {
    {"HeaderOfEachYear",
     [](Answers& a) {
         // The same number and series in two years, so only the year tells the two keys apart, and
         // then the number 99.
         a.push_back(attempt([] { return HlpDb_DocGcCab(enc(2)); }));
         a.push_back(attempt([] { return HlpDb_DocGcCab({"ENC", 2, "1", lastYear()}); }));
         a.push_back(attempt([] { return HlpDb_DocGcCab(enc(99)); }));
     }},
    {"LinesLiveAndAll",
     [](Answers& a) {
         for (const ChaveDocumento& chave :
              {ChaveDocumento{"DI", 1, "1", thisYear()}, enc(1), enc(9),
               ChaveDocumento{"DI", 5, "1", thisYear()}, ChaveDocumento{"DI", 6, "1", thisYear()}}) {
             a.push_back(attempt([&] { return HlpDb_DocGcLin(chave); }));
             a.push_back(attempt([&] { return HlpDb_DocGcLinTodas(chave); }));
         }
     }},
    {"SeriesWithAQuote",
     [](Answers& a) {
         // The quote in the series would end the SQL literal early if a query did not escape it,
         // so four readers are run with the same key.
         const auto chave = enc(1, "D'1");
         a.push_back(attempt([&] { return HlpDb_DocGcCab(chave); }));
         a.push_back(attempt([&] { return HlpDb_DocGcCabExtGet(chave); }));
         a.push_back(attempt([&] { return HlpDb_DocGcLin(chave); }));
         a.push_back(attempt([&] { return HlpDb_DocGcLinExtGet(chave); }));
     }},
    {"OriginsUsed",
     [](Answers& a) {
         a.push_back(attempt([] { return HlpDb_DocGcLinOriginaisUsados(enc(5)); }));
         a.push_back(attempt([] { return HlpDb_DocGcLinOriginaisUsados(enc(2)); }));
     }},
    {"ExtensionRows",
     [](Answers& a) {
         // The same table named plainly and then with brackets and schema.
         a.push_back(attempt([] { return HlpDb_DocGcCabExt("U_ZUL_VNDCAB", enc(3)); }));
         a.push_back(attempt([] { return HlpDb_DocGcCabExt("[dbo].[U_ZUL_VNDCAB]", enc(3)); }));
         a.push_back(attempt([] { return HlpDb_DocGcLinExt("[U_ZUL_VNDLIN]", enc(10)); }));
         a.push_back(attempt([] { return HlpDb_DocGcLinExtGet(enc(10)); }));
         a.push_back(attempt([] { return HlpDb_DocGcCabExtGet(enc(11)); }));
         // Here the table name carries further SQL text. The case asks only that both connections
         // give the same outcome, be it rows or an error.
         a.push_back(attempt([] { return HlpDb_DocGcCabExt("U_ZUL_VNDCAB WHERE 1=1 --", enc(1)); }));
     }},
    {"ContraMarcaOnEveryLine",
     [](Answers& a) {
         // Not wrapped in attempt, so an error in the write fails the test at once. The reads that
         // follow cover the written document, the same number a year earlier and another document,
         // to show a write that reached too far on one side only.
         HlpDb_DocGcLinExtSetContraMarcaOriginais(enc(1), "Obra d'Arte ''nova''");
         a.push_back(attempt([] { return HlpDb_DocGcLinExtGet(enc(1)); }));
         a.push_back(attempt([] { return HlpDb_DocGcLinExtGet({"ENC", 1, "1", lastYear()}); }));
         a.push_back(attempt([] { return HlpDb_DocGcLinExtGet(enc(2)); }));
     }},
    {"AreaOfEachDocumentType",
     [](Answers& a) {
         // Ends with codes meant to stress the lookup: "XX", one with a quote, and an empty one.
         for (const char* tipo : {"ENC", "DI", "GR", "FAC", "ORC", "ECF", "VFA", "VNC", "TRF", "ENT", "INV",
                                  "AVS", "REQ", "XX", "O'X", ""})
             a.push_back(valueOf(Variant(HlpDb_AreaDocumento(tipo))));
     }},
    {"MasterReaders",
     [](Answers& a) {
         // Walks the enum by number, so it relies on the enumerators from Artigos to
         // ArtigosExtensao being consecutive. One added outside that range would not be read here.
         for (int t = static_cast<int>(TabelaMestre::Artigos);
              t <= static_cast<int>(TabelaMestre::ArtigosExtensao); ++t)
             a.push_back(
                 attempt([&] { return HlpDb_TabelaMestreGet(static_cast<TabelaMestre>(t), "", ""); }));
         // The filters are ready SQL conditions, so the caller doubles the quote: 'C''11' stands
         // for the code C'11.
         a.push_back(attempt([] { return HlpDb_ClientesGet("CODIGO='C''11' ", ""); }));
         a.push_back(attempt([] { return HlpDb_SeriesGet("TIPODOC='ENC' AND SERIE='D''1' ", ""); }));
         a.push_back(attempt(
             [] { return HlpDb_MoradasGet("TPTERC=1 AND TERCEIRO='C002' AND TPMORADA='SEDE' ", ""); }));
         a.push_back(attempt([] { return HlpDb_AcabamentosGenericQueryGet("", "DESCRICAO"); }));
         a.push_back(attempt([] { return HlpDb_CategoriasGenericQueryGet("", "CODIGO"); }));
         a.push_back(attempt([] { return HlpDb_TratamentoGenericQueryGet("CODIGO>3 ", "NOME DESC"); }));
         a.push_back(attempt([] { return HlpDb_TiposDocumentosGet("CODIGO='REQ' ", ""); }));
         a.push_back(attempt([] { return HlpDb_ArtigosGet("NAOEXISTE=1 ", ""); }));
     }},
    {"PrintRecords",
     [](Answers& a) {
         // MAX over no rows is Null, and so is Null + 123; the query is therefore run both before
         // and after the inserts. Once key 1000 is in, the answer is at least 1123.
         const std::string newKey = "SELECT MAX(CHAVE) + 123 From IMPRESSA";
         // The filter says 'Copi' while the rows below are inserted as 'copi', so the result also
         // depends on whether letter case counts in the comparison.
         const std::string deleteTen = "DELETE TOP (10) From IMPRESSA WHERE        (UTILIZ = N'Copi')";
         a.push_back(attempt([&] { return abrirConsulta(newKey); }));
         for (int chave = 1; chave <= 12; ++chave)
             HlpDb_ExecutaComando("INSERT INTO IMPRESSA (CHAVE, UTILIZ) VALUES (" + std::to_string(chave) +
                                  ", N'copi')");
         HlpDb_ExecutaComando("INSERT INTO IMPRESSA (CHAVE, UTILIZ) VALUES (1000, N'demo')");
         a.push_back(attempt([&] { return abrirConsulta(newKey); }));
         // Twelve copi rows need two rounds of ten: if case is ignored, the first leaves two and
         // the second none, while the demo row stays. The table is read after each round, so a
         // difference shows in the round where it arises.
         for (int i = 0; i < 2; ++i) {
             HlpDb_ExecutaComando(deleteTen);
             a.push_back(attempt([] { return abrirConsulta("SELECT * FROM IMPRESSA ORDER BY CHAVE"); }));
         }
     }},
    {"InternalDocumentsToImport",
     [](Answers& a) {
         for (const char* cliente : {"C001", "C'11", "C009"})
             a.push_back(attempt([&] { return abrirConsulta(internalDocumentsOf(cliente)); }));
     }},
    {"MapModes",
     [](Answers& a) {
         for (std::int16_t modo : {0, 1, 2, 3})
             a.push_back(attempt([&] { return HlpDb_MapaCargaGet(mapa(modo)); }));
         // Mode 3 again, now with lines of zero quantity included.
         auto zeros = mapa(3);
         zeros.incluiQuantidadesZero = true;
         a.push_back(attempt([&] { return HlpDb_MapaCargaGet(zeros); }));
     }},
    {"MapFilters",
     [](Answers& a) {
         // Includes a code with a quote, a list ending in a comma, a client and an order filter
         // together, a range of a single day, and an order list with "x" where a number belongs.
         const struct {
             const char *clientes, *encomendas, *desde, *ate;
         } filters[] = {
             {"C003,C005", "", "01-01", "12-31"}, {"C'11", "", "01-01", "12-31"},
             {"C003,", "", "01-01", "12-31"},     {"C999", "", "01-01", "12-31"},
             {"", "7,12", "01-01", "12-31"},      {"C003", "7", "01-01", "12-31"},
             {"", "", "06-30", "06-30"},          {"", "", "03-01", "03-31"},
             {"", "7,x", "01-01", "12-31"},
         };
         for (const auto& f : filters) {
             // A new set of criteria for each row, so no filter carries over into the next.
             auto c = mapa(3, f.desde, f.ate);
             c.clientes = f.clientes;
             c.encomendas = f.encomendas;
             a.push_back(attempt([&] { return HlpDb_MapaCargaGet(c); }));
         }
         // mapa fills in the current year in three places, so the year and both dates have to be
         // replaced together.
         auto last = mapa(3);
         last.ano = lastYear();
         last.desde = std::to_string(lastYear()) + "-01-01";
         last.ate = std::to_string(lastYear()) + "-12-31";
         a.push_back(attempt([&] { return HlpDb_MapaCargaGet(last); }));
     }},
    {"LoadLabels",
     [](Answers& a) {
         // Single orders first, then two in one comma-separated list.
         for (const char* encomendas : {"10", "4", "1", "12", "9", "8", "4,10"})
             a.push_back(attempt([&] { return HlpDb_EtiquetasCargaGet(carga(encomendas)); }));
     }},
    {"ProductionLabels",
     [](Answers& a) {
         // Starts from order 12 on one day, then widens the dates to a month, adds a treatment,
         // and adds two treatments with two articles; the last two take other orders over the
         // whole year.
         for (const auto& c : {producao("06-30", "06-30", "12"), producao("06-01", "06-30", "12"),
                               producao("06-30", "06-30", "12", "5"),
                               producao("06-30", "06-30", "12", "1,5", "VD-LAM-55,VD-DUP-4164"),
                               producao("01-01", "12-31", "1"), producao("01-01", "12-31", "9")})
             a.push_back(attempt([&] { return HlpDb_EtiquetasProducaoGet(c); }));
     }},
    {"LabelCountsThatOverflow",
     [](Answers& a) {
         // 70000 is more than 16 bits can hold (at most 65535 unsigned), so a count kept in an
         // Integer overflows. The plain lines are read first, then both kinds of label, and an
         // error has to carry the same number on both sides.
         HlpDb_ExecutaComando(
             "UPDATE DOCGCLIN SET QUANT = 70000 WHERE TPDOCUM = 'ENC' AND NNUMDOC = 12 AND NUMLINHA = 1");
         a.push_back(attempt([] { return HlpDb_DocGcLin(enc(12)); }));
         a.push_back(attempt([] { return HlpDb_EtiquetasProducaoGet(producao("06-30", "06-30", "12")); }));
         a.push_back(attempt([] { return HlpDb_EtiquetasCargaGet(carga("12")); }));
     }},
    {"PickerLists",
     [](Answers& a) {
         // The column names have accents and the text spans several lines, so this also checks
         // that names and line breaks pass through ODBC unchanged.
         a.push_back(attempt([] {
             return abrirConsulta(crlf({" SELECT     CODIGO           AS [Código] ",
                                        "           ,DESCR            AS [Designação] ",
                                        " FROM      [TPDOC] ", " ORDER BY   CODIGO "}));
         }));
         for (const char* table :
              {" FROM       [CLIENTES] ", " FROM       [U_ZUL_TRATAMENTOS] ", " FROM       [ARTIGOS] "})
             a.push_back(attempt([&] {
                 return abrirConsulta(
                     crlf({" SELECT [CODIGO] AS [Código], [NOME] AS [Nome] ", table, " ORDER BY   CODIGO "}));
             }));
         for (const char* serie : {"1", "D'1"}) {
             // The series lands between single quotes and the second one contains a quote, hence
             // sqltext::body.
             const std::string condition = " WHERE     CB.TPDOC='ENC' AND CB.SERIE='" + sqltext::body(serie) +
                                           "' AND CB.ANO=" + year() + " AND CB.NVIAS >=0 ";
             // Capturing by reference is fine because attempt calls the step before it returns.
             a.push_back(attempt([&] {
                 return abrirConsulta(crlf(
                     {" SELECT     CB.[NNUMDOC]       AS [Nº Doc.] ",
                      "           ,CB.[DATA]          AS [Data] ",
                      "           ,CB.[TERCEIRO]      AS [Cliente] ",
                      "           ,CL.NOME            AS [Nome] ", " FROM      [DOCGCCAB] AS CB ",
                      "               LEFT OUTER JOIN CLIENTES AS CL ",
                      "                   ON CL.CODIGO = CB.TERCEIRO ", condition + "ORDER BY CB.NNUMDOC "}));
             }));
         }
     }},
};

class OdbcCorpus : public testing::TestWithParam<CorpusCase> {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing driver is
        // reported once and not as a row of connection errors.
        ASSERT_TRUE(std::filesystem::exists(erpsqltest::kSqliteOdbcDriver)) << "libsqliteodbc is missing";
        // Two separate databases, because each case runs twice and its writes from the first run
        // would otherwise show up in the second.
        const auto embedded = demo::createCompany(dir_ / "embedded", demo::kDemoCode);
        const auto odbc = demo::createCompany(dir_ / "odbc", demo::kDemoCode);
        embedded_ = erpsql::openCompany(embedded.settings);
        // driver_ is already constructed here, so LUMARCK_ODBC_DRIVER is set when this company is
        // opened.
        odbc_ = erpsql::openCompany(erpsqltest::odbcSettingsFor(odbc, dir_.path()));
    }
    // The query functions take no connection and use the one set by SetDataAccess, so it is
    // cleared before the next test.
    void TearDown() override { SetDataAccess(nullptr); }

    // Makes the given connection the current one and then runs the whole case, so every step of
    // one pass uses the same connection.
    Answers answersThrough(const DataAccess& dataAccess) {
        SetDataAccess(dataAccess);
        Answers answers;
        GetParam().run(answers);
        return answers;
    }

    testsupport::TempDir dir_;
    erpsqltest::SqliteOdbcDriver driver_;
    // Declared last and so destroyed first, while the driver variable and the folder with the
    // databases still exist.
    DataAccess embedded_, odbc_;
};

TEST_P(OdbcCorpus, AnswersAsTheEmbeddedDriverDoes) {
    const Answers embedded = answersThrough(embedded_);
    const Answers odbc = answersThrough(odbc_);
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(embedded.size(), odbc.size());
    // At least one step has to succeed; otherwise a case in which every step failed alike would
    // pass without comparing a row.
    EXPECT_TRUE(std::any_of(embedded.begin(), embedded.end(), [](const Answer& a) { return a.error == 0; }));
    for (std::size_t i = 0; i < embedded.size(); ++i) {
        const Answer &e = embedded[i], &o = odbc[i];
        EXPECT_EQ(o.error, e.error) << "step " << i;
        EXPECT_EQ(o.source, e.source) << "step " << i;
        EXPECT_EQ(o.fields, e.fields) << "step " << i;
        // Fatal as well, since the rows are then read by index. The cells stop at the shorter row,
        // and a difference in width already shows in the fields compared above.
        ASSERT_EQ(o.rows.size(), e.rows.size()) << "step " << i;
        for (std::size_t r = 0; r < e.rows.size(); ++r)
            for (std::size_t c = 0; c < e.rows[r].size() && c < o.rows[r].size(); ++c)
                EXPECT_TRUE(sameValue(e.rows[r][c], o.rows[r][c]))
                    << "step " << i << " row " << r << " column " << c;
    }
}

// The name becomes the end of the test's name, so it must be unique and made of letters, digits
// and underscores; PickerLists alone can be run by filtering on it.
INSTANTIATE_TEST_SUITE_P(DemoCompany, OdbcCorpus, testing::ValuesIn(kCorpus),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumarck::DalComandos
