#include "destino_excel.h"

#include "automation/convert.h"
#include "exportacao.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "mapa.h"
#include "passos.h"
#include "relatorio_erro.h"

namespace lumarck {

using namespace exportacao;

namespace {
constexpr int32_t kExcelAreaTipo = 4;
}

bool DestinoExcel::enviar(bool pedidosEcran) {
    return comRelatorio(origens::VisualizarExcel, [&] {
        e_.passo(passos::InicioExcel, {});
        e_.atribuirParametros(pedidosEcran);
        const std::string ficheiro = escolherFicheiro(kFiltroExcel);
        // A cancelled save dialog exports nothing.
        if (!ficheiro.empty()) exportar(ficheiro);
        e_.passo(passos::FimExcel, {});
        return !ficheiro.empty();
    });
}

void DestinoExcel::exportar(const std::string& ficheiro) {
    CrystalReportMain& m = e_.mapa;
    const automation::ObjectRef opcoes = mapa::objeto(m.m_Mapa, "ExportOptions");
    definir(opcoes, {{"DestinationType", kParaFicheiro},
                     {"DiskFileName", ficheiro},
                     {"ExcelAreaType", kExcelAreaTipo},
                     {"ExcelUseTabularFormat", true},
                     {"ExcelUseWorksheetFunctions", true},
                     {"ExcelUseConstantColumnWidth", false}});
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

}  // namespace lumarck
