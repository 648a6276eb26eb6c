/*
 * Cuts, splits and tests UTF-8 texts. The cutting functions turn a count of characters into a byte
 * offset through deslocamento, which steps over continuation bytes, so a cut in valid UTF-8
 * doesn't fall inside a character. A character here is a code point: a letter followed by a
 * separate combining accent counts as two. Results are new strings that don't depend on the
 * input's lifetime.
 */
#include "texto.h"

namespace lumarck::texto {
namespace {

// Continuation bytes have the form 10xxxxxx. "é" is C3 A9: A9 & C0 is 80, so only C3 counts as the
// start of a character.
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

// For "ação" and n = 2 the total is 4, two characters are skipped (three bytes) and "ão" is left.
// The comparison keeps the unsigned subtraction from wrapping when n is larger than the total.
std::string direita(std::string_view text, std::size_t n) {
    const std::size_t total = comprimento(text);
    return std::string(text.substr(deslocamento(text, total > n ? total - n : 0)));
}

std::string meio(std::string_view text, std::size_t inicio, std::size_t n) {
    // A start of 0 is taken as 1, or inicio - 1 would wrap to a huge offset.
    if (inicio == 0) inicio = 1;
    const std::size_t from = deslocamento(text, inicio - 1);
    const std::string_view rest = text.substr(from);
    return std::string(rest.substr(0, deslocamento(rest, n)));
}

std::string semPrimeiros(std::string_view text, std::size_t n) {
    return std::string(text.substr(deslocamento(text, n)));
}

// Only spaces count as blank: an empty text is blank, a tab is not.
bool emBranco(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// substr stops at the end, so a text shorter than the prefix answers false.
bool comecaPor(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Empty parts are kept: "a||b" gives "a", "" and "b", and "a|" gives "a" and "".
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

}  // namespace lumarck::texto
