#pragma once
// The common end of a criteria dialog's print: the no-rows notice, or the report in the modal
// preview through the report wrapper.
#include <string_view>

#include "lumarck/queries/dal_comandos.h"

namespace forms {
class Form;
}

namespace lumarck::criterios {

struct Relatorio {
    std::string_view ficheiro;     // after the library's folder: "\PeltaOrdProdCarga.rpt"
    std::string_view titulo;       // the preview's caption
    std::string_view impressora;   // "" when the dialog names none
    std::string_view avisoVazio;   // the no-rows notice
};

// Answers false when the recordset had no rows and the notice was shown.
bool imprimirRelatorio(forms::Form& dialogo, const DalComandos::Recordset& linhas, const Relatorio& relatorio);

}  // namespace lumarck::criterios
