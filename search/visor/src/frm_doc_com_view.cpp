/*
 * Shows the commercial document of a given key and lets the user page to its neighbours. A
 * navigation button asks the listener for a key, the key's document is read into a local bundle,
 * and the recordsets then go to the three pages, which repaint themselves. The grid layout of the
 * document's area is applied after that repaint, because the repaint puts the columns back to
 * their defaults. The controls exist between build and unload, so the page accessors load the
 * window first. Leaving by the button or the title bar stores the column layout and the window
 * position.
 */
#include "lumarck/visor/frm_doc_com_view.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <array>

#include "automation/com_error.h"
#include "automation/convert.h"
#include "controls/geometry.h"
#include "controls/tab_control.h"
#include "forms/msgbox.h"
#include "forms/twips.h"
#include "lumarck/queries/dal_comandos.h"
#include "lumarck/visor/uc_view_cab_extensao.h"
#include "lumarck/visor/uc_view_documento.h"
#include "lumarck/visor/uc_view_info_documento.h"
#include "lumarck/visor/valores.h"

namespace lumarck {
namespace {

using automation::ComError;

constexpr std::string_view kCaption = "Consulta de Documentos";
// The window's starting size in twips. The child positions in build are worked out from these two,
// and onResize repeats the same distances from the right and bottom edges.
constexpr int kLargura = 15000;
constexpr int kAltura = 9600;

// The lines-grid layout is kept for these areas only.
bool temLayout(std::int32_t area) { return area >= 1 && area <= 3; }

QPushButton* botao(QWidget& pai, const char* nome, const char* texto, int left, int top, int width) {
    auto* b = new QPushButton(QString::fromUtf8(texto), &pai);
    b->setObjectName(nome);
    controls::move(*b, left, top, width, 375);
    return b;
}

// The document's name for messages: type FT, series A, number 12 and year 2020 give "FT
// A/12/2020".
std::string nomeDe(const ChaveDocumento& c) {
    return c.tipo + " " + c.serie + "/" + std::to_string(c.numero) + "/" + std::to_string(c.ano);
}

}  // namespace

// What one reading brings back, kept apart from the members until it is complete. The area stays
// -1 when there is no header row, and the extensions stay null outside sales.
struct FrmDocComView::Documento {
    std::int32_t area = -1;
    std::shared_ptr<ado::Recordset> cabecalho, linhas, cabecalhoExtensao, linhasExtensao;
};

FrmDocComView::FrmDocComView() : Form("FrmDocComView", std::string(kCaption)) {}

FrmDocComView::~FrmDocComView() { tabMudou_.disconnect(); }

void FrmDocComView::build(QWidget& janela) {
    janela.resize(forms::twipsToPixels(kLargura), forms::twipsToPixels(kAltura));
    tabControl_ = new controls::TabControl(&janela);
    tabControl_->setObjectName("TabControl");
    controls::move(*tabControl_, 0, 0, kLargura, kAltura - 800);
    // The pages are made as children of the window, beside the tab control rather than inside it.
    // That is why RepositionSelectedTab adds the tab control's own position when it places one.
    ucViewDocumento_ = new ucViewDocumento(&janela);
    ucViewInfoDocumento_ = new ucViewInfoDocumento(&janela);
    ucViewCabExtensao_ = new ucViewCabExtensao(&janela);

    grpbxNavegacao_ = new QGroupBox(&janela);
    grpbxNavegacao_->setObjectName("grpbxNavegacao");
    controls::move(*grpbxNavegacao_, kLargura - 2500, kAltura - 730, 2400, 615);
    struct Navegar {
        const char* nome;
        const char* texto;
        EventoNavegacao evento;
    };
    const std::array<Navegar, 4> botoes = {{{"CmdFirst", "|<", EventoNavegacao::OnFirst},
                                            {"CmdPevious", "<", EventoNavegacao::OnPrevious},
                                            {"CmdNext", ">", EventoNavegacao::OnNext},
                                            {"CmdLast", ">|", EventoNavegacao::OnLast}}};
    for (std::size_t i = 0; i < botoes.size(); ++i) {
        // The buttons stand 570 apart and are 510 wide, leaving gaps of 60. The fourth starts at
        // 90 + 3 * 570 = 1800 and ends at 2310, inside the group's 2400.
        auto* b = botao(*grpbxNavegacao_, botoes[i].nome, botoes[i].texto, 90 + static_cast<int>(i) * 570, 150, 510);
        // The event is copied for the lambda, since the button table is a local that is gone by
        // the time of a click.
        const auto evento = botoes[i].evento;
        QObject::connect(b, &QPushButton::clicked, &janela, [this, evento] { navegar(evento); });
    }
    cmdSair_ = botao(janela, "cmdSair", "Sair", 120, kAltura - 600, 1200);
    QObject::connect(cmdSair_, &QPushButton::clicked, &janela, [this] {
        // Layout and position are stored while the window is still on screen. Hiding does not
        // unload, so the pages and their document stay for the next call.
        fechar();
        hide();
    });

    mnuPopupColunas_ = new QMenu(QString("PopupColunas"), &janela);
    // The lines grid finds this menu by its object name when its header is right-clicked, so the
    // name must match the one that ucViewDocumento looks for.
    mnuPopupColunas_->setObjectName("mnuPopupColunas");
    auto* selecao = mnuPopupColunas_->addAction(QString::fromUtf8("Seleção de colunas"));
    selecao->setObjectName("mnuSelecaocolunas");
    QObject::connect(selecao, &QAction::triggered, &janela, [this] { ucViewDocumento_->SelecionarColunas(); });
}

void FrmDocComView::onLoad() {
    auto& tabs = *tabControl_;
    tabs.insertItem(0, "Documento", ucViewDocumento_);
    tabs.insertItem(1, "Informação Documento", ucViewInfoDocumento_);
    tabs.insertItem(2, "Extensão Cabeçalho", ucViewCabExtensao_);
    // Connected after the three tabs are in, so inserting them does not reach
    // RepositionSelectedTab; the call at the end of this method places the first page instead.
    tabMudou_ = tabs.events().connect([this](std::string_view evento, automation::Args&) {
        if (evento == "SelectedChanged") RepositionSelectedTab();
    });
    refrescarPaginas();
    RepositionSelectedTab();
}

// Loaded again, the window shows no document until the next one: no layout is stored for its
// empty grid.
void FrmDocComView::onUnload(bool&) {
    // The subscription is cut before the pointers are cleared. RepositionSelectedTab, onResize and
    // guardarColunas take a null pointer as the sign that there are no controls to work on.
    tabMudou_.disconnect();
    area_ = -1;
    cabecalho_ = linhas_ = cabecalhoExtensao_ = linhasExtensao_ = nullptr;
    tabControl_ = nullptr;
    ucViewDocumento_ = nullptr;
    ucViewInfoDocumento_ = nullptr;
    ucViewCabExtensao_ = nullptr;
    grpbxNavegacao_ = nullptr;
    cmdSair_ = nullptr;
    mnuPopupColunas_ = nullptr;
}

ucViewDocumento& FrmDocComView::paginaDocumento() {
    // Loading builds the controls when the window has none, so the pointer can be dereferenced
    // here and in the three accessors below.
    load();
    return *ucViewDocumento_;
}
ucViewInfoDocumento& FrmDocComView::paginaInformacao() {
    load();
    return *ucViewInfoDocumento_;
}
ucViewCabExtensao& FrmDocComView::paginaExtensao() {
    load();
    return *ucViewCabExtensao_;
}
controls::TabControl& FrmDocComView::tabControl() {
    load();
    return *tabControl_;
}

void FrmDocComView::refrescarPaginas() {
    ucViewDocumento_->RefreshPaintManager();
    ucViewInfoDocumento_->RefreshPaintManager();
    ucViewCabExtensao_->RefreshPaintManager();
}

// Reading comes first and goes to a local, so a query that fails leaves both the members and the
// pages as they were. The settings must have been given beforehand: a sales document asks them for
// its extension tables and a hidden window for its position.
void FrmDocComView::ViewDocumento(const ChaveDocumento& chave, forms::Form*) {
    load();
    try {
        Documento doc;
        lerDocumento(chave, doc);
        area_ = doc.area;
        cabecalho_ = doc.cabecalho;
        linhas_ = doc.linhas;
        cabecalhoExtensao_ = doc.cabecalhoExtensao;
        linhasExtensao_ = doc.linhasExtensao;
        const bool encontrado = visor::temLinhas(doc.cabecalho);
        // Without a header row the pages keep their earlier recordsets and repaint those. The area
        // is then -1, so no stored layout is applied, and closing the window stores none.
        if (encontrado) entregarPaginas(doc);
        refrescarPaginas();
        if (temLayout(area_)) ucViewDocumento_->setSettings(settings_->colunasLinhas(static_cast<AreaDocumento>(area_)));
        // The stored position is used when the window is hidden; while paging in a visible window,
        // the user's own placement is left alone.
        if (!visible()) colocar();
        // A document gone since the search leaves the shown one in place, and says so.
        if (!encontrado && !chave.tipo.empty())
            forms::MsgBox("O documento " + nomeDe(chave) + " não existe.", forms::vbExclamation, kCaption);
    } catch (const ComError& e) {
        forms::MsgBox(e.description(), forms::vbExclamation, e.source());
    }
}

void FrmDocComView::lerDocumento(const ChaveDocumento& chave, Documento& doc) {
    doc.cabecalho = DalComandos::HlpDb_DocGcCab(chave);
    doc.linhas = DalComandos::HlpDb_DocGcLinTodas(chave);
    // Without a header there is no document type to derive the area from, so the extensions are
    // not asked for either.
    if (!visor::temLinhas(doc.cabecalho)) return;
    doc.area = DalComandos::HlpDb_AreaDocumento(visor::campo(*doc.cabecalho, "TPDOC"));
    // Extension tables are read for sales documents alone, and header and lines are decided
    // separately: a document may have one, both or neither.
    if (doc.area != static_cast<std::int32_t>(AreaDocumento::Vendas)) return;
    if (settings_->DocTemExtensaoCabVendas())
        doc.cabecalhoExtensao = DalComandos::HlpDb_DocGcCabExt(settings_->DocNomeExtensaoCabVendas(), chave);
    if (settings_->DocTemExtensaoLinVendas())
        doc.linhasExtensao = DalComandos::HlpDb_DocGcLinExt(settings_->DocNomeExtensaoLinVendas(), chave);
}

void FrmDocComView::entregarPaginas(const Documento& doc) {
    // The null extensions are handed over too. A purchase shown after a sale thereby clears the
    // sale's extension from the pages. The first two pages share one header recordset, and so its
    // current row.
    ucViewDocumento_->rsCabecalho = doc.cabecalho;
    ucViewDocumento_->rsLinhas = doc.linhas;
    ucViewDocumento_->rsLinhasExtensao = doc.linhasExtensao;
    ucViewInfoDocumento_->rsCabecalho = doc.cabecalho;
    ucViewCabExtensao_->rsCabecalhoExtensao = doc.cabecalhoExtensao;
}

// A stored place that cannot be read leaves the window where it is; the next close stores a good one.
void FrmDocComView::colocar() {
    PosicaoJanela p;
    try {
        p = settings_->posicaoConsulta();
    } catch (const ComError&) {
        return;
    }
    if (p.definida()) move(p.left, p.top, p.width, p.height);
}

void FrmDocComView::RepositionSelectedTab() {
    // A resize can come while there is no tab control, before build or after unload.
    if (!tabControl_) return;
    auto& tabs = *tabControl_;
    const int selecionado = tabs.selectedItem();
    if (selecionado < 0) return;
    QWidget* pagina = tabs.page(selecionado);
    if (!pagina) return;
    // The client area is relative to the tab control and the page to the window, so the two
    // offsets are added. A tab control at 0, 0 with a client top of 400 puts the page at 400.
    const auto area = tabs.clientRect();
    controls::move(*pagina, controls::left(tabs) + area.left, controls::top(tabs) + area.top, std::max(0, area.width()),
                   std::max(0, area.height()));
    pagina->raise();
}

void FrmDocComView::onResize() {
    if (!tabControl_) return;
    const int w = scaleWidth();
    const int h = scaleHeight();
    // The bottom 800 twips are kept for the button and the navigation group. A height of 9600
    // gives tabs of 8800, the button at 9000 and the group at 8870, the same places as in build.
    controls::move(*tabControl_, 0, 0, std::max(0, w), std::max(0, h - 800));
    controls::setTop(*cmdSair_, h - 600);
    controls::move(*grpbxNavegacao_, w - controls::width(*grpbxNavegacao_) - 100, h - 730);
    RepositionSelectedTab();
}

// A listener that gives no key back leaves the shown document as it is.
void FrmDocComView::navegar(EventoNavegacao evento) {
    ChaveDocumento chave;
    bool cancelar = false;
    if (navegacao_) navegacao_(evento, chave, cancelar);
    // The key counts as missing when its four parts are all blank or zero, which is also the case
    // when no listener is set. One filled part is enough to go on to the query.
    if (chave.tipo.empty() && chave.serie.empty() && chave.numero == 0 && chave.ano == 0) return;
    ViewDocumento(chave, nullptr);
}

void FrmDocComView::onQueryUnload(bool&, forms::UnloadMode mode) {
    // The title bar's close goes through the same storing as the exit button; other ways of
    // unloading store nothing.
    if (mode == forms::UnloadMode::ControlMenu) fechar();
}

void FrmDocComView::fechar() {
    // The columns go into the settings before Save, so one write carries both them and the
    // position. A failed write is reported and does not stop the window from closing.
    guardarColunas();
    if (!settings_) return;
    settings_->setPosicaoConsulta(posicaoNormal());
    try {
        settings_->Save();
    } catch (const ComError& e) {
        forms::MsgBox(e.description(), forms::vbExclamation, kCaption);
    }
}

void FrmDocComView::guardarColunas() {
    // With no document shown the area is -1, and the default columns then do not overwrite a
    // layout stored for a real area.
    if (!settings_ || !temLayout(area_) || !ucViewDocumento_) return;
    settings_->setColunasLinhas(static_cast<AreaDocumento>(area_), ucViewDocumento_->Settings());
}

// A minimised or maximised window gives the place it has when restored.
PosicaoJanela FrmDocComView::posicaoNormal() {
    PosicaoJanela p{left(), top(), width(), height()};
    if (windowState() == forms::vbNormal) return p;
    QWidget& janela = window();
    const QRect normal = janela.normalGeometry();
    // The restored size leaves out the window frame, so the frame's share is added: a frame of 816
    // pixels around a window of 800 adds 16 to the width.
    const int molduraW = janela.frameGeometry().width() - janela.width();
    const int molduraH = janela.frameGeometry().height() - janela.height();
    return {forms::pixelsToTwips(normal.x()), forms::pixelsToTwips(normal.y()),
            forms::pixelsToTwips(normal.width() + molduraW), forms::pixelsToTwips(normal.height() + molduraH)};
}

}  // namespace lumarck
