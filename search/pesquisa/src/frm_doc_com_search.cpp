/*
 * Runs the search window from opening to closing. Editar loads the form, reads the settings,
 * rebuilds both grids and shows an empty result list; a search turns the criteria into WHERE text
 * and refills the list; choosing a row opens the viewer, whose navigation comes back to move the
 * list's focus. The settings object is shared with the viewer and supplies the extension flags,
 * the stored position and what is saved on closing. Controls and grid wrappers exist only while
 * the form is loaded, so code that can run at other times checks for null or loads first.
 */
#include "lumarck/search/frm_doc_com_search.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "automation/com_error.h"
#include "automation/convert.h"
#include "automation/paths.h"
#include "controls/geometry.h"
#include "controls/prop_exchange.h"
#include "controls/report_control.h"
#include "forms/msgbox.h"
#include "forms/twips.h"
#include "lumarck/queries/dal_comandos.h"
#include "lumarck/search/doc_pesquisa.h"
#include "lumarck/search/grelha_criterios.h"
#include "lumarck/search/lista_resultados.h"
#include "lumarck/search/uc_pesq_entre.h"
#include "lumarck/visor/frm_doc_com_view.h"

namespace lumarck {
namespace {

using automation::ComError;

constexpr std::string_view kCaption = "Pesquisa de Documentos";
// Used on opening to give the list its columns and no rows, as long as no document has the type
// "-1".
constexpr std::string_view kVazia = "DOCGCCAB.TPDOC='-1'";
constexpr std::string_view kEstado = "c:\\file.xml";
constexpr std::int16_t kTop = 100;

// The window as designed, in twips (inner size).
constexpr int kLargura = 15360;
constexpr int kAltura = 10800;
constexpr int kAlturaCriterios = 3960;
constexpr int kAlturaLinha = 120;  // the heading lines' frames

// Key for queries whose columns are wanted and not their rows: the criteria grid takes its field
// lists from the recordsets it opens.
const ChaveDocumento kNenhumDocumento{"-1", -1, "-1", -1};

void erro(const ComError& e, std::string_view titulo) {
    forms::MsgBox(e.description(), forms::vbExclamation, titulo);
}

// A frame drawn as a line along its top, right of its heading.
QFrame* linhaTitulo(QWidget& janela, const char* nome) {
    auto* frame = new QFrame(&janela);
    frame->setObjectName(nome);
    frame->setStyleSheet(QString("QFrame#%1 { border: none; border-top: 1px solid #a0a0a0; }").arg(nome));
    return frame;
}

QLabel* titulo(QWidget& janela, const char* nome, const char* texto) {
    auto* label = new QLabel(QString::fromUtf8(texto), &janela);
    label->setObjectName(nome);
    QFont fonte = label->font();
    fonte.setBold(true);
    label->setFont(fonte);
    return label;
}

QPushButton* botao(QWidget& janela, const char* nome, const char* texto) {
    auto* b = new QPushButton(QString::fromUtf8(texto), &janela);
    b->setObjectName(nome);
    return b;
}

controls::ReportControl* grelha(QWidget& janela, const char* nome) {
    auto* g = new controls::ReportControl(&janela);
    g->setObjectName(nome);
    // The widths are shares of the grid's width, as the grid component lays them out by default.
    g->setAutoColumnSizing(true);
    return g;
}

// One axis of a stored place, kept on the screen: no larger than it, and starting inside it.
void noEcra(std::int32_t& inicio, std::int32_t& tamanho, int ecra) {
    // An unknown screen size leaves the place untouched. The size is limited first, so that ecra -
    // tamanho cannot be negative, which std::clamp requires of its upper bound. On a screen of
    // 15000, a start of 14000 with a size of 4000 moves to 11000.
    if (ecra <= 0) return;
    tamanho = std::clamp(tamanho, 0, ecra);
    inicio = std::clamp(inicio, 0, ecra - tamanho);
}

}  // namespace

FrmDocComSearch::FrmDocComSearch() : Form("FrmDocComSearch", std::string(kCaption)), settings_(std::make_shared<Settings>()) {}

FrmDocComSearch::~FrmDocComSearch() {
    // The handlers capture this form and use the result list, so they are disconnected before the
    // wrappers go. After an unload all four are already released and these calls do nothing.
    resultadoEventos_.disconnect();
    editorConfirmado_.disconnect();
    criterios_.reset();
    resultados_.reset();
}

void FrmDocComSearch::build(QWidget& janela) {
    // At 96 dpi a pixel is 15 twips, so the designed 15360 by 10800 is 1024 by 720 pixels.
    janela.resize(forms::twipsToPixels(kLargura), forms::twipsToPixels(kAltura));
    label1_ = titulo(janela, "Label1", "Critérios");
    gbxCriterios_ = linhaTitulo(janela, "gbxCriterios");
    wndReport_ = grelha(janela, "wndReport");
    label3_ = titulo(janela, "Label3", "Resultado");
    gbxResultados_ = linhaTitulo(janela, "gbxResultados");
    wndReportResult_ = grelha(janela, "wndReportResult");
    chkbxTop_ = new QCheckBox(QString::fromUtf8("Os primeiros 100 documentos"), &janela);
    chkbxTop_->setObjectName("chkbxTop");
    chkbxTop_->setChecked(true);
    cmdSeach_ = botao(janela, "cmdSeach", "&Pesquisar");
    cmdTerminar_ = botao(janela, "CmdTerminar", "&Terminar");
    ucPesqEntre1_ = new ucPesqEntre(&janela);
    ucPesqEntre1_->setObjectName("ucPesqEntre1");
    ucPesqEntre1_->hide();
    userControl11_ = new QWidget(&janela);
    userControl11_->setObjectName("UserControl11");
    userControl11_->hide();

    // These positions repeat the formulas of onResize at the designed size; a change to one has to
    // be made in the other, or the layout jumps on the first resize.
    controls::move(*label1_, 120, 60, 1200, 240);
    controls::move(*gbxCriterios_, 1440, 165, kLargura - 1540, kAlturaLinha);
    controls::move(*wndReport_, 100, 420, kLargura - 200, kAlturaCriterios);
    controls::move(*label3_, 120, 4515, 1200, 240);
    controls::move(*gbxResultados_, 1440, 4620, kLargura - 1540, kAltura - 5620);
    controls::move(*wndReportResult_, 100, 4940, kLargura - 200, kAltura - 5620);
    controls::move(*cmdSeach_, kLargura - 4400, kAltura - 600, 2000, 400);
    controls::move(*cmdTerminar_, kLargura - 2300, kAltura - 600, 2000, 400);
    controls::move(*chkbxTop_, 120, kAltura - 580, 4000, 360);
    controls::move(*ucPesqEntre1_, 6000, 1200, 2400, 1860);
    controls::move(*userControl11_, 9000, 1200, 1200, 600);
    // The result frame is as tall as the list and overlaps it, so both frames go to the bottom of
    // the stacking order, where they cannot cover a grid.
    for (QWidget* linha : {static_cast<QWidget*>(gbxCriterios_), static_cast<QWidget*>(gbxResultados_)}) linha->lower();

    // Both wrappers hold references to the grid controls and must not outlive them; onUnload
    // releases them for that reason.
    criterios_ = std::make_unique<pesquisa::GrelhaCriterios>(*wndReport_);
    resultados_ = std::make_unique<pesquisa::ListaResultados>(*wndReportResult_);
    // A chosen result opens in the viewer; errors of the Enter key's handler are ignored.
    resultadoEventos_ = wndReportResult_->events().connect([this](std::string_view evento, automation::Args& args) {
        if (evento == "SelectionChanged" || evento == "RowDblClick") pDocumentoAbrir();
        else if (evento == "KeyDown" && automation::CLng(args[0]) == 13) pDocumentoAbrir();
    });
    // The window is the context object of both connections, so Qt drops them when it is destroyed.
    QObject::connect(cmdSeach_, &QPushButton::clicked, &janela, [this] { pesquisar(); });
    QObject::connect(cmdTerminar_, &QPushButton::clicked, &janela, [this] { terminar(); });
    // The form never shows the editor; were it shown, its confirmation would write the range.
    editorConfirmado_ = ucPesqEntre1_->events().connect([this](std::string_view, automation::Args&) {
        if (ucPesqEntre1_->IsValidChange()) {
            ucPesqEntre1_->hide();
            if (auto* item = ucPesqEntre1_->RecordItem()) item->setValue(automation::Variant(ucPesqEntre1_->Value()));
            wndReport_->redrawControl();
        } else {
            ucPesqEntre1_->setFocus();
        }
    });
}

void FrmDocComSearch::onUnload(bool&) {
    // The position has to be read first, while the window still exists; posicaoNormal answers with
    // this copy once the form is unloaded. The null pointers below are what onResize and
    // ExchangeState test, and pDocumentoAbrir tests the released result list.
    posicaoFinal_ = posicaoNormal();
    resultadoEventos_.disconnect();
    editorConfirmado_.disconnect();
    criterios_.reset();
    resultados_.reset();
    label1_ = label3_ = nullptr;
    gbxCriterios_ = gbxResultados_ = nullptr;
    wndReport_ = wndReportResult_ = nullptr;
    chkbxTop_ = nullptr;
    cmdSeach_ = cmdTerminar_ = nullptr;
    ucPesqEntre1_ = nullptr;
    userControl11_ = nullptr;
}

void FrmDocComSearch::Editar() {
    // The order matters: load creates the controls the later steps use, the settings decide which
    // extension tables are queried, and the window is placed before it is shown so that it does
    // not jump.
    load();
    settings_->Read(ficheiro_);
    construirCriterios();
    pReportResultBuild();
    pReportResultPopulate(std::string(kVazia));
    colocar();
    show(forms::Modality::Modeless, static_cast<QWidget*>(nullptr));
}

void FrmDocComSearch::construirCriterios() {
    try {
        criterios_->construir();
    } catch (const ComError& e) {
        erro(e, "Report Build");
        // Rows need the columns, so a failed build ends here with one message instead of two.
        return;
    }
    try {
        pesquisa::FontesCriterios fontes;
        // All the lists are gathered before the grid is filled, so a query that fails leaves the
        // columns without rows, not a partial set of criteria.
        fontes.cabecalho = pesquisa::camposDe(*DalComandos::HlpDb_DocGcCab(kNenhumDocumento));
        fontes.comCabecalhoExtensao = settings_->DocTemExtensaoCabVendas();
        if (fontes.comCabecalhoExtensao)
            fontes.cabecalhoExtensao = pesquisa::camposDe(*DalComandos::HlpDb_DocGcCabExtGet(kNenhumDocumento));
        fontes.linhas = pesquisa::camposDe(*DalComandos::HlpDb_DocGcLin(kNenhumDocumento));
        fontes.comLinhasExtensao = settings_->DocTemExtensaoLinVendas();
        if (fontes.comLinhasExtensao)
            fontes.linhasExtensao = pesquisa::camposDe(*DalComandos::HlpDb_DocGcLinExtGet(kNenhumDocumento));
        criterios_->preencher(fontes);
    } catch (const ComError& e) {
        erro(e, "Report Populate");
    }
}

// A stored place that cannot be read leaves the window where it is; the next close stores a good one.
void FrmDocComSearch::colocar() {
    PosicaoJanela p;
    try {
        p = settings_->posicaoPesquisa();
    } catch (const ComError&) {
        return;
    }
    // With no stored place the window keeps its present position and size.
    if (!p.definida()) return;
    noEcra(p.left, p.width, forms::screenWidth());
    noEcra(p.top, p.height, forms::screenHeight());
    move(p.left, p.top, p.width, p.height);
}

void FrmDocComSearch::pReportResultBuild() {
    try {
        resultados_->construir();
    } catch (const ComError& e) {
        erro(e, "pReportResultBuild");
    }
}

void FrmDocComSearch::pReportResultPopulate(const std::string& sWhere) {
    try {
        // The box ticked limits the search to 100 documents; 0 leaves TOP out of the statement.
        const std::int16_t top = chkbxTop_->isChecked() ? kTop : 0;
        const auto documentos = HlpDb_DocPesquisa(top, sWhere);
        resultados_->preencher(*documentos);
    } catch (const ComError& e) {
        // Populating before the message makes the list show its present records behind it: none if
        // the query failed, or those added before the failure.
        wndReportResult_->populate();
        erro(e, "Report Populate");
    }
}

std::shared_ptr<ado::Recordset> FrmDocComSearch::HlpDb_DocPesquisa(std::int16_t top, std::string sWhere) {
    // The flags are the ones construirCriterios used to choose the field lists, so a condition on
    // an extension table finds that table joined.
    return pesquisa::HlpDb_DocPesquisa(top, sWhere,
                                       {settings_->DocTemExtensaoCabVendas(), settings_->DocTemExtensaoLinVendas()});
}

std::string FrmDocComSearch::BuildWhere() { return criterios_->BuildWhere(); }

// The criteria are converted before the list is emptied. A malformed range, for instance, shows
// its message and leaves the previous results in place.
void FrmDocComSearch::pesquisar() {
    std::string where;
    try {
        where = BuildWhere();
    } catch (const ComError& e) {
        erro(e, kCaption);
        return;
    }
    pReportResultBuild();
    pReportResultPopulate(where);
}

void FrmDocComSearch::onResize() {
    // A resize can arrive before build has made the controls or after onUnload has cleared them.
    if (!wndReport_) return;
    const int w = scaleWidth();
    const int h = scaleHeight();
    // A window too small for the layout keeps its controls at no size.
    const auto largura = [](int v) { return std::max(0, v); };
    controls::move(*gbxCriterios_, 1440, 165, largura(w - 1540), controls::height(*gbxCriterios_));
    // The criteria grid keeps its height, so extra window height goes to the results.
    controls::move(*wndReport_, 100, 420, largura(w - 200), controls::height(*wndReport_));
    controls::move(*gbxResultados_, 1440, 4620, largura(w - 1540), largura(h - 5620));
    // The list ends at 4940 + h - 5620 = h - 680, which leaves 80 twips above the buttons at h -
    // 600.
    controls::move(*wndReportResult_, 100, 4940, largura(w - 200), largura(h - 5620));
    controls::setTop(*cmdSeach_, h - 600);
    controls::setTop(*cmdTerminar_, h - 600);
    // Read after the button has moved; placed earlier, the check box would follow the button's old
    // position.
    controls::setTop(*chkbxTop_, controls::top(*cmdSeach_) + 20);
}

// The window is hidden, not unloaded, so the form stays loaded for the next Editar.
void FrmDocComSearch::terminar() {
    fechar();
    hide();
}

void FrmDocComSearch::onQueryUnload(bool&, forms::UnloadMode mode) {
    // Only closing from the window's own menu saves here. The Terminar button saves through
    // terminar, and letting the form go through libertar.
    if (mode == forms::UnloadMode::ControlMenu) fechar();
}

// The viewer goes first because it uses the settings and the list. The position must be put into
// the settings before they are written. The grid state comes last, and its failure is ignored.
void FrmDocComSearch::fechar() {
    fecharViewer();
    guardarPosicao();
    gravarSettings();
    pEstadoGrelhaGravar();
}

void FrmDocComSearch::fecharViewer() {
    if (!mfrmView_) return;
    // Taking the viewer out of the member first means that viewer() already answers nullptr while
    // it unloads; the object itself is destroyed on return.
    auto viewer = std::move(mfrmView_);
    viewer->unload();
}

void FrmDocComSearch::pDocumentoAbrir() {
    try {
        if (!resultados_) return;
        const auto chave = resultados_->chaveFocada();
        // Without a focused document row, as on a group row or in an empty list, nothing opens and
        // a viewer already showing is left alone.
        if (!chave) return;
        if (!mfrmView_) {
            // The viewer reaches the member only once it is fully set up. If loading raises, the
            // member stays null and the next choice starts again.
            auto viewer = std::make_unique<FrmDocComView>();
            viewer->load();
            viewer->setSettings(settings_);
            viewer->setNavegacao([this](EventoNavegacao evento, ChaveDocumento& c, bool&) { aoNavegar(evento, c); });
            mfrmView_ = std::move(viewer);
        }
        // Only a hidden viewer is placed, so one the user has moved stays put while other results
        // are chosen.
        if (!mfrmView_->visible()) {
            mfrmView_->colocar();
            mfrmView_->show(forms::Modality::Modeless, *this);
        }
        mfrmView_->ViewDocumento(*chave, this);
    } catch (const ComError& e) {
        erro(e, e.source());
    }
}

// The list's focused row moves; the key of the row it reaches goes back to the viewer.
void FrmDocComSearch::aoNavegar(EventoNavegacao evento, ChaveDocumento& chave) {
    if (!resultados_) return;
    static constexpr auto movimento = [](EventoNavegacao e) {
        switch (e) {
            case EventoNavegacao::OnFirst: return pesquisa::Movimento::Primeiro;
            case EventoNavegacao::OnLast: return pesquisa::Movimento::Ultimo;
            case EventoNavegacao::OnNext: return pesquisa::Movimento::Seguinte;
            // OnPrevious leaves the switch for the final return, which also gives every path of
            // the function a value.
            case EventoNavegacao::OnPrevious: break;
        }
        return pesquisa::Movimento::Anterior;
    };
    // When no document row is reached, the key the viewer passed in stays unchanged.
    if (const auto alcancada = resultados_->mover(movimento(evento))) chave = *alcancada;
}

void FrmDocComSearch::guardarPosicao() { settings_->setPosicaoPesquisa(posicaoNormal()); }

// A minimised or maximised window gives the place it has when restored.
PosicaoJanela FrmDocComSearch::posicaoNormal() {
    // After an unload there is no window to measure, so the place saved by onUnload is used; this
    // lets libertar work on a closed form.
    if (!isLoaded()) return posicaoFinal_;
    PosicaoJanela p{left(), top(), width(), height()};
    if (windowState() != forms::vbNormal) {
        QWidget& janela = window();
        const QRect normal = janela.normalGeometry();
        // Qt's normalGeometry leaves out the window frame, so its thickness is measured and added
        // to the size. A frame 1040 pixels wide around an inner width of 1024 adds 16, before the
        // conversion to twips.
        const int molduraW = janela.frameGeometry().width() - janela.width();
        const int molduraH = janela.frameGeometry().height() - janela.height();
        p = {forms::pixelsToTwips(normal.x()), forms::pixelsToTwips(normal.y()),
             forms::pixelsToTwips(normal.width() + molduraW), forms::pixelsToTwips(normal.height() + molduraH)};
    }
    return p;
}

void FrmDocComSearch::gravarSettings() {
    // A failed save is reported but not passed on, so closing continues.
    try {
        settings_->Save();
    } catch (const ComError& e) {
        erro(e, kCaption);
    }
}

std::string FrmDocComSearch::ficheiroEstado() { return automation::nativePath(kEstado).string(); }

void FrmDocComSearch::pEstadoGrelhaGravar() {
    try {
        controls::PropExchange px;
        if (!px.createAsXml(false, "Settings")) return;
        ExchangeState(px);
        std::error_code falha;
        // The error_code form does not throw; a filesystem exception would slip past the ComError
        // handler below. If the folder cannot be made, the save that follows is still attempted.
        std::filesystem::create_directories(automation::stateDir(), falha);
        px.saveToFile(kEstado);
    } catch (const ComError&) {
        // The state is only kept for reference: the window closes whatever happens to it.
    }
}

void FrmDocComSearch::ExchangeState(controls::PropExchange& px) {
    // With the form unloaded there is no grid, and nothing is written.
    if (wndReport_) wndReport_->doPropExchange(px.section("ReportControl"));
}

void FrmDocComSearch::libertar() {
    if (settings_->ficheiro().empty()) return;  // never opened
    guardarPosicao();
    gravarSettings();
}

// Loading first recreates the list after an unload. The reference is good only until the next
// unload, so callers should not keep it; the same holds for the two accessors below.
pesquisa::ListaResultados& FrmDocComSearch::resultados() {
    load();
    return *resultados_;
}

pesquisa::GrelhaCriterios& FrmDocComSearch::criterios() {
    load();
    return *criterios_;
}

ucPesqEntre& FrmDocComSearch::ucPesqEntre1() {
    load();
    return *ucPesqEntre1_;
}

}  // namespace lumarck
