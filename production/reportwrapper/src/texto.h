#pragma once
// Text helpers in characters, not bytes: texts are UTF-8 inside.
#include <string>
#include <string_view>
#include <vector>

namespace lumarck::texto {

std::size_t comprimento(std::string_view text);
// The first / last n characters; all of the text when it is shorter.
std::string esquerda(std::string_view text, std::size_t n);
std::string direita(std::string_view text, std::size_t n);
// n characters from character `inicio` on (from 1); "" past the end.
std::string meio(std::string_view text, std::size_t inicio, std::size_t n);
std::string semPrimeiros(std::string_view text, std::size_t n);

bool emBranco(std::string_view text);
bool comecaPor(std::string_view text, std::string_view prefix);

// The parts between separators; an empty text has none.
std::vector<std::string> dividir(std::string_view text, char separador);

// Single quotes doubled, for a value put inside an SQL string literal.
std::string aspasDobradas(std::string_view text);

}  // namespace lumarck::texto
