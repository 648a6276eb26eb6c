/*
 * Builds the fixed parts of a report's parameter window: a frame with one hidden pattern control
 * of each kind, which the control arrays use for their rows, and a strip of buttons that send the
 * report to a destination or close the window. A click goes through enviar(), which reaches the
 * wrapper through the weak reference Mapa and does nothing once that is empty. Unloading clears
 * Mapa first and leaves the wrapper's own clean-up to the event loop, because the unload may have
 * been started from inside one of its calls.
 */
#include "lumarck/reportwrapper/f_pedidos.h"

#include <QCoreApplication>
#include <QTimer>
#include <array>
#include <utility>

#include "controls/geometry.h"
#include "forms/twips.h"
#include "janela.h"
#include "janelas_abertas.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "lumarck/reportwrapper/frm_doc_crystal.h"
#include "passos.h"
#include "relatorio_erro.h"

namespace lumarck {
namespace {

constexpr int kLarguraJanela = 6990;  // twips
constexpr int kMargem = 120;
constexpr int kLarguraFrame = 6750;
constexpr int kEsquerdaRotulo = 180;
constexpr int kLarguraRotulo = 2280;
constexpr int kEsquerdaCampo = 2520;
constexpr int kLarguraCampo = 3540;
constexpr int kAlturaCampo = 330;
// The list button follows the field: 2520 + 3540 + 60 = 6120, and its 420 twips end at 6540,
// inside the 6750 of the frame.
constexpr int kEsquerdaLista = kEsquerdaCampo + kLarguraCampo + 60;
constexpr int kLarguraLista = 420;
constexpr int kAlturaBotoes = 615;
constexpr int kLarguraBotao = 1215;

// A pattern element: where the rows' controls of its kind stand across, hidden.
template <class W>
W* padrao(W* controlo, int left, int width) {
    controls::move(*controlo, left, 400, width, kAlturaCampo);
    controlo->hide();
    return controlo;
}

using Envio = void (*)(fPedidos& janela, CrystalReportMain& mapa);

// The screen needs a preview window; the window's caller may not have given the wrapper one.
// A modeless preview opened from here is this window's.
void paraEcran(fPedidos& janela, CrystalReportMain& mapa) {
    if (!mapa.JanelaVisualizador) {
        // Only a preview made here takes this window's caption; one the caller supplied keeps its
        // own.
        mapa.JanelaVisualizador = std::make_shared<frmDocCrystal>();
        mapa.JanelaVisualizador->setCaption(janela.caption());
    }
    if (!mapa.FormPai) mapa.FormPai = &janela.window();
    mapa.VisualizarEcran(true);
}

// The lambdas in the table capture nothing, so they convert to the plain function pointer Envio
// and the table can be constexpr. What a destination needs must therefore come in through its two
// parameters.
struct Botao {
    const char* nome;
    const char* titulo;
    const char* dica;
    Envio envio;  // nullptr: closes the window
};

// The order must match kBotoes: the accessors use these values to index botoes, which
// buildBotoes() fills in table order.
enum BotaoIndice { kEcran, kImpressora, kConf, kPdf, kSair };

constexpr std::array<Botao, 5> kBotoes{{
    {"botao_ecran", "&Ecrã", "Ver o mapa no ecrã", paraEcran},
    {"Botao_Impressora", "&Imprimir", "Imprimir o mapa",
     [](fPedidos&, CrystalReportMain& m) { m.VisualizarImpressora(false, true); }},
    {"botao_conf", "&Configurar...", "Escolher a impressora e imprimir",
     [](fPedidos&, CrystalReportMain& m) { m.VisualizarImpressora(true, true); }},
    {"Botao_pdf", "&PDF", "Guardar o mapa num ficheiro PDF",
     [](fPedidos&, CrystalReportMain& m) { m.VisualizarPDF(true); }},
    {"Botao_Sair", "&Sair", "Fechar a janela", nullptr},
}};

}  // namespace

struct fPedidos::Controlos {
    QGroupBox* frame = nullptr;
    QWidget* frameBotoes = nullptr;
    controls::ControlArray<QLabel> lblCampo;
    controls::ControlArray<QLineEdit> txtCampo;
    controls::ControlArray<QCheckBox> chkCampo;
    controls::ControlArray<controls::DatePicker> dtCampo;
    controls::ControlArray<QComboBox> combo;
    controls::ControlArray<controls::ListBox> escolhaMultipla;
    controls::ControlArray<QPushButton> lista;
    std::array<QPushButton*, kBotoes.size()> botoes{};
};

fPedidos::fPedidos() : Form("fPedidos") {}
fPedidos::~fPedidos() = default;

// Loading comes first because build() is what creates c_, so even reading one control through an
// accessor loads the window.
fPedidos::Controlos& fPedidos::c() {
    load();
    return *c_;
}

controls::ControlArray<QLabel>& fPedidos::lblCampo() { return c().lblCampo; }
controls::ControlArray<QLineEdit>& fPedidos::txtCampo() { return c().txtCampo; }
controls::ControlArray<QCheckBox>& fPedidos::chkCampo() { return c().chkCampo; }
controls::ControlArray<controls::DatePicker>& fPedidos::dtCampo() { return c().dtCampo; }
controls::ControlArray<QComboBox>& fPedidos::Combo() { return c().combo; }
controls::ControlArray<controls::ListBox>& fPedidos::EscolhaMultipla() { return c().escolhaMultipla; }
controls::ControlArray<QPushButton>& fPedidos::Lista() { return c().lista; }
QGroupBox& fPedidos::Frame() { return *c().frame; }
QWidget& fPedidos::FrameBotoes() { return *c().frameBotoes; }
QPushButton& fPedidos::botao_ecran() { return *c().botoes[kEcran]; }
QPushButton& fPedidos::Botao_Impressora() { return *c().botoes[kImpressora]; }
QPushButton& fPedidos::botao_conf() { return *c().botoes[kConf]; }
QPushButton& fPedidos::Botao_pdf() { return *c().botoes[kPdf]; }
QPushButton& fPedidos::Botao_Sair() { return *c().botoes[kSair]; }

void fPedidos::build(QWidget& window) {
    c_ = std::make_unique<Controlos>();
    window.resize(forms::twipsToPixels(kLarguraJanela), forms::twipsToPixels(3000));
    auto* frame = new QGroupBox(qt("Parâmetros"), &window);
    frame->setObjectName("Frame");
    controls::move(*frame, kMargem, kMargem, kLarguraFrame, 400);
    frame->hide();  // shown once its rows are built
    c_->frame = frame;
    buildPadroes(*frame);
    buildBotoes(window);
}

// Needs c_ already made. Each pattern is a child of the frame and fixes the left edge and width
// for its kind.
void fPedidos::buildPadroes(QGroupBox& frame) {
    Controlos& k = *c_;
    auto* rotulo = padrao(new QLabel(&frame), kEsquerdaRotulo, kLarguraRotulo);
    rotulo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    k.lblCampo = controls::ControlArray<QLabel>("lblCampo", *rotulo);
    k.txtCampo = controls::ControlArray<QLineEdit>(
        "txtCampo", *padrao(new QLineEdit(&frame), kEsquerdaCampo, kLarguraCampo));
    // The check box covers both the label and the field column: 2520 + 3540 - 180 = 5880 twips
    // wide.
    k.chkCampo = controls::ControlArray<QCheckBox>(
        "chkCampo",
        *padrao(new QCheckBox(&frame), kEsquerdaRotulo, kEsquerdaCampo + kLarguraCampo - kEsquerdaRotulo));
    k.dtCampo = controls::ControlArray<controls::DatePicker>(
        "dtCampo", *padrao(new controls::DatePicker(&frame), kEsquerdaCampo, 1800));
    k.combo = controls::ControlArray<QComboBox>(
        "Combo", *padrao(new QComboBox(&frame), kEsquerdaCampo, kLarguraCampo));
    auto* escolha = padrao(new controls::ListBox(&frame), kEsquerdaCampo, kLarguraCampo);
    escolha->setMultiSelect(true);
    k.escolhaMultipla = controls::ControlArray<controls::ListBox>("EscolhaMultipla", *escolha);
    auto* lista = padrao(new QPushButton(qt("..."), &frame), kEsquerdaLista, kLarguraLista);
    lista->setToolTip(qt("Escolher de uma lista"));
    // Without focus of its own, the button leaves the keyboard focus where it was when it is
    // clicked.
    lista->setFocusPolicy(Qt::NoFocus);
    k.lista = controls::ControlArray<QPushButton>("Lista", *lista);
    // Connecting as each button is loaded gives it its own position, captured by value because the
    // click comes long after this call has returned.
    k.lista.whenLoaded([this](QPushButton& botao, int posicao) {
        QObject::connect(&botao, &QPushButton::clicked, &botao,
                         [this, posicao] { escolherDaLista(posicao); });
    });
}

void fPedidos::buildBotoes(QWidget& window) {
    auto* frameBotoes = new QGroupBox(&window);
    frameBotoes->setObjectName("FrameBotoes");
    controls::move(*frameBotoes, kMargem, 640, kLarguraFrame, kAlturaBotoes);
    frameBotoes->hide();
    c_->frameBotoes = frameBotoes;
    // Spreads the buttons evenly from margin to margin: (6750 - 240 - 1215) / 4 gives 1323 in
    // whole twips, so the last one starts at 120 + 4 * 1323 = 5412 and ends at 6627, just within
    // the right margin at 6630.
    const int passo = (kLarguraFrame - 2 * kMargem - kLarguraBotao) / static_cast<int>(kBotoes.size() - 1);
    for (std::size_t i = 0; i < kBotoes.size(); ++i) {
        const Botao& b = kBotoes[i];
        auto* botao = new QPushButton(qt(b.titulo), frameBotoes);
        botao->setObjectName(b.nome);
        botao->setToolTip(qt(b.dica));
        controls::move(*botao, kMargem + static_cast<int>(i) * passo, 135, kLarguraBotao, 345);
        const Envio envio = b.envio;
        QObject::connect(botao, &QPushButton::clicked, botao, [this, envio] {
            if (envio)
                enviar(envio);
            else
                unload();
        });
        c_->botoes[i] = botao;
    }
}

// The wrapper's destinations report their own errors; anything else is reported here.
void fPedidos::enviar(Envio envio) {
    // The strong reference keeps the wrapper alive for the whole call, even if the window is
    // closed and the other owners let go while the report is being sent.
    const std::shared_ptr<CrystalReportMain> mapa = Mapa.lock();
    if (!mapa) return;
    // The destinations return nothing, so the lambda supplies the result itself.
    comRelatorio(origens::BotaoDaJanela, [&] {
        envio(*this, *mapa);
        return true;
    });
}

void fPedidos::escolherDaLista(int posicao) {
    if (aoEscolherDaLista) aoEscolherDaLista(posicao);
}

// The window is going: the wrapper drops its working reference to it once the event that
// unloads it is over, and the list of open windows lets the wrapper go.
void fPedidos::onUnload(bool&) {
    // Emptying Mapa at once turns any later click into a no-op, while the weak copy lets the
    // queued call find out whether the wrapper still exists.
    const std::weak_ptr<CrystalReportMain> mapa = std::exchange(Mapa, {});
    // Dropping the handler also releases whatever it captured.
    aoEscolherDaLista = nullptr;
    // The application, not this window, is the context object, so the call still runs if the
    // window is destroyed before the event loop gets to it.
    QTimer::singleShot(0, QCoreApplication::instance(), [mapa] {
        if (const auto m = mapa.lock()) m->QueroSair();
    });
    // Comes after the timer above so that QueroSair() is queued before the release that this call
    // queues; in the other order the wrapper could be gone before it was told.
    largarAoFechar(*this);
}

}  // namespace lumarck
