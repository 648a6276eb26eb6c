#pragma once
// The typed fields of the document objects, each tied to its late-bound member name and to the
// database column it is loaded from and saved to. One table per object drives the members, the
// load and the save alike.
#include <automation/variant.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace erp {

// A date column that may hold no value.
using DataOpcional = std::optional<automation::Date>;

template <class T>
using CampoDe =
    std::variant<std::string T::*, int16_t T::*, int32_t T::*, double T::*, bool T::*, DataOpcional T::*>;

template <class T>
struct Coluna {
    std::string_view membro;  // late-bound name; "" when the object does not offer it
    std::string_view coluna;  // database column; "" when it lives only in memory
    CampoDe<T> campo;
    bool soLeitura = false;  // late-bound callers may read it but not set it
};

// The field's value as a late-bound caller sees it (a date without value is Null).
automation::Variant paraVariant(const std::string& v);
automation::Variant paraVariant(int16_t v);
automation::Variant paraVariant(int32_t v);
automation::Variant paraVariant(double v);
automation::Variant paraVariant(bool v);
automation::Variant paraVariant(const DataOpcional& v);

// A Variant converted to the field's type as VB would (13 on a mismatch, 6 on overflow). Null and
// Empty give the type's empty value, as a database NULL does when a row is read.
void deVariant(const automation::Variant& v, std::string& out);
void deVariant(const automation::Variant& v, int16_t& out);
void deVariant(const automation::Variant& v, int32_t& out);
void deVariant(const automation::Variant& v, double& out);
void deVariant(const automation::Variant& v, bool& out);
void deVariant(const automation::Variant& v, DataOpcional& out);

// SQL literals: N'..' with quotes doubled, "." decimals, 1/0, 'yyyy-MM-dd hh:mm:ss', NULL.
std::string literalSql(const std::string& v);
std::string literalSql(int16_t v);
std::string literalSql(int32_t v);
std::string literalSql(double v);
std::string literalSql(bool v);
std::string literalSql(const DataOpcional& v);

// An object's stored columns as SQL literals, in the order of its column table.
using Gravado = std::vector<std::string>;

template <class T>
automation::Variant lerCampo(const T& objeto, const Coluna<T>& c) {
    return std::visit([&](auto membro) { return paraVariant(objeto.*membro); }, c.campo);
}

template <class T>
void escreverCampo(T& objeto, const Coluna<T>& c, const automation::Variant& valor) {
    std::visit([&](auto membro) { deVariant(valor, objeto.*membro); }, c.campo);
}

template <class T>
std::string literalCampo(const T& objeto, const Coluna<T>& c) {
    return std::visit([&](auto membro) { return literalSql(objeto.*membro); }, c.campo);
}

template <class T>
Gravado literaisGravados(const T& objeto) {
    Gravado literais;
    for (const auto& c : T::colunas())
        literais.push_back(c.coluna.empty() ? std::string() : literalCampo(objeto, c));
    return literais;
}

}  // namespace erp
