// erp-sql on a fresh demo company, run as the administrator runs it.
#include "erp_sql.h"

#include <demo/company.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "company_routes.h"
#include "testsupport/temp_dir.h"

extern char** environ;

namespace {

using nlohmann::json;

// What one run of the tool left behind. The defaults also stand for a tool that could not be
// started.
struct Outcome {
    int exit = -1;
    std::vector<json> lines;  // stdout, one JSON value a line
    std::string out;
    std::string err;
};

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The current local year, since the demo documents are looked up by it; tm_year counts from 1900,
// so 125 gives "2025".
std::string thisYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(local.tm_year + 1900);
}

// Gives each test its own temporary folder and demo company, so a test that updates the data
// cannot change what another reads.
class ErpSqlOnDemo : public testing::Test {
protected:
    // The tool as a process of its own, its output kept in files.
    Outcome erpSql(const std::vector<std::string>& args) {
        // Starts the built program directly with no shell between, so quotes and spaces in the SQL
        // reach it as written. Waits for it to end, then reads back both output files.
        const auto exe = (testsupport::outputDir() / "erp-sql").string();
        const auto outFile = (dir_ / "stdout").string(), errFile = (dir_ / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptors 1 and 2 are opened in the child only. O_TRUNC matters because tests call
        // this several times with the same two files, and a shorter answer would otherwise keep
        // the tail of a longer one.
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // posix_spawn wants mutable char pointers; they point into exe and args, which outlive the
        // call. The list must end with a null pointer.
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        Outcome outcome;
        // Passing environ lets a test choose the ODBC driver with setenv before the run.
        const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // ADD_FAILURE rather than an ASSERT, which cannot be used in a function that returns a
        // value. The caller gets exit -1 and no lines.
        if (spawned != 0) {
            ADD_FAILURE() << "cannot run " << exe;
            return outcome;
        }
        // The files are complete only after the child has ended, so the wait comes before the
        // reads.
        int status = 0;
        waitpid(pid, &status, 0);
        // A tool killed by a signal has no exit status and gets -1, which matches none of the
        // expected codes.
        outcome.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = readFile(outFile);
        outcome.err = readFile(errFile);
        std::istringstream lines(outcome.out);
        // A line that is not JSON makes parse throw, which fails the test; plain text on stdout is
        // therefore caught even when a test looks only at the exit code.
        for (std::string line; std::getline(lines, line);) outcome.lines.push_back(json::parse(line));
        return outcome;
    }

    Outcome onDemo(const std::string& sql) { return erpSql({"--settings", company_.settings.string(), sql}); }

    // Builds the expected first line in the shape columnsOf gives it. The numbers are the ADO type
    // codes, and the order of the columns counts.
    static json columns(std::initializer_list<std::pair<const char*, int>> list) {
        json out = json::array();
        for (const auto& [name, type] : list) out.push_back({{"name", name}, {"type", type}});
        return {{"columns", out}};
    }

    // Must stay declared before company_, whose initializer creates the company inside this
    // folder.
    testsupport::TempDir dir_;
    demo::CompanyFiles company_ = demo::createCompany(dir_.path() / "company", demo::kDemoCode);
};

TEST_F(ErpSqlOnDemo, AQueryAnswersItsColumnsThenItsRows) {
    const auto r =
        onDemo("SELECT CODIGO, DESCR, AREAG FROM TPDOC WHERE CODIGO IN ('DI', 'ENC', 'REQ') ORDER BY CODIGO");
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // One columns line and three rows.
    ASSERT_EQ(r.lines.size(), 4u) << r.out;
    EXPECT_EQ(r.lines[0], columns({{"CODIGO", 202}, {"DESCR", 202}, {"AREAG", 17}}));
    EXPECT_EQ(r.lines[1], json::parse(R"(["DI", "Documento Interno", 0])"));
    EXPECT_EQ(r.lines[2], json::parse(R"(["ENC", "Encomenda de Cliente", 2])"));
    // The null area here, next to the 0 of DI, shows that a missing value is kept apart from zero.
    EXPECT_EQ(r.lines[3], json::parse(R"(["REQ", "Requisição por Classificar", null])"));
}

TEST_F(ErpSqlOnDemo, ValuesOfEveryKindAndTheSystemsDialect) {
    // One query mixes T-SQL forms (TOP, CONVERT, + on strings, NOLOCK, N'' literals) with columns
    // of seven kinds, so both the dialect and the branches of jsonOf are exercised.
    const auto r = onDemo(
        "SELECT TOP 1 TPDOC + '-' + CONVERT(NVARCHAR(5), NNUMDOC) AS ENCOMENDA, DATA, DTCARGA, TOTDOC, "
        "IVAINC, "
        "VOLTOT, NVIAS FROM DOCGCCAB WITH (NOLOCK) WHERE TPDOC = N'ENC' AND SERIE = '1' AND NNUMDOC = 2 AND "
        "ANO = " +
        thisYear());
    ASSERT_EQ(r.exit, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 2u) << r.out;
    EXPECT_EQ(r.lines[0], columns({{"ENCOMENDA", 202},
                                   {"DATA", 135},
                                   {"DTCARGA", 135},
                                   {"TOTDOC", 6},
                                   {"IVAINC", 11},
                                   {"VOLTOT", 5},
                                   {"NVIAS", 2}}));
    const json& row = r.lines[1];
    // Joined by the query itself: 'ENC' + '-' + the number 2 converted to text.
    EXPECT_EQ(row[0], "ENC-2");
    // A date without a time still prints its midnight.
    EXPECT_EQ(row[1], thisYear() + "-01-22 00:00:00");
    EXPECT_TRUE(row[2].is_null());
    EXPECT_TRUE(row[3].is_number());
    // The amount is not fixed here, only that it is a positive number and not a string.
    EXPECT_GT(row[3].get<double>(), 0);
    EXPECT_EQ(row[4], false);
    EXPECT_TRUE(row[5].is_number_float() || row[5].is_number_integer());
    EXPECT_EQ(row[6], 0);
}

TEST_F(ErpSqlOnDemo, ACommandRunsAndSaysSo) {
    const auto command = onDemo("UPDATE CLIENTES SET NOME = N'Vale Verde' WHERE CODIGO = 'C009'");
    EXPECT_EQ(command.exit, 0) << command.err;
    ASSERT_EQ(command.lines.size(), 1u);
    EXPECT_EQ(command.lines[0], json::parse(R"({"ok": true})"));
    // This is a second process, so it sees the new name only if the first one left the change in
    // the database file.
    const auto after = onDemo("SELECT NOME FROM CLIENTES WHERE CODIGO = 'C009'");
    ASSERT_EQ(after.lines.size(), 2u);
    EXPECT_EQ(after.lines[1][0], "Vale Verde");
}

TEST_F(ErpSqlOnDemo, FailuresGoToStderrWithTheDriversMessage) {
    // Exit 1 is a request that was understood but failed while running; exit 2 is a command line
    // the tool refuses, answered with the usage text.
    const struct {
        std::vector<std::string> args;
        int exit;
        std::string message;
    } cases[] = {
        {{"--settings", company_.settings.string(), "SELECT * FROM NAOEXISTE"},
         1,
         "no such table: NAOEXISTE"},
        {{"--settings", company_.settings.string(), "UPDATE CLIENTES SET NADA = 1"},
         1,
         "no such column: NADA"},
        {{"--settings", (dir_ / "PELTA.NONE").string(), "SELECT 1"}, 1, "PELTA.NONE"},
        {{"--settings", company_.settings.string()}, 2, "usage: erp-sql --settings FILE"},
        {{"SELECT 1"}, 2, "usage:"},
        {{}, 2, "usage:"},
    };
    for (const auto& c : cases) {
        const auto r = erpSql(c.args);
        EXPECT_EQ(r.exit, c.exit) << c.message;
        // Stdout must stay empty, so a reader of the JSON lines finds no columns line before an
        // error.
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(ErpSqlOnDemo, ThePasswordIsNeverPrinted) {
    // The semicolon and the closing brace have a meaning of their own in an ODBC connection
    // string, so the password could be cut there. That is why the part before the semicolon is
    // searched for as well.
    const std::string password = "Segr3do;pw}";
    // Its destructor unsets the variable that the loop below overwrites, so the last case's driver
    // does not leak into later tests.
    erpsqltest::SqliteOdbcDriver driver;
    const struct {
        const char* what;
        std::string servidor, empresa, driver;
    } cases[] = {
        {"server not reached", "no-such-host.invalid", "PELTA", (dir_ / "libnodriver.so").string()},
        {"missing file through ODBC", "odbc-host", (dir_ / "missing.db").string(),
         erpsqltest::kSqliteOdbcDriver},
        {"missing file", "(sqlite)", "missing.db", erpsqltest::kSqliteOdbcDriver},
    };
    for (const auto& c : cases) {
        // Set before the run, because the tool inherits the environment as it is when started.
        setenv("LUMARCK_ODBC_DRIVER", c.driver.c_str(), 1);
        // Each round overwrites the same PELTA.SECRET file.
        const auto settings =
            erpsqltest::writeSettings(dir_.path(), "SECRET", c.servidor, c.empresa, password);
        const auto r = erpSql({"--settings", settings.string(), "SELECT 1"});
        EXPECT_EQ(r.exit, 1) << c.what;
        // Some message is required; otherwise a silent failure would pass the search below.
        EXPECT_FALSE(r.err.empty()) << c.what;
        for (const std::string& part : {password, std::string("Segr3do")}) {
            EXPECT_EQ(r.err.find(part), std::string::npos) << c.what << ": " << r.err;
            EXPECT_EQ(r.out.find(part), std::string::npos) << c.what;
        }
    }
}

TEST_F(ErpSqlOnDemo, TheSameAnswerThroughOdbc) {
    ASSERT_TRUE(std::filesystem::exists(erpsqltest::kSqliteOdbcDriver)) << "libsqliteodbc is missing";
    erpsqltest::SqliteOdbcDriver driver;
    // These settings name the same database file that onDemo opens, so any difference in the
    // output comes from the route and not from the data.
    const auto odbc = erpsqltest::odbcSettingsFor(company_, dir_.path());
    for (const char* sql :
         {"SELECT * FROM CLIENTES ORDER BY CODIGO",
          "SELECT TPDOC, SERIE, NNUMDOC, ANO, DATA, TOTDOC, NVIAS, [CONVERT] FROM DOCGCCAB "
          "ORDER BY TPDOC, SERIE, ANO, NNUMDOC",
          "SELECT CODIGO, NOME + ' (' + UNIDADE + ')' AS N, IVA FROM ARTIGOS ORDER BY CODIGO"}) {
        const auto embedded = onDemo(sql);
        const auto throughOdbc = erpSql({"--settings", odbc.string(), sql});
        EXPECT_EQ(throughOdbc.exit, 0) << throughOdbc.err;
        // More than two lines means at least two rows, so two empty answers cannot count as
        // agreement.
        EXPECT_GT(embedded.lines.size(), 2u);
        // Compares the raw text, which covers column types, number formatting and row order at
        // once; each query has an ORDER BY to keep that order fixed.
        EXPECT_EQ(throughOdbc.out, embedded.out) << sql;
    }
}

TEST(ErpSqlArguments, SettingsAndOneText) {
    // The arguments come without the program name. The option may stand before or after the text,
    // but a missing or empty text, a second text, an unknown option and a repeated --settings are
    // all refused.
    const struct {
        std::vector<const char*> args;
        bool valid;
    } cases[] = {
        {{"--settings", "F", "SELECT 1"}, true},
        {{"SELECT 1", "--settings", "F"}, true},
        {{"--settings", "F"}, false},
        {{"--settings", "F", "SELECT 1", "SELECT 2"}, false},
        {{"--settings", "F", ""}, false},
        {{"--other", "F", "SELECT 1"}, false},
        {{"--settings"}, false},
        {{"--settings", "F", "--settings", "G", "X"}, false},
    };
    for (const auto& c : cases) {
        const auto request = erpsql::parseArguments(c.args);
        EXPECT_EQ(request.has_value(), c.valid) << c.args.size();
        // The EXPECT above does not stop the loop, so the optional is checked again before it is
        // read.
        if (request && c.valid) {
            EXPECT_EQ(request->settings, "F");
            EXPECT_EQ(request->sql, "SELECT 1");
        }
    }
}

}  // namespace
