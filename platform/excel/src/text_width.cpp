#include "excel/text_width.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace excel {

namespace {

// Advance widths in pixels of the default font (11 points at 96 dpi), where a digit is 7.
constexpr int digitPixels = 7;
constexpr double boldGain = 1.07;

// Printable ASCII from the blank to the tilde.
constexpr std::uint8_t asciiPixels[] = {
    3, 3, 5, 7, 7, 10, 10, 3, 4, 4, 7, 7, 3,  4, 3,  5,                                  //  !"#$%&'()*+,-./
    7, 7, 7, 7, 7, 7,  7,  7, 7, 7,                                                      // 0-9
    3, 3, 7, 7, 7, 6,  12,                                                               // :;<=>?@
    8, 8, 8, 9, 7, 7,  9,  9, 3, 4, 8, 6, 12, 9, 10, 7, 10, 8, 7, 7, 9, 8, 13, 8, 7, 7,  // A-Z
    4, 5, 4, 7, 7, 4,                                                                    // [\]^_`
    7, 7, 6, 7, 7, 4,  7,  7, 3, 3, 6, 3, 11, 7, 7,  7, 7,  5, 6, 4, 7, 6, 10, 6, 6, 6,  // a-z
    4, 4, 4, 7,                                                                          // {|}~
};
static_assert(std::size(asciiPixels) == 95);

// Latin-1 letters U+00C0 to U+00FF measure as their unaccented letters.
constexpr std::string_view latin1Bases = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPsaaaaaaaceeeeiiiidnooooo/ouuuuypy";

int asciiWidth(char32_t c) { return asciiPixels[static_cast<std::size_t>(c - U' ')]; }

int pixelsOf(char32_t c) {
    if (c >= U' ' && c <= U'~') return asciiWidth(c);
    if (c >= 0xC0 && c <= 0xFF) return asciiWidth(static_cast<unsigned char>(latin1Bases[c - 0xC0]));
    if (c < U' ') return 0;
    return digitPixels;
}

// One code point from UTF-8; a stray byte counts as one character.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i++]);
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t c = extra ? lead & (0x3F >> extra) : lead;
    for (int k = 0; k < extra && i < s.size(); ++k)
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return c;
}

int linePixels(std::string_view line) {
    int total = 0;
    for (std::size_t i = 0; i < line.size();) total += pixelsOf(nextCodePoint(line, i));
    return total;
}

}  // namespace

double textWidth(std::string_view utf8, bool bold) {
    int widest = 0;
    for (std::size_t start = 0; start <= utf8.size();) {
        const std::size_t end = std::min(utf8.find('\n', start), utf8.size());
        widest = std::max(widest, linePixels(utf8.substr(start, end - start)));
        start = end + 1;
    }
    const double pixels = std::ceil(bold ? widest * boldGain : widest);
    return pixels / digitPixels;
}

}  // namespace excel
