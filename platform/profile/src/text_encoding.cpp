/*
 * Steps through UTF-8 text one code point at a time to compare names without case, cut a text and
 * count its characters. The loops advance by the length nextChar returns, which is 1 for a
 * malformed byte, so they still reach the end.
 */
#include "text_encoding.h"

namespace profile::detail {
namespace {

// Lenient: a malformed byte stands for itself, so comparisons stay defined.
automation::Utf8Char nextChar(std::string_view s, std::size_t i) {
    const automation::Utf8Char d = automation::decodeUtf8(s, i);
    return d.length ? d : automation::Utf8Char{static_cast<unsigned char>(s[i]), 1};
}

char32_t foldCase(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    // 0xD7 is the multiplication sign, which has no lower case; 0xC7 (Ç) becomes 0xE7 (ç).
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    switch (c) {
        case 0x0152:
            return 0x0153;  // Œ
        case 0x0160:
            return 0x0161;  // Š
        case 0x017D:
            return 0x017E;  // Ž
        case 0x0178:
            return 0x00FF;  // Ÿ
        default:
            return c;
    }
}

}  // namespace

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const auto x = nextChar(a, i);
        const auto y = nextChar(b, j);
        if (foldCase(x.code) != foldCase(y.code)) return false;
        i += x.length;
        j += y.length;
    }
    // Both must end together: "ab" against "abc" stops with j at 2 of 3.
    return i == a.size() && j == b.size();
}

std::string firstChars(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n) i += nextChar(text, i).length;
    return std::string(text.substr(0, i));
}

std::size_t charCount(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) i += nextChar(text, i).length;
    return n;
}

}  // namespace profile::detail
