/*
 * Checks the conversion between Variants and JSON in both directions, then the inputs it must
 * refuse, then the same for document keys. Malformed JSON is expected to raise ErroValor, while a
 * well-formed value that overflows its type raises ComError.
 */
#include "host/valores_json.h"

#include <automation/com_error.h>
#include <gtest/gtest.h>

namespace {

using automation::Variant;
using host::Json;

// A value and its one JSON form, compared both ways.
struct Ida {
    Variant valor;
    Json json;
};

TEST(ValoresJson, CadaTipoNaSuaFormaEVolta) {
    automation::Array a(automation::VarType::Variant, 1, {Variant(int16_t(2)), Variant("x")});
    automation::Record r("utNxtDocKey");
    r.add("Numero", Variant(5));
    // Text, Long, Double, Boolean and Null go bare; the rest carry a "type", since a bare 3 would
    // come back as a Long and not an Integer. Elements and fields follow the same rule: in the
    // array, Integer 2 is tagged and "x" is bare.
    const Ida casos[] = {
        {Variant("texto"), "texto"},
        {Variant(int32_t(12)), 12},
        {Variant(2.5), 2.5},
        {Variant(true), true},
        {Variant::null(), nullptr},
        {Variant(), {{"type", "Empty"}}},
        {Variant::missing(), {{"type", "Missing"}}},
        {Variant::nothing(), {{"type", "Nothing"}}},
        {Variant(int16_t(3)), {{"type", "Integer"}, {"value", 3}}},
        {Variant(1.5f), {{"type", "Single"}, {"value", 1.5}}},
        {Variant(automation::Currency::fromDouble(2.25)), {{"type", "Currency"}, {"value", 2.25}}},
        {Variant(automation::makeDate(2024, 2, 14)), {{"type", "Date"}, {"value", "2024-02-14"}}},
        {Variant(automation::makeDate(2024, 2, 14, 9, 5, 7)),
         {{"type", "Date"}, {"value", "2024-02-14 09:05:07"}}},
        {Variant(a),
         {{"type", "Array"}, {"lbound", 1}, {"elements", {{{"type", "Integer"}, {"value", 2}}, "x"}}}},
        {Variant(r), {{"type", "Record"}, {"name", "utNxtDocKey"}, {"fields", {{"Numero", 5}}}}},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(c.json, host::variantParaJson(c.valor)) << c.json.dump();
        EXPECT_EQ(c.valor, host::variantDeJson(c.json)) << c.json.dump();
    }
}

TEST(ValoresJson, NumeroInteiroGrandeNaoCabeNumLong) {
    // A bare whole number becomes a 32-bit Long, whose largest value is 2147483647.
    EXPECT_THROW(host::variantDeJson(Json(5000000000LL)), host::ErroValor);
}

TEST(ValoresJson, FormasInvalidas) {
    // Among these are an object without "type", an unknown type name, a day-first date, a day that
    // does not exist (February 2024 has 29) and a number given as text.
    const Json casos[] = {
        Json::array({1, 2}),
        {{"valor", 1}},
        {{"type", "Inteiro"}, {"value", 1}},
        {{"type", "Date"}, {"value", "14-02-2024"}},
        {{"type", "Date"}, {"value", "2024-02-30"}},
        {{"type", "Integer"}, {"value", "3"}},
        {{"type", "Array"}, {"elements", 3}},
        {{"type", "Object"}, {"class", "DocumentoErp"}},
    };
    for (const auto& c : casos) EXPECT_THROW(host::variantDeJson(c), host::ErroValor) << c.dump();
    // The form is right but an Integer ends at 32767, so the failure comes from the conversion.
    EXPECT_THROW(host::variantDeJson({{"type", "Integer"}, {"value", 40000}}), automation::ComError);
}

TEST(ValoresJson, ChaveDeDocumento) {
    // The apostrophe in the series must pass through unchanged both ways.
    const Json chave = {{"type", "ENC"}, {"series", "D'1"}, {"number", 5}, {"year", 2024}};
    const auto c = host::chaveDeJson(chave);
    EXPECT_EQ((erp::ChaveDocumento{"ENC", "D'1", 5, 2024}), c);
    EXPECT_EQ(chave, host::chaveParaJson(c));
    // Refused for a wrong member type, a year out of range, a missing member, an extra member, or
    // not being an object.
    const Json maus[] = {
        {{"type", "ENC"}, {"series", 1}, {"number", 5}, {"year", 2024}},
        {{"type", "ENC"}, {"series", "1"}, {"number", "5"}, {"year", 2024}},
        {{"type", "ENC"}, {"series", "1"}, {"number", 5}, {"year", 70000}},
        {{"type", "ENC"}, {"series", "1"}, {"number", 5}},
        {{"type", "ENC"}, {"series", "1"}, {"number", 5}, {"year", 2024}, {"linha", 1}},
        "ENC|5|1|2024",
    };
    for (const auto& m : maus) EXPECT_THROW(host::chaveDeJson(m), host::ErroValor) << m.dump();
}

}  // namespace
