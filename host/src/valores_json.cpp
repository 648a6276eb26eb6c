/*
 * Converts between automation Variants and the JSON of scenarios and transcripts. Null, Boolean,
 * Long, Double and String have a plain JSON form; other types travel as an object with "type" and
 * usually "value". variantParaJson and variantDeJson are the two entry points, and arrays and
 * records call them again for their contents. Objects can be written but not read back, apart from
 * "Nothing". Document keys and dates have their own pairs of functions, and input refused here
 * raises ErroValor.
 */
#include "host/valores_json.h"

#include <automation/convert.h>
#include <automation/object.h>
#include <erp/documento.h>

#include <cstdio>

namespace host {

using automation::Variant;
using automation::VarType;

namespace {

Json tipado(std::string_view tipo) { return Json{{"type", tipo}}; }

Json tipado(std::string_view tipo, Json valor) {
    Json j = tipado(tipo);
    j["value"] = std::move(valor);
    return j;
}

Json objetoParaJson(const automation::ObjectRef& objeto) {
    if (!objeto) return tipado("Nothing");
    Json j = tipado("Object");
    j["class"] = objeto->typeName();
    // A document also shows its key, so that a transcript tells which one it was; other objects
    // show just their class name.
    if (const auto* documento = dynamic_cast<const erp::DocumentoErp*>(objeto.get()))
        j["document"] = chaveParaJson(documento->cab().chave());
    return j;
}

Json arrayParaJson(const automation::Array& a) {
    Json elementos = Json::array();
    for (const auto& e : a.elements) elementos.push_back(variantParaJson(e));
    // The lower bound is kept because it gives the elements their index: with lbound 1 the first
    // one is element 1.
    return Json{{"type", "Array"}, {"lbound", a.lowerBound}, {"elements", std::move(elementos)}};
}

Json recordParaJson(const automation::Record& r) {
    Json campos = Json::object();
    // names and values run in parallel, so the same index must be valid in both.
    for (std::size_t i = 0; i < r.names.size(); ++i) campos[r.names[i]] = variantParaJson(r.values[i]);
    return Json{{"type", "Record"}, {"name", r.typeName}, {"fields", std::move(campos)}};
}

// An absent "value" arrives here as null and is refused like a text would be.
double numero(const Json& j, std::string_view tipo) {
    if (!j.is_number()) throw ErroValor("the value of a " + std::string(tipo) + " must be a number");
    return j.get<double>();
}

Variant arrayDeJson(const Json& j) {
    automation::Array a;
    if (j.contains("lbound")) {
        if (!j["lbound"].is_number_integer())
            throw ErroValor("\"lbound\" of an Array must be a whole number");
        a.lowerBound = j["lbound"].get<int32_t>();
    }
    // Without "elements" the array is empty but keeps its lower bound.
    if (!j.contains("elements")) return Variant(std::move(a));
    const Json& elementos = j["elements"];
    if (!elementos.is_array()) throw ErroValor("\"elements\" of an Array must be a list");
    for (const auto& e : elementos) a.elements.push_back(variantDeJson(e));
    return Variant(std::move(a));
}

Variant recordDeJson(const Json& j) {
    // The name is optional: when it is absent or not a text, the record gets an empty name.
    automation::Record r(j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>()
                                                                     : std::string());
    if (!j.contains("fields")) return Variant(std::move(r));
    const Json& campos = j["fields"];
    if (!campos.is_object()) throw ErroValor("\"fields\" of a Record must be an object");
    for (const auto& [nome, valor] : campos.items()) r.add(nome, variantDeJson(valor));
    return Variant(std::move(r));
}

Variant tipadoDeJson(const Json& j) {
    const std::string tipo = j.at("type").get<std::string>();
    // An absent "value" becomes null, so types that need none, such as "Empty" or "Nothing", can
    // leave it out.
    const Json valor = j.value("value", Json());
    if (tipo == "Empty") return Variant();
    if (tipo == "Null") return Variant::null();
    if (tipo == "Missing") return Variant::missing();
    if (tipo == "Nothing") return Variant::nothing();
    // A number is accepted too: 0 is False and other numbers are True.
    if (tipo == "Boolean") return Variant(valor.is_boolean() ? valor.get<bool>() : numero(valor, tipo) != 0);
    // The number goes in as a Double, so rounding and range are decided by the automation
    // conversion and not here.
    if (tipo == "Integer") return Variant(automation::CInt(Variant(numero(valor, tipo))));
    if (tipo == "Long") return Variant(automation::CLng(Variant(numero(valor, tipo))));
    if (tipo == "Single") return Variant(automation::CSng(Variant(numero(valor, tipo))));
    if (tipo == "Double") return Variant(numero(valor, tipo));
    if (tipo == "Currency") return Variant(automation::Currency::fromDouble(numero(valor, tipo)));
    // A value that is not a text is taken as its JSON text, so 12 becomes "12".
    if (tipo == "String") return Variant(valor.is_string() ? valor.get<std::string>() : valor.dump());
    if (tipo == "Date") {
        if (!valor.is_string()) throw ErroValor("the value of a Date must be a text \"yyyy-MM-dd\"");
        return Variant(dataDeTexto(valor.get<std::string>()));
    }
    if (tipo == "Array") return arrayDeJson(j);
    if (tipo == "Record") return recordDeJson(j);
    throw ErroValor("unknown value type \"" + tipo + "\"");
}

}  // namespace

Json chaveParaJson(const erp::ChaveDocumento& c) {
    return Json{{"type", c.tipo}, {"series", c.serie}, {"number", c.numero}, {"year", c.ano}};
}

erp::ChaveDocumento chaveDeJson(const Json& j) {
    if (!j.is_object())
        throw ErroValor("a document is {\"type\", \"series\", \"number\", \"year\"}: " + j.dump());
    auto texto = [&](const char* nome) {
        if (!j.contains(nome) || !j[nome].is_string())
            throw ErroValor(std::string("the document's \"") + nome + "\" must be a text: " + j.dump());
        return j[nome].get<std::string>();
    };
    auto inteiro = [&](const char* nome, long long minimo, long long maximo) {
        // The order of the tests matters: a missing key must not be indexed on a const object, and
        // the range is compared as long long before the caller narrows it. A year of 40000 is
        // refused because a 16-bit integer ends at 32767.
        if (!j.contains(nome) || !j[nome].is_number_integer() || j[nome].get<long long>() < minimo ||
            j[nome].get<long long>() > maximo)
            throw ErroValor(std::string("the document's \"") + nome +
                            "\" must be a whole number: " + j.dump());
        return j[nome].get<long long>();
    };
    // Unknown keys are refused before the fields are read, so a misspelt "serie" is reported by
    // name and not as a missing "series".
    for (const auto& [chave, valor] : j.items())
        if (chave != "type" && chave != "series" && chave != "number" && chave != "year")
            throw ErroValor("a document has no \"" + chave + "\": " + j.dump());
    return {texto("type"), texto("series"), static_cast<int32_t>(inteiro("number", INT32_MIN, INT32_MAX)),
            static_cast<int16_t>(inteiro("year", INT16_MIN, INT16_MAX))};
}

std::string textoData(automation::Date data) {
    const auto p = automation::toParts(data);
    char texto[32];
    // Midnight is written as a date alone: 5 March 2024 at 00:00:00 gives "2024-03-05", and at
    // 14:30:00 it gives "2024-03-05 14:30:00". dataDeTexto reads both forms.
    if (p.hour == 0 && p.minute == 0 && p.second == 0)
        std::snprintf(texto, sizeof texto, "%04d-%02d-%02d", p.year, p.month, p.day);
    else
        std::snprintf(texto, sizeof texto, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                      p.minute, p.second);
    return texto;
}

automation::Date dataDeTexto(const std::string& texto) {
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0;
    char resto = 0;
    // The count of fields read tells the forms apart: 3 is a date and 6 a date with time.
    // "2024-03-05 14:30" gives 5 and is refused, and so is a character after the seconds, which %c
    // picks up as a seventh.
    const int lidos = std::sscanf(texto.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &ano, &mes, &dia, &hora,
                                  &minuto, &segundo, &resto);
    if ((lidos != 3 && lidos != 6) || !automation::isValidDate(ano, mes, dia) || hora > 23 || minuto > 59 ||
        segundo > 59)
        throw ErroValor("\"" + texto + "\" is no date \"yyyy-MM-dd\" or \"yyyy-MM-dd hh:mm:ss\"");
    return automation::makeDate(ano, mes, dia, hora, minuto, segundo);
}

Json variantParaJson(const Variant& v) {
    switch (v.type()) {
        case VarType::Empty:
            return tipado("Empty");
        case VarType::Null:
            return Json(nullptr);
        // An Error value is written as "Missing" whatever its code.
        case VarType::Error:
            return tipado("Missing");
        case VarType::Boolean:
            return Json(v.asBoolean());
        // Integer needs the wrapper because a plain whole number is read back as a Long.
        case VarType::Integer:
            return tipado("Integer", automation::CInt(v));
        case VarType::Long:
            return Json(automation::CLng(v));
        case VarType::Single:
            // Widening shows the Single's exact value: 0.1 is written as 0.10000000149011612.
            return tipado("Single", static_cast<double>(automation::CSng(v)));
        case VarType::Double:
            // A whole Double is dumped as 2.0, not 2, so in the JSON text it stays distinct from a
            // Long.
            return Json(automation::CDbl(v));
        case VarType::Currency:
            return tipado("Currency", automation::CDbl(v));
        case VarType::Date:
            return tipado("Date", textoData(automation::CDate(v)));
        case VarType::String:
            return Json(v.asString());
        case VarType::Object:
            return objetoParaJson(v.asObject());
        case VarType::UserDefinedType:
            return recordParaJson(v.asRecord());
        default:
            break;
    }
    // Arrays are recognised by isArray, since the switch has no case for them.
    if (v.isArray()) return arrayParaJson(v.asArray());
    return tipado("Unknown");
}

Variant variantDeJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return Variant::null();
        case Json::value_t::boolean:
            return Variant(j.get<bool>());
        case Json::value_t::string:
            return Variant(j.get<std::string>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: {
            const auto n = j.get<long long>();
            // A plain whole number stands for a Long, so 2147483648 is refused; written as
            // 2147483648.0 it is a Double.
            if (n < INT32_MIN || n > INT32_MAX) throw ErroValor(j.dump() + " does not fit in a Long");
            return Variant(static_cast<int32_t>(n));
        }
        case Json::value_t::number_float:
            return Variant(j.get<double>());
        case Json::value_t::object:
            if (j.contains("type") && j["type"].is_string()) return tipadoDeJson(j);
            throw ErroValor("a value object needs a \"type\": " + j.dump());
        default:
            throw ErroValor("a list is no value (an array is {\"type\": \"Array\", ...}): " + j.dump());
    }
}

}  // namespace host
