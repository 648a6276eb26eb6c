#include "destino_email.h"

#include "automation/convert.h"
#include "exportacao.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "mapa.h"
#include "passos.h"
#include "relatorio_erro.h"

namespace lumarck {

using namespace exportacao;

bool DestinoEmail::enviar(bool pedidosEcran) {
    CrystalReportMain& m = e_.mapa;
    return comRelatorio(origens::VisualizarEmail, [&] {
        e_.passo(passos::InicioEmail, {});
        e_.atribuirParametros(pedidosEcran);
        // The runtime 8.5 mails with the report's own export options.
        if (m.VersaoCRYSTAL == 0) {
            apagarFicheiro(m.FicheiroPDF);
            definir(mapa::objeto(m.m_Mapa, "ExportOptions"), {{"DiskFileName", m.FicheiroPDF},
                                                              {"FormatType", kFormatoPDF},
                                                              {"PDFExportAllPages", true},
                                                              {"DestinationType", kParaEmail},
                                                              {"MailToList", m.emailTo},
                                                              {"MailSubject", m.emailSubject},
                                                              {"MailMessage", m.emailMessage}});
        }
        automation::let(m.m_Mapa, "DisplayProgressDialog", true);
        automation::let(m.m_Mapa, "EnableParameterPrompting", true);
        automation::call(m.m_Mapa, "Export", false);
        e_.passo(passos::FimEmail, {});
        return true;
    });
}

}  // namespace lumarck
