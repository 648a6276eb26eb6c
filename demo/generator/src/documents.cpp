/*
 * Generates documents of a given type and stores each as a header row, its line rows and their
 * extension rows. write spreads the documents over two years; for each, writeOne draws a customer
 * and perhaps a counter mark and builds all lines in memory, since the header row needs their
 * totals. The statements are prepared once in the constructor and refilled for every row, with
 * values bound by position. All draws come from one random source in a fixed order, so adding,
 * removing or moving one changes what the same seed produces.
 */
#include "documents.h"

#include <cmath>

#include "calendar.h"
#include "word_lists.h"

namespace demo::gen {
namespace {

// Each question mark is filled in this order by the chain of calls in insertHeader; a column added
// here needs its value at the same place there. Series, payment terms and operator are constants.
constexpr std::string_view kInsertHeader =
    "INSERT INTO DOCGCCAB (TPDOC, SERIE, NNUMDOC, ANO, SECTOR, DATA, AREAG, TPTERC, TERCEIRO, NCONTRIB, "
    "VNUMDOC, "
    "VENDEDOR, EXPEDIR, PRAZOPGT, MODOPGT, ONDEENV, ONDCOBR, ONDEENTR, MORADADSG, LOCALDSG, CDPOSTDSG, "
    "PAISDSG, "
    "DATADES, HORADES, LOCALCG, DTCARGA, HORA, PAIS, VOLTOT, TOTMERC, DESCLIN, TOTIVA1, TOTDOC, NVIAS, "
    "[CONVERT], "
    "OBSERV, OPERNEW, DATENEW, HOURNEW, PROCNEW, OPERUPD, DATEUPD, HOURUPD, PROCUPD) VALUES "
    "(?, '1', ?, ?, '1', ?, ?, 2, ?, ?, ?, '1', ?, '30D', 'TRF', 'SEDE', 'SEDE', ?, ?, ?, ?, ?, ?, ?, "
    "'Fábrica - Zona Industrial de Celeirós, Braga', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "'demo', ?, '09:15:00', 'Vendas', 'demo', ?, '17:40:00', 'Vendas')";

constexpr std::string_view kInsertLine =
    "INSERT INTO DOCGCLIN (TPDOCUM, SERIE, NNUMDOC, ANO, NUMLINHA, ORDENACA, TPLINHA, ARTIGO, DESCR, "
    "ARMAZEM, "
    "UNIDADE, DATA, QUANT, QTDORIG, PRUNIT, TXDESC, DESCONTO, IVA, VALOR, LINANU) VALUES "
    "(?, '1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

constexpr std::string_view kInsertExtensionHeader =
    "INSERT INTO U_ZUL_VNDCAB (TPDOC, SERIE, NNUMDOC, ANO, CONTRAMARCA) VALUES (?, '1', ?, ?, ?)";

// The empty text in the middle is OBSIDIOMA, a constant, so the delivery date is bound straight
// after OBSPT.
constexpr std::string_view kInsertExtensionLine =
    "INSERT INTO U_ZUL_VNDLIN (TPDOCUM, SERIE, NNUMDOC, ANO, NUMLINHA, ACABAMENTO, ACABAMENTONOME, "
    "CATEGORIA, "
    "ALTERACAO, OBSPT, OBSIDIOMA, DATAENTREGA, COLIS, VOLUME, TRATAMENTO, TRATAMENTONOME, CONTRAMARCA, "
    "INTRASTAT) "
    "VALUES (?, '1', ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?)";

// How often the demo's particular cases come up, in percent.
constexpr int kTextLines = 5, kCancelledLines = 3, kSatisfiedLines = 10, kDiscounted = 20,
              kCancelledDocuments = 1, kWithCounterMark = 90, kWithLoadDate = 40, kConverted = 10,
              kSpecial = 10, kPersonalised = 5;

// Halves go away from zero. With 2 decimals, 12.3456 is scaled to 1234.56, rounded to 1235 and
// becomes 12.35.
double rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Articles sold by area or length come in halves.
bool soldByMeasure(const Article& a) { return a.unit == "M2" || a.unit == "M"; }

}  // namespace

// One line before it is stored. A text line keeps the zero amounts set here, so it can be bound
// like any other.
struct DocumentWriter::Line {
    int number = 0;
    const Article* article = nullptr;  // none for a text line
    std::string description;
    // `ordered` is the original quantity, from which the amounts are worked out; `quantity` is
    // stored as QUANT and is 0 for a satisfied line.
    double ordered = 0, quantity = 0, discountRate = 0, discount = 0, value = 0, vat = 0;
    bool cancelled = false;
    // Delivery day, counted from 1970-01-01.
    int day = 0;
};

// Lives only while writeOne runs: it points to that call's type and customer.
struct DocumentWriter::Header {
    const DocumentType* type;
    long number;
    int year;
    int day;
    const Customer* customer;
    std::string counterMark;  // empty: the document has none
};

DocumentWriter::DocumentWriter(Database& db, const Masters& masters, const std::vector<Customer>& customers,
                               Random& random, int linesPerDocument)
    : db_(db),
      masters_(masters),
      customers_(customers),
      random_(random),
      linesPerDocument_(linesPerDocument),
      header_(db.prepare(kInsertHeader)),
      line_(db.prepare(kInsertLine)),
      extensionHeader_(db.prepare(kInsertExtensionHeader)),
      extensionLine_(db.prepare(kInsertExtensionLine)) {}

void DocumentWriter::write(const DocumentType& type, long count, int year) {
    for (int y : {year - 1, year}) {
        // The year before takes the odd document: of 5, it gets 3 and this year 2.
        const long inYear = y == year ? count / 2 : count - count / 2;
        const int first = daysFromCivil(y, 1, 1);
        const int days = daysFromCivil(y + 1, 1, 1) - first;
        // Numbering is separate for each year and goes on from the number lastNumber returns.
        const long start = lastNumber(db_, type.code, y);
        // Spreads the dates evenly, so they rise with the numbers and stay within the year. With
        // 50 documents in 365 days, k = 1 falls on day offset 7 and k = 49 on 357.
        for (long k = 0; k < inYear; ++k)
            writeOne(type, start + k + 1, y, first + static_cast<int>(k * days / std::max(inYear, 1L)));
    }
}

std::vector<DocumentWriter::Line> DocumentWriter::makeLines(int day, bool abroad) {
    std::vector<Line> lines(static_cast<std::size_t>(linesPerDocument_));
    for (int j = 0; j < linesPerDocument_; ++j) {
        Line& l = lines[static_cast<std::size_t>(j)];
        l.number = j + 1;
        l.day = day + random_.between(14, 60);
        // The first line is kept for an article, so a document with any lines has at least one
        // that is not text.
        if (j > 0 && random_.percent(kTextLines)) {
            l.description = random_.pick(words::kTextLines);
            continue;
        }
        // Points into the master data, which must stay unchanged while the lines are in use.
        l.article = &random_.pick(masters_.articles);
        l.description = l.article->name;
        // Halving a whole number gives steps of 0.5: a draw of 7 becomes 3.5.
        l.ordered = soldByMeasure(*l.article) ? random_.between(5, 120) / 2.0 : random_.between(1, 20);
        // Only the quantity drops to 0; discount and value below still come from `ordered`.
        l.quantity = random_.percent(kSatisfiedLines) ? 0 : l.ordered;
        l.cancelled = random_.percent(kCancelledLines);
        l.discountRate = random_.percent(kDiscounted) ? (random_.percent(50) ? 5 : 10) : 0;
        // 3.5 units at 40 make 140 gross; at 10 percent the discount is 14 and the value 126. Both
        // are rounded here, so the header adds up the stored discounts.
        const double gross = l.ordered * l.article->price;
        l.discount = rounded(gross * l.discountRate / 100, 2);
        l.value = rounded(gross * (1 - l.discountRate / 100), 2);
        // Customers outside PT pay no VAT, and the header's VAT total follows from this rate.
        l.vat = abroad ? 0 : l.article->vat;
    }
    return lines;
}

void DocumentWriter::writeOne(const DocumentType& type, long number, int year, int day) {
    const Customer& customer = random_.pick(customers_);
    Header h{&type, number, year, day, &customer, {}};
    if (random_.percent(kWithCounterMark))
        h.counterMark = std::string(random_.pick(words::kSites)) + " " +
                        std::string(random_.pick(words::kStreets)) + ", " +
                        std::to_string(random_.between(1, 300));
    const auto lines = makeLines(day, customer.country != "PT");
    insertHeader(h, lines);
    insertLines(h, lines);
}

void DocumentWriter::insertHeader(const Header& h, const std::vector<Line>& lines) {
    double goods = 0, discounts = 0, vat = 0, volume = 0;
    for (const Line& l : lines) {
        // Text and cancelled lines count for nothing in the totals, though insertLines still
        // stores them.
        if (!l.article || l.cancelled) continue;
        goods += l.ordered * l.article->price;
        discounts += l.discount;
        vat += l.value * l.vat / 100;
        volume += l.ordered * l.article->volume;
    }
    // Rounded before the total is formed, so that the stored total agrees with the stored parts.
    // Goods of 140 less a discount of 14, plus 28.98 VAT at 23 percent on 126, give 154.98.
    goods = rounded(goods, 2);
    vat = rounded(vat, 2);
    const Customer& c = *h.customer;
    const std::string date = timestampOf(h.day);
    const bool loadDate = random_.percent(kWithLoadDate);
    // A type that cannot be converted makes no draw here, as && stops before it.
    const bool converted = h.type->convertible && random_.percent(kConverted);
    auto& st = header_;
    // The calls run from left to right, and so do the draws inside them, which keeps the result
    // repeatable for a seed.
    st.text(h.type->code)
        .integer(h.number)
        .integer(h.year)
        .text(date)
        .integer(h.type->area)
        .text(c.code)
        .text(c.taxNumber)
        .text(random_.percent(50) ? "PED-" + std::to_string(h.number) : std::string())
        .text(random_.pick(words::kShipping))
        .text(random_.percent(70) ? "SEDE" : "OBRA")
        .text(c.street)
        .text(c.local)
        .text(c.postalCode)
        .text(c.country);
    // Both branches must bind four values, DATADES, HORADES, DTCARGA and HORA, or all later ones
    // would shift. The loading date is one day before DATADES.
    if (loadDate)
        st.text(timestampOf(h.day + 30)).text("09:00").text(timestampOf(h.day + 29)).text("07:30");
    else
        st.null().text("").null().text("");
    // A cancelled document is marked by -1 in NVIAS; it keeps its totals and lines.
    st.text(c.country)
        .real(rounded(volume, 3))
        .real(goods)
        .real(rounded(discounts, 2))
        .real(vat)
        .real(rounded(goods - discounts + vat, 2))
        .integer(random_.percent(kCancelledDocuments) ? -1 : 0)
        .integer(converted ? 1 : 0)
        .text(random_.percent(20) ? std::string(random_.pick(words::kRemarks)) : "")
        .text(date)
        .text(date)
        .run();
    // A document without a counter mark gets no extension header at all, rather than one with an
    // empty mark.
    if (!h.counterMark.empty())
        extensionHeader_.text(h.type->code).integer(h.number).integer(h.year).text(h.counterMark).run();
}

void DocumentWriter::insertLines(const Header& h, const std::vector<Line>& lines) {
    for (const Line& l : lines) {
        const std::string delivery = timestampOf(l.day);
        // The line number is bound twice, for NUMLINHA and ORDENACA. TPLINHA is 1 for an article
        // and 4 for text, whose article, warehouse and unit stay empty.
        line_.text(h.type->code)
            .integer(h.number)
            .integer(h.year)
            .integer(l.number)
            .integer(l.number)
            .integer(l.article ? 1 : 4)
            .text(l.article ? l.article->code : "")
            .text(l.description)
            .text(l.article ? "A1" : "")
            .text(l.article ? l.article->unit : "")
            .text(delivery)
            .real(l.quantity)
            .real(l.ordered)
            .real(l.article ? l.article->price : 0)
            .real(l.discountRate)
            .real(l.discount)
            .real(l.vat)
            .real(l.value)
            .integer(l.cancelled ? 1 : 0)
            .run();
        ++lines_;
        // Text lines and articles with no package count have no extension row; they are already
        // counted in lines_.
        if (!l.article || !l.article->packages) continue;
        // The second draw happens only when the first fails: about 5 percent get 3, 9.5 percent
        // get 2 and 85.5 percent get 1. Values above 1 also get a remark.
        const int change = random_.percent(kPersonalised) ? 3 : random_.percent(kSpecial) ? 2 : 1;
        const Named& finish = random_.pick(masters_.finishes);
        // Stays null when no treatment has the article's code; the code is then stored with a NULL
        // name.
        const Named* treatment = nullptr;
        for (const Named& t : masters_.treatments)
            if (t.code == l.article->treatment) treatment = &t;
        auto& st = extensionLine_;
        st.text(h.type->code)
            .integer(h.number)
            .integer(h.year)
            .integer(l.number)
            .integer(finish.code)
            .text(finish.name)
            .text(random_.pick(masters_.categories))
            .integer(change)
            .text(change > 1 ? std::string(random_.pick(words::kRemarks)) : "")
            .text(delivery)
            .real(*l.article->packages)
            .real(l.article->volume)
            .integer(l.article->treatment);
        if (treatment)
            st.text(treatment->name);
        else
            st.null();
        // Repeats the header's mark on each extension line, with NULL where the document has none.
        if (h.counterMark.empty())
            st.null();
        else
            st.text(h.counterMark);
        st.text(l.article->tariff).run();
        ++extensionLines_;
    }
}

}  // namespace demo::gen
