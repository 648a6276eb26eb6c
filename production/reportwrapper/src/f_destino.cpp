/*
 * Asks where a report should go and in how many copies, and leaves the answer in Destino. The
 * control accessors go through c(), which loads the window first, so build() has made the controls
 * before one is touched. OK stores the number of the checked choice, while Cancel and the close
 * box store kDesistiu. All three ways out hide the window instead of unloading it, which keeps the
 * number of copies readable afterwards.
 */
#include "lumarck/reportwrapper/f_destino.h"

#include <QIntValidator>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "controls/geometry.h"
#include "controls/tab_order.h"
#include "forms/twips.h"
#include "janela.h"
#include "lumarck/reportwrapper/crystal_report_main.h"

namespace lumarck {
namespace {

// The destination number is also the button's index in the control array and decides its row, so a
// new entry needs a number that fits all three uses.
struct Opcao {
    int16_t destino;
    const char* titulo;
};

constexpr std::array<Opcao, 5> kOpcoes{{
    {kDestinoEcran, "&Ecrã"},
    {kDestinoImpressora, "&Impressora"},
    {kDestinoPDF, "Ficheiro &PDF"},
    {kDestinoEmail, "E-&mail"},
    {kDestinoExcel, "Ficheiro E&xcel"},
}};

// The frame of the choices and where its rows stand, in twips.
constexpr struct {
    int largura, altura, margem, alturaOpcao, topoVias, topoBotoes;
} kFrame{3600, 2835, 120, 330, 2040, 2400};
constexpr int kMaximoVias = 999;

}  // namespace

struct fDestino::Controlos {
    QGroupBox* frame = nullptr;
    QLineEdit* vias = nullptr;
    QPushButton* ok = nullptr;
    controls::ControlArray<QRadioButton> opcoes;
};

fDestino::fDestino() : Form("fDestino") {}
fDestino::~fDestino() = default;

// c_ is null until build() has run, hence the load() before the dereference.
fDestino::Controlos& fDestino::c() {
    load();
    return *c_;
}

QLineEdit& fDestino::NumeroVias() { return *c().vias; }
QGroupBox& fDestino::FrameDestino() { return *c().frame; }
controls::ControlArray<QRadioButton>& fDestino::optDestino() { return c().opcoes; }

void fDestino::build(QWidget& window) {
    Destino = kSemDecisao;
    c_ = std::make_unique<Controlos>();
    window.resize(forms::twipsToPixels(kFrame.largura + 2 * kFrame.margem),
                  forms::twipsToPixels(kFrame.altura + 540));

    auto* frame = new QGroupBox(qt("Destino"), &window);
    frame->setObjectName("FrameDestino");
    controls::move(*frame, kFrame.margem, kFrame.margem, kFrame.largura, kFrame.altura);
    frame->hide();  // EscolheDestino places and shows it
    c_->frame = frame;

    // This hidden button is the pattern from which the control array loads the real ones.
    auto* padrao = new QRadioButton(frame);
    controls::move(*padrao, 240, 360, kFrame.largura - 480, kFrame.alturaOpcao);
    padrao->hide();
    c_->opcoes = controls::ControlArray<QRadioButton>("optDestino", *padrao);
    int tab = 0;
    for (const Opcao& opcao : kOpcoes) {
        QRadioButton& botao = c_->opcoes.load(opcao.destino);
        botao.setText(qt(opcao.titulo));
        // The row follows the destination number, not the place in kOpcoes: number 1 stands at 360
        // twips, number 3 at 360 + 2 * 330 = 1020.
        controls::setTop(botao, 360 + (opcao.destino - 1) * kFrame.alturaOpcao);
        controls::setTabIndex(botao, tab++);
        botao.show();
    }
    // One choice is checked from the start, so confirmar() finds one even when the user touches
    // none.
    c_->opcoes(kDestinoEcran).setChecked(true);

    auto* rotulo = new QLabel(qt("Nº de &vias:"), frame);
    controls::move(*rotulo, 240, kFrame.topoVias + 30, 1200, 285);
    c_->vias = new QLineEdit(frame);
    c_->vias->setObjectName("NumeroVias");
    // The validator still lets an empty field or a 0 stand while typing, as an intermediate state;
    // hasAcceptableInput() is false for both, which keeps OK disabled.
    c_->vias->setValidator(new QIntValidator(1, kMaximoVias, c_->vias));
    controls::move(*c_->vias, 1440, kFrame.topoVias, 720, 315);
    rotulo->setBuddy(c_->vias);
    controls::setTabIndex(*c_->vias, tab++);

    c_->ok = new QPushButton(qt("&OK"), frame);
    c_->ok->setObjectName("cmdOk");
    c_->ok->setDefault(true);
    c_->ok->setEnabled(false);  // until the copies are given
    // OK starts at 3600 - 2160 - 240 = 1200 and ends at 2280, which leaves 120 twips before Cancel
    // at 2400.
    controls::move(*c_->ok, kFrame.largura - 2 * 1080 - 240, kFrame.topoBotoes, 1080, 345);
    auto* cancelar = new QPushButton(qt("&Cancelar"), frame);
    cancelar->setObjectName("cmdCancelar");
    controls::move(*cancelar, kFrame.largura - 1080 - 120, kFrame.topoBotoes, 1080, 345);
    controls::setTabIndex(*c_->ok, tab++);
    controls::setTabIndex(*cancelar, tab++);

    // A number of copies that is no whole number from 1 up cannot be confirmed.
    QObject::connect(c_->vias, &QLineEdit::textChanged, c_->ok,
                     [this] { c_->ok->setEnabled(c_->vias->hasAcceptableInput()); });
    QObject::connect(c_->ok, &QPushButton::clicked, c_->ok, [this] { confirmar(); });
    QObject::connect(cancelar, &QPushButton::clicked, cancelar, [this] { desistir(); });
}

void fDestino::confirmar() {
    for (const Opcao& opcao : kOpcoes)
        if (c_->opcoes(opcao.destino).isChecked()) Destino = opcao.destino;
    hide();
}

void fDestino::desistir() {
    Destino = kDesistiu;
    hide();
}

// The close box gives up; the window stays loaded so that its copies can still be read.
void fDestino::onQueryUnload(bool& cancel, forms::UnloadMode mode) {
    // Other unload modes pass with cancel untouched, so the window can still be unloaded by code.
    if (mode != forms::UnloadMode::ControlMenu) return;
    cancel = true;
    desistir();
}

}  // namespace lumarck
