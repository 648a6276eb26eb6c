/*
 * Turns a text into the value that a parameter field's type takes and adds it to the field. The
 * type code read from the field is looked up in a table, and the Leitura found there chooses the
 * conversion; the result goes to the runtime through mapa.
 */
#include "valores.h"

#include <array>
#include <utility>

#include "automation/convert.h"
#include "mapa.h"
#include "texto.h"

namespace lumarck {
namespace {

using automation::Variant;

constexpr std::array<std::pair<int16_t, Leitura>, 6> kLeituras{{
    {7, Leitura::Numero},
    {8, Leitura::Numero},
    {9, Leitura::Booleano},
    {10, Leitura::Data},
    {12, Leitura::Textos},
    {16, Leitura::Data},
}};

// Only the word the system writes for true is true.
constexpr const char* kVerdadeiro = "Verdadeiro";

}  // namespace

Leitura leituraDoTipo(int16_t tipo) {
    for (const auto& [codigo, leitura] : kLeituras)
        if (codigo == tipo) return leitura;
    // A code that is not in the table, such as 11, is not an error: its text is passed on
    // unchanged.
    return Leitura::Texto;
}

// Blank is handled before CDbl gets to see it. The parameter can share the name of namespace
// texto, since a name before "::" is looked up only among namespaces and types.
Variant numeroDoTexto(const std::string& texto) {
    if (texto::emBranco(texto)) return Variant(0.0);
    return Variant(automation::CDbl(Variant(texto)));
}

// Rebuilding the date from its year, month and day drops the time: 15:30 on a day becomes the
// start of that day.
Variant diaDe(const Variant& data) {
    const automation::Date d = automation::CDate(data);
    return Variant(automation::makeDate(automation::Year(d), automation::Month(d), automation::Day(d)));
}

void atribuirTexto(const automation::ObjectRef& campo, const std::string& valor) {
    switch (leituraDoTipo(mapa::tipoDe(campo))) {
        case Leitura::Booleano:
            // The comparison is exact, so "verdadeiro" in lower case gives false.
            return mapa::acrescentarValor(campo, Variant(valor == kVerdadeiro));
        case Leitura::Numero:
            return mapa::acrescentarValor(campo, numeroDoTexto(valor));
        case Leitura::Data:
            return mapa::acrescentarValor(campo, diaDe(Variant(valor)));
        case Leitura::Textos:
            // Old values are cleared first, so the field ends with just the parts given: "A|B"
            // leaves two values, an empty text none. The other cases add their value without
            // clearing.
            mapa::limparValores(campo);
            for (const std::string& parte : texto::dividir(valor, '|'))
                mapa::acrescentarValor(campo, Variant(parte));
            return;
        case Leitura::Texto:
            return mapa::acrescentarValor(campo, Variant(valor));
    }
}

}  // namespace lumarck
