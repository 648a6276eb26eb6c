#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumarck::DalComandos {

// The criteria of the production-and-load map.
struct CriteriosMapaCarga {
    std::string tipo;
    std::string serie;
    std::int16_t ano = 0;
    std::string desde;       // first line date, "yyyy-MM-dd"
    std::string ate;         // last line date, "yyyy-MM-dd"
    std::string clientes;    // customer codes joined by ",", empty for all
    std::string encomendas;  // order numbers joined by ",", empty for all
    bool incluiQuantidadesZero = false;
    std::int16_t modo = 3;  // 1 by order (export grid), 3 by customer (printed map), else by customer
                            // with the lines' own descriptions
};

// The columns of one map row, in the order the query answers them.
inline constexpr std::array<std::string_view, 18> RegistoMapaCarga{
    "DATAENTREGA",    "TERCEIRO",    "NOME",          "ENCOMENDA",      "QUANT",     "ARTIGO",
    "DESCR",          "OBSPT",       "ACABAMENTO",    "ACABAMENTONOME", "CATEGORIA", "TRATAMENTO",
    "TRATAMENTONOME", "CONTRAMARCA", "DATAENCOMENDA", "LOCALDESCARGA",  "VOLUME",    "COLIS",
};

namespace sql {

// An order number that is not a whole number raises the conversion error.
std::string mapaCarga(const CriteriosMapaCarga& criterios);

}  // namespace sql
}  // namespace lumarck::DalComandos
