#pragma once
#include <cstdint>
#include <string>

namespace lumarck::DalComandos {

struct CriteriosEtiquetasCarga {
    std::string tipo;
    std::string serie;
    std::int16_t ano = 0;
    std::string encomendas;  // order numbers joined by ",", empty for all
};

struct CriteriosEtiquetasProducao {
    std::string tipo;
    std::string serie;
    std::int16_t ano = 0;
    std::string tratamentos;  // treatment codes joined by ",", empty for all
    std::string desde;        // "yyyy-MM-dd"
    std::string ate;          // "yyyy-MM-dd"
    std::string encomendas;   // order numbers joined by ",", empty for all
    std::string artigos;      // article codes joined by ",", empty for all
};

namespace sql {

// The source SELECTs of the labels. An order number or treatment code that is not a whole number
// raises the conversion error.
std::string etiquetasCarga(const CriteriosEtiquetasCarga& criterios);
std::string etiquetasProducao(const CriteriosEtiquetasProducao& criterios);

}  // namespace sql
}  // namespace lumarck::DalComandos
