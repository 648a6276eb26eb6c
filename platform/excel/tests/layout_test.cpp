// The helpers behind addresses, displayed texts and fitted widths.
#include <automation/locale.h>
#include <gtest/gtest.h>

#include "address.h"
#include "cell_text.h"
#include "excel/text_width.h"

namespace {

using excel::CellRef;
using excel::CellValue;

// Letters count in base 26 with A as 1, in either case: AA is 26 + 1 = 27, and XFD is 24 * 676 + 6
// * 26 + 4 = 16384, the last column. One further, XFE, gives no number, and neither do an empty
// text or one with digits.
TEST(ExcelAddressTest, ColumnLetters) {
    const std::pair<const char*, std::optional<int>> cases[] = {{"A", 1},
                                                                {"z", 26},
                                                                {"AA", 27},
                                                                {"AB", 28},
                                                                {"XFD", 16384},
                                                                {"XFE", std::nullopt},
                                                                {"", std::nullopt},
                                                                {"A1", std::nullopt},
                                                                {"ABCD", std::nullopt}};
    for (const auto& [text, number] : cases) EXPECT_EQ(excel::columnNumber(text), number) << text;
}

// CellRef holds the row first, so "$C$4" is {4, 3}. Dollar signs are accepted and dropped. Row 0,
// a leading zero, a row past 1048576 and a range of two cells are all refused.
TEST(ExcelAddressTest, CellAddresses) {
    const std::pair<const char*, std::optional<CellRef>> cases[] = {
        {"A1", CellRef{1, 1}},      {"$C$4", CellRef{4, 3}},
        {"b12", CellRef{12, 2}},    {"XFD1048576", CellRef{1048576, 16384}},
        {"A0", std::nullopt},       {"A01", std::nullopt},
        {"1A", std::nullopt},       {"A", std::nullopt},
        {"A1048577", std::nullopt}, {"A1:B2", std::nullopt},
        {"", std::nullopt}};
    for (const auto& [text, ref] : cases) EXPECT_EQ(excel::parseCellAddress(text), ref) << text;
}

// The regional settings must be set first: the decimal comma and the word for true come from them.
// Text ignores a number format, "#.00" pads 12 to two decimals, and an empty value shows as
// nothing.
TEST(ExcelCellTextTest, DisplayedTexts) {
    automation::setRegional("pt-PT");
    const struct {
        CellValue value;
        const char* format;
        const char* shown;
    } cases[] = {
        {12.0, "#.00", "12,00"},
        {1234.5, "#.00", "1234,50"},
        {12.0, "@", "12"},
        {2.5, "General", "2,5"},
        {std::string("Lacado"), "#.00", "Lacado"},
        {true, "General", "VERDADEIRO"},
        {automation::makeDate(2024, 5, 2), "dd/mm/yyyy", "02/05/2024"},
        {automation::makeDate(2024, 5, 2, 14, 30), "dd/mm/yyyy hh:mm", "02/05/2024 14:30"},
        {std::monostate{}, "@", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(excel::displayText(c.value, c.format), c.shown) << c.shown;
}

// The same date gives a different format under each regional setting. A time of day other than
// midnight adds hours and minutes, as the 8:00 case shows.
TEST(ExcelCellTextTest, DefaultDateFormatFollowsTheRegionalSettings) {
    automation::setRegional("C");
    EXPECT_EQ(excel::defaultDateFormat(automation::makeDate(2024, 5, 2)), "yyyy-mm-dd");
    automation::setRegional("pt-PT");
    EXPECT_EQ(excel::defaultDateFormat(automation::makeDate(2024, 5, 2)), "dd/mm/yyyy");
    EXPECT_EQ(excel::defaultDateFormat(automation::makeDate(2024, 5, 2, 8, 0)), "dd/mm/yyyy hh:mm");
}

// Apart from the digits and the empty text, widths are compared with each other rather than with
// fixed numbers, so the letter widths can be tuned without breaking the test.
TEST(ExcelTextWidthTest, Widths) {
    EXPECT_DOUBLE_EQ(excel::textWidth("0123456789", false), 10.0);  // the unit is one digit
    EXPECT_DOUBLE_EQ(excel::textWidth("", false), 0.0);
    EXPECT_LT(excel::textWidth("iiii", false), excel::textWidth("0000", false));
    EXPECT_GT(excel::textWidth("WWWW", false), excel::textWidth("0000", false));
    EXPECT_GT(excel::textWidth("Quantidade", true), excel::textWidth("Quantidade", false));
    // An accent adds no width, although it makes the text longer in UTF-8 bytes.
    EXPECT_DOUBLE_EQ(excel::textWidth("Série", false), excel::textWidth("Serie", false));
    // Lines are measured apart and the widest one counts, not their sum.
    EXPECT_DOUBLE_EQ(excel::textWidth("short\na longer line", false),
                     excel::textWidth("a longer line", false));
}

}  // namespace
