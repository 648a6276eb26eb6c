#pragma once
// How a parameter field's value type takes its values: from the texts the caller passed, and
// from the controls of the parameter window.
#include <cstdint>
#include <string>

#include "automation/object.h"

namespace lumarck {

enum class Leitura {
    Booleano,  // 9
    Numero,    // 7, and 8: a currency amount is a number too
    Data,      // 10, 16: the day only
    Textos,    // 12: several values joined by "|"
    Texto,     // any other type: the text as it is
};

Leitura leituraDoTipo(int16_t tipo);

// A number as the user writes it by the regional settings; blank is 0.
automation::Variant numeroDoTexto(const std::string& texto);
// The day of a date or of a date text, without the time.
automation::Variant diaDe(const automation::Variant& data);

// A passed text given to a field by its type, as the assignment without the window gives it.
void atribuirTexto(const automation::ObjectRef& campo, const std::string& valor);

}  // namespace lumarck
