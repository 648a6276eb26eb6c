// The printer destination.
#include "automation/convert.h"
#include "destino.h"
#include "destinos.h"
#include "impressoras.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "passos.h"

namespace lumarck {
namespace {

struct DestinoImpressora : Destino {
    bool enviar(bool mostraMenuImpressora, bool pedidosEcran) {
        return correr(origens::VisualizarImpressora, passos::InicioImpressora, passos::FimImpressora, pedidosEcran,
                      [&](CrystalReportMain& m) {
                          const PaginaDoMapa lida = lerPagina(m.m_Mapa);
                          pedirPagina(m.m_Mapa, m.in_FormatoDoPapel, m.in_OrientacaoPagina);
                          if (m.PodeMudarImpressora) escolherImpressora(m, lida);
                          imprimir(m, mostraMenuImpressora);
                          return true;
                      });
    }

private:
    // Without a printer's name the runtime's printer dialog asks; a printer named and installed
    // is selected, keeping the report's page and what the caller asked for.
    static void escolherImpressora(CrystalReportMain& m, const PaginaDoMapa& lida) {
        if (m.in_NomeDaImpressora.empty()) {
            automation::call(m.m_Mapa, "PrinterSetup");
            return;
        }
        const auto impressora = procurarImpressora(forms::printers(), m.in_NomeDaImpressora);
        if (!impressora) return;
        automation::call(m.m_Mapa, "SelectPrinter", impressora->driverName, impressora->deviceName,
                         impressora->port);
        reporPagina(m.m_Mapa, lida);
        pedirPagina(m.m_Mapa, m.in_FormatoDoPapel, m.in_OrientacaoPagina);
    }

    // The printer menu asks for the copies itself; without it several copies are not collated.
    static void imprimir(CrystalReportMain& m, bool mostraMenuImpressora) {
        if (mostraMenuImpressora || m.NumeroDeVias() < 2)
            automation::call(m.m_Mapa, "PrintOut", mostraMenuImpressora);
        else
            automation::call(m.m_Mapa, "PrintOut", false, int32_t{m.NumeroDeVias()}, false);
    }
};

}  // namespace

bool visualizarImpressora(const Execucao& execucao, bool mostraMenuImpressora, bool pedidosEcran) {
    return DestinoImpressora{{execucao}}.enviar(mostraMenuImpressora, pedidosEcran);
}

}  // namespace lumarck
