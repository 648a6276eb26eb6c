/*
 * Checks the small builders that turn values into pieces of SQL: quoted literals, numbers,
 * comma-separated lists of either, and whole texts made of lines.
 */
#include "lumarck/queries/sql_text.h"

#include <automation/com_error.h>
#include <gtest/gtest.h>

#include "sql_lines.h"

namespace lumarck::sqltext {
namespace {

TEST(SqlText, LiteralsDoubleEveryQuote) {
    const struct {
        const char* text;
        const char* body;
    } cases[] = {
        {"", ""}, {"ENC", "ENC"}, {"'", "''"}, {"d'Obra ''x''", "d''Obra ''''x''''"}, {"Ação'", "Ação''"}};
    for (const auto& c : cases) {
        EXPECT_EQ(body(c.text), c.body);
        EXPECT_EQ(literal(c.text), std::string("'") + c.body + "'");
    }
}

TEST(SqlText, NumbersAsDecimalDigits) {
    EXPECT_EQ(number(0), "0");
    EXPECT_EQ(number(-15), "-15");
    EXPECT_EQ(number(-2147483648LL), "-2147483648");
}

// Nothing is trimmed or dropped: "C001," has an empty piece after its comma and gives 'C001',''.
TEST(SqlText, LiteralListKeepsBlanksAndEmptyPieces) {
    const struct {
        const char* list;
        const char* expected;
    } cases[] = {
        {"C001", "'C001'"}, {"C001,C002", "'C001','C002'"},        {"C001,", "'C001',''"},
        {",", "'',''"},     {" C001 , C'11", "' C001 ',' C''11'"},
    };
    for (const auto& c : cases) EXPECT_EQ(literalList(c.list), c.expected) << c.list;
}

// Each piece is converted and written anew, so " 12 ,-3" loses its blanks. Unlike literalList, an
// empty piece is an error, which is why "12," throws.
TEST(SqlText, WholeNumberListConvertsEachPiece) {
    EXPECT_EQ(wholeNumberList("7"), "7");
    EXPECT_EQ(wholeNumberList("12,15,20"), "12,15,20");
    EXPECT_EQ(wholeNumberList(" 12 ,-3"), "12,-3");
    for (const char* bad : {"", "12,", "x", "12) OR (1=1", "7;DROP TABLE X"}) {
        EXPECT_THROW(wholeNumberList(bad), automation::ComError) << bad;
    }
}

// One add makes one line of all its arguments, and add("") makes an empty line.
TEST(SqlText, LinesEndEveryLineWithCrLf) {
    Lines sql;
    sql.add("SELECT ", std::string("*"), std::string_view(" "));
    sql.add("");
    sql.add("FROM X");
    EXPECT_EQ(sql.text(), "SELECT * \r\n\r\nFROM X\r\n");
    EXPECT_EQ(lumarck::testing::crlfLines(sql.text()), (std::vector<std::string>{"SELECT * ", "", "FROM X"}));
}

}  // namespace
}  // namespace lumarck::sqltext
