// The PDF file destination.
#include "automation/convert.h"
#include "destino.h"
#include "destinos.h"
#include "exportacao.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "mapa.h"
#include "passos.h"

namespace lumarck {
namespace {

using namespace exportacao;

struct DestinoPDF : Destino {
    bool enviar(bool pedidosEcran) {
        // The answer is the lambda's: false after a cancel, with the FimPDF step still run, and
        // true once Export returns.
        return correr(origens::VisualizarPDF, passos::InicioPDF, passos::FimPDF, pedidosEcran,
                      [](CrystalReportMain& m) {
                          // The chosen name is stored in the wrapper, so a later call on the same
                          // wrapper exports to it without asking, and replaces that file.
                          if (m.FicheiroPDF.empty()) m.FicheiroPDF = escolherFicheiro(kFiltroPDF);
                          // A cancelled save dialog exports nothing.
                          if (m.FicheiroPDF.empty()) return false;
                          // Comes ahead of the options and the export, so a name that can't be
                          // cleared raises while the report's settings are still untouched.
                          apagarFicheiro(m.FicheiroPDF);
                          definir(mapa::objeto(m.m_Mapa, "ExportOptions"), {{"FormatType", kFormatoPDF},
                                                                            {"DestinationType", kParaFicheiro},
                                                                            {"DiskFileName", m.FicheiroPDF},
                                                                            {"PDFExportAllPages", true}});
                          automation::call(m.m_Mapa, "Export", false);
                          return true;
                      });
    }
};

}  // namespace

bool visualizarPDF(const Execucao& execucao, bool pedidosEcran) { return DestinoPDF{{execucao}}.enviar(pedidosEcran); }

}  // namespace lumarck
