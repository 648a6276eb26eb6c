// The printer, PDF file, e-mail and Excel file destinations.
#include <filesystem>
#include <system_error>

#include "automation/convert.h"
#include "automation/paths.h"
#include "automation/registry.h"
#include "forms/interaction.h"
#include "impressoras.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "mapa.h"
#include "passos.h"
#include "relatorio_erro.h"

namespace lumarck {
namespace {

using automation::ObjectRef;

// The runtime's export codes.
constexpr int32_t kFormatoPDF = 31;
constexpr int32_t kFormatoExcel97 = 36;
constexpr int32_t kFormatoExcel80 = 29;
constexpr int32_t kParaFicheiro = 1;
constexpr int32_t kParaEmail = 2;
constexpr int32_t kExcelAreaTipo = 4;

constexpr int32_t kSemSoLeitura = 4;  // the save dialog hides its read-only box
// The number apagarFicheiro raises, with its text and the path, when it can't free a name for the
// export.
constexpr int32_t errFileAccess = 75;

constexpr const char* kFiltroPDF = "Ficheiro PDF  (*.pdf)|*.pdf";
constexpr const char* kFiltroExcel = "Ficheiro Excel  (*.xls)|*.xls";

// The save dialog's file name; "" when cancelled or when the dialog fails.
std::string escolherFicheiro(const char* filtro) {
    try {
        const ObjectRef dialogo = automation::createObject("MSComDlg.CommonDialog");
        // Makes a cancel raise an error, which the last catch turns into an empty name; without it
        // ShowSave would return normally and fileName would be read. A dialog object that can't be
        // created ends the same way.
        automation::let(dialogo, "CancelError", true);
        automation::let(dialogo, "Flags", kSemSoLeitura);
        automation::let(dialogo, "Filter", filtro);
        automation::let(dialogo, "FilterIndex", int16_t{0});
        automation::call(dialogo, "ShowSave");
        return automation::CStr(automation::get(dialogo, "fileName"));
    } catch (const forms::InteractionFailure&) {
        // A failure of the interaction driver must reach the caller; taken with the rest it would
        // pass for a cancelled dialog. This catch has to stay ahead of the general one.
        throw;
    } catch (const std::exception&) {
        return {};
    }
}

std::string pEscolheFicheiroPDF() { return escolherFicheiro(kFiltroPDF); }
std::string pEscolheFicheiroExcel() { return escolherFicheiro(kFiltroExcel); }

// A file named for the export is replaced; anything else of that name is not touched.
void apagarFicheiro(const std::string& nome) {
    if (nome.empty()) return;
    const std::filesystem::path caminho = automation::nativePath(nome);
    std::error_code erro;
    // Looks at a link itself and not at its target, so a link, even one that leads nowhere, counts
    // as existing and then fails the regular-file test below.
    const auto estado = std::filesystem::symlink_status(caminho, erro);
    // A missing file may set erro too, so the status decides here and not the error code.
    if (!std::filesystem::exists(estado)) return;
    // Tested left to right: remove runs for a regular file alone. If the file vanished after its
    // status was read, remove answers false and that raises as well.
    if (!std::filesystem::is_regular_file(estado) || !std::filesystem::remove(caminho, erro) || erro)
        automation::raise(errFileAccess, "Path/File access error", caminho.string());
}

// membro is a bare pointer and must outlive the list that holds it; the callers pass string
// literals.
struct Opcao {
    const char* membro;
    automation::Variant valor;
};

// Sets the members by name in list order. If one raises, those before it stay set and the rest are
// not tried.
void definir(const ObjectRef& opcoes, std::initializer_list<Opcao> valores) {
    for (const Opcao& o : valores) automation::let(opcoes, o.membro, o.valor);
}

}  // namespace

// The order is fixed: read the report's page, ask for the caller's, settle the printer, then
// print. PrintOut comes last because it uses whatever page and printer the report has by then.
bool CrystalReportMain::VisualizarImpressora(bool MostraMenuImpressora, bool pPedidosEcran) {
    return comRelatorio(origens::VisualizarImpressora, [&] {
        passo(passos::InicioImpressora);
        atribuirParametros(pPedidosEcran);
        // Read before pedirPagina changes the report, so reporPagina can put these values back
        // after SelectPrinter.
        const PaginaDoMapa lida = lerPagina(m_Mapa);
        pedirPagina(m_Mapa, in_FormatoDoPapel, in_OrientacaoPagina);
        // With PodeMudarImpressora false neither this nor the next branch runs, and a printer's
        // name is ignored.
        if (PodeMudarImpressora && in_NomeDaImpressora.empty()) automation::call(m_Mapa, "PrinterSetup");
        if (PodeMudarImpressora && !in_NomeDaImpressora.empty()) {
            // A name not found among the printers raises nothing: the report prints on the printer
            // it already has.
            if (const auto impressora = procurarImpressora(forms::printers(), in_NomeDaImpressora)) {
                automation::call(m_Mapa, "SelectPrinter", impressora->driverName, impressora->deviceName,
                                 impressora->port);
                // A printer chosen by name keeps the report's page and what the caller asked for.
                reporPagina(m_Mapa, lida);
                // Asked for a second time because reporPagina has just put the report's page back
                // over the first request.
                pedirPagina(m_Mapa, in_FormatoDoPapel, in_OrientacaoPagina);
            }
        }
        // With three copies and no menu this calls PrintOut(false, 3, false), the last false
        // meaning not collated. One copy gives PrintOut(false), and the menu gives PrintOut(true)
        // whatever the count.
        if (MostraMenuImpressora || NumeroDeVias() < 2)
            automation::call(m_Mapa, "PrintOut", MostraMenuImpressora);
        else
            automation::call(m_Mapa, "PrintOut", false, int32_t{NumeroDeVias()}, false);
        passo(passos::FimImpressora);
        return true;
    });
}

bool CrystalReportMain::VisualizarPDF(bool PedidosEcran) {
    return comRelatorio(origens::VisualizarPDF, [&] {
        passo(passos::InicioPDF);
        atribuirParametros(PedidosEcran);
        if (FicheiroPDF.empty()) FicheiroPDF = pEscolheFicheiroPDF();
        // A cancelled save dialog exports nothing.
        const bool escolhido = !FicheiroPDF.empty();
        // Decided after the parameters are assigned, so a cancel leaves them assigned and skips
        // the export alone; the FimPDF step still runs.
        if (escolhido) {
            apagarFicheiro(FicheiroPDF);
            definir(mapa::objeto(m_Mapa, "ExportOptions"), {{"FormatType", kFormatoPDF},
                                                            {"DestinationType", kParaFicheiro},
                                                            {"DiskFileName", FicheiroPDF},
                                                            {"PDFExportAllPages", true}});
            automation::call(m_Mapa, "Export", false);
        }
        passo(passos::FimPDF);
        return escolhido;
    });
}

bool CrystalReportMain::VisualizarEmail(bool PedidosEcran) {
    return comRelatorio(origens::VisualizarEmail, [&] {
        passo(passos::InicioEmail);
        atribuirParametros(PedidosEcran);
        // The runtime 8.5 mails with the report's own export options.
        if (VersaoCRYSTAL == 0) {
            // Both the deletion and the options are for version 0. With version 1 FicheiroPDF is
            // not touched, and Export below goes by the settings the report came with.
            apagarFicheiro(FicheiroPDF);
            definir(mapa::objeto(m_Mapa, "ExportOptions"), {{"DiskFileName", FicheiroPDF},
                                                            {"FormatType", kFormatoPDF},
                                                            {"PDFExportAllPages", true},
                                                            {"DestinationType", kParaEmail},
                                                            {"MailToList", emailTo},
                                                            {"MailSubject", emailSubject},
                                                            {"MailMessage", emailMessage}});
        }
        automation::let(m_Mapa, "DisplayProgressDialog", true);
        automation::let(m_Mapa, "EnableParameterPrompting", true);
        // True here means that Export returned without raising; no answer is read from it.
        automation::call(m_Mapa, "Export", false);
        passo(passos::FimEmail);
        return true;
    });
}

bool CrystalReportMain::VisualizarExcel(bool PedidosEcran) {
    return comRelatorio(origens::VisualizarExcel, [&] {
        passo(passos::InicioExcel);
        atribuirParametros(PedidosEcran);
        // Kept in a local variable, unlike FicheiroPDF, so each call opens the dialog again.
        const std::string ficheiro = pEscolheFicheiroExcel();
        // A cancelled save dialog exports nothing.
        if (!ficheiro.empty()) {
            const ObjectRef opcoes = mapa::objeto(m_Mapa, "ExportOptions");
            definir(opcoes, {{"DestinationType", kParaFicheiro},
                             {"DiskFileName", ficheiro},
                             {"ExcelAreaType", kExcelAreaTipo},
                             {"ExcelUseTabularFormat", true},
                             {"ExcelUseWorksheetFunctions", true},
                             {"ExcelUseConstantColumnWidth", false}});
            // FormatType depends on the version and is set after the shared options. A version
            // other than 0 or 1 keeps the report's own format.
            if (VersaoCRYSTAL == 0)
                definir(opcoes, {{"FormatType", kFormatoExcel97},
                                 {"ExcelMaintainColumnAlignment", true},
                                 {"ExcelShowGridlines", false},
                                 {"ExcelMaintainRelativeObjectPosition", true}});
            else if (VersaoCRYSTAL == 1)
                definir(opcoes, {{"FormatType", kFormatoExcel80}});
            automation::let(m_Mapa, "DisplayProgressDialog", false);
            automation::call(m_Mapa, "Export", false);
        }
        passo(passos::FimExcel);
        return !ficheiro.empty();
    });
}

}  // namespace lumarck
