/*
 * Case folding, comparison and trimming for UTF-8 text. Only ASCII and the accented Latin-1
 * letters change case, and folding keeps the byte length, which the equality test relies on.
 */
#include <string>
#include <string_view>

#include "automation/convert.h"

namespace automation {

namespace {

// Latin-1 letters in UTF-8 are 0xC3 followed by 0x80-0x9E (upper) or 0xA0-0xBE (lower).
bool isLatinUpperTail(unsigned char c) { return c >= 0x80 && c <= 0x9E && c != 0x97; }
// 0xB7 is the division sign, not a letter; its counterpart 0x97 above is the multiplication sign.
bool isLatinLowerTail(unsigned char c) { return c >= 0xA0 && c <= 0xBE && c != 0xB7; }

template <bool Upper>
std::string fold(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (Upper && c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 32);
        if (!Upper && c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c + 32);
        // The two cases differ by 0x20 in the second byte: C3 A9 (é) becomes C3 89 (É). The index
        // then skips that byte, as it is already handled.
        if (c == 0xC3 && i + 1 < out.size()) {
            unsigned char n = static_cast<unsigned char>(out[i + 1]);
            if (Upper && isLatinLowerTail(n)) out[i + 1] = static_cast<char>(n - 0x20);
            if (!Upper && isLatinUpperTail(n)) out[i + 1] = static_cast<char>(n + 0x20);
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string toLowerText(std::string_view text) { return fold<false>(text); }
std::string toUpperText(std::string_view text) { return fold<true>(text); }

// Orders by the bytes of the folded text, not by dictionary rules, so "é" sorts after "z".
int compareText(std::string_view a, std::string_view b) {
    const std::string x = toLowerText(a), y = toLowerText(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool equalsText(std::string_view a, std::string_view b) {
    // Comparing sizes first avoids two folded copies when the texts can't match.
    return a.size() == b.size() && toLowerText(a) == toLowerText(b);
}

std::string trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

}  // namespace automation
