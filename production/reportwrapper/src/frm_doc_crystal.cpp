#include "lumarck/reportwrapper/frm_doc_crystal.h"

#include <QWidget>

#include "automation/convert.h"
#include "automation/registry.h"
#include "forms/printers.h"
#include "forms/twips.h"
#include "janelas_abertas.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "reports/viewer.h"

namespace lumarck {
namespace {

constexpr int kLarguraInicial = 13500;  // twips
constexpr int kAlturaInicial = 9900;
constexpr const char* kImpressoraDoMapa = "DISPLAY";  // the driver of a report saved without a printer

// A viewer control of the runtime, placed on the form and hidden until it gets a report.
std::shared_ptr<reports::ReportViewerControl> criarVisualizador(const char* progId, const char* nome,
                                                                QWidget& janela) {
    auto visualizador =
        std::dynamic_pointer_cast<reports::ReportViewerControl>(automation::createObject(progId));
    if (!visualizador)
        automation::raise(automation::errCantCreate, std::string("\"") + progId + "\" is no report viewer");
    QWidget& widget = visualizador->widget();
    widget.setParent(&janela);
    widget.setObjectName(nome);
    visualizador->setVisible(false);
    return visualizador;
}

}  // namespace

frmDocCrystal::frmDocCrystal() : Form("frmDocCrystal") {}

frmDocCrystal::~frmDocCrystal() = default;

void frmDocCrystal::build(QWidget& window) {
    window.resize(forms::twipsToPixels(kLarguraInicial), forms::twipsToPixels(kAlturaInicial));
    visu10_ = criarVisualizador(reports::kViewerProgId10, "Visu_10", window);
    visu85_ = criarVisualizador(reports::kViewerProgId85, "Visu_85", window);
    // The 8.5 viewer always prints by itself: its print button needs no handler.
    botaoImprimir_ = visu10_->events().connect([this](std::string_view evento, automation::Args& args) {
        if (evento != "PrintClick" || args.empty()) return;
        bool porDefeito = automation::CBool(args[0]);
        imprimirVisu10(porDefeito);
        args[0] = automation::Variant(porDefeito);
    });
    onResize();
}

void frmDocCrystal::onResize() {
    for (const auto& visualizador : {visu10_, visu85_})
        if (visualizador) visualizador->move(0, 0, scaleWidth(), scaleHeight());
}

void frmDocCrystal::onUnload(bool&) {
    Eu.reset();
    largarAoFechar(*this);
    botaoImprimir_.disconnect();
    visu10_.reset();
    visu85_.reset();
}

automation::ObjectRef frmDocCrystal::Visu_10() {
    load();
    return visu10_;
}

automation::ObjectRef frmDocCrystal::Visu_85() {
    load();
    return visu85_;
}

// A report saved without a printer prints on the default printer through the viewer's own
// command; one with a printer lets the user pick the printer first, when the wrapper allows it.
void frmDocCrystal::imprimirVisu10(bool& porDefeito) {
    const std::shared_ptr<CrystalReportMain> eu = Eu.lock();
    if (!eu) automation::raise(automation::errObjectNotSet);
    const automation::ObjectRef mapa = eu->m_Mapa;
    if (automation::trim(automation::CStr(automation::get(mapa, "DriverName"))) == kImpressoraDoMapa) {
        // Without any printer installed the viewer's print command finds its own way.
        if (const auto impressora = forms::defaultPrinter())
            automation::call(mapa, "SelectPrinter", impressora->driverName, impressora->deviceName,
                             impressora->port);
        automation::call(Visu_10(), "PrintOut");
        porDefeito = false;
    } else if (eu->PodeMudarImpressora) {
        automation::call(mapa, "PrinterSetup", int32_t{0});
        automation::call(mapa, "PrintOut", false);
        porDefeito = false;
    } else {
        porDefeito = true;
    }
}

}  // namespace lumarck
