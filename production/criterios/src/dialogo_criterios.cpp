/*
 * Runs the shared life of a criteria dialog. Editar loads the form, fills in the defaults and
 * blocks in a modal show until a button's action goes through premir, which records the outcome,
 * runs the print or export and hides the dialog. The list buttons and Ctrl+L meet in
 * executarBotaoLista, both working from botoesLista_. Errors raised by these actions end in a
 * message box through armadilhaDoBotao. The building helpers share proximoTab_, so the order in
 * which a dialog creates its controls is also its tab order.
 */
#include "lumarck/criterios/dialogo_criterios.h"

#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <automation/com_error.h>
#include <lumarck/definitions.h>
#include <lumarck/solucao/armadilha.h>

#include "controls/date_picker.h"
#include "controls/geometry.h"
#include "controls/tab_order.h"
#include "forms/interaction.h"
#include "forms/qt_text.h"
#include "forms/twips.h"

namespace lumarck::criterios {
namespace {

constexpr int kVbEnter = 13;
constexpr int kVbEscape = 27;
constexpr int kVbL = 76;
constexpr int kCtrl = 2;

constexpr int kAlturaCaixa = 315;
constexpr int kLarguraBotaoLista = 315;
constexpr int kLarguraBotao = 1215;
constexpr int kAlturaBotao = 375;
constexpr int kMargem = 120;


// The error of a button or a key goes no further than a box titled with where it came from.
void armadilhaDoBotao(const std::function<void()>& accao) {
    try {
        accao();
    } catch (const forms::InteractionFailure&) {
        // Passed on, and caught ahead of the wider handlers, so that a failure of the interaction
        // driver reaches its caller instead of becoming one more message box.
        throw;
    } catch (const automation::ComError& e) {
        // Has to come before the std::exception handler, which knows no source and shows its box
        // with an empty one.
        mostrarErro(e.source(), e.description());
    } catch (const std::exception& e) {
        mostrarErro("", e.what());
    }
}

std::string maiusculas(std::string texto) {
    // Changes the ASCII letters a to z and leaves other bytes alone, so UTF-8 text stays intact:
    // "CmdListaTpDoc" becomes "CMDLISTATPDOC".
    for (char& c : texto)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return texto;
}

}  // namespace

std::string anoCorrente() { return std::to_string(QDate::currentDate().year()); }

DialogoCriterios::DialogoCriterios(std::string nome, std::string titulo) : Form(std::move(nome), std::move(titulo)) {}

void DialogoCriterios::onLoad() {
    Cancelou = true;
    setKeyPreview(true);
}

void DialogoCriterios::Editar() {
    // The fields must exist before they are filled, because campo raises an error for a name it
    // cannot find.
    load();
    // Set here as well as in onLoad, so a dialog used a second time does not start with the false
    // left by an earlier print.
    Cancelou = true;
    campo("txtTpdoc").setText("ENC");
    campo("txtSerie").setText("1");
    campo("txtAno").setText(forms::toQt(anoCorrente()));
    // Runs after the common defaults, so a dialog can replace the type, series or year as well as
    // fill its own fields.
    preencherPadroes();
    show(forms::Modality::Modal);
}

// For fields the dialog must have: a missing name raises error 9, whereas texto answers an empty
// string for it.
QLineEdit& DialogoCriterios::campo(std::string_view nome) {
    auto* edit = window().findChild<QLineEdit*>(forms::toQt(nome));
    if (!edit) automation::raise(9, "Subscript out of range");
    return *edit;
}

std::string DialogoCriterios::texto(std::string_view nome) {
    auto* edit = window().findChild<QLineEdit*>(forms::toQt(nome));
    return edit ? edit->text().toStdString() : std::string();
}

void DialogoCriterios::adicionarBotaoLista(BotaoLista botao) {
    auto* botaoQt = window().findChild<QPushButton*>(forms::toQt(botao.botao));
    if (botaoQt) {
        // The index is the place the entry takes in the push_back below, so the third one
        // registered gets 2. The handler keeps the index and not a reference, since a later
        // push_back may move the entries. The button has to be built before this call to be
        // connected; without it the entry still serves Ctrl+L.
        const std::size_t indice = botoesLista_.size();
        QObject::connect(botaoQt, &QPushButton::clicked, botaoQt,
                         [this, indice] { armadilhaDoBotao([&] { executarBotaoLista(botoesLista_[indice]); }); });
    }
    botoesLista_.push_back(std::move(botao));
}

void DialogoCriterios::executarBotaoLista(const BotaoLista& botao) {
    const std::string resposta = botao.escolher();
    // An empty answer means that nothing was chosen; the field keeps its text and the focus stays
    // where it was.
    if (resposta.empty()) return;
    QLineEdit& destino = campo(botao.campo);
    destino.setText(forms::toQt(resposta));
    // The focus goes to the filled field before any tab is sent, so that the tab moves on from
    // that field and not from the list button.
    destino.setFocus(Qt::OtherFocusReason);
    if (botao.tabDepois) EnviaTeclas("{TAB}");
}

// The outcome is set before the action runs and stays as set even if the action fails. An error
// shown in a box does not stop the hide; an InteractionFailure does, because it is passed on.
// Cancel hands in an empty function, hence the test before the call.
void DialogoCriterios::premir(bool cancelou, std::int16_t destino, const std::function<void()>& accao) {
    Cancelou = cancelou;
    Destino = destino;
    if (accao) armadilhaDoBotao(accao);
    hide();
}

std::string DialogoCriterios::nomeDoFocado() {
    QWidget* focado = window().focusWidget();
    return focado ? focado->objectName().toStdString() : std::string();
}

void DialogoCriterios::onKeyUp(int& keyCode, int shift) {
    if (keyCode == kVbEscape) return;
    if (keyCode == kVbEnter) {
        // Enter on a button is left to the button. The name is compared in capitals because the
        // buttons mix "cmd" and "Cmd".
        if (maiusculas(nomeDoFocado()).starts_with("CMD")) return;
        armadilhaDoBotao([] { EnviaTeclas("{TAB}"); });
        keyCode = 0;
        return;
    }
    // The shift state must equal Ctrl exactly, so Ctrl together with another modifier does not
    // open a list.
    if (keyCode != kVbL || shift != kCtrl) return;
    for (const BotaoLista& botao : botoesLista_) {
        // The first entry whose field has the focus wins; with the focus elsewhere the loop ends
        // and the key is left unchanged.
        if (nomeDoFocado() != botao.campo) continue;
        keyCode = 0;
        armadilhaDoBotao([&] { executarBotaoLista(botao); });
        return;
    }
}

namespace {

constexpr int kRotuloEsquerda = 120;
constexpr int kAlturaLinha = 375;

}  // namespace

int DialogoCriterios::Linhas::operator()(std::string_view texto) {
    // The caption runs from 120 to 60 twips short of the field: with fields at 1500 it is 1320
    // wide. The answer is the top before the step, so successive rows get 120, 495 and 870.
    dialogo_.rotulo(janela_, texto, kRotuloEsquerda, topo_, campo_ - kRotuloEsquerda - 60);
    const int este = topo_;
    topo_ += kAlturaLinha;
    return este;
}

void DialogoCriterios::camposDocumento(QWidget& janela, Linhas& linha) {
    // Asking for campo() and captioning the row in one argument list is harmless in either order,
    // since the call that adds a row changes topo_ and not campo_. Editar counts on the three
    // names created here.
    QLineEdit& tipo = caixa(janela, "txtTpdoc", linha.campo(), linha("Tipo Documento"), 1200);
    botaoDeLista(janela, "CmdListaTpDoc", tipo);
    caixa(janela, "txtSerie", linha.campo(), linha("Série"), 1200);
    caixa(janela, "txtAno", linha.campo(), linha("Ano"), 1200);
}

QLabel& DialogoCriterios::rotulo(QWidget& janela, std::string_view texto, int left, int top, int width) {
    auto* label = new QLabel(forms::toQt(texto), &janela);
    // Moved down by 30 and made 30 shorter, so the caption's bottom edge lines up with that of the
    // field beside it.
    controls::move(*label, left, top + 30, width, kAlturaCaixa - 30);
    return *label;
}

QLineEdit& DialogoCriterios::caixa(QWidget& janela, std::string_view nome, int left, int top, int width) {
    // The window is the parent and deletes the control with itself, so callers hold the returned
    // reference without owning it.
    auto* edit = new QLineEdit(&janela);
    edit->setObjectName(forms::toQt(nome));
    controls::move(*edit, left, top, width, kAlturaCaixa);
    controls::setTabIndex(*edit, proximoTab_++);
    return *edit;
}

QPushButton& DialogoCriterios::botaoDeLista(QWidget& janela, std::string_view nome, const QLineEdit& ao_lado) {
    auto* button = new QPushButton(QStringLiteral("..."), &janela);
    button->setObjectName(forms::toQt(nome));
    button->setToolTip(QStringLiteral("Lista de Packs"));
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::ClickFocus);  // no tab stop
    // Reads the position of the field, which must therefore be placed already. A field at 1500
    // that is 1200 wide puts the button at 2730.
    controls::move(*button, controls::left(ao_lado) + controls::width(ao_lado) + 30, controls::top(ao_lado),
                   kLarguraBotaoLista, kAlturaCaixa);
    return *button;
}

QPushButton& DialogoCriterios::botao(QWidget& janela, std::string_view nome, std::string_view texto, int left, int top) {
    auto* button = new QPushButton(forms::toQt(texto), &janela);
    button->setObjectName(forms::toQt(nome));
    button->setAutoDefault(false);  // Enter moves on through the fields and clicks nothing
    button->setDefault(false);
    controls::move(*button, left, top, kLarguraBotao, kAlturaBotao);
    controls::setTabIndex(*button, proximoTab_++);
    return *button;
}

controls::DatePicker& DialogoCriterios::data(QWidget& janela, std::string_view nome, int left, int top, int width) {
    auto* picker = new controls::DatePicker(&janela);
    picker->setObjectName(forms::toQt(nome));
    controls::move(*picker, left, top, width, kAlturaCaixa);
    controls::setTabIndex(*picker, proximoTab_++);
    return *picker;
}

QCheckBox& DialogoCriterios::caixaVerificacao(QWidget& janela, std::string_view nome, std::string_view texto, int left,
                                              int top, int width) {
    auto* check = new QCheckBox(forms::toQt(texto), &janela);
    check->setObjectName(forms::toQt(nome));
    controls::move(*check, left, top, width, kAlturaCaixa);
    controls::setTabIndex(*check, proximoTab_++);
    return *check;
}

void DialogoCriterios::botoesDeAccao(QWidget& janela, int top, bool comExportar) {
    // The row is aligned to the right from the window's present width, so the window must be sized
    // first. At 6000 twips with three buttons it starts at 6000 - 120 - 3645 - 120 = 2115 and ends
    // at 5880, one margin from the edge; with two it starts at 3390.
    const int largura = forms::pixelsToTwips(janela.width());
    const int botoes = comExportar ? 3 : 2;
    int left = largura - kMargem - botoes * kLarguraBotao - (botoes - 1) * 60;
    QPushButton& imprimir = botao(janela, "cmdPrint", "&Imprimir", left, top);
    QObject::connect(&imprimir, &QPushButton::clicked, &imprimir,
                     [this] { premir(false, kDestinoImprimir, [this] { Imprimir(); }); });
    left += kLarguraBotao + 60;
    if (comExportar) {
        QPushButton& exportar = botao(janela, "cmdExport", "&Exportar", left, top);
        QObject::connect(&exportar, &QPushButton::clicked, &exportar,
                         [this] { premir(false, kDestinoExportar, [this] { Exportar(); }); });
        left += kLarguraBotao + 60;
    }
    QPushButton& cancelar = botao(janela, "cmdCancel", "&Cancelar", left, top);
    QObject::connect(&cancelar, &QPushButton::clicked, &cancelar, [this] { premir(true, kDestinoCancelar, {}); });
}

void DialogoCriterios::tamanho(QWidget& janela, int largura, int altura) {
    janela.resize(forms::twipsToPixels(largura), forms::twipsToPixels(altura));
}

}  // namespace lumarck::criterios
