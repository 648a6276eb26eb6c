#include "destino_impressora.h"

#include "automation/convert.h"
#include "impressoras.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "passos.h"
#include "relatorio_erro.h"

namespace lumarck {

bool DestinoImpressora::enviar(bool mostraMenuImpressora, bool pedidosEcran) {
    CrystalReportMain& m = e_.mapa;
    return comRelatorio(origens::VisualizarImpressora, [&] {
        e_.passo(passos::InicioImpressora, {});
        e_.atribuirParametros(pedidosEcran);
        const PaginaDoMapa lida = lerPagina(m.m_Mapa);
        pedirPagina(m.m_Mapa, m.in_FormatoDoPapel, m.in_OrientacaoPagina);
        if (m.PodeMudarImpressora) escolherImpressora(lida);
        if (mostraMenuImpressora || m.NumeroDeVias() < 2)
            automation::call(m.m_Mapa, "PrintOut", mostraMenuImpressora);
        else
            automation::call(m.m_Mapa, "PrintOut", false, int32_t{m.NumeroDeVias()}, false);
        e_.passo(passos::FimImpressora, {});
        return true;
    });
}

// Without a printer's name the runtime's printer dialog asks; a printer named and installed is
// selected.
void DestinoImpressora::escolherImpressora(const PaginaDoMapa& lida) {
    CrystalReportMain& m = e_.mapa;
    if (m.in_NomeDaImpressora.empty()) {
        automation::call(m.m_Mapa, "PrinterSetup");
        return;
    }
    if (const auto impressora = procurarImpressora(forms::printers(), m.in_NomeDaImpressora)) {
        automation::call(m.m_Mapa, "SelectPrinter", impressora->driverName, impressora->deviceName,
                         impressora->port);
        // A printer chosen by name keeps the report's page and what the caller asked for.
        reporPagina(m.m_Mapa, lida);
        pedirPagina(m.m_Mapa, m.in_FormatoDoPapel, m.in_OrientacaoPagina);
    }
}

}  // namespace lumarck
