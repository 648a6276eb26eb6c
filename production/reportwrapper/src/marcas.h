#pragma once
// Placeholders of the parameter file: "@IIFAABB" stands for the value of the field at window
// position II, cut by the letter F: "L" its first AA characters, "R" its last AA, "M" BB
// characters from character AA on, any other letter the whole value.
#include <functional>
#include <string>
#include <string_view>

namespace lumarck {

using ValorDoCampo = std::function<std::string(int posicao)>;

// Every placeholder replaced, left to right; a value put in is not scanned again, so a value
// holding "@" stays as it is. With `paraSql` the values' single quotes are doubled. A
// placeholder that is cut short or whose numbers are not two digits each raises 13.
std::string substituirMarcas(std::string_view expressao, const ValorDoCampo& valor, bool paraSql);

}  // namespace lumarck
