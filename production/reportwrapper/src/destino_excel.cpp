// The Excel file destination.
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

constexpr int32_t kExcelAreaTipo = 4;

struct DestinoExcel : Destino {
    bool enviar(bool pedidosEcran) {
        // A false from the lambda is no error: correr still runs the FimExcel step and passes the
        // false on.
        return correr(origens::VisualizarExcel, passos::InicioExcel, passos::FimExcel, pedidosEcran,
                      [](CrystalReportMain& m) {
                          // The parameters are already assigned when the dialog opens, as correr
                          // does that before it calls the lambda.
                          const std::string ficheiro = escolherFicheiro(kFiltroExcel);
                          // A cancelled save dialog exports nothing.
                          if (ficheiro.empty()) return false;
                          exportar(m, ficheiro);
                          return true;
                      });
    }

    // Expects a non-empty name, which enviar checks. The options must all be in place before
    // Export, which is called with its prompt turned off.
    static void exportar(CrystalReportMain& m, const std::string& ficheiro) {
        const automation::ObjectRef opcoes = mapa::objeto(m.m_Mapa, "ExportOptions");
        definir(opcoes, {{"DestinationType", kParaFicheiro},
                         {"DiskFileName", ficheiro},
                         {"ExcelAreaType", kExcelAreaTipo},
                         {"ExcelUseTabularFormat", true},
                         {"ExcelUseWorksheetFunctions", true},
                         {"ExcelUseConstantColumnWidth", false}});
        // Version 0 gets kFormatoExcel97 and three more layout options, version 1 gets
        // kFormatoExcel80 alone. Another value leaves FormatType as the report had it, while the
        // options above still apply.
        if (m.VersaoCRYSTAL == 0)
            definir(opcoes, {{"FormatType", kFormatoExcel97},
                             {"ExcelMaintainColumnAlignment", true},
                             {"ExcelShowGridlines", false},
                             {"ExcelMaintainRelativeObjectPosition", true}});
        else if (m.VersaoCRYSTAL == 1)
            definir(opcoes, {{"FormatType", kFormatoExcel80}});
        automation::let(m.m_Mapa, "DisplayProgressDialog", false);
        automation::call(m.m_Mapa, "Export", false);
    }
};

}  // namespace

bool visualizarExcel(const Execucao& execucao, bool pedidosEcran) {
    return DestinoExcel{{execucao}}.enviar(pedidosEcran);
}

}  // namespace lumarck
