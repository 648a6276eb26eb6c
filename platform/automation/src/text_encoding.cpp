/*
 * Converts text between UTF-8 and Windows-1252 and decides which of the two a file's bytes are in.
 * The decoder checks one character at a time and reports length 0 for a malformed sequence;
 * validation and conversion both step through the text with it. Going to Windows-1252 can fail,
 * while every byte has a conversion the other way.
 */
#include "automation/text_encoding.h"

#include <algorithm>
#include <array>

namespace automation {
namespace {

// Windows-1252 0x80..0x9F; the five unassigned bytes map to the C1 controls, as Windows does.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::optional<char> toWindows1252(char32_t c) {
    // Outside 0x80-0x9F the byte and the code point are the same number.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    const auto* found = std::find(kHighControls.begin(), kHighControls.end(), c);
    if (found == kHighControls.end()) return std::nullopt;
    // The position in the table gives the byte: 0x20AC, the euro sign, is at index 0 and becomes
    // 0x80.
    return static_cast<char>(0x80 + (found - kHighControls.begin()));
}

}  // namespace

// The index must lie inside the text. Length 0 marks an invalid sequence, so callers must test it
// before adding it to their position, or they would never advance.
Utf8Char decodeUtf8(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        // The minimum is the smallest code that needs this many bytes. It rejects overlong forms:
        // C0 80 decodes to 0, below 0x80.
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        // A continuation byte or an impossible lead byte can't start a character.
        return {lead, 0};
    }
    // The text ends in the middle of the character.
    if (i + length > s.size()) return {lead, 0};
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[i + k]);
        if ((next & 0xC0) != 0x80) return {lead, 0};
        // Each following byte adds six bits: for C3 A9, 0x03 shifted by six and joined with 0x29
        // gives 0xE9.
        code = (code << 6) | (next & 0x3F);
    }
    // Surrogates belong to UTF-16 and are not valid in UTF-8.
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (code < minimum || code > 0x10FFFF || surrogate) return {lead, 0};
    return {code, length};
}

// Picks the shortest form for the code point: 0xE9 gives C3 A9, and 0x20AC gives E2 82 AC. The
// code point isn't checked here.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Char d = decodeUtf8(bytes, i);
        if (!d.length) return false;
        i += d.length;
    }
    return true;
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    // Leaves a quarter extra for characters that need more than one byte; the string still grows
    // if that is too little.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        appendUtf8(out, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t{b});
    }
    return out;
}

// All or nothing: one malformed sequence or one character without a Windows-1252 byte gives no
// result, rather than a text with gaps.
std::optional<std::string> utf8ToWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char d = decodeUtf8(text, i);
        if (!d.length) return std::nullopt;
        const auto byte = toWindows1252(d.code);
        if (!byte) return std::nullopt;
        out += *byte;
        i += d.length;
    }
    return out;
}

std::string textFromFile(std::string_view bytes) {
    // Accented Windows-1252 text is seldom valid UTF-8: a lone E9 at the end of a word fails the
    // check and is converted. Plain ASCII is the same in both.
    return isValidUtf8(bytes) ? std::string(bytes) : windows1252ToUtf8(bytes);
}

}  // namespace automation
