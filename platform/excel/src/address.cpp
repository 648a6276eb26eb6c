/*
 * Turns column letters and cell references into numbers, answering nullopt for whatever does not
 * name a cell within the sheet's limits.
 */
#include "address.h"

#include <cctype>

namespace excel {

namespace {

// The cast matters: a negative char passed to isalpha is undefined behaviour.
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

void skipDollar(std::string_view& s) {
    if (!s.empty() && s.front() == '$') s.remove_prefix(1);
}

std::optional<int> rowNumber(std::string_view digits) {
    // Seven digits are enough for maxRows and cannot overflow an int; refusing a leading zero also
    // rules out row 0.
    if (digits.empty() || digits.size() > 7 || digits.front() == '0') return std::nullopt;
    int row = 0;
    for (char c : digits) {
        if (!isDigit(c)) return std::nullopt;
        row = row * 10 + (c - '0');
    }
    if (row > maxRows) return std::nullopt;
    return row;
}

}  // namespace

std::optional<int> columnNumber(std::string_view letters) {
    if (letters.empty() || letters.size() > 3) return std::nullopt;
    int col = 0;
    for (char c : letters) {
        if (!isLetter(c)) return std::nullopt;
        // Letters count as digits from 1 to 26: "XFD" gives 24, then 630, then 16384, exactly
        // maxColumns.
        col = col * 26 + (std::toupper(static_cast<unsigned char>(c)) - 'A' + 1);
    }
    if (col > maxColumns) return std::nullopt;
    return col;
}

std::optional<CellRef> parseCellAddress(std::string_view address) {
    skipDollar(address);
    std::size_t n = 0;
    while (n < address.size() && isLetter(address[n])) ++n;
    const auto col = columnNumber(address.substr(0, n));
    address.remove_prefix(n);
    skipDollar(address);
    const auto row = rowNumber(address);
    if (!col || !row) return std::nullopt;
    return CellRef{*row, *col};
}

}  // namespace excel
