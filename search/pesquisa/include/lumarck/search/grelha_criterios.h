#pragma once
// The criteria grid of the document search: one row per searchable field of the document header,
// its lines and the two sales extension tables, grouped by table, each with an operator and a
// value; the fields not shown at the top level sit under two parent rows.
#include <cstdint>
#include <string>
#include <vector>

#include "automation/object.h"
#include "lumarck/search/condicoes.h"

namespace ado {
class Recordset;
}

namespace controls {
class ReportControl;
class ReportRecord;
}  // namespace controls

namespace lumarck::pesquisa {

struct CampoPesquisa {
    std::string nome;
    std::int32_t tipo = 0;  // ADO DataTypeEnum
};
using CamposPesquisa = std::vector<CampoPesquisa>;

// The fields of a recordset, in column order.
CamposPesquisa camposDe(ado::Recordset& recordset);

// The four field lists the grid is built from, and which extension tables have rows.
struct FontesCriterios {
    CamposPesquisa cabecalho;
    CamposPesquisa cabecalhoExtensao;
    CamposPesquisa linhas;
    CamposPesquisa linhasExtensao;
    bool comCabecalhoExtensao = false;
    bool comLinhasExtensao = false;
};

// Item positions of a criteria record (the columns have the same indexes).
enum ItemCriterio : int { kId = 0, kTabela = 1, kColuna = 2, kCampo = 3, kOperador = 4, kValor = 5, kTipo = 6 };

class GrelhaCriterios {
public:
    explicit GrelhaCriterios(controls::ReportControl& grelha);
    ~GrelhaCriterios();
    GrelhaCriterios(const GrelhaCriterios&) = delete;
    GrelhaCriterios& operator=(const GrelhaCriterios&) = delete;

    // Empties the grid and builds its columns.
    void construir();
    // Adds the rows of the four lists, grouped by table.
    void preencher(const FontesCriterios& fontes);
    // The conditions of every row, children in place of their parents, joined into one WHERE text.
    std::string BuildWhere() const;

    static Criterio criterioDe(const controls::ReportRecord& registo);

    controls::ReportControl& grelha() const { return grelha_; }

private:
    void aoDesenhar(automation::Args& args);
    void aoMudarFoco(automation::Args& args);
    void aoMudarSelecao();
    void aoMudarValor(automation::Args& args);
    void aoValorMudado(automation::Args& args);
    void listaOperadores(std::int32_t tipo);

    controls::ReportControl& grelha_;
    automation::Connection eventos_;
};

}  // namespace lumarck::pesquisa
