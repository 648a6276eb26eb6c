#pragma once
// `Campos` laid out as `CamposLinhaExtensao`: the field array the sales window hands to the
// extension when a line's article, finish or treatment is validated. It is a 1-based array of
// Variants filled from the line's characteristics (U_ZUL_VNDLIN):
//
//   1 ACABAMENTO      Integer   finish code
//   2 CATEGORIA       String    category code
//   3 ALTERACAO       Integer   kind of alteration
//   4 OBSPT           String    observation in Portuguese
//   5 OBSIDIOMA       String    observation in the customer's language
//   6 COLIS           Double    packages per unit
//   7 TRATAMENTO      Integer   treatment code
//   8 VOLUME          Double    volume per unit
//   9 INTRASTAT       String    tariff code
//  10 ACABAMENTONOME  String    finish description
//  11 TRATAMENTONOME  String    treatment name
//
// What the window takes back depends on the field validated: for ARTIGO all eleven elements into
// the columns above; for U_ZUL_VNDLIN.ACABAMENTO element 1 into ACABAMENTONOME; for
// U_ZUL_VNDLIN.TRATAMENTO element 1 into TRATAMENTONOME.
#include <automation/variant.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "erp/colunas.h"
#include "erp/documento.h"

namespace erp {

inline constexpr int32_t kElementosCampos = 11;

inline constexpr std::string_view kCampoArtigo = "ARTIGO";
inline constexpr std::string_view kCampoAcabamento = "U_ZUL_VNDLIN.ACABAMENTO";
inline constexpr std::string_view kCampoTratamento = "U_ZUL_VNDLIN.TRATAMENTO";

struct ElementoCampos {
    int32_t indice;
    Coluna<CaracteristicasLinha> coluna;
};

// The eleven elements in order.
std::span<const ElementoCampos> layoutCampos();
// The Variant type of an element (Integer, String or Double).
automation::VarType tipoElemento(const ElementoCampos& elemento);

// Whether validating this line field passes `Campos` (the name compared without regard to case).
bool validaComCampos(std::string_view campoNome);

// The array as the window fills it from a line.
automation::Array camposDaLinha(const CaracteristicasLinha& caracteristicas);
// An array from loose values, each converted to its element's type (13 when it cannot be); fewer
// values leave the remaining elements empty of their type, more raise 9.
automation::Array camposDeValores(const std::vector<automation::Variant>& valores);
// Takes back what the window reads after validating `campoNome`. Elements are converted to the
// types above; a missing element raises 9, an element of the wrong kind 13.
void aplicarCampos(std::string_view campoNome, const automation::Array& campos,
                   CaracteristicasLinha& caracteristicas);

}  // namespace erp
