/*
 * Fills the placeholders of an expression by searching for "@" and copying the text between finds
 * unchanged. Each placeholder is read by fixed offsets, the caller's function supplies the field's
 * value, and cortado cuts it before it is added to the result. A malformed placeholder raises an
 * error, so no half-filled expression is returned.
 */
#include "marcas.h"

#include <cctype>

#include "automation/com_error.h"
#include "texto.h"

namespace lumarck {
namespace {

constexpr std::size_t kComprimentoMarca = 8;  // "@" and seven characters

// Reads two bytes from `at`, so the caller must have checked the length first. The unsigned casts
// matter because isdigit is undefined for negative char values, which UTF-8 bytes can give.
int doisDigitos(std::string_view marca, std::size_t at) {
    const auto a = static_cast<unsigned char>(marca[at]);
    const auto b = static_cast<unsigned char>(marca[at + 1]);
    if (!std::isdigit(a) || !std::isdigit(b))
        automation::raise(automation::errTypeMismatch,
                          "O marcador \"" + std::string(marca) + "\" não tem números válidos");
    return (a - '0') * 10 + (b - '0');
}

// L and R ignore b, and an a of 0 gives them an empty text. M counts from 1, so a start of 0 is
// refused.
std::string cortado(const std::string& valor, char letra, int a, int b) {
    switch (letra) {
        case 'L':
            return texto::esquerda(valor, static_cast<std::size_t>(a));
        case 'R':
            return texto::direita(valor, static_cast<std::size_t>(a));
        case 'M':
            if (a < 1) automation::raise(automation::errInvalidArgument);
            return texto::meio(valor, static_cast<std::size_t>(a), static_cast<std::size_t>(b));
        default:
            return valor;
    }
}

}  // namespace

std::string substituirMarcas(std::string_view expressao, const ValorDoCampo& valor, bool paraSql) {
    std::string resultado;
    std::size_t at = 0;
    for (std::size_t p; (p = expressao.find('@', at)) != std::string_view::npos;) {
        // substr stops at the end of the expression, so a placeholder that is cut short shows as
        // fewer than eight bytes.
        const std::string_view marca = expressao.substr(p, kComprimentoMarca);
        if (marca.size() < kComprimentoMarca)
            automation::raise(automation::errTypeMismatch,
                              "O marcador \"" + std::string(marca) + "\" está incompleto");
        const int posicao = doisDigitos(marca, 1);
        const std::string parte =
            cortado(valor(posicao), marca[3], doisDigitos(marca, 4), doisDigitos(marca, 6));
        resultado.append(expressao.substr(at, p - at));
        // Quotes are doubled after the cut, so the lengths count the value's own characters.
        // "@02L0300" on "O'Brien" first gives "O'B", then "O''B" for SQL.
        resultado += paraSql ? texto::aspasDobradas(parte) : parte;
        at = p + kComprimentoMarca;
    }
    resultado.append(expressao.substr(at));
    return resultado;
}

}  // namespace lumarck
