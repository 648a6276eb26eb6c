#pragma once
// Variants as scenario files and transcripts write them. Plain JSON stands for the common kinds
// (text, Long, Double, Boolean, Null); every other kind is an object naming its type:
//   {"type": "Integer", "value": 3}, {"type": "Single", "value": 1.5}, {"type": "Currency", "value": 2.5},
//   {"type": "Date", "value": "2024-02-14"} (or "2024-02-14 09:30:00"), {"type": "Empty"},
//   {"type": "Missing"}, {"type": "Nothing"}, {"type": "Object", "class": "DocumentoErp", ...},
//   {"type": "Array", "lbound": 1, "elements": [...]}, {"type": "Record", "name": "utNxtDocKey", "fields":
//   {...}}
#include <automation/variant.h>
#include <erp/chave_documento.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace host {

using Json = nlohmann::ordered_json;

// A value a scenario cannot mean; the text says what is wrong.
class ErroValor : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

Json variantParaJson(const automation::Variant& valor);

// Objects other than Nothing are not written as values (the runner builds documents itself).
automation::Variant variantDeJson(const Json& json);

// {"type": "ENC", "series": "1", "number": 5, "year": 2024}
Json chaveParaJson(const erp::ChaveDocumento& chave);
// Raises ErroValor naming what is missing or wrong.
erp::ChaveDocumento chaveDeJson(const Json& json);

// "yyyy-MM-dd" when the time is midnight, else "yyyy-MM-dd hh:mm:ss".
std::string textoData(automation::Date data);
automation::Date dataDeTexto(const std::string& texto);

}  // namespace host
