// The on-screen preview.
#include <QCoreApplication>
#include <QWidget>
#include <array>

#include "automation/convert.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "lumarck/reportwrapper/frm_doc_crystal.h"
#include "passos.h"
#include "relatorio_erro.h"

namespace lumarck {
namespace {

using automation::ObjectRef;

// Pairs a version with the getter of its control, held as a pointer to member function and called
// on the form in alimentarVisualizador.
struct Visualizador {
    int32_t versao;
    ObjectRef (frmDocCrystal::*controlo)();
    bool comEu;  // the version-10 viewer's print button reaches the wrapper through Eu
};

// A new version needs its own row here. VersaoCRYSTAL 0 picks Visu_10 and sets Eu; a value found
// in no row leaves both viewers unfed, without an error.
constexpr std::array<Visualizador, 2> kVisualizadores{{
    {0, &frmDocCrystal::Visu_10, true},
    {1, &frmDocCrystal::Visu_85, false},
}};

constexpr int16_t kZoomLarguraPagina = 1;

// The working reference lives while the preview is being prepared, whatever happens.
class Trabalho {
public:
    // Takes the member by reference and fills it, so the member and the guard's lifetime are tied:
    // the guard must not outlive the wrapper that owns the member.
    Trabalho(std::shared_ptr<frmDocCrystal>& referencia, std::shared_ptr<frmDocCrystal> janela)
        : referencia_(referencia) {
        referencia_ = std::move(janela);
    }
    // Runs on a normal return and on a raise alike. The member belongs to the wrapper and would
    // otherwise keep the form alive after a failed preview.
    ~Trabalho() { referencia_.reset(); }
    Trabalho(const Trabalho&) = delete;
    // A copy would clear the same reference when it ended, while the first guard was still in use.
    Trabalho& operator=(const Trabalho&) = delete;

private:
    std::shared_ptr<frmDocCrystal>& referencia_;
};

}  // namespace

bool CrystalReportMain::VisualizarEcran(bool PedidosEcran) {
    return comRelatorio(origens::VisualizarEcran, [&] {
        passo(passos::InicioEcran);
        passo(passos::VisualizarEcran);
        // After the short-values message the preview still opens.
        atribuirParametros(PedidosEcran);
        passo(passos::InstanciarForm);
        // Built before the null check, so the raise for a missing JanelaVisualizador also passes
        // through the guard's cleanup. It holds until the lambda ends, after the FimEcran step.
        Trabalho trabalho(visualizadorTrabalho_, JanelaVisualizador);
        if (!visualizadorTrabalho_) automation::raise(automation::errObjectNotSet);
        frmDocCrystal& janela = *visualizadorTrabalho_;
        janela.load();
        janela.hide();
        alimentarVisualizador(janela);
        const std::string titulo = automation::CStr(automation::get(m_Mapa, "ReportTitle"));
        if (!automation::trim(titulo).empty()) janela.setCaption(titulo);
        const ObjectRef visu10 = janela.Visu_10();
        // NaoPermiteImprimir is a prohibition, so it is inverted: true turns off both the print
        // and the export button of Visu_10.
        automation::let(visu10, "EnablePrintButton", !NaoPermiteImprimir);
        automation::let(visu10, "EnableExportButton", !NaoPermiteImprimir);
        mostrarVisualizador(janela);
        passo(passos::FimEcran);
        return true;
    });
}

void CrystalReportMain::alimentarVisualizador(frmDocCrystal& janela) {
    for (const Visualizador& v : kVisualizadores) {
        if (v.versao != VersaoCRYSTAL) continue;
        if (v.comEu) janela.Eu = shared_from_this();
        const ObjectRef visu = (janela.*v.controlo)();
        automation::set(visu, "ReportSource", m_Mapa);
        automation::call(visu, "ViewReport");
        automation::call(visu, "Refresh");
        while (automation::CBool(automation::get(visu, "IsBusy"))) QCoreApplication::processEvents();
        // Zoom waits for the loop above to see IsBusy false. There is no time limit, so a viewer
        // that stays busy holds the call here.
        automation::call(visu, "Zoom", kZoomLarguraPagina);
        automation::let(visu, "Visible", true);
    }
}

void CrystalReportMain::mostrarVisualizador(frmDocCrystal& janela) {
    if (JanelaModal) {
        janela.show(forms::Modality::Modal);
        // The modal show returns once the window is closed, so the form can be unloaded here;
        // FormPai is not needed on this path.
        janela.unload();
        return;
    }
    // A modeless preview tells whose it is, so it needs the caller's window; it keeps its
    // border, so the user can close it.
    if (!FormPai) automation::raise(automation::errObjectNotSet);
    janela.window().setWindowIcon(FormPai->windowIcon());
    // Replaces the report title set earlier: a caller's window titled "Vendas" gives
    // "Mapa:Vendas".
    janela.setCaption("Mapa:" + FormPai->windowTitle().toStdString());
    janela.show(forms::Modality::Modeless);
}

}  // namespace lumarck
