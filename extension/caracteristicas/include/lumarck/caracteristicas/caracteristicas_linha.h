#pragma once
// The product characteristics of a sales line (Vendas_OnCampoValidarEx): validating the line's
// article opens the characteristics dialog and hands finish, category, alteration, observations,
// packages, treatment, volume and tariff code back in `Campos`, with the finish description and
// the treatment name; validating the finish or the treatment field hands back its description.
#include <cstdint>
#include <string>
#include <string_view>

#include "automation/variant.h"
#include "lumarck/solucao/modulos.h"
#include "lumarck/solucao/sessao.h"

namespace lumarck {

inline constexpr std::string_view kCampoArtigo = "ARTIGO";
inline constexpr std::string_view kCampoAcabamento = "U_ZUL_VNDLIN.ACABAMENTO";
inline constexpr std::string_view kCampoTratamento = "U_ZUL_VNDLIN.TRATAMENTO";

// A treatment code that keeps volume, tariff code, packages and treatment as the line has them.
inline constexpr std::int16_t kTratamentoFixo = -9999;

// `Campos` 1 to 9 (CamposLinhaExtensao) with their types.
struct CaracteristicasLinha {
    std::int16_t acabamento = 0;
    std::string categoria;
    std::int16_t alteracao = 0;
    std::string obsPt;
    std::string obsCliente;
    double colis = 0;
    std::int16_t tratamento = 0;
    double volume = 0;
    std::string codPauta;
};

// Elements 1 to 9 converted to their types; 9 when the array has fewer, 13 when `campos` is none.
CaracteristicasLinha lerCampos(const automation::Variant& campos);
void escreverCampos(automation::Variant& campos, const CaracteristicasLinha& caracteristicas);

// U_ZUL_ACABAMENTOS.DESCRICAO and U_ZUL_TRATAMENTOS.NOME of a code; "" when it has no row.
std::string descricaoAcabamento(std::int16_t codigo);
std::string nomeTratamento(std::int16_t codigo);

class ModuloCaracteristicas : public Modulo {
public:
    // Registers the field validation with Solucao.
    ModuloCaracteristicas(const Sessao& sessao, Registos& registos);

    void Vendas_OnCampoValidarEx(const automation::ObjectRef& api, automation::Variant& campoNome,
                                 automation::Variant& campoValor, automation::Variant& campos);

    // The dialog for `artigo`, then the article's volume, tariff code, packages and treatment.
    // Nothing changes for an empty code or one with no ARTIGOS row. Errors leave under
    // "Esp_CaracteristicasProd".
    void Esp_CaracteristicasProd(const std::string& artigo, CaracteristicasLinha& caracteristicas);

private:
    void validarArtigo(automation::Variant& campoValor, automation::Variant& campos);

    const Sessao& sessao_;
};

}  // namespace lumarck
