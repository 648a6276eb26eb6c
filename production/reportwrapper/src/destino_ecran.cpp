// The on-screen preview destination.
#include <QCoreApplication>
#include <QWidget>
#include <array>

#include "automation/convert.h"
#include "destino.h"
#include "destinos.h"
#include "janelas_abertas.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "lumarck/reportwrapper/frm_doc_crystal.h"
#include "passos.h"
#include "relatorio_erro.h"

namespace lumarck {
namespace {

using automation::ObjectRef;

// One row of the viewer choice: the VersaoCRYSTAL value it serves and, as a pointer to member
// function, the form's getter for its control, so no control is fetched until a row matches.
struct Visualizador {
    int32_t versao;
    ObjectRef (frmDocCrystal::*controlo)();
    bool comEu;  // the version-10 viewer's print button reaches the wrapper through Eu
};

// The versions must stay distinct, since alimentarVisualizador feeds every row that matches. With
// VersaoCRYSTAL 1 the first row is skipped, Visu_85 is fed and Eu stays as it was; with 2 no
// viewer is fed.
constexpr std::array<Visualizador, 2> kVisualizadores{{
    {0, &frmDocCrystal::Visu_10, true},
    {1, &frmDocCrystal::Visu_85, false},
}};

constexpr int16_t kZoomLarguraPagina = 1;

struct DestinoEcran : Destino {
    bool enviar(bool pedidosEcran);
    void alimentarVisualizador(frmDocCrystal& janela);
    void mostrarVisualizador(frmDocCrystal& janela);

    // The working reference to the preview, while it is being prepared.
    std::shared_ptr<frmDocCrystal> janela_;
};

}  // namespace

bool DestinoEcran::enviar(bool pedidosEcran) {
    CrystalReportMain& m = e_.mapa;
    return comRelatorio(origens::VisualizarEcran, [&] {
        e_.passo(passos::InicioEcran, {});
        e_.passo(passos::VisualizarEcran, {});
        // After the short-values message the preview still opens.
        e_.atribuirParametros(pedidosEcran);
        e_.passo(passos::InstanciarForm, {});
        // Shares ownership of the form, so the form outlives a change of JanelaVisualizador made
        // by events handled during the wait for the viewer. After a raise, the end of
        // visualizarEcran's temporary object releases it.
        janela_ = m.JanelaVisualizador;
        if (!janela_) automation::raise(automation::errObjectNotSet);
        frmDocCrystal& janela = *janela_;
        janela.load();
        janela.hide();
        alimentarVisualizador(janela);
        const std::string titulo = automation::CStr(automation::get(m.m_Mapa, "ReportTitle"));
        // A title of blanks alone leaves the form's own caption. In a modeless preview
        // mostrarVisualizador later replaces what is set here.
        if (!automation::trim(titulo).empty()) janela.setCaption(titulo);
        const ObjectRef visu10 = janela.Visu_10();
        automation::let(visu10, "EnablePrintButton", !m.NaoPermiteImprimir);
        automation::let(visu10, "EnableExportButton", !m.NaoPermiteImprimir);
        mostrarVisualizador(janela);
        janela_.reset();
        e_.passo(passos::FimEcran, {});
        return true;
    });
}

void DestinoEcran::alimentarVisualizador(frmDocCrystal& janela) {
    CrystalReportMain& m = e_.mapa;
    for (const Visualizador& v : kVisualizadores) {
        if (v.versao != m.VersaoCRYSTAL) continue;
        if (v.comEu) janela.Eu = m.shared_from_this();
        const ObjectRef visu = (janela.*v.controlo)();
        automation::set(visu, "ReportSource", m.m_Mapa);
        automation::call(visu, "ViewReport");
        automation::call(visu, "Refresh");
        while (automation::CBool(automation::get(visu, "IsBusy"))) QCoreApplication::processEvents();
        // Reached once IsBusy reads false; until then the loop delivers events, so other handlers
        // of the application can run in the middle of this call.
        automation::call(visu, "Zoom", kZoomLarguraPagina);
        automation::let(visu, "Visible", true);
    }
}

void DestinoEcran::mostrarVisualizador(frmDocCrystal& janela) {
    CrystalReportMain& m = e_.mapa;
    if (m.JanelaModal) {
        janela.show(forms::Modality::Modal);
        janela.unload();
        return;
    }
    // A modeless preview tells whose it is, so it needs the caller's window; it keeps its
    // border, so the user can close it.
    if (!m.FormPai) automation::raise(automation::errObjectNotSet);
    janela.window().setWindowIcon(m.FormPai->windowIcon());
    janela.setCaption("Mapa:" + m.FormPai->windowTitle().toStdString());
    janela.show(forms::Modality::Modeless);
    // The Execucao ends with this call while a modeless window is still open, so a shared owner of
    // the wrapper goes along, not a plain reference.
    manterEnquantoAberta(janela, m.shared_from_this());
}

// The inner braces fill the Destino base with the reference to the run; the empty ones start
// janela_ at null.
bool visualizarEcran(const Execucao& execucao, bool pedidosEcran) {
    return DestinoEcran{{execucao}, {}}.enviar(pedidosEcran);
}

}  // namespace lumarck
