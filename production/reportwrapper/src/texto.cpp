#include "texto.h"

#include <array>
#include <cstdint>

namespace lumarck::texto {
namespace {

bool continuacao(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte offset of character `n` (from 0); the size when the text has fewer characters.
std::size_t deslocamento(std::string_view text, std::size_t n) {
    std::size_t at = 0;
    for (std::size_t chars = 0; at < text.size() && chars < n; ++chars) {
        ++at;
        while (at < text.size() && continuacao(static_cast<unsigned char>(text[at]))) ++at;
    }
    return at;
}

// Length of the UTF-8 sequence starting at `at`; 0 when it is not one.
std::size_t sequencia(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || at + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if (!continuacao(static_cast<unsigned char>(text[at + k]))) return 0;
    if (n == 2 && c < 0xC2) return 0;  // overlong
    return n;
}

bool utf8Valido(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = sequencia(text, at);
        if (n == 0) return false;
        at += n;
    }
    return true;
}

void juntarCodigo(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Windows-1252 0x80..0x9F; the five unassigned bytes keep their C1 code.
constexpr std::array<char16_t, 32> kCp1252{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

std::size_t comprimento(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        if (!continuacao(static_cast<unsigned char>(c))) ++n;
    return n;
}

std::string esquerda(std::string_view text, std::size_t n) {
    return std::string(text.substr(0, deslocamento(text, n)));
}

std::string direita(std::string_view text, std::size_t n) {
    const std::size_t total = comprimento(text);
    return std::string(text.substr(deslocamento(text, total > n ? total - n : 0)));
}

std::string meio(std::string_view text, std::size_t inicio, std::size_t n) {
    if (inicio == 0) inicio = 1;
    const std::size_t from = deslocamento(text, inicio - 1);
    const std::string_view rest = text.substr(from);
    return std::string(rest.substr(0, deslocamento(rest, n)));
}

std::string semPrimeiros(std::string_view text, std::size_t n) {
    return std::string(text.substr(deslocamento(text, n)));
}

bool emBranco(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

bool comecaPor(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::vector<std::string> dividir(std::string_view text, char separador) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find(separador, at);
        parts.emplace_back(
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) return parts;
        at = end + 1;
    }
}

std::string aspasDobradas(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

std::string doFicheiro(std::string_view bytes) {
    if (utf8Valido(bytes)) return std::string(bytes);
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        juntarCodigo(out, b >= 0x80 && b <= 0x9F ? kCp1252[b - 0x80] : b);
    }
    return out;
}

}  // namespace lumarck::texto
