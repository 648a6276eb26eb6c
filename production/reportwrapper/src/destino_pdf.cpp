#include "destino_pdf.h"

#include "automation/convert.h"
#include "exportacao.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "mapa.h"
#include "passos.h"
#include "relatorio_erro.h"

namespace lumarck {

using namespace exportacao;

bool DestinoPDF::enviar(bool pedidosEcran) {
    CrystalReportMain& m = e_.mapa;
    return comRelatorio(origens::VisualizarPDF, [&] {
        e_.passo(passos::InicioPDF, {});
        e_.atribuirParametros(pedidosEcran);
        if (m.FicheiroPDF.empty()) m.FicheiroPDF = escolherFicheiro(kFiltroPDF);
        // A cancelled save dialog exports nothing.
        const bool escolhido = !m.FicheiroPDF.empty();
        if (escolhido) {
            apagarFicheiro(m.FicheiroPDF);
            definir(mapa::objeto(m.m_Mapa, "ExportOptions"), {{"FormatType", kFormatoPDF},
                                                              {"DestinationType", kParaFicheiro},
                                                              {"DiskFileName", m.FicheiroPDF},
                                                              {"PDFExportAllPages", true}});
            automation::call(m.m_Mapa, "Export", false);
        }
        e_.passo(passos::FimPDF, {});
        return escolhido;
    });
}

}  // namespace lumarck
