// `Campos` as CamposLinhaExtensao: each element read as, and written back with, its own type.
#include <functional>
#include <string>
#include <vector>

#include "automation/convert.h"
#include "lumarck/caracteristicas/caracteristicas_linha.h"
#include "lumarck/queries/dal_comandos.h"
#include "lumarck/queries/sql_text.h"

namespace lumarck {
namespace {

using automation::Variant;
using C = CaracteristicasLinha;

// Reading and writing of one element sit side by side, bound to the same member, so the two
// directions cannot drift apart in position or type.
struct Elemento {
    std::int32_t indice;
    std::function<void(C&, const Variant&)> ler;
    std::function<Variant(const C&)> escrever;
};

// The member is a template argument, so the lambdas capture nothing and `indice` is kept once, in
// the entry. CInt yields 16 bits: 32767 passes, 70000 is an overflow error.
template <std::int16_t C::*membro>
Elemento inteiro(std::int32_t indice) {
    return {indice, [](C& c, const Variant& v) { c.*membro = automation::CInt(v); },
            [](const C& c) { return Variant(c.*membro); }};
}
template <double C::*membro>
Elemento real(std::int32_t indice) {
    return {indice, [](C& c, const Variant& v) { c.*membro = automation::CDbl(v); },
            [](const C& c) { return Variant(c.*membro); }};
}
template <std::string C::*membro>
Elemento texto(std::int32_t indice) {
    return {indice, [](C& c, const Variant& v) { c.*membro = automation::CStr(v); },
            [](const C& c) { return Variant(c.*membro); }};
}

// Built on the first call and shared by both directions. A new element needs its entry here and
// its member in CaracteristicasLinha.
const std::vector<Elemento>& elementos() {
    static const std::vector<Elemento> todos{
        inteiro<&C::acabamento>(1), texto<&C::categoria>(2), inteiro<&C::alteracao>(3),
        texto<&C::obsPt>(4),        texto<&C::obsCliente>(5), real<&C::colis>(6),
        inteiro<&C::tratamento>(7), real<&C::volume>(8),    texto<&C::codPauta>(9),
    };
    return todos;
}

// Takes the first row only. No row gives "", but a Null column in a row makes CStr raise an error.
std::string primeiroTexto(const DalComandos::Recordset& rs, std::string_view coluna) {
    if (rs->recordCount() == 0) return {};
    return automation::CStr(rs->value(coluna));
}

std::string condicaoCodigo(std::int16_t codigo) { return "CODIGO=" + sqltext::number(codigo) + " "; }

}  // namespace

// Converts into a fresh struct, so an element that fails to convert leaves `campos` unchanged.
CaracteristicasLinha lerCampos(const Variant& campos) {
    const automation::Array& array = campos.asArray();
    CaracteristicasLinha c;
    for (const Elemento& e : elementos()) e.ler(c, array.at(e.indice));
    return c;
}

// Elements after 9 stay as they are; validarArtigo fills 10 and 11 with the descriptions.
void escreverCampos(Variant& campos, const CaracteristicasLinha& caracteristicas) {
    automation::Array& array = campos.asArray();
    for (const Elemento& e : elementos()) array.at(e.indice) = e.escrever(caracteristicas);
}

std::string descricaoAcabamento(std::int16_t codigo) {
    return primeiroTexto(DalComandos::HlpDb_AcabamentosGenericQueryGet(condicaoCodigo(codigo), ""), "DESCRICAO");
}

std::string nomeTratamento(std::int16_t codigo) {
    return primeiroTexto(DalComandos::HlpDb_TratamentoGenericQueryGet(condicaoCodigo(codigo), ""), "NOME");
}

}  // namespace lumarck
