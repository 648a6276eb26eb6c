// The e-mail destination.
#include "automation/convert.h"
#include "destino.h"
#include "destinos.h"
#include "exportacao.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "mapa.h"
#include "passos.h"

namespace lumarck {
namespace {

struct DestinoEmail : Destino {
    bool enviar(bool pedidosEcran) {
        // If the parameters or the export raise, the FimEmail step is skipped, because correr
        // reaches it only after the lambda returns.
        return correr(origens::VisualizarEmail, passos::InicioEmail, passos::FimEmail, pedidosEcran,
                      [](CrystalReportMain& m) {
                          // The runtime 8.5 mails with the report's own export options.
                          if (m.VersaoCRYSTAL == 0) pedirEmail(m);
                          automation::let(m.m_Mapa, "DisplayProgressDialog", true);
                          automation::let(m.m_Mapa, "EnableParameterPrompting", true);
                          // The false argument keeps the runtime from asking for export options,
                          // so those already set on the report decide the format and the
                          // destination.
                          automation::call(m.m_Mapa, "Export", false);
                          return true;
                      });
    }

    // Fills the report's ExportOptions and sends nothing itself; the Export call in enviar acts on
    // them, so this has to run first.
    static void pedirEmail(CrystalReportMain& m) {
        using namespace exportacao;
        // An empty FicheiroPDF deletes nothing. A failure to clear the name raises here, before
        // any export option is changed.
        apagarFicheiro(m.FicheiroPDF);
        definir(mapa::objeto(m.m_Mapa, "ExportOptions"), {{"DiskFileName", m.FicheiroPDF},
                                                          {"FormatType", kFormatoPDF},
                                                          {"PDFExportAllPages", true},
                                                          {"DestinationType", kParaEmail},
                                                          {"MailToList", m.emailTo},
                                                          {"MailSubject", m.emailSubject},
                                                          {"MailMessage", m.emailMessage}});
    }
};

}  // namespace

bool visualizarEmail(const Execucao& execucao, bool pedidosEcran) {
    return DestinoEmail{{execucao}}.enviar(pedidosEcran);
}

}  // namespace lumarck
