/*
 * Checks what createCompany leaves on disk, reading it back by separate means: the database
 * through a read-only SQLite connection, the settings through a small INI reader. One fixture
 * builds the DEMO company afresh for each test and inspects its contents; the other starts with an
 * empty folder and exercises creation itself, with its refusals, replacement and failure. The
 * counts, keys and names expected here are those of the built-in schema, data and settings texts,
 * so a change to those texts needs a matching change here. Expected years are worked out at run
 * time, because the data is dated relative to the day of creation.
 */
#include "demo/company.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sqlite3.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "testsupport/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsSupersetOf;
using Rows = std::vector<std::vector<std::string>>;

// Has to match both the Password key of the settings and the hash stored for the user demo; tests
// below check each of them against it.
constexpr const char* kPassword = "demo1234";

// The same calculation as the library's, made after the company was built, so the two agree unless
// the year turns between them.
int thisYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

// The company database, read-only; values come back as text, NULL as "NULL".
class Database {
public:
    // Opening read-only makes a missing database an error instead of creating an empty one.
    explicit Database(const fs::path& file) {
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        // Owned before the check, so the handle is closed even when the constructor throws; its
        // message is read while the handle is still open.
        db_.reset(db);
        if (rc != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    }

    Rows rows(const std::string& sql) const {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db_.get()));
        }
        // Finalizes the statement on every way out, and before the connection closes, which
        // sqlite3_close requires.
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, sqlite3_finalize);
        Rows out;
        while (sqlite3_step(raw) == SQLITE_ROW) {
            auto& row = out.emplace_back();
            for (int i = 0; i < sqlite3_column_count(raw); ++i) {
                const auto* text = sqlite3_column_text(raw, i);
                // The text belongs to SQLite and lasts only until the next step, so it is copied
                // into the row here.
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
        }
        return out;
    }

    // The first column of the first row. No row at all gives the same empty text as an empty
    // value, so tests for absence count rows instead.
    std::string value(const std::string& sql) const {
        const Rows found = rows(sql);
        return found.empty() || found[0].empty() ? "" : found[0][0];
    }

    std::vector<std::string> column(const std::string& sql) const {
        std::vector<std::string> out;
        for (const auto& row : rows(sql)) out.push_back(row.at(0));
        return out;
    }

private:
    // The deleter is a function pointer and needs its value here; the constructor only resets the
    // handle.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db_{nullptr, sqlite3_close};
};

// Sections and keys as the file writes them.
using Ini = std::map<std::string, std::map<std::string, std::string>>;

// Splits each line at its first equals sign, so "a=b=c" gives key "a" and value "b=c". Nothing is
// trimmed, a repeated key keeps its last value, and lines that are neither a header nor a pair are
// skipped.
Ini readIni(const fs::path& file) {
    Ini ini;
    std::ifstream in(file);
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.starts_with('[') && line.ends_with(']')) {
            section = line.substr(1, line.size() - 2);
            // Enters the section even if no key follows, so that the test of the section names
            // sees it.
            ini[section];
        } else if (const auto equals = line.find('='); equals != std::string::npos) {
            ini[section][line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return ini;
}

// The members depend on their order: the folder comes first, then the company in it, then the
// readers of its files. Destruction runs backwards, so the database is closed before the folder
// object goes.
class DemoCompany : public testing::Test {
protected:
    testsupport::TempDir dir;
    demo::CompanyFiles files = demo::createCompany(dir.path(), demo::kDemoCode);
    Database db{files.database};
    Ini settings = readIni(files.settings);
};

TEST_F(DemoCompany, WritesTheSettingsFileAndTheDatabaseBesideIt) {
    EXPECT_EQ(files.settings, dir / "PELTA.DEMO");
    EXPECT_EQ(files.database, dir / "DEMO.db");
    std::set<std::string> names;
    // The exact set also catches leftover .new or journal files. The fixture's connection adds
    // none, since SQLite does not touch the file until the first query and this test runs none.
    for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"PELTA.DEMO", "DEMO.db"}));
}

TEST_F(DemoCompany, SettingsHoldEverySection) {
    std::set<std::string> sections;
    for (const auto& [name, keys] : settings) sections.insert(name);
    EXPECT_EQ(sections, (std::set<std::string>{"Api Next", "Ligação", "Documentos Internos", "Mapas",
                                               "Extensao Cabecalhos", "Extensao Linhas", "Janela Pesquisa",
                                               "Janela Consulta"}));
}

// Keys are read with at(), which throws for a missing key, so a key that should be present but
// blank is told apart from one that is not there.
TEST_F(DemoCompany, SettingsLogOnToTheCompany) {
    const auto& api = settings["Api Next"];
    EXPECT_EQ(api.at("Empresa"), "DEMO");
    EXPECT_EQ(api.at("Instancia"), "");
    EXPECT_NE(api.at("PercWindows"), "");
    EXPECT_EQ(api.at("Login"), "demo");
    EXPECT_EQ(api.at("Password"), kPassword);
    EXPECT_EQ(api.at("perclog"), "");
    const auto& link = settings["Ligação"];
    EXPECT_EQ(link.at("Servidor"), "(sqlite)");
    // The file name alone, without its folder, as create() writes it.
    EXPECT_EQ(link.at("Empresa"), "DEMO.db");
    EXPECT_EQ(link.at("User"), "demo");
    EXPECT_EQ(link.at("PassWord"), "");
}

TEST_F(DemoCompany, SettingsNameImportingTypesReportsAndExtensionTables) {
    EXPECT_EQ(settings["Documentos Internos"].at("Destinos"), "ENC;FAC");
    for (const char* key : {"1", "2", "3"}) EXPECT_THAT(settings["Mapas"].at(key), testing::EndsWith(".rpt"));
    EXPECT_EQ(settings["Extensao Cabecalhos"].at("CabVendas"), "U_ZUL_VNDCAB");
    EXPECT_EQ(settings["Extensao Cabecalhos"].at("CabCompras"), "");
    EXPECT_EQ(settings["Extensao Linhas"].at("LinVendas"), "U_ZUL_VNDLIN");
    EXPECT_EQ(settings["Extensao Linhas"].at("LinStocks"), "");
    EXPECT_EQ(settings["Janela Pesquisa"].at("Posicao"), "");
    EXPECT_EQ(settings["Janela Consulta"].size(), 4u);
}

// WAL mode is recorded in the database file, so this separate connection sees what buildDatabase
// set.
TEST_F(DemoCompany, DatabaseRunsInWalMode) { EXPECT_EQ(db.value("PRAGMA journal_mode"), "wal"); }

TEST_F(DemoCompany, SchemaDeclaresEveryTable) {
    // A superset is enough: the schema may gain tables without breaking this test, but may not
    // lose one of these.
    EXPECT_THAT(db.column("SELECT name FROM sqlite_master WHERE type = 'table'"),
                IsSupersetOf({"DOCGCCAB",
                              "DOCGCLIN",
                              "TPDOC",
                              "CLIENTES",
                              "CLCLIE",
                              "FORNEC",
                              "ARTIGOS",
                              "ARTIDIOM",
                              "SECTORES",
                              "NOMSERIE",
                              "EXPEDIR",
                              "MORADAS",
                              "CODPOST",
                              "PAISES",
                              "IMPRESSA",
                              "U_ZUL_VNDCAB",
                              "U_ZUL_VNDLIN",
                              "U_ZUL_ARTIGOS",
                              "U_ZUL_ACABAMENTOS",
                              "U_ZUL_TRATAMENTOS",
                              "U_ZUL_CATEGORIAS",
                              "UTILIZADORES"}));
}

TEST_F(DemoCompany, SchemaDeclaresColumnsWithTheServersTypes) {
    const auto type = [&](const std::string& table, const std::string& column) {
        // SQLite keeps the type as the schema spells it, so the text itself is compared. A missing
        // column gives an empty value and fails the comparison.
        return db.value("SELECT type FROM pragma_table_info('" + table + "') WHERE name = '" + column + "'");
    };
    EXPECT_EQ(type("DOCGCCAB", "NNUMDOC"), "INT");
    EXPECT_EQ(type("DOCGCCAB", "ANO"), "SMALLINT");
    EXPECT_EQ(type("DOCGCCAB", "DATA"), "DATETIME");
    EXPECT_EQ(type("DOCGCCAB", "CONVERT"), "BIT");
    EXPECT_EQ(type("DOCGCCAB", "TOTDOC"), "MONEY");
    EXPECT_EQ(type("DOCGCLIN", "QUANT"), "FLOAT");
    EXPECT_EQ(type("DOCGCLIN", "IVA"), "DECIMAL(5,2)");
    EXPECT_EQ(type("U_ZUL_VNDLIN", "CONTRAMARCA"), "NVARCHAR(50)");
    EXPECT_EQ(type("UTILIZADORES", "PALAVRAPASSE"), "VARCHAR(128)");
}

TEST_F(DemoCompany, DocumentKeysArePrimaryKeys) {
    const auto key = [&](const std::string& table) {
        // pk is 0 for a column outside the primary key and otherwise its position in it from 1, so
        // this lists the key columns in key order, not in table order.
        return db.column("SELECT name FROM pragma_table_info('" + table + "') WHERE pk > 0 ORDER BY pk");
    };
    EXPECT_THAT(key("DOCGCCAB"), ElementsAre("TPDOC", "SERIE", "NNUMDOC", "ANO"));
    EXPECT_THAT(key("DOCGCLIN"), ElementsAre("TPDOCUM", "SERIE", "NNUMDOC", "ANO", "NUMLINHA"));
    EXPECT_THAT(key("U_ZUL_VNDCAB"), ElementsAre("TPDOC", "SERIE", "NNUMDOC", "ANO"));
    EXPECT_THAT(key("U_ZUL_VNDLIN"), ElementsAre("TPDOCUM", "SERIE", "NNUMDOC", "ANO", "NUMLINHA"));
}

TEST_F(DemoCompany, TextsCompareWithoutCase) {
    // SQLite compares text byte by byte unless the column has another collation. The code is
    // written C001 elsewhere, so finding it as c001 depends on the collation given in the schema.
    EXPECT_EQ(db.value("SELECT NOME FROM CLIENTES WHERE CODIGO = 'c001'"),
              "Construções Ribeiro & Filhos, Lda.");
}

TEST_F(DemoCompany, DocumentsFallInThisYearAndTheLast) {
    const std::string year = std::to_string(thisYear()), last = std::to_string(thisYear() - 1);
    EXPECT_EQ(db.value("SELECT count(*) FROM DOCGCCAB WHERE TPDOC = 'ENC' AND SERIE = '1' AND ANO = " + year),
              "12");
    EXPECT_EQ(db.value("SELECT count(*) FROM DOCGCCAB WHERE TPDOC = 'ENC' AND SERIE = '1' AND ANO = " + last),
              "4");
    // The year that starts the date must equal the ANO column, which is part of the document's
    // key; for instance a date starting 2026- needs ANO 2026.
    EXPECT_EQ(db.value("SELECT count(*) FROM DOCGCCAB WHERE substr(DATA, 1, 4) <> CAST(ANO AS TEXT)"), "0");
    EXPECT_EQ(db.value("SELECT count(*) FROM DOCGCLIN WHERE DATA NOT GLOB '" + year +
                       "-*' AND DATA NOT GLOB '" + last + "-*'"),
              "0");
    // Double braces left in the remarks would mean a token that buildDatabase does not replace.
    EXPECT_EQ(db.value("SELECT count(*) FROM DOCGCCAB WHERE OBSERV LIKE '%{{%'"), "0");
}

TEST_F(DemoCompany, DatetimesAreStoredAsText) {
    // SQLite has no date type of its own and would accept a number here. The typeof test also
    // catches NULL, for which the GLOB comparison gives NULL and so would count nothing.
    EXPECT_EQ(db.value("SELECT count(*) FROM DOCGCLIN WHERE typeof(DATA) <> 'text' OR DATA NOT GLOB "
                       "'[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'"),
              "0");
}

TEST_F(DemoCompany, UserPasswordIsAnArgon2idHash) {
    // sodium_init gives 0 the first time, 1 when already initialised and a negative number on
    // failure, hence the comparison with 0.
    ASSERT_GE(sodium_init(), 0);
    const std::string hash = db.value("SELECT PALAVRAPASSE FROM UTILIZADORES WHERE CODIGO = 'demo'");
    EXPECT_TRUE(hash.starts_with("$argon2id$"));
    // The hash string carries its own salt and cost settings, so the password is all that
    // verification needs; 0 means a match. The second check differs only in the last character and
    // must fail.
    EXPECT_EQ(crypto_pwhash_str_verify(hash.c_str(), kPassword, std::strlen(kPassword)), 0);
    EXPECT_NE(crypto_pwhash_str_verify(hash.c_str(), "demo1235", 8), 0);
}

TEST_F(DemoCompany, DocumentTypesAnswerEveryArea) {
    // The CASE turns AREAG and ENTIDADE into one number: with AREAG up to 4, ENTIDADE 1 gives 2, 2
    // gives 1, and 3 or more gives 3; the rest give -1. ENC is expected as 1, so it must have
    // ENTIDADE 2 and an AREAG of at most 4.
    const Rows areas = db.rows(
        "SELECT CODIGO, CASE WHEN AREAG <= 4 AND ENTIDADE = 1 THEN 2 WHEN AREAG <= 4 AND ENTIDADE = 2 THEN 1 "
        "WHEN AREAG <= 4 AND ENTIDADE >= 3 THEN 3 ELSE -1 END FROM TPDOC WHERE CODIGO IN "
        "('ENC', 'DI', 'ECF', 'TRF', 'INV', 'AVS', 'REQ') ORDER BY CODIGO");
    EXPECT_EQ(areas, (Rows{{"AVS", "-1"},
                           {"DI", "1"},
                           {"ECF", "2"},
                           {"ENC", "1"},
                           {"INV", "-1"},
                           {"REQ", "-1"},
                           {"TRF", "3"}}));
}

TEST_F(DemoCompany, InternalDocumentsOfACustomerIncludeItsBranchAndLeaveOutUsedOnes) {
    const std::string year = std::to_string(thisYear()), last = std::to_string(thisYear() - 1);
    EXPECT_THAT(
        db.column("SELECT DOCGCCAB.TPDOC || '|' || DOCGCCAB.NNUMDOC || '|' || DOCGCCAB.SERIE || '|' || "
                  "DOCGCCAB.ANO FROM DOCGCCAB LEFT OUTER JOIN CLCLIE ON CLCLIE.CODIGO = DOCGCCAB.TERCEIRO "
                  "LEFT OUTER JOIN CLIENTES ON CLIENTES.CODIGO = DOCGCCAB.TERCEIRO "
                  "WHERE AREAG=0 AND [CONVERT]=0 AND NVIAS>=0 AND CLCLIE.CL01='C001' ORDER BY DOCGCCAB.DATA"),
        ElementsAre("DI|1|1|" + last, "DI|1|1|" + year, "DI|2|1|" + year, "DI|3|1|" + year, "DI|5|1|" + year,
                    "DI|6|1|" + year));
}

TEST_F(DemoCompany, OrderImportedFromInternalDocumentsNamesItsOrigins) {
    const std::string year = std::to_string(thisYear());
    // DISTINCT folds the lines taken from one origin into a single row; the count below shows that
    // DI 7 alone supplied two lines.
    EXPECT_EQ(db.rows("SELECT DISTINCT ORDOC, ORSERIE, ORNUM, ORANO FROM DOCGCLIN WHERE TPDOCUM = 'ENC' AND "
                      "NNUMDOC = 5 AND SERIE = '1' AND ANO = " +
                      year +
                      " AND LINANU = 0 AND ORDOC <> '' "
                      "ORDER BY ORDOC, ORSERIE, ORNUM, ORANO"),
              (Rows{{"DI", "1", "7", year}, {"GT", "1", "3", year}, {"ORC", "1", "1", year}}));
    EXPECT_EQ(db.value("SELECT count(*) FROM DOCGCLIN WHERE TPDOCUM = 'ENC' AND NNUMDOC = 5 AND ORDOC = 'DI' "
                       "AND ORNUM = 7"),
              "2");
}

TEST_F(DemoCompany, EdgeCasesAreThere) {
    const std::string year = std::to_string(thisYear());
    // Order 9 must have no lines at all, the case of a document whose line query comes back empty.
    const std::string order9 = "TPDOCUM = 'ENC' AND SERIE = '1' AND NNUMDOC = 9 AND ANO = " + year;
    EXPECT_EQ(db.value("SELECT count(*) FROM DOCGCLIN WHERE " + order9), "0");
    // The doubled quote is SQL's way of writing one, so the series is D'1. It and the customer
    // C'11 below give queries values that break unless quotes are escaped.
    EXPECT_EQ(db.value("SELECT CONTRAMARCA FROM U_ZUL_VNDCAB WHERE SERIE = 'D''1'"), "Obra d'Arte - Galeria");
    // Exactly one NULL, kept apart from empty text, for readers that must cope with both.
    EXPECT_EQ(db.value("SELECT count(*) FROM U_ZUL_VNDCAB WHERE CONTRAMARCA IS NULL"), "1");
    EXPECT_EQ(db.value("SELECT count(*) FROM DOCGCCAB WHERE NVIAS < 0"), "2");
    EXPECT_EQ(db.value("SELECT count(*) FROM DOCGCLIN WHERE LINANU = 1"), "3");
    EXPECT_EQ(db.value("SELECT count(*) FROM CLIENTES WHERE CODIGO = 'C''11'"), "1");
    EXPECT_EQ(db.value("SELECT count(*) FROM IMPRESSA"), "0");
}

TEST_F(DemoCompany, ExtensionRowsCarryTheNamesOfTheirCodes) {
    const std::string year = std::to_string(thisYear());
    EXPECT_EQ(db.rows("SELECT ACABAMENTONOME, TRATAMENTONOME, CONTRAMARCA, DATAENTREGA FROM U_ZUL_VNDLIN "
                      "WHERE TPDOCUM = 'ENC' AND SERIE = '1' AND NNUMDOC = 1 AND ANO = " +
                      year + " AND NUMLINHA = 1"),
              (Rows{{"Lacado branco RAL 9010", "Lacagem", "Obra Rua das Flores, 12 - Braga",
                     year + "-02-14 00:00:00"}}));
}

class DemoCompanyCreation : public testing::Test {
protected:
    testsupport::TempDir dir;

    bool folderIsEmpty() const { return fs::is_empty(dir.path()); }
};

TEST_F(DemoCompanyCreation, RefusesCodesThatAreNoPlainFileName) {
    // A separator of either kind, two dots anywhere in the code and a control character such as
    // the newline are each refused by checkCode.
    for (const char* code : {"", "A/B", "A\\B", "..", "X..Y", "A\nB"}) {
        EXPECT_THROW(demo::createCompany(dir.path(), code), demo::CompanyError) << code;
    }
    // The code is checked before a path is formed or a folder created, so a refusal leaves no
    // trace.
    EXPECT_TRUE(folderIsEmpty());
}

TEST_F(DemoCompanyCreation, TakesTheCodeAsGiven) {
    // Leading zeros and lower case must survive: the code is text, neither read as a number nor
    // changed in case.
    const auto files = demo::createCompany(dir.path(), "0042a");
    EXPECT_EQ(files.settings.filename(), "PELTA.0042a");
    EXPECT_EQ(readIni(files.settings)["Api Next"].at("Empresa"), "0042a");
    EXPECT_EQ(readIni(files.settings)["Ligação"].at("Empresa"), "0042a.db");
}

TEST_F(DemoCompanyCreation, RefusesAnExistingCompany) {
    demo::createCompany(dir.path(), "DEMO");
    EXPECT_THROW(demo::createCompany(dir.path(), "DEMO"), demo::CompanyError);
    // With the settings gone, the database alone must still block a second creation.
    fs::remove(dir / "PELTA.DEMO");
    EXPECT_THROW(demo::createCompany(dir.path(), "DEMO"), demo::CompanyError);
}

TEST_F(DemoCompanyCreation, ReplacesAnExistingCompanyWhenTold) {
    const auto files = demo::createCompany(dir.path(), "DEMO");
    {
        // The temporary streams close at the end of their statements, so both files hold the junk
        // before creation starts.
        std::ofstream(files.settings) << "[Api Next]\nEmpresa=OUTRA\n";
        // SQLite would refuse this file if it were opened in place; the call can succeed only by
        // building a new database and putting it here.
        std::ofstream(files.database) << "not a database";
    }
    demo::createCompany(dir.path(), "DEMO", {.overwrite = true});
    EXPECT_EQ(readIni(files.settings)["Api Next"].at("Empresa"), "DEMO");
    EXPECT_EQ(Database(files.database).value("SELECT count(*) FROM UTILIZADORES"), "1");
}

TEST_F(DemoCompanyCreation, FailureLeavesNoCompanyBehind) {
    // A directory with something in it cannot be deleted by fs::remove, so it stays at the interim
    // settings name and the settings cannot be written there. The database has already been built
    // by then.
    fs::create_directories(dir / "PELTA.DEMO.new/blocked");
    EXPECT_THROW(demo::createCompany(dir.path(), "DEMO"), demo::CompanyError);
    EXPECT_FALSE(fs::exists(dir / "PELTA.DEMO"));
    EXPECT_FALSE(fs::exists(dir / "DEMO.db"));
    // Checks the destructor of NewFiles, which must take away the finished interim database once
    // the settings have failed.
    EXPECT_FALSE(fs::exists(dir / "DEMO.db.new"));
}

TEST_F(DemoCompanyCreation, CreatesAMissingFolder) {
    // Two levels are missing here, so creating only the last one would not do.
    const auto files = demo::createCompany(dir / "shared/marvolt", "DEMO");
    EXPECT_TRUE(fs::is_regular_file(dir / "shared/marvolt/PELTA.DEMO"));
    EXPECT_EQ(Database(files.database).value("SELECT count(*) FROM TPDOC WHERE CODIGO = 'ENC'"), "1");
}

}  // namespace
