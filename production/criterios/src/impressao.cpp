/*
 * Shows a recordset through a Crystal report in a modal preview window. Absent or empty rows end
 * in the caller's notice and a false result before a report object is made. Otherwise the wrapper
 * takes its settings, the calling dialog is hidden and the report runs on the rows given.
 */
#include "lumarck/criterios/impressao.h"

#include <lumarck/reportwrapper/crystal_report_main.h>
#include <lumarck/reportwrapper/frm_doc_crystal.h>

#include <memory>
#include <string>

#include "forms/form.h"
#include "forms/library.h"
#include "forms/msgbox.h"

namespace lumarck::criterios {

bool imprimirRelatorio(forms::Form& dialogo, const DalComandos::Recordset& linhas, const Relatorio& relatorio) {
    if (!linhas || linhas->recordCount() < 1) {
        forms::MsgBox(relatorio.avisoVazio, forms::vbOKOnly);
        return false;
    }
    auto wrapper = CrystalReportMain::criar();
    wrapper->VersaoCRYSTAL = 0;
    wrapper->in_Destino = kDestinoEcran;
    // The report files lie beside the library, which holds this code.
    wrapper->in_Mapa = forms::libraryFolderOf(&imprimirRelatorio).string() + std::string(relatorio.ficheiro);
    // An empty printer name leaves the wrapper's own value as it is.
    if (!relatorio.impressora.empty()) wrapper->in_NomeDaImpressora = std::string(relatorio.impressora);
    wrapper->PodeMudarImpressora = true;
    dialogo.hide();
    auto preview = std::make_shared<frmDocCrystal>();
    preview->setCaption(relatorio.titulo);
    wrapper->JanelaVisualizador = preview;
    wrapper->JanelaModal = true;
    wrapper->ExecutaMapa_Recordset(linhas, true);
    return true;
}

}  // namespace lumarck::criterios
