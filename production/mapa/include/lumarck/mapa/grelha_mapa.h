#pragma once
// The export grid of the production-and-load map: its 15 columns and one record per map row.
#include <array>
#include <cstdint>
#include <string_view>

#include "lumarck/production/mapa_carga.h"
#include "lumarck/queries/dal_comandos.h"

namespace controls {
class ReportControl;
}

namespace lumarck::mapa {

struct ColunaMapa {
    std::string_view titulo;
    int largura;
};

inline constexpr std::array<ColunaMapa, 15> kColunasMapa{{
    {"Quant.", 40},     {"Artigo", 70},   {"Descrição", 200},  {"Informação Adicional", 400},
    {"Acabamento", 80}, {"Categoria", 60}, {"Encomenda", 80},  {"TipoDoc.", 50},
    {"Série", 50},      {"Número", 50},   {"Cliente", 70},     {"Nome", 200},
    {"Dt.Entrega", 60}, {"Colecção", 60}, {"Tratamento", 60},
}};
inline constexpr int kColunaQuant = 0;
inline constexpr int kColunaEncomenda = 6;

// Clears the grid, sets its fonts and adds the columns ("Quant." right-aligned, "Encomenda" hidden).
void construirColunas(controls::ReportControl& grelha);
// One record per row of the recordset; the article's family read once per article code.
void preencherRegistos(controls::ReportControl& grelha, const DalComandos::Recordset& linhas);

}  // namespace lumarck::mapa
