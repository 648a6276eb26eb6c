#pragma once
#include <ado/types.h>
#include <lumarck/queries/dal_comandos.h>

#include <array>
#include <string_view>

#include "lumarck/production/etiquetas.h"
#include "lumarck/production/mapa_carga.h"

// The report queries of the production-and-load documents, in the query module.
namespace lumarck::DalComandos {

// One row per live article line of the chosen orders, columns as RegistoMapaCarga.
Recordset HlpDb_MapaCargaGet(const CriteriosMapaCarga& criterios);

// The label recordsets are built in memory: one row per package (load) or unit (production).
struct CampoEtiqueta {
    std::string_view nome;
    ado::DataTypeEnum tipo;
    long tamanho;
};

inline constexpr std::array<CampoEtiqueta, 7> RegistoEtiquetaCarga{{
    {"ID", ado::adInteger, 0},
    {"NOME", ado::adVarChar, 100},
    {"MORADADSG", ado::adVarChar, 100},
    {"VNUMDOC", ado::adVarChar, 50},  // the counter-mark it holds is 50 wide
    {"ARTIGO", ado::adVarChar, 15},
    {"DESCR", ado::adVarChar, 100},
    {"ACABAMENTONOME", ado::adVarChar, 50},
}};

inline constexpr std::array<CampoEtiqueta, 11> RegistoEtiquetaProducao{{
    {"ID", ado::adInteger, 0},
    {"NUMDOC", ado::adInteger, 0},
    {"OBSERVPT", ado::adVarChar, 255},
    {"DTPRODUCAO", ado::adVarChar, 10},
    {"ACABAMENTO", ado::adVarChar, 50},
    {"COLECCAO", ado::adVarChar, 50},
    {"ARTCOD", ado::adVarChar, 15},
    {"ARTNOME", ado::adVarChar, 80},
    {"CLICODIGO", ado::adVarChar, 15},
    {"CLINOME", ado::adVarChar, 80},
    {"CONTRAMARCA", ado::adVarChar, 50},
}};

// A line gives COLIS × QUANT labels, rounded half up.
Recordset HlpDb_EtiquetasCargaGet(const CriteriosEtiquetasCarga& criterios);
// A line gives QUANTIDADE labels, rounded half to even.
Recordset HlpDb_EtiquetasProducaoGet(const CriteriosEtiquetasProducao& criterios);

}  // namespace lumarck::DalComandos
