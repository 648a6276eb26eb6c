// The map and label queries, and the pickers' lists, on the demo company.
#include "lumarck/production/report_queries.h"

#include <automation/com_error.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "demo_session.h"
#include "lumarck/queries/sql_text.h"

namespace lumarck::DalComandos {
namespace {

using Strings = std::vector<std::string>;

// Criteria and row helpers shared by the map tests, and by the label tests through
// LabelQueriesDemo. The expected rows and counts below depend on the contents of the demo company.
class ReportQueriesDemo : public testing::DemoSession {
protected:
    // Covers orders ENC of series 1 over the whole year. The customer and order lists stay empty
    // and zero quantities stay out, so a test sets just the criterion it is about.
    CriteriosMapaCarga mapa(std::int16_t modo = 3) const {
        CriteriosMapaCarga c;
        c.tipo = "ENC";
        c.serie = "1";
        c.ano = thisYear();
        c.desde = year() + "-01-01";
        c.ate = year() + "-12-31";
        c.modo = modo;
        return c;
    }

    // "ENCOMENDA ARTIGO" of every row.
    static Strings lines(const Recordset& rs) {
        // Pairs the two columns by position, which works because both are read from the same
        // recordset.
        Strings out;
        const auto orders = column(rs, "ENCOMENDA");
        const auto articles = column(rs, "ARTIGO");
        for (std::size_t i = 0; i < orders.size(); ++i) out.push_back(orders[i] + " " + articles[i]);
        return out;
    }

    // Spells the order as the query's ENCOMENDA column does, without padding: order(7) is ENC-7-
    // and the year.
    std::string order(int numero) const { return "ENC-" + std::to_string(numero) + "-" + year(); }

    // Moves to the row of an order's line; false when there is none.
    static bool seek(const Recordset& rs, const std::string& encomenda, const std::string& artigo) {
        // Stops at the first match and leaves the cursor there, so the caller reads the row's
        // values straight from rs. When nothing matches, the cursor has run past the last row,
        // which is why the callers assert the result before reading.
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            if (automation::CStr(rs->value("ENCOMENDA")) == encomenda &&
                automation::CStr(rs->value("ARTIGO")) == artigo) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(ReportQueriesDemo, PrintedMapByCustomerThenOrderThenLine) {
    // Orders 1, 5 and 10 come in that sequence because the sort key pads the number. Order 11
    // comes before them because the customer is compared first.
    const auto rs = HlpDb_MapaCargaGet(mapa(3));
    // Exactly one statement goes out, and it is the builder's text unchanged.
    EXPECT_EQ(sent, Strings{sql::mapaCarga(mapa(3))});
    // ENC 8 is cancelled; ENC 1's shutters are satisfied (QUANT 0); services, text lines and
    // lines without characteristics have no extension row.
    EXPECT_EQ(lines(rs), (Strings{
                             order(11) + " ES-ENR-AL",  order(11) + " ES-VEN-25",  order(1) + " CX-JAN-A45",
                             order(1) + " VD-DUP-4164", order(5) + " CX-JAN-A45",  order(5) + " VD-DUP-4164",
                             order(5) + " ES-ENR-AL",   order(5) + " GR-ALU-PROT", order(10) + " ES-ENR-AL",
                             order(10) + " ES-VEN-25",  order(10) + " CX-JAN-A45", order(10) + " CX-ESP-001",
                             order(2) + " CX-JAN-C70",  order(2) + " VD-TMP-10",   order(2) + " FE-PUX-INOX",
                             order(12) + " VD-LAM-55",  order(12) + " VD-TMP-10",  order(12) + " VD-DUP-4164",
                             order(12) + " CX-JAN-A45", order(12) + " CX-JAN-C70", order(3) + " CX-POR-A60",
                             order(3) + " CX-JAN-A45",  order(3) + " VD-TMP-10",   order(7) + " CX-JAN-C70",
                             order(7) + " ES-ENR-AL",   order(4) + " ES-VEN-25",   order(4) + " CX-JAN-C70",
                             order(6) + " CX-FAC-CW50", order(6) + " GR-ALU-PROT",
                         }));
    // Stops here when the counts differ, so that the loop does not ask for a field that is not
    // there. The loop then checks each name at its position.
    ASSERT_EQ(rs->fields().count(), static_cast<long>(RegistoMapaCarga.size()));
    for (std::size_t i = 0; i < RegistoMapaCarga.size(); ++i)
        EXPECT_EQ(rs->field(i)->name(), RegistoMapaCarga[i]);
}

TEST_F(ReportQueriesDemo, MapRowValues) {
    const auto rs = HlpDb_MapaCargaGet(mapa(3));
    ASSERT_TRUE(seek(rs, order(3), "CX-POR-A60"));
    EXPECT_EQ(automation::CStr(rs->value("TERCEIRO")), "C004");
    EXPECT_EQ(automation::CStr(rs->value("NOME")), "Bâtiments Lefèvre SARL");
    // The quantity is needed to read the totals further down: VOLUME 1.6 is 2 units at 0.8, and
    // COLIS 2 is 2 units at 1.
    EXPECT_DOUBLE_EQ(automation::CDbl(rs->value("QUANT")), 2);
    // In mode 3 this is the name in the article table, not the text of the order line.
    EXPECT_EQ(automation::CStr(rs->value("DESCR")), "Porta de entrada em alumínio série 60");
    EXPECT_EQ(automation::CStr(rs->value("OBSPT")), "Porta com fechadura de 3 pontos");
    EXPECT_EQ(automation::CLng(rs->value("ACABAMENTO")), 6);
    EXPECT_EQ(automation::CStr(rs->value("ACABAMENTONOME")), "Lacado cinza antracite RAL 7016");
    // The trailing blanks belong to the value: the column answers five characters, and the query
    // does not trim them.
    EXPECT_EQ(automation::CStr(rs->value("CATEGORIA")), "EXP  ");
    EXPECT_EQ(automation::CLng(rs->value("TRATAMENTO")), 3);
    EXPECT_EQ(automation::CStr(rs->value("TRATAMENTONOME")), "Lacagem");
    EXPECT_EQ(automation::CStr(rs->value("CONTRAMARCA")), "Résidence Les Tilleuls");
    // Two different DATA columns are checked here. DATAENTREGA comes from the order line and
    // DATAENCOMENDA from the document header, so swapping them in the SELECT would fail this test.
    EXPECT_EQ(automation::Format(rs->value("DATAENTREGA"), "yyyy-MM-dd"), year() + "-03-20");
    EXPECT_EQ(automation::Format(rs->value("DATAENCOMENDA"), "yyyy-MM-dd"), year() + "-02-03");
    EXPECT_EQ(automation::CStr(rs->value("LOCALDESCARGA")), "Lyon");
    EXPECT_DOUBLE_EQ(automation::CDbl(rs->value("VOLUME")), 1.6);
    EXPECT_DOUBLE_EQ(automation::CDbl(rs->value("COLIS")), 2);

    // A line whose characteristics have no volume or packages.
    ASSERT_TRUE(seek(rs, order(10), "CX-JAN-A45"));
    // A null factor makes the product null, not 0, so a reader of the map has to be ready for null
    // in both columns.
    EXPECT_TRUE(rs->value("VOLUME").isNull());
    EXPECT_TRUE(rs->value("COLIS").isNull());
}

TEST_F(ReportQueriesDemo, MapModeChoosesOrderAndDescription) {
    // Mode 1 leaves the customer out of the sort, so the orders should come in plain number order.
    const auto byOrder = column(HlpDb_MapaCargaGet(mapa(1)), "ENCOMENDA");
    Strings orders;
    // Drops neighbouring repeats only. An order whose lines were split by another order would
    // appear twice in the list and fail the comparison.
    for (const auto& o : byOrder) {
        if (orders.empty() || orders.back() != o) orders.push_back(o);
    }
    // Order 10 after 7 shows the padded key at work. Order 8 is missing because it is cancelled,
    // and order 9 gives no map row.
    EXPECT_EQ(orders, (Strings{order(1), order(2), order(3), order(4), order(5), order(6), order(7),
                               order(10), order(11), order(12)}));

    // Modes 1 and 3 take the article's name and the others the line's own text. The name is null
    // for CX-ESP-001, so the special frame tells a null name apart from an empty one. Mode 0 shows
    // that an unlisted number behaves like 2.
    const struct {
        std::int16_t modo;
        std::string facade;
        std::string special;
    } cases[] = {
        {1, "Fachada cortina CW50", "<null>"},
        {3, "Fachada cortina CW50", "<null>"},
        {2, "Fachada cortina CW50 - alçado principal", "Caixilho especial em arco"},
        {0, "Fachada cortina CW50 - alçado principal", "Caixilho especial em arco"},
    };
    for (const auto& c : cases) {
        // The query is run again for each mode, since the mode changes the SQL itself.
        const auto rs = HlpDb_MapaCargaGet(mapa(c.modo));
        ASSERT_TRUE(seek(rs, order(6), "CX-FAC-CW50"));
        EXPECT_EQ(automation::CStr(rs->value("DESCR")), c.facade) << c.modo;
        ASSERT_TRUE(seek(rs, order(10), "CX-ESP-001"));
        const auto special = rs->value("DESCR");
        // A null is spelled "<null>" before the comparison, so CStr is called on real values
        // alone.
        EXPECT_EQ(special.isNull() ? "<null>" : automation::CStr(special), c.special) << c.modo;
    }
}

TEST_F(ReportQueriesDemo, MapZeroQuantitiesShowWhatWasOrdered) {
    auto criteria = mapa(3);
    criteria.incluiQuantidadesZero = true;
    const auto rs = HlpDb_MapaCargaGet(criteria);
    // The 29 rows of the printed map and one more, the shutter line of order 1 whose QUANT is 0.
    EXPECT_EQ(rs->recordCount(), 30);
    ASSERT_TRUE(seek(rs, order(1), "ES-ENR-AL"));
    // QUANT is 0 on this line, so the query answers the 4 that were ordered.
    EXPECT_DOUBLE_EQ(automation::CDbl(rs->value("QUANT")), 4);
    // The totals use the same fallback: 4 x 0.12 for the volume and 4 x 2 = 8 for the packages.
    EXPECT_DOUBLE_EQ(automation::CDbl(rs->value("VOLUME")), 4 * 0.12);
    EXPECT_DOUBLE_EQ(automation::CDbl(rs->value("COLIS")), 8);
}

TEST_F(ReportQueriesDemo, MapFilters) {
    // C'11 needs its quote escaped to stay inside the literal. A list that ends in a comma answers
    // the same as C003 alone: 3 lines of order 2 and 5 of order 12 make 8. Customer C003 with
    // order 7 gives none, because the filters are joined by AND and that order is another
    // customer's.
    const struct {
        const char* clientes;
        const char* encomendas;
        std::string desde, ate;
        long rows;
    } cases[] = {
        {"C003,C005", "", "01-01", "12-31", 10},
        {"C'11", "", "01-01", "12-31", 2},
        {"C003,", "", "01-01", "12-31", 8},
        {"C999", "", "01-01", "12-31", 0},
        {"", "7,12", "01-01", "12-31", 7},
        {"C003", "7", "01-01", "12-31", 0},
        // Only what falls at midnight of the last day.
        {"", "", "06-30", "06-30", 2},
        {"", "", "03-01", "03-31", 6},
    };
    for (const auto& c : cases) {
        auto criteria = mapa(3);
        criteria.clientes = c.clientes;
        criteria.encomendas = c.encomendas;
        // The cases hold month and day, and the year is put in front here so that they follow the
        // demo data from year to year.
        criteria.desde = year() + "-" + c.desde;
        criteria.ate = year() + "-" + c.ate;
        EXPECT_EQ(HlpDb_MapaCargaGet(criteria)->recordCount(), c.rows)
            << c.clientes << " " << c.encomendas << " " << c.desde << " " << c.ate;
    }
    // The year of the document and the dates of the lines are separate conditions, so both have to
    // move to last year; changing just one would leave the other on this year's data.
    auto lastYearOrders = mapa(3);
    lastYearOrders.ano = lastYear();
    lastYearOrders.desde = std::to_string(lastYear()) + "-01-01";
    lastYearOrders.ate = std::to_string(lastYear()) + "-12-31";
    EXPECT_EQ(HlpDb_MapaCargaGet(lastYearOrders)->recordCount(), 4);
}

TEST_F(ReportQueriesDemo, MapOrderThatIsNotANumberFailsUnderTheQuerysName) {
    auto criteria = mapa(3);
    // The 7 is valid; the x alone makes the list fail.
    criteria.encomendas = "7,x";
    try {
        HlpDb_MapaCargaGet(criteria);
        FAIL() << "no error";
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.number(), automation::errTypeMismatch);
        // The error carries the query's name although it arises while the SQL text is built,
        // because the building happens inside withSource.
        EXPECT_EQ(e.source(), "Comandos::HlpDb_MapaCargaGet");
    }
    // The list is converted before the statement is complete, so nothing reaches the database.
    EXPECT_TRUE(sent.empty());
}

// The expected layouts are written out here and not taken from the RegistoEtiqueta arrays, so a
// change of name, type or width there fails a test.
struct FieldLayout {
    const char* name;
    ado::DataTypeEnum type;
    long size;
};

void expectLayout(const Recordset& rs, const std::vector<FieldLayout>& layout) {
    // A fatal failure leaves this helper but not the test that called it, so the checks after the
    // call still run.
    ASSERT_EQ(rs->fields().count(), static_cast<long>(layout.size()));
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const auto field = rs->field(i);
        EXPECT_EQ(field->name(), layout[i].name);
        EXPECT_EQ(field->type(), layout[i].type) << layout[i].name;
        // The integer fields are declared with size 0, which says nothing about the width they
        // report, so the size is compared for text fields alone.
        if (layout[i].type == ado::adVarChar) {
            EXPECT_EQ(field->definedSize(), layout[i].size) << layout[i].name;
        }
    }
}

// The sequence matters as well as the names, since expectLayout compares by position.
const std::vector<FieldLayout> kLoadLabel = {
    {"ID", ado::adInteger, 0},
    {"NOME", ado::adVarChar, 100},
    {"MORADADSG", ado::adVarChar, 100},
    {"VNUMDOC", ado::adVarChar, 50},
    {"ARTIGO", ado::adVarChar, 15},
    {"DESCR", ado::adVarChar, 100},
    {"ACABAMENTONOME", ado::adVarChar, 50},
};

const std::vector<FieldLayout> kProductionLabel = {
    {"ID", ado::adInteger, 0},           {"NUMDOC", ado::adInteger, 0},
    {"OBSERVPT", ado::adVarChar, 255},   {"DTPRODUCAO", ado::adVarChar, 10},
    {"ACABAMENTO", ado::adVarChar, 50},  {"COLECCAO", ado::adVarChar, 50},
    {"ARTCOD", ado::adVarChar, 15},      {"ARTNOME", ado::adVarChar, 80},
    {"CLICODIGO", ado::adVarChar, 15},   {"CLINOME", ado::adVarChar, 80},
    {"CONTRAMARCA", ado::adVarChar, 50},
};

// Labels come one row each, numbered 1, 2, 3 ... over the whole answer, and the labels of one
// line follow each other.
std::map<std::string, int> labelsPerLine(const Recordset& labels, const std::string& lineField) {
    std::map<std::string, int> counts;
    std::string previous;
    int expectedId = 1;
    // An empty answer returns before moveFirst, which needs a row to move to.
    if (labels->recordCount() == 0) return counts;
    for (labels->moveFirst(); !labels->eof(); labels->moveNext()) {
        EXPECT_EQ(automation::CLng(labels->value("ID")), expectedId++);
        const auto line = automation::CStr(labels->value(lineField));
        // A change of value must bring one not counted before. For the sequence A, A, B, A the
        // last A is already in counts and fails. Two neighbouring lines with the same value cannot
        // be told apart and are counted as one.
        if (line != previous) {
            EXPECT_EQ(counts.count(line), 0u) << line << " labels are not together";
        }
        previous = line;
        ++counts[line];
    }
    // The cursor is now past the last label; a test that wants values afterwards sets a filter
    // first.
    return counts;
}

class LabelQueriesDemo : public ReportQueriesDemo {
protected:
    CriteriosEtiquetasCarga carga(const std::string& encomendas) const {
        // The values follow the order of the struct's members: type, series, year, orders.
        return {"ENC", "1", thisYear(), encomendas};
    }

    CriteriosEtiquetasProducao producao(const std::string& desde, const std::string& ate,
                                        const std::string& encomendas = "12") const {
        // The two empty strings are the treatments and the articles, so neither filter applies.
        // The orders default to 12, whose fractional quantities and times of day most of the
        // production checks rely on.
        return {"ENC", "1", thisYear(), "", year() + "-" + desde, year() + "-" + ate, encomendas, ""};
    }
};

TEST_F(LabelQueriesDemo, LoadLabelsOnePerPackage) {
    // Order 10 mixes the cases: whole packages, a fraction, a line with no packages and one
    // without a row in U_ZUL_VNDLIN.
    const auto labels = HlpDb_EtiquetasCargaGet(carga("10"));
    EXPECT_EQ(sent, Strings{sql::etiquetasCarga(carga("10"))});
    expectLayout(labels, kLoadLabel);
    // As it stands after the last label: not moved back to the first.
    EXPECT_EQ(automation::CLng(labels->value("ID")), 9);
    // 3 x 2 packages; 3 x 0.5 rounded up; the service has no characteristics and the window none
    // of its packages; the special frame one.
    EXPECT_EQ(labelsPerLine(labels, "ARTIGO"),
              (std::map<std::string, int>{{"ES-ENR-AL", 6}, {"ES-VEN-25", 2}, {"CX-ESP-001", 1}}));

    // The filter leaves this article's labels and puts the cursor on the first of them, so the
    // values can be read at once.
    labels->setFilter("ARTIGO = 'ES-VEN-25'");
    EXPECT_EQ(automation::CStr(labels->value("NOME")), "Construções Ribeiro & Filhos, Lda.");
    EXPECT_EQ(automation::CStr(labels->value("MORADADSG")), "Zona Industrial de Celeirós, Armazém 3");
    // Despite the field's name this is the order's counter-mark, not a document number.
    EXPECT_EQ(automation::CStr(labels->value("VNUMDOC")), "Armazém Celeirós");
    EXPECT_EQ(automation::CStr(labels->value("DESCR")), "Estore veneziano 25 mm");
    EXPECT_EQ(automation::CStr(labels->value("ACABAMENTONOME")), "Imitação madeira carvalho");
}

TEST_F(LabelQueriesDemo, LoadLabelsInTheCustomersLanguage) {
    // The customer of order 4 has a language other than PT, so the description comes from
    // ARTIDIOM.
    const auto labels = HlpDb_EtiquetasCargaGet(carga("4"));
    EXPECT_EQ(labelsPerLine(labels, "ARTIGO"),
              (std::map<std::string, int>{{"ES-VEN-25", 5}, {"CX-JAN-C70", 6}}));
    labels->setFilter("ARTIGO = 'CX-JAN-C70'");
    EXPECT_EQ(automation::CStr(labels->value("DESCR")), "Aluminium sliding window, 70 series");
    // No English name for the venetian blind.
    labels->setFilter("ARTIGO = 'ES-VEN-25'");
    // A missing translation gives an empty description; the query does not fall back on the line's
    // own text.
    EXPECT_EQ(automation::CStr(labels->value("DESCR")), "");
}

TEST_F(LabelQueriesDemo, LoadLabelCounts) {
    // Each case lists the articles that must appear with their label counts; an article left out
    // must give none. In order 1 the glass has 6.5 x 0.5 = 3.25, so 3 labels.
    const struct {
        const char* encomendas;
        std::map<std::string, int> perArticle;
    } cases[] = {
        // A satisfied line counts what was ordered; 6.5 x 0.5 rounds to 3.
        {"1", {{"CX-JAN-A45", 4}, {"VD-DUP-4164", 3}, {"ES-ENR-AL", 8}}},
        // 2.5 x 0.5 gives 1, 3.5 x 0.5 gives 2, 0.4 x 0.5 none.
        {"12", {{"VD-LAM-55", 1}, {"VD-TMP-10", 2}, {"CX-JAN-A45", 2}, {"CX-JAN-C70", 2}}},
        {"9", {}},
        {"8", {{"CX-JAN-A45", 3}}},  // the labels do not look at cancelled documents
    };
    for (const auto& c : cases) {
        EXPECT_EQ(labelsPerLine(HlpDb_EtiquetasCargaGet(carga(c.encomendas)), "ARTIGO"), c.perArticle)
            << c.encomendas;
    }
    // A counter-mark as long as the orders hold it (ENC 1's has 31 characters).
    const auto enc1 = HlpDb_EtiquetasCargaGet(carga("1"));
    // The 15 labels are the 4 + 3 + 8 of the first case, and each repeats the counter-mark of the
    // order in full.
    EXPECT_EQ(column(enc1, "VNUMDOC"), Strings(15, "Obra Rua das Flores, 12 - Braga"));

    // An order without labels must still answer a usable recordset, with no rows but with the same
    // fields.
    const auto empty = HlpDb_EtiquetasCargaGet(carga("9"));
    EXPECT_EQ(empty->recordCount(), 0);
    expectLayout(empty, kLoadLabel);
    // Numbered on across orders.
    EXPECT_EQ(HlpDb_EtiquetasCargaGet(carga("4,10"))->recordCount(), 20);
}

TEST_F(LabelQueriesDemo, ProductionLabelsOnePerUnit) {
    // First and last day are the same, so the range runs from 00:00:00 to 23:59:50 of that one
    // day.
    const auto labels = HlpDb_EtiquetasProducaoGet(producao("06-30", "06-30"));
    EXPECT_EQ(sent, Strings{sql::etiquetasProducao(producao("06-30", "06-30"))});
    expectLayout(labels, kProductionLabel);
    // 2.5 gives two labels, 3.5 four, 0.4 none; the line at 23:59:55 on the last day is left out.
    EXPECT_EQ(labelsPerLine(labels, "ARTCOD"),
              (std::map<std::string, int>{{"VD-LAM-55", 2}, {"VD-TMP-10", 4}}));

    labels->setFilter("ARTCOD = 'VD-LAM-55'");
    EXPECT_EQ(automation::CLng(labels->value("NUMDOC")), 12);
    EXPECT_EQ(automation::CStr(labels->value("OBSERVPT")), "Vidro de segurança");
    // The date is text in day-month-year form, made by productionLabelValue and not by the query.
    EXPECT_EQ(automation::CStr(labels->value("DTPRODUCAO")), "30-06-" + year());
    EXPECT_EQ(automation::CStr(labels->value("ACABAMENTO")), "Sem acabamento");
    // COLECCAO is the FAMILIA of the article.
    EXPECT_EQ(automation::CStr(labels->value("COLECCAO")), "Vidro Laminado");
    EXPECT_EQ(automation::CStr(labels->value("ARTNOME")), "Vidro laminado 5+5");
    EXPECT_EQ(automation::CStr(labels->value("CLICODIGO")), "C003");
    EXPECT_EQ(automation::CStr(labels->value("CLINOME")), "Vidraria Central de Coimbra, Lda.");
    EXPECT_EQ(automation::CStr(labels->value("CONTRAMARCA")), "Hotel Quinta das Lágrimas");
}

TEST_F(LabelQueriesDemo, ProductionLabelFilters) {
    // The map holds the full expected answer, so an extra article fails a case just as a missing
    // one does.
    const struct {
        CriteriosEtiquetasProducao criteria;
        std::map<std::string, int> perArticle;
    } cases[] = {
        // 00:00:00 on the first day is kept.
        {producao("06-01", "06-30"), {{"VD-LAM-55", 2}, {"VD-TMP-10", 4}, {"CX-JAN-C70", 1}}},
        {[&] {
             // The lambda is called on the spot, which allows a changed copy of the criteria
             // inside the initializer.
             auto c = producao("06-30", "06-30");
             // Treatment 5 leaves the tempered glass and drops the laminated one found on the same
             // day.
             c.tratamentos = "5";
             return c;
         }(),
         {{"VD-TMP-10", 4}}},
        {[&] {
             auto c = producao("06-30", "06-30");
             // Treatments and articles have to hold together. VD-TMP-10 passes the treatment
             // filter but is not among the articles, and VD-DUP-4164 is listed but gives no label
             // that day, so VD-LAM-55 is left with its 2.
             c.tratamentos = "1,5";
             c.artigos = "VD-LAM-55,VD-DUP-4164";
             return c;
         }(),
         {{"VD-LAM-55", 2}}},
        // A satisfied line counts what was ordered; 6.5 goes to the even 6.
        {producao("01-01", "12-31", "1"), {{"CX-JAN-A45", 4}, {"VD-DUP-4164", 6}, {"ES-ENR-AL", 4}}},
        {producao("01-01", "12-31", "9"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labelsPerLine(HlpDb_EtiquetasProducaoGet(c.criteria), "ARTCOD"), c.perArticle);
}

TEST_F(LabelQueriesDemo, LabelCountsBeyondSixteenBitsOverflow) {
    // 70000 is above 32767 as a unit count, and still above it as packages: 70000 x 0.5 = 35000.
    // Both label queries therefore fail in CInt, before a label of that line is added.
    ASSERT_TRUE(
        HlpDb_ExecutaComando("UPDATE DOCGCLIN SET QUANT = 70000 WHERE TPDOCUM = 'ENC' AND NNUMDOC = 12 "
                             "AND NUMLINHA = 1"));
    // Wrapped in std::function because two lambdas have different types and could not share one
    // list.
    for (const auto& query :
         {std::function<void()>([&] { HlpDb_EtiquetasProducaoGet(producao("06-30", "06-30")); }),
          std::function<void()>([&] { HlpDb_EtiquetasCargaGet(carga("12")); })}) {
        try {
            query();
            // A non-fatal failure, so the second query is still tried when the first raises
            // nothing.
            ADD_FAILURE() << "no error";
        } catch (const automation::ComError& e) {
            EXPECT_EQ(e.number(), automation::errOverflow);
        }
    }
    // 20000 labels of each of two lines: the running number overflows.
    ASSERT_TRUE(
        HlpDb_ExecutaComando("UPDATE DOCGCLIN SET QUANT = 20000 WHERE TPDOCUM = 'ENC' AND NNUMDOC = 12 "
                             "AND NUMLINHA IN (1, 2)"));
    // Each line fits on its own, as 20000 is below 32767, so CInt accepts both. The ID runs on
    // from the first line to the second and nextId raises the error when it would reach 32768.
    try {
        HlpDb_EtiquetasProducaoGet(producao("06-30", "06-30"));
        ADD_FAILURE() << "no error";
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.number(), automation::errOverflow);
        // An error from the label loop carries the query's name as well, since the loop runs
        // inside withSource.
        EXPECT_EQ(e.source(), "Comandos::HlpDb_EtiquetasProducaoGet");
    }
}

// The criteria dialogs' selection lists, as the pickers send them.
std::string crlf(std::initializer_list<const char*> lines) {
    // The last line gets its line break too, so the text ends in one.
    std::string text;
    for (const char* line : lines) text.append(line).append("\r\n");
    return text;
}

TEST_F(ReportQueriesDemo, PickerLists) {
    const auto tipos = run(
        crlf({" SELECT     CODIGO           AS [Código] ", "           ,DESCR            AS [Designação] ",
              " FROM      [TPDOC] ", " ORDER BY   CODIGO "}));
    EXPECT_EQ(tipos->recordCount(), 15);
    EXPECT_EQ(tipos->field(std::size_t{1})->name(), "Designação");
    // The first code also checks that the ORDER BY was applied.
    EXPECT_EQ(column(tipos, "Código").front(), "AVS");

    const auto clientes = run(crlf({" SELECT [CODIGO] AS [Código], [NOME] AS [Nome] ",
                                    " FROM       [CLIENTES] ", " ORDER BY   CODIGO "}));
    EXPECT_EQ(clientes->recordCount(), 11);
    // The quote in this code sorts it ahead of C003 and the others, which agrees with order 11
    // opening the printed map.
    EXPECT_EQ(column(clientes, "Código").front(), "C'11");

    // Both tables take the same SELECT, so the expected count is picked from the table's name: 13
    // for the articles, 5 for the treatments.
    for (const char* table : {" FROM       [U_ZUL_TRATAMENTOS] ", " FROM       [ARTIGOS] "}) {
        EXPECT_EQ(run(crlf({" SELECT [CODIGO] AS [Código], [NOME] AS [Nome] ", table, " ORDER BY   CODIGO "}))
                      ->recordCount(),
                  std::string(table).find("ARTIGOS") != std::string::npos ? 13 : 5);
    }

    const auto documentos = [&](const std::string& serie) {
        // body escapes the quote of a series such as D'1; put in raw, it would end the literal
        // early. The string is named because its c_str pointer has to stay valid until crlf has
        // copied it.
        const std::string condition = " WHERE     CB.TPDOC='ENC' AND CB.SERIE='" + sqltext::body(serie) +
                                      "' AND CB.ANO=" + year() + " AND CB.NVIAS >=0 ";
        return run(
            crlf({" SELECT     CB.[NNUMDOC]       AS [Nº Doc.] ", "           ,CB.[DATA]          AS [Data] ",
                  "           ,CB.[TERCEIRO]      AS [Cliente] ", "           ,CL.NOME            AS [Nome] ",
                  " FROM      [DOCGCCAB] AS CB ", "               LEFT OUTER JOIN CLIENTES AS CL ",
                  "                   ON CL.CODIGO = CB.TERCEIRO ", condition.c_str()}));
    };
    auto numbers = column(documentos("1"), "Nº Doc.");
    // The list has no ORDER BY, so the numbers are sorted here, and as integers, because as text
    // 10 would come before 2.
    std::sort(numbers.begin(), numbers.end(),
              [](const auto& a, const auto& b) { return std::stoi(a) < std::stoi(b); });
    // Order 8 is kept out by NVIAS >=0. Order 9 is listed although it gives no map row and no
    // label.
    EXPECT_EQ(numbers, (Strings{"1", "2", "3", "4", "5", "6", "7", "9", "10", "11", "12"}));
    EXPECT_EQ(column(documentos("D'1"), "Nome"), Strings{"Casa d'Ouro Imobiliária, Lda."});
}

}  // namespace
}  // namespace lumarck::DalComandos
