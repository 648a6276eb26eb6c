// Generated companies: what was asked for, of the demo's shape, the same again for a seed.
#include "demo/generator.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ctime>
#include <string>
#include <vector>

#include "testsupport/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Generates small companies in a temporary folder and checks them from outside, by querying the
// finished database read-only and comparing the answers as text. The fixture supplies the folder
// and a common set of options, which single tests then alter. Generated rows are told apart from
// the demo's own by customer codes starting with C0000. Years come from the local clock, as in the
// generator, because documents fall in the current year and the one before.
int thisYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

// Every value a query answers, as text ("NULL" for Null), row after row.
std::vector<std::string> values(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> out;
    // An SQL error becomes the only value, so a failed comparison shows SQLite's message. st stays
    // null then, which skips the loop and makes the finalize do nothing.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) out.push_back(sqlite3_errmsg(db));
    while (st && sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            out.emplace_back(text ? text : "NULL");
        }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The first value only, for queries that answer a single one. The marker keeps "no row" distinct
// from a row holding empty text.
std::string value(const fs::path& file, const std::string& sql) {
    const auto all = values(file, sql);
    return all.empty() ? "<no row>" : all.front();
}

class GeneratedCompany : public testing::Test {
protected:
    // Small enough to run quickly, with even document counts so that each type splits equally over
    // the two years: 40 orders give 20 and 20, 6 internal documents 3 and 3.
    demo::GeneratorOptions options() const {
        demo::GeneratorOptions o;
        o.documents = 40;
        o.linesPerDocument = 5;
        o.customers = 7;
        o.internalDocuments = 6;
        o.seed = 3;
        return o;
    }

    testsupport::TempDir dir_;
};

TEST_F(GeneratedCompany, HoldsWhatWasAskedBesideTheDemosRows) {
    const auto made = demo::generateCompany(dir_.path(), "BIG", options());
    const auto& db = made.files.database;
    EXPECT_EQ(made.files.settings, dir_ / "PELTA.BIG");
    // Orders and internal documents both count, and the total must be exact: 46 * 5 = 230.
    EXPECT_EQ(made.lines, (40 + 6) * 5);
    // Checked before the first query, as opening a database in WAL mode can create this file
    // again.
    EXPECT_FALSE(fs::exists(dir_ / "BIG.db-wal"));  // nothing left to checkpoint
    // Queries that expect "0" count offending rows. The joins use all four key columns (type,
    // series, number, year), so a line without its header lowers the count. The demo's last order
    // this year is number 12, so the new ones start at 13; its last internal document of the
    // previous year is number 1, so they start at 2. IS NOT also catches a name that is NULL on
    // one side only. Totals are rounded to two decimals, hence the tolerance of half a cent.
    const struct {
        std::string sql;
        std::string expected;
    } cases[] = {
        {"SELECT COUNT(*) FROM CLIENTES WHERE CODIGO LIKE 'C0000%'", "7"},
        {"SELECT COUNT(*) FROM CLCLIE WHERE CODIGO = CL01 AND CODIGO LIKE 'C0000%'", "7"},
        {"SELECT COUNT(*) FROM MORADAS WHERE TPMORADA = 'SEDE' AND TERCEIRO LIKE 'C0000%'", "7"},
        {"SELECT COUNT(*) FROM DOCGCCAB WHERE TPDOC = 'ENC' AND TERCEIRO LIKE 'C0000%'", "40"},
        {"SELECT COUNT(*) FROM DOCGCCAB WHERE TPDOC = 'DI' AND TERCEIRO LIKE 'C0000%' AND AREAG = 0", "6"},
        {"SELECT COUNT(*) FROM DOCGCLIN AS L JOIN DOCGCCAB AS C ON C.TPDOC = L.TPDOCUM AND C.SERIE = L.SERIE "
         "AND C.NNUMDOC = L.NNUMDOC AND C.ANO = L.ANO WHERE C.TERCEIRO LIKE 'C0000%'",
         std::to_string(made.lines)},
        {"SELECT COUNT(*) FROM U_ZUL_VNDLIN AS U JOIN DOCGCCAB AS C ON C.TPDOC = U.TPDOCUM AND C.SERIE = "
         "U.SERIE "
         "AND C.NNUMDOC = U.NNUMDOC AND C.ANO = U.ANO WHERE C.TERCEIRO LIKE 'C0000%'",
         std::to_string(made.extensionLines)},
        // The demo's own documents are still there, and the new ones are numbered after them.
        {"SELECT TERCEIRO FROM DOCGCCAB WHERE TPDOC = 'ENC' AND SERIE = '1' AND NNUMDOC = 2 AND ANO = " +
             std::to_string(thisYear()),
         "C003"},
        {"SELECT MIN(NNUMDOC) FROM DOCGCCAB WHERE TPDOC = 'ENC' AND TERCEIRO LIKE 'C0000%' AND ANO = " +
             std::to_string(thisYear()),
         "13"},
        {"SELECT MIN(NNUMDOC) FROM DOCGCCAB WHERE TPDOC = 'DI' AND TERCEIRO LIKE 'C0000%' AND ANO = " +
             std::to_string(thisYear() - 1),
         "2"},
        // Half in each year, dated in their year, stored as the demo stores datetimes.
        {"SELECT COUNT(*) FROM DOCGCCAB WHERE TPDOC = 'ENC' AND TERCEIRO LIKE 'C0000%' AND ANO = " +
             std::to_string(thisYear()),
         "20"},
        {"SELECT COUNT(*) FROM DOCGCCAB WHERE TERCEIRO LIKE 'C0000%' AND "
         "(substr(DATA, 1, 4) <> CAST(ANO AS TEXT) OR DATA NOT GLOB "
         "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] 00:00:00')",
         "0"},
        // Characteristics only on article lines of articles that have them, with their names.
        {"SELECT COUNT(*) FROM U_ZUL_VNDLIN AS U LEFT JOIN DOCGCLIN AS L ON L.TPDOCUM = U.TPDOCUM AND "
         "L.SERIE = U.SERIE "
         "AND L.NNUMDOC = U.NNUMDOC AND L.ANO = U.ANO AND L.NUMLINHA = U.NUMLINHA "
         "LEFT JOIN U_ZUL_ARTIGOS AS A ON A.CODIGO = L.ARTIGO "
         "LEFT JOIN U_ZUL_ACABAMENTOS AS F ON F.CODIGO = U.ACABAMENTO "
         "JOIN DOCGCCAB AS C ON C.TPDOC = U.TPDOCUM AND C.SERIE = U.SERIE AND C.NNUMDOC = U.NNUMDOC AND "
         "C.ANO = U.ANO "
         "WHERE C.TERCEIRO LIKE 'C0000%' AND "
         "(L.TPLINHA <> 1 OR A.CODIGO IS NULL OR F.DESCRICAO IS NOT U.ACABAMENTONOME OR U.DATAENTREGA <> "
         "L.DATA)",
         "0"},
        // Header totals follow from the lines, as the demo's do.
        {"SELECT COUNT(*) FROM DOCGCCAB AS C WHERE C.TERCEIRO LIKE 'C0000%' AND abs(C.TOTMERC - "
         "ifnull((SELECT "
         "round(sum(L.QTDORIG * L.PRUNIT), 2) FROM DOCGCLIN AS L WHERE L.TPDOCUM = C.TPDOC AND L.SERIE = "
         "C.SERIE "
         "AND L.NNUMDOC = C.NNUMDOC AND L.ANO = C.ANO AND L.LINANU = 0), 0)) > 0.005",
         "0"},
        {"PRAGMA journal_mode", "wal"},
        {"PRAGMA integrity_check", "ok"},
    };
    for (const auto& c : cases) EXPECT_EQ(value(db, c.sql), c.expected) << c.sql;
    // Some lines must carry characteristics but not all of them, or the check above that they sit
    // only on suitable lines would prove little.
    EXPECT_GT(made.extensionLines, 0);
    EXPECT_LT(made.extensionLines, made.lines);
    // The staging folder has to go after a success too, once both files have been moved out of it.
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".generating")) << entry.path();
}

TEST_F(GeneratedCompany, TheSameSeedGivesTheSameCompany) {
    // Ordered by the full key, so the comparison depends on the rows and not on how SQLite happens
    // to store them.
    const std::string dumpLines = "SELECT * FROM DOCGCLIN ORDER BY TPDOCUM, SERIE, ANO, NNUMDOC, NUMLINHA";
    const std::string dumpCharacteristics =
        "SELECT * FROM U_ZUL_VNDLIN ORDER BY TPDOCUM, SERIE, ANO, NNUMDOC, NUMLINHA";
    // Separate folders, because the same code twice in one folder would be refused without
    // overwrite.
    const auto first = demo::generateCompany(dir_ / "a", "BIG", options());
    const auto second = demo::generateCompany(dir_ / "b", "BIG", options());
    auto other = options();
    other.seed = 4;
    const auto third = demo::generateCompany(dir_ / "c", "BIG", other);
    EXPECT_EQ(values(first.files.database, dumpLines), values(second.files.database, dumpLines));
    EXPECT_EQ(values(first.files.database, dumpCharacteristics),
              values(second.files.database, dumpCharacteristics));
    // Without this a generator that ignored its seed would pass the two comparisons above. Only
    // the seed differs, 4 instead of 3.
    EXPECT_NE(values(first.files.database, dumpLines), values(third.files.database, dumpLines));
}

TEST_F(GeneratedCompany, WithoutCustomersTheDemosTakeTheDocuments) {
    auto o = options();
    o.customers = 0;
    const auto made = demo::generateCompany(dir_.path(), "BIG", o);
    EXPECT_EQ(made.customers, 0);
    // The demo has 11 customers of its own, so an unchanged count shows that none were added.
    EXPECT_EQ(value(made.files.database, "SELECT COUNT(*) FROM CLIENTES"), "11");
    // The demo's 18 orders plus the 40 new ones make 58, and the subquery counts only orders whose
    // customer exists.
    EXPECT_EQ(value(made.files.database,
                    "SELECT COUNT(*) FROM DOCGCCAB WHERE TPDOC = 'ENC' AND TERCEIRO IN (SELECT CODIGO FROM "
                    "CLIENTES)"),
              std::to_string(18 + 40));
}

TEST_F(GeneratedCompany, RefusesAnExistingCompanyOrABadRequestAndLeavesNothing) {
    demo::generateCompany(dir_.path(), "BIG", options());
    // Taken before the refused calls, to show afterwards that the existing company kept its lines.
    const auto before = value(dir_ / "BIG.db", "SELECT COUNT(*) FROM DOCGCLIN");
    auto bad = options();
    bad.linesPerDocument = 0;
    const struct {
        std::string code;
        demo::GeneratorOptions options;
    } cases[] = {{"BIG", options()}, {"../escape", options()}, {"", options()}, {"OTHER", bad}};
    for (const auto& c : cases)
        EXPECT_THROW(demo::generateCompany(dir_.path(), c.code, c.options), demo::CompanyError) << c.code;
    EXPECT_EQ(value(dir_ / "BIG.db", "SELECT COUNT(*) FROM DOCGCLIN"), before);
    EXPECT_FALSE(fs::exists(dir_ / "PELTA.OTHER"));
    // "../escape" would have put its database in the parent folder.
    EXPECT_FALSE(fs::exists(dir_.path().parent_path() / "escape.db"));
    // The refusal of "BIG" comes after the staging company has been created, so this also covers
    // the cleanup when an exception is thrown.
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".generating")) << entry.path();

    auto again = options();
    again.overwrite = true;
    // A count unlike the first company's 40 shows that the old company was replaced: adding to it
    // would give 42.
    again.documents = 2;
    const auto replaced = demo::generateCompany(dir_.path(), "BIG", again);
    EXPECT_EQ(value(replaced.files.database,
                    "SELECT COUNT(*) FROM DOCGCCAB WHERE TERCEIRO LIKE 'C0000%' AND TPDOC = 'ENC'"),
              "2");
}

}  // namespace
