/*
 * Builds the 1-based Campos array and takes its results back into a line's characteristics. One
 * table from layoutCampos pairs element numbers with columns, and it drives filling from a line,
 * filling from loose values and the return after an article is validated. A validated finish or
 * treatment returns a single element, listed in a small table of its own. The C++ type of the
 * field behind a column decides the element's Variant type.
 */
#include "erp/campos.h"

#include <automation/com_error.h>
#include <automation/convert.h>

#include <array>
#include <string>

namespace erp {

using automation::Array;
using automation::Variant;
using automation::VarType;

namespace {

using C = CaracteristicasLinha;

// The elements the window takes back after each validated field: (element, destination).
struct Retorno {
    int32_t indice;
    CampoDe<C> campo;
};

// Element 1 is the finish code in the full layout, but after these two validations it is a name:
// for a finish it goes to acabamentoNome and the code in acabamento stays as it was.
constexpr std::array<Retorno, 1> kRetornoAcabamento{{{1, &C::acabamentoNome}}};
constexpr std::array<Retorno, 1> kRetornoTratamento{{{1, &C::tratamentoNome}}};

Variant vazioDoTipo(VarType tipo) {
    switch (tipo) {
        case VarType::Integer:
            return Variant(int16_t(0));
        case VarType::Double:
            return Variant(0.0);
        default:
            return Variant(std::string());
    }
}

// Converted as the element's type requires: a Null or an Empty is refused, unlike a database NULL.
template <class V>
void converter(const Variant& valor, V& destino) {
    // deVariant would quietly turn a Null into 0 or an empty text, so it has to be stopped first.
    if (valor.isNull()) automation::raise(automation::errInvalidNull, {}, "CamposLinhaExtensao");
    deVariant(valor, destino);
}

void tomar(const Array& campos, int32_t indice, CampoDe<C> campo, C& destino) {
    const Variant& valor = campos.at(indice);
    std::visit([&](auto membro) { converter(valor, destino.*membro); }, campo);
}

}  // namespace

std::span<const ElementoCampos> layoutCampos() {
    static const auto tabela = [] {
        std::array<ElementoCampos, kElementosCampos> t{};
        const auto colunas = C::colunas();
        // Numbers come from the position in colunas(), so its first eleven columns must keep the
        // order of the Campos layout; moving one would shift what the extension reads.
        for (std::size_t i = 0; i < t.size(); ++i) t[i] = {static_cast<int32_t>(i + 1), colunas[i]};
        return t;
    }();
    return tabela;
}

VarType tipoElemento(const ElementoCampos& elemento) {
    struct Tipo {
        VarType operator()(int16_t C::*) const { return VarType::Integer; }
        VarType operator()(double C::*) const { return VarType::Double; }
        VarType operator()(int32_t C::*) const { return VarType::Long; }
        VarType operator()(bool C::*) const { return VarType::Boolean; }
        VarType operator()(DataOpcional C::*) const { return VarType::Date; }
        VarType operator()(std::string C::*) const { return VarType::String; }
    };
    return std::visit(Tipo{}, elemento.coluna.campo);
}

bool validaComCampos(std::string_view campoNome) {
    for (std::string_view nome : {kCampoArtigo, kCampoAcabamento, kCampoTratamento})
        if (automation::equalsText(campoNome, nome)) return true;
    return false;
}

Array camposDaLinha(const CaracteristicasLinha& caracteristicas) {
    Array campos(VarType::Variant, 1, {});
    for (const auto& e : layoutCampos()) campos.elements.push_back(lerCampo(caracteristicas, e.coluna));
    return campos;
}

Array camposDeValores(const std::vector<Variant>& valores) {
    if (valores.size() > static_cast<std::size_t>(kElementosCampos))
        automation::raise(automation::errSubscript,
                          "Campos tem " + std::to_string(kElementosCampos) + " elementos",
                          "CamposLinhaExtensao");
    C caracteristicas;
    Array campos(VarType::Variant, 1, {});
    for (const auto& e : layoutCampos()) {
        const auto i = static_cast<std::size_t>(e.indice - 1);
        // With only two values given, elements 3 to 11 become 0 or an empty text, according to
        // their type.
        if (i >= valores.size() || valores[i].isEmpty()) {
            campos.elements.push_back(vazioDoTipo(tipoElemento(e)));
            continue;
        }
        if (valores[i].isNull()) {  // kept, so a caller can hand the extension a Null on purpose
            campos.elements.push_back(Variant::null());
            continue;
        }
        // Through the line's field, so the element carries exactly the listed type.
        escreverCampo(caracteristicas, e.coluna, valores[i]);
        // Reading the field back gives the converted value: a Long 3 for element 1 comes out as an
        // Integer 3, while 40000 has already raised 6 in the write.
        campos.elements.push_back(lerCampo(caracteristicas, e.coluna));
    }
    return campos;
}

void aplicarCampos(std::string_view campoNome, const Array& campos, CaracteristicasLinha& caracteristicas) {
    // Works on a copy, so a missing or unconvertible element leaves the caller's characteristics
    // untouched even when earlier elements were already taken.
    C novas = caracteristicas;
    if (automation::equalsText(campoNome, kCampoArtigo)) {
        for (const auto& e : layoutCampos()) tomar(campos, e.indice, e.coluna.campo, novas);
    } else {
        const bool acabamento = automation::equalsText(campoNome, kCampoAcabamento);
        // Other field names change nothing and raise nothing, whatever the array holds.
        if (!acabamento && !automation::equalsText(campoNome, kCampoTratamento)) return;
        for (const auto& r : acabamento ? std::span<const Retorno>(kRetornoAcabamento) : kRetornoTratamento)
            tomar(campos, r.indice, r.campo, novas);
    }
    caracteristicas = std::move(novas);
}

}  // namespace erp
