/*
 * Small text helpers: one turns CR LF line ends into LF, the other compares text without regard to
 * ASCII case.
 */
#include "text.h"

#include <algorithm>
#include <cctype>

namespace forms {

std::string withLineFeeds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops a CR just before an LF; a lone CR stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

bool equalsAscii(std::string_view a, std::string_view b) {
    // Taken as unsigned char because std::tolower is undefined for negative values, which bytes
    // above 127 can be in a plain char.
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace forms
