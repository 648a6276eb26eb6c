/*
 * Feeds T-SQL texts to ado::rewriteForSqlite and compares what comes back, character for
 * character, with the SQLite text expected. Each row of the case table runs as a test of its own
 * against a fresh fake schema, which answers column types from memory and counts how often it is
 * asked. Those types decide whether a plus sign joins texts or adds numbers, so the fake tables
 * and the rows that use them have to change together. Separate tests cover the number of schema
 * lookups and the tokenizer.
 */
#include "ado/sqlite_dialect.h"

#include <map>

#include <gtest/gtest.h>

#include "ado/sql_tokenizer.h"

namespace {

// A few tables of the company database, as the rewrite sees them.
class FakeSchema : public ado::SchemaSource {
public:
    FakeSchema() {
        // TPDOC and SERIE are text, so TPDOC + SERIE is expected as TPDOC || SERIE, while ANO + 1
        // = 2025 in the same WHERE keeps its plus because ANO is a number.
        add("DOCGCCAB", {{"TPDOC", "NVARCHAR(10)"}, {"NNUMDOC", "INT"}, {"SERIE", "NVARCHAR(10)"},
                         {"ANO", "SMALLINT"}, {"TERCEIRO", "NVARCHAR(15)"}, {"DATA", "DATETIME"},
                         {"TOTDOC", "MONEY"}});
        // Reached through aliases: LN.TPDOCUM + LN.SERIE has to find this table by way of LN and
        // become ||, while ULN.NNUMDOC + ULN.ANO finds two number columns and stays a sum.
        add("U_ZUL_VNDLIN", {{"TPDOCUM", "NVARCHAR(10)"}, {"NNUMDOC", "INT"}, {"SERIE", "NVARCHAR(10)"},
                             {"ANO", "SMALLINT"}, {"VOLUME", "DECIMAL(18,4)"}});
        // QUANT is a number, yet the literal in 'Q' + LIN.QUANT * 2 makes the plus a join. SQLite
        // binds || tighter than *, so the product gets brackets; without them 'Q' would be joined
        // to QUANT first and the result multiplied by 2.
        add("DOCGCLIN", {{"QUANT", "DECIMAL(18,4)"}, {"DESCR", "NVARCHAR(100)"}});
        add("CLIENTES", {{"CODIGO", "NVARCHAR(15)"}, {"NOME", "NVARCHAR(80)"}});
        add("IMPRESSA", {{"CHAVE", "INT"}, {"UTILIZ", "NVARCHAR(20)"}});
    }

    // Returns null for a table not added above, such as NOWHERE, whose X + 1 then stays as
    // written. The pointer goes into the map and holds good while this object lives, because only
    // the constructor adds tables.
    const ado::TableInfo* table(std::string_view name) override {
        ++lookups;
        // The search uses the upper-cased name while add() stores the name as given, so tables
        // have to be added in capitals or they are never found.
        auto it = tables_.find(ado::sql::upperAscii(name));
        return it == tables_.end() ? nullptr : &it->second;
    }

    int lookups = 0;

private:
    void add(const std::string& name, std::vector<std::pair<std::string, std::string>> columns) {
        ado::TableInfo t{name, {}};
        for (auto& [column, type] : columns) t.columns.push_back({column, type, 0});
        tables_[name] = std::move(t);
    }
    std::map<std::string, ado::TableInfo> tables_;
};

// The pointers are not owned: gtest copies the rows but not the texts, so these have to outlive
// the run, as string literals do.
struct RewriteCase {
    const char* name;
    const char* tsql;
    const char* sqlite;
};

// gtest finds this through the argument's namespace, so it has to stay next to RewriteCase.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }

class RewriteCases : public testing::TestWithParam<RewriteCase> {};

TEST_P(RewriteCases, RewritesAsExpected) {
    FakeSchema schema;
    // Spacing counts: taking TOP 5 out of SELECT TOP 5 * leaves two blanks behind, and the
    // expected text has to show both.
    EXPECT_EQ(ado::rewriteForSqlite(GetParam().tsql, schema), GetParam().sqlite);
}

// LIMIT goes behind the last real token of its own SELECT, ahead of a closing bracket, semicolon,
// comment or trailing blanks. SQLite takes LIMIT only at the end of a UNION, so a limited member
// is wrapped in a SELECT of its own. RIGHT(x, 2) becomes substr(x, -2), but a count of 0 needs
// substr(x, 1, 0), since substr(x, 0) would give the whole text. A bare date gains 00:00:00
// because dates stored as text compare as text, where '2024-01-31' sorts before '2024-01-31
// 00:00:00'.
const RewriteCase kCases[] = {
    // national literals
    {"NationalLiteral", "SELECT * FROM IMPRESSA WHERE UTILIZ = N'Copi'",
     "SELECT * FROM IMPRESSA WHERE UTILIZ = 'Copi'"},
    {"NationalLiteralWithQuote", "UPDATE [U_ZUL_VNDLIN] SET [CONTRAMARCA] = N'O''Neil' ",
     "UPDATE [U_ZUL_VNDLIN] SET [CONTRAMARCA] = 'O''Neil' "},
    {"EmptyNationalLiteral", "INSERT INTO IMPRESSA (CHAVE, UTILIZ) VALUES (123, N'')",
     "INSERT INTO IMPRESSA (CHAVE, UTILIZ) VALUES (123, '')"},
    {"AdjacentNationalLiteralsStayApart", "SELECT 'x'N'y'", "SELECT 'x' 'y'"},
    // TOP
    {"TopNumber", "SELECT TOP 5 * FROM CLIENTES", "SELECT  * FROM CLIENTES LIMIT 5"},
    {"TopDistinctParenthesised",
     "SELECT  DISTINCT TOP (100)  DOCGCCAB.DATA\r\nFROM       [DOCGCCAB] \r\nWHERE  ( DOCGCCAB.[SERIE]='1' ) \r\n",
     "SELECT  DISTINCT   DOCGCCAB.DATA\r\nFROM       [DOCGCCAB] \r\nWHERE  ( DOCGCCAB.[SERIE]='1' ) LIMIT 100 \r\n"},
    {"TopAfterOrderBy", "SELECT TOP 1 NOME FROM CLIENTES ORDER BY CODIGO DESC",
     "SELECT  NOME FROM CLIENTES ORDER BY CODIGO DESC LIMIT 1"},
    {"TopInSubquery",
     "SELECT * FROM CLIENTES WHERE CODIGO IN (SELECT TOP 1 TERCEIRO FROM DOCGCCAB ORDER BY DATA DESC)",
     "SELECT * FROM CLIENTES WHERE CODIGO IN (SELECT  TERCEIRO FROM DOCGCCAB ORDER BY DATA DESC LIMIT 1)"},
    {"TopBeforeTrailingComment", "SELECT TOP 2 * FROM CLIENTES -- newest",
     "SELECT  * FROM CLIENTES LIMIT 2 -- newest"},
    {"TopEndsAtItsStatement", "SELECT TOP 1 * FROM CLIENTES; SELECT * FROM IMPRESSA",
     "SELECT  * FROM CLIENTES LIMIT 1; SELECT * FROM IMPRESSA"},
    {"TopPercentLeftForTheDatabase", "SELECT TOP 10 PERCENT * FROM CLIENTES",
     "SELECT TOP 10 PERCENT * FROM CLIENTES"},
    // TOP in a member of a compound statement limits that member only.
    {"TopInFirstUnionMember", "SELECT TOP 2 NOME FROM CLIENTES UNION SELECT UTILIZ FROM IMPRESSA",
     "SELECT * FROM (SELECT  NOME FROM CLIENTES LIMIT 2) UNION SELECT UTILIZ FROM IMPRESSA"},
    {"TopInEveryUnionMember", "SELECT TOP 1 NOME FROM CLIENTES UNION ALL SELECT TOP (3) UTILIZ FROM IMPRESSA",
     "SELECT * FROM (SELECT  NOME FROM CLIENTES LIMIT 1) UNION ALL SELECT * FROM (SELECT  UTILIZ FROM IMPRESSA LIMIT 3)"},
    {"TopInASubqueryOfAUnionMember",
     "SELECT NOME FROM CLIENTES WHERE CODIGO IN (SELECT TOP 1 TERCEIRO FROM DOCGCCAB) UNION SELECT UTILIZ FROM IMPRESSA",
     "SELECT NOME FROM CLIENTES WHERE CODIGO IN (SELECT  TERCEIRO FROM DOCGCCAB LIMIT 1) UNION SELECT UTILIZ FROM IMPRESSA"},
    // DELETE TOP
    {"DeleteTop", "DELETE TOP (10) From IMPRESSA WHERE        (UTILIZ = N'Copi')",
     "DELETE FROM IMPRESSA WHERE rowid IN (SELECT rowid FROM IMPRESSA WHERE        (UTILIZ = 'Copi') LIMIT 10)"},
    {"DeleteTopWithoutFromNorWhere", "DELETE TOP (3) [dbo].[IMPRESSA]",
     "DELETE FROM [IMPRESSA] WHERE rowid IN (SELECT rowid FROM [IMPRESSA] LIMIT 3)"},
    {"PlainDeleteUntouched", "DELETE FROM IMPRESSA WHERE CHAVE = 1", "DELETE FROM IMPRESSA WHERE CHAVE = 1"},
    // string +
    {"PlusWithLiteral", "SELECT TPDOC + '-' + SERIE FROM DOCGCCAB", "SELECT TPDOC || '-' || SERIE FROM DOCGCCAB"},
    {"PlusOfTextColumnsThroughAlias", "SELECT CAB.TPDOC+CAB.SERIE FROM DOCGCCAB AS CAB",
     "SELECT CAB.TPDOC||CAB.SERIE FROM DOCGCCAB AS CAB"},
    {"PlusOfTextColumnsAliasWithoutAs", "SELECT LN.TPDOCUM + LN.SERIE FROM [dbo].[U_ZUL_VNDLIN] LN",
     "SELECT LN.TPDOCUM || LN.SERIE FROM [U_ZUL_VNDLIN] LN"},
    {"PlusOfNumbersStays", "SELECT MAX(CHAVE) + 123 From IMPRESSA", "SELECT MAX(CHAVE) + 123 From IMPRESSA"},
    {"PlusOfNumberColumnsStays", "SELECT ULN.NNUMDOC + ULN.ANO FROM U_ZUL_VNDLIN AS ULN",
     "SELECT ULN.NNUMDOC + ULN.ANO FROM U_ZUL_VNDLIN AS ULN"},
    {"PlusOfUnknownColumnStays", "SELECT X + 1 FROM NOWHERE", "SELECT X + 1 FROM NOWHERE"},
    {"PlusWithTextCase", "SELECT CASE WHEN C.CODIGO='1' THEN C.NOME ELSE '' END + '!' FROM CLIENTES C",
     "SELECT CASE WHEN C.CODIGO='1' THEN C.NOME ELSE '' END || '!' FROM CLIENTES C"},
    {"PlusWithTextPassThrough", "SELECT ISNULL(C.NOME, 0) + C.CODIGO FROM CLIENTES AS C",
     "SELECT ifnull(C.NOME, 0) || C.CODIGO FROM CLIENTES AS C"},
    {"PlusKeepsProductTogether", "SELECT 'Q' + LIN.QUANT * 2 FROM DOCGCLIN AS LIN",
     "SELECT 'Q' || (LIN.QUANT * 2) FROM DOCGCLIN AS LIN"},
    {"PlusInComparisonOnlyOnItsSide", "SELECT * FROM DOCGCCAB WHERE TPDOC + SERIE = 'ENC1' AND ANO + 1 = 2025",
     "SELECT * FROM DOCGCCAB WHERE TPDOC || SERIE = 'ENC1' AND ANO + 1 = 2025"},
    // CONVERT and the text functions
    {"Convert", "SELECT CONVERT(NVARCHAR(5),ULN.NNUMDOC ) FROM U_ZUL_VNDLIN ULN",
     "SELECT CAST(ULN.NNUMDOC AS NVARCHAR(5)) FROM U_ZUL_VNDLIN ULN"},
    {"ConvertColumnLeftAlone", "WHERE        AREAG=0 AND [CONVERT]=0 AND NVIAS>=0",
     "WHERE        AREAG=0 AND [CONVERT]=0 AND NVIAS>=0"},
    {"ConvertWithStyleLeftForTheDatabase", "SELECT CONVERT(VARCHAR(10), DATA, 105) FROM DOCGCCAB",
     "SELECT CONVERT(VARCHAR(10), DATA, 105) FROM DOCGCCAB"},
    {"Right", "SELECT RIGHT(TPDOC, 2) FROM DOCGCCAB", "SELECT substr(TPDOC, -2) FROM DOCGCCAB"},
    {"RightOfExpressionCount", "SELECT RIGHT(TPDOC, ANO - 2020) FROM DOCGCCAB",
     "SELECT substr(TPDOC, -(ANO - 2020)) FROM DOCGCCAB"},
    {"RightOfNothing", "SELECT RIGHT(TPDOC, 0) FROM DOCGCCAB", "SELECT substr(TPDOC, 1, 0) FROM DOCGCCAB"},
    {"Left", "SELECT LEFT(NOME, 3) FROM CLIENTES", "SELECT substr(NOME, 1, 3) FROM CLIENTES"},
    {"JoinsKeepLeftAndRight", "FROM A LEFT OUTER JOIN B ON 1=1 RIGHT JOIN C ON 1=1",
     "FROM A LEFT OUTER JOIN B ON 1=1 RIGHT JOIN C ON 1=1"},
    {"Len", "SELECT LEN(NOME) FROM CLIENTES", "SELECT length(rtrim(NOME)) FROM CLIENTES"},
    {"IsNull", "SELECT ISNULL(TOTDOC,0) FROM DOCGCCAB", "SELECT ifnull(TOTDOC, 0) FROM DOCGCCAB"},
    {"IsNullKeyword", "SELECT * FROM DOCGCCAB WHERE DATA IS NULL", "SELECT * FROM DOCGCCAB WHERE DATA IS NULL"},
    {"CharIndex", "SELECT CHARINDEX('-', TPDOC) FROM DOCGCCAB", "SELECT instr(TPDOC, '-') FROM DOCGCCAB"},
    {"GetDate", "SELECT * FROM DOCGCCAB WHERE DATA < GETDATE()",
     "SELECT * FROM DOCGCCAB WHERE DATA < datetime('now', 'localtime')"},
    {"FunctionNamesWithoutRegardToCase", "select len(nome), isnull(nome,''), getdate() from clientes",
     "select length(rtrim(nome)), ifnull(nome, ''), datetime('now', 'localtime') from clientes"},
    // hints and owners
    {"NoLock", "SELECT * FROM CLIENTES WITH (NOLOCK) WHERE CODIGO='1'", "SELECT * FROM CLIENTES WHERE CODIGO='1'"},
    {"NoLockAfterAlias", "SELECT * FROM CLIENTES AS C WITH(nolock)\r\nWHERE 1=1", "SELECT * FROM CLIENTES AS C\r\nWHERE 1=1"},
    {"BracketedDbo", "FROM        [dbo].[DOCGCLIN] LN ", "FROM        [DOCGCLIN] LN "},
    {"PlainDbo", "SELECT dbo.CLIENTES.NOME FROM dbo.CLIENTES", "SELECT CLIENTES.NOME FROM CLIENTES"},
    // dates
    {"DateOnlyLiteral", "WHERE (LIN.DATA >= '2024-01-01' AND LIN.DATA<= '2024-01-31') ",
     "WHERE (LIN.DATA >= '2024-01-01 00:00:00' AND LIN.DATA<= '2024-01-31 00:00:00') "},
    {"DateTimeLiteralKept", "WHERE LN.DATA<='2024-01-31 23:59:50'", "WHERE LN.DATA<='2024-01-31 23:59:50'"},
    {"NationalDateOnlyLiteral", "WHERE DATA = N'2024-02-29'", "WHERE DATA = '2024-02-29 00:00:00'"},
    {"AlmostDatesKept", "WHERE A='2024-1-01' OR B='2024-01-01x' OR C LIKE '2024-01-01%'",
     "WHERE A='2024-1-01' OR B='2024-01-01x' OR C LIKE '2024-01-01%'"},
    // what must never be touched
    {"InsideLiteralsAndBrackets",
     "SELECT 'TOP 5 + CONVERT(x) dbo.y WITH (NOLOCK) N''a''' AS [Nº Doc.], [a'b] FROM CLIENTES",
     "SELECT 'TOP 5 + CONVERT(x) dbo.y WITH (NOLOCK) N''a''' AS [Nº Doc.], [a'b] FROM CLIENTES"},
    {"InsideComments", "SELECT 1 /* TOP 5 N'x' */ -- GETDATE()\r\n", "SELECT 1 /* TOP 5 N'x' */ -- GETDATE()\r\n"},
    {"UnterminatedLiteralLeftForTheDatabase", "SELECT 'abc + N", "SELECT 'abc + N"},
    // texts the system sends
    {"MapOrderKey",
     "ORDER BY ULN.TPDOCUM + '-' + RIGHT('00000' + CONVERT(NVARCHAR(5),ULN.NNUMDOC ),5) + '-' + "
     "CONVERT(NVARCHAR(4),ULN.ANO), LIN.ORDENACA ",
     "ORDER BY ULN.TPDOCUM || '-' || substr('00000' || CAST(ULN.NNUMDOC AS NVARCHAR(5)), -5) || '-' || "
     "CAST(ULN.ANO AS NVARCHAR(4)), LIN.ORDENACA "},
    {"MapOrderKeyByCustomer",
     "ORDER BY CAB.TERCEIRO,  ULN.TPDOCUM + '-' + RIGHT('00000' + RTRIM(LTRIM(CONVERT(NVARCHAR(5),ULN.NNUMDOC))),5) "
     "+ '-' + CONVERT(NVARCHAR(4),ULN.ANO) , LIN.ORDENACA ",
     "ORDER BY CAB.TERCEIRO,  ULN.TPDOCUM || '-' || substr('00000' || RTRIM(LTRIM(CAST(ULN.NNUMDOC AS NVARCHAR(5)))), -5) "
     "|| '-' || CAST(ULN.ANO AS NVARCHAR(4)) , LIN.ORDENACA "},
    {"DocumentKeyWithoutLiteralNextToSerie",
     "       SELECT       DOCGCCAB.TPDOC+'|'+CONVERT(NVARCHAR(10), DOCGCCAB.NNUMDOC)+'|'+ DOCGCCAB.SERIE "
     "+'|'+CONVERT(NVARCHAR(4), DOCGCCAB.ANO) AS PRKEY FROM         DOCGCCAB ",
     "       SELECT       DOCGCCAB.TPDOC||'|'||CAST(DOCGCCAB.NNUMDOC AS NVARCHAR(10))||'|'|| DOCGCCAB.SERIE "
     "||'|'||CAST(DOCGCCAB.ANO AS NVARCHAR(4)) AS PRKEY FROM         DOCGCCAB "},
};

// The row's name ends the test's name, as in Dialect/RewriteCases.RewritesAsExpected/TopNumber.
// gtest accepts only letters, digits and underscores there and wants each name once, so a blank or
// a repeated name in the table makes it abort.
INSTANTIATE_TEST_SUITE_P(Dialect, RewriteCases, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Table descriptions cost a query on the database: only a "+" needs them.
TEST(Dialect, LooksAtTheSchemaOnlyForPlusSigns) {
    // Both rewrites share this schema and its counter is never set back, so the check for zero has
    // to come before the statement with the plus runs.
    FakeSchema schema;
    ado::rewriteForSqlite("SELECT CODIGO, LEN(NOME), CONVERT(NVARCHAR(5), 1) FROM CLIENTES WHERE NOME = N'x'", schema);
    EXPECT_EQ(schema.lookups, 0);
    ado::rewriteForSqlite("SELECT NOME + CODIGO FROM CLIENTES", schema);
    EXPECT_GT(schema.lookups, 0);
}

TEST(SqlTokenizer, GivesTheTextBackUnchanged) {
    // Holds the forms that are easy to split wrongly: ]] inside a bracketed name, a doubled quote
    // inside a literal, a line comment ended by a line break, an exponent, a hexadecimal number
    // and the two-character operators <> and ||.
    const std::string text = "SELECT [a]]b], N'x''y', \"q\" -- c\r\n/* d */ 1.5e3 <> 0x1F||x FROM t";
    std::string joined;
    for (const auto& t : ado::sql::tokenize(text)) joined += t.text;
    EXPECT_EQ(joined, text);
}

TEST(SqlTokenizer, UnquotesStringsAndNames) {
    const auto toks = ado::sql::tokenize("N'O''Neil' [Nº ]]Doc.]");
    // The blank between the two is a token as well, which is why the name sits at index 2. ASSERT
    // stops here on another count, before the indexes below could run past the end.
    ASSERT_EQ(toks.size(), 3u);
    EXPECT_TRUE(toks[0].national);
    EXPECT_EQ(ado::sql::stringValue(toks[0]), "O'Neil");
    // As '' stands for one quote in a literal, ]] stands for one bracket in a name; the blank and
    // the non-ASCII letter come through as they are.
    EXPECT_EQ(ado::sql::nameOf(toks[2]), "Nº ]Doc.");
}

}  // namespace
