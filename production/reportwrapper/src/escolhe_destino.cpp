// The destination chooser.
#include <QCoreApplication>
#include <QEventLoop>

#include "automation/convert.h"
#include "controls/geometry.h"
#include "forms/interaction.h"
#include "janela.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "lumarck/reportwrapper/f_destino.h"
#include "passos.h"

namespace lumarck {
namespace {

constexpr int kMargem = 120;       // twips
constexpr int kAlturaExtra = 540;  // the window's caption and the frame's margins

// The window's own buttons decide while the events are delivered. No one decides for the
// interaction driver once the window's queued actions are done, so then it fails at once.
void esperarDecisao(fDestino& janela, const std::function<void()>& aEspera) {
    auto& driver = forms::Interaction::instance();
    while (janela.Destino == fDestino::kSemDecisao) {
        if (driver.active())
            driver.fail("the window \"" + janela.name() +
                        "\" waits for a destination that no queued action chose");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        aEspera();
        QCoreApplication::processEvents();
    }
}

}  // namespace

void CrystalReportMain::EscolheDestino(int16_t inNumeroVias, int16_t& outDestino, int16_t& outNumeroVias,
                                       const std::string& TituloMapa) {
    passo(passos::InicioEscolheDestino);
    janelaTrabalho_ = JanelaParametros;
    const std::shared_ptr<forms::Form> guarda = janelaTrabalho_;
    fDestino& janela = comoJanela<fDestino>(guarda);
    passo(passos::CriarJanela);
    janela.setCaption(TituloMapa);
    janela.setHeight(0);
    janela.NumeroVias().setText(QString::number(inNumeroVias));
    QGroupBox& frame = janela.FrameDestino();
    controls::move(frame, kMargem, kMargem);
    frame.show();
    janela.setHeight(controls::height(frame) + kAlturaExtra);
    passo(passos::MostrarJanela);
    janela.show(forms::Modality::Modeless);
    esperarDecisao(janela, [this] { passo(passos::EsperaDecisao); });
    outDestino = janela.Destino;
    // OK takes only whole numbers; copies left as no number by Cancel or the close box raise 13
    // here, with the window still loaded.
    outNumeroVias = automation::CInt(automation::Variant(janela.NumeroVias().text().toStdString()));
    passo(passos::RetirarJanela);
    janela.unload();
    janelaTrabalho_.reset();
    passo(passos::Terminar);
}

}  // namespace lumarck
