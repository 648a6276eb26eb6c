#pragma once
// The result list of the document search: nine columns, one row per document found, and the
// moves along it that the viewer's navigation asks for, each answering the key of the row reached.
#include <memory>
#include <optional>

#include "ado/recordset.h"
#include "lumarck/queries/chave_documento.h"

namespace controls {
class ReportControl;
class ReportRecord;
}  // namespace controls

namespace lumarck::pesquisa {

inline constexpr std::string_view kSemDados = "Não existem dados!";

enum class Movimento { Primeiro, Ultimo, Seguinte, Anterior };

class ListaResultados {
public:
    explicit ListaResultados(controls::ReportControl& grelha) : grelha_(grelha) {}

    // Empties the list and builds its columns.
    void construir();
    // One row per row of the recordset, from its current row on, in its order.
    void preencher(ado::Recordset& documentos);

    // The key of the focused row; none without one or on a group row.
    std::optional<ChaveDocumento> chaveFocada() const;
    // Moves the focused row, then answers the key of the row it lands on.
    std::optional<ChaveDocumento> mover(Movimento movimento);

    static ChaveDocumento chaveDe(const controls::ReportRecord& registo);

    controls::ReportControl& grelha() const { return grelha_; }

private:
    controls::ReportControl& grelha_;
};

}  // namespace lumarck::pesquisa
