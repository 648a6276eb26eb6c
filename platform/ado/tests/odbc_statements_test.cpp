// Texts split into statements for a driver that takes one statement per call.
#include "odbc_statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Copies each piece into an owned string, so a whole split compares with an expected list in one
// step.
Texts split(std::string_view sql) {
    Texts out;
    for (auto s : ado::odbc::splitStatements(sql)) out.emplace_back(s);
    return out;
}

// A piece loses the blanks before it but keeps those after it, so "SELECT 1; SELECT 2 ;" gives
// "SELECT 1" and "SELECT 2 ". Pieces with nothing but blanks or comments vanish. In the trigger,
// the first END closes CASE, so the semicolon after it still belongs to the body, and the split
// comes after the END that closes BEGIN. BEGINS is a longer word and opens no body.
TEST(OdbcStatements, SplitAtTheSemicolonsBetweenStatements) {
    const struct {
        const char* sql;
        Texts statements;
    } cases[] = {
        {"SELECT 1", {"SELECT 1"}},
        {"SELECT 1; SELECT 2 ;", {"SELECT 1", "SELECT 2 "}},
        {"  -- only a comment\r\n", {}},
        {"; ;", {}},
        {"SELECT 'a;b' AS [x;y];SELECT \"c;d\"", {"SELECT 'a;b' AS [x;y]", "SELECT \"c;d\""}},
        {"INSERT INTO T VALUES (1) /* ; */ ; ; UPDATE T SET A = 2 -- ; done",
         {"INSERT INTO T VALUES (1) /* ; */ ", "UPDATE T SET A = 2 -- ; done"}},
        {"\r\n  DELETE FROM T\r\n WHERE A = 1\r\n", {"DELETE FROM T\r\n WHERE A = 1\r\n"}},
        {"CREATE TRIGGER TR AFTER INSERT ON T BEGIN UPDATE T SET A = CASE WHEN 1 THEN 2 END; DELETE FROM U; "
         "END;"
         "SELECT 1",
         {"CREATE TRIGGER TR AFTER INSERT ON T BEGIN UPDATE T SET A = CASE WHEN 1 THEN 2 END; DELETE FROM U; "
          "END",
          "SELECT 1"}},
        {"CREATE TABLE BEGINS (A);SELECT 1", {"CREATE TABLE BEGINS (A)", "SELECT 1"}},
    };
    for (const auto& c : cases) EXPECT_EQ(split(c.sql), c.statements) << c.sql;
}

// The answer follows the leading keyword, whatever its case, once blanks and a comment before it
// are passed over.
TEST(OdbcStatements, RowsChangedOnlyByTheStatementsThatChangeRows) {
    const struct {
        const char* sql;
        bool changes;
    } cases[] = {
        {"INSERT INTO T VALUES (1)", true}, {"  update T SET A = 1", true},
        {"/* x */ DELETE FROM T", true},    {"REPLACE INTO T VALUES (1)", true},
        {"SELECT * FROM T", false},         {"CREATE TABLE T (A)", false},
        {"PRAGMA journal_mode=WAL", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ado::odbc::changesRows(c.sql), c.changes) << c.sql;
}

}  // namespace
