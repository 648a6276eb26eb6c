/*
 * Shows a document's header, third party, totals and lines from recordsets that the viewer sets
 * before each refresh. A refresh fills the boxes, looks up descriptions in the master tables,
 * resets the grid's columns and then adds one record per line, joined by line number to its
 * extension row. One column table drives the grid: its positions are at once column numbers,
 * record item numbers and the source of field names. Since a refresh resets the layout, a stored
 * one has to be applied afterwards. Grid events colour cancelled lines and open the column menu.
 */
#include "lumarck/visor/uc_view_documento.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTreeView>
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "automation/com_error.h"
#include "ado/field.h"
#include "automation/convert.h"
#include "controls/field_chooser.h"
#include "controls/geometry.h"
#include "controls/report_control.h"
#include "forms/msgbox.h"
#include "lumarck/queries/dal_comandos.h"
#include "lumarck/queries/sql_text.h"
#include "lumarck/visor/construcao.h"
#include "lumarck/visor/frm_field_chooser.h"
#include "lumarck/visor/valores.h"

namespace lumarck {
namespace {

using automation::Variant;
using controls::Alignment;
using visor::campo;
using visor::descricao;
using visor::igualTexto;
using visor::mostrar;

constexpr std::int32_t kVermelho = 255;
// Position of the "Anulada" entry in the column table; it has to follow if entries are inserted
// before it.
constexpr int kItemAnulada = 12;
// Entries 0 to 13 of the table come from the lines recordset, and 14 to 28 from the extension,
// which gives 15 extension columns.
constexpr int kColunasBase = 14;

// One grid column: title, width, whether it starts visible, how cells and header are aligned, and
// where its value comes from.
struct ColunaLinha {
    const char* titulo;
    int largura;
    bool visivel;
    Alignment celula;
    Alignment cabecalho;
    // The line's column, or the extension's; null for a column always empty.
    const char* origem;
};

constexpr Alignment E = Alignment::Left;
constexpr Alignment C = Alignment::Center;
constexpr Alignment D = Alignment::Right;

// The order matters: the item functions, the cancelled-line test and the split between line and
// extension count by position. Titles cannot serve as keys, because some appear twice, once for a
// hidden code and once for the visible name.
const std::array<ColunaLinha, 29> kColunas = {{
    {"Tipo Id", 40, false, E, E, "TPLINHA"},
    {"Tipo", 40, false, E, E, "TPLINHA"},
    {"Artigo ou Descritor", 90, true, E, E, "ARTIGO"},
    {"Arm.", 40, true, C, C, "ARMAZEM"},
    {"Unidade", 40, true, C, C, "UNIDADE"},
    {"Data Entrada", 80, true, C, C, "DATA"},
    {"Descrição", 120, true, E, E, "DESCR"},
    {"Quantidade", 50, true, D, E, "QUANT"},
    {"Preço", 50, true, D, D, "PRUNIT"},
    {"Desc.", 20, true, D, D, "TXDESC"},
    {"IVA", 15, true, D, D, "IVA"},
    {"Stock", 40, false, D, D, nullptr},
    {"Anulada", 40, false, D, D, "LINANU"},
    {"Valor Linha", 40, true, D, D, "VALOR"},
    {"Acabamento", 40, false, E, E, "ACABAMENTO"},
    {"Acabamento", 40, true, E, E, "ACABAMENTONOME"},
    {"Categoria", 40, true, E, E, "CATEGORIA"},
    {"Categoria", 40, false, E, E, nullptr},
    {"Alteração", 40, false, E, E, "ALTERACAO"},
    {"Alteração", 40, true, E, E, nullptr},
    {"Observações PT", 40, true, E, E, "OBSPT"},
    {"Observações Idioma", 40, true, E, E, "OBSIDIOMA"},
    {"Data Entrega", 40, true, E, E, "DATAENTREGA"},
    {"Colis", 40, true, E, E, "COLIS"},
    {"Volume", 40, true, E, E, "VOLUME"},
    {"Tratamento", 40, false, E, E, "TRATAMENTO"},
    {"Tratamento", 40, true, E, E, "TRATAMENTONOME"},
    {"Contra Marca", 40, true, E, E, "CONTRAMARCA"},
    {"Instrastat", 40, true, E, E, "INTRASTAT"},
}};

// Codes 1 to 4 pick the texts in order, so 2 gives "Despesa". The comparison is made on the
// unrounded number: 2.5 and 5 are both "Desconhecido", like a Null or a text that is no number.
std::string tipoLinha(const Variant& tipo) {
    static const std::array<const char*, 4> textos = {"Movimento", "Despesa", "Abatimento", "Informativo"};
    if (tipo.isNull() || tipo.isEmpty() || !automation::IsNumeric(tipo)) return "Desconhecido";
    const double n = automation::CDbl(tipo);
    for (int i = 0; i < 4; ++i)
        if (n == i + 1) return textos[static_cast<std::size_t>(i)];
    return "Desconhecido";
}

// Item `i` of a line (0 to 13) as the column table gives it.
// The fields of a recordset that the items read, found by name once per fill; null for a column
// always empty.
template <std::size_t N>
std::array<std::shared_ptr<ado::Field>, N> camposDe(ado::Recordset& rs, std::size_t primeiro) {
    // The result counts from 0 whatever the starting entry. For the extension, which starts at
    // entry 14, result 8 is the field of entry 22, DATAENTREGA. A field gives the value of the
    // recordset's current row, so one search by name serves the whole fill.
    std::array<std::shared_ptr<ado::Field>, N> campos;
    for (std::size_t i = 0; i < N; ++i)
        if (const char* origem = kColunas[primeiro + i].origem) campos[i] = rs.field(origem);
    return campos;
}

// Gives the value of item `i` for the current row. Quantity, price, discount and line value become
// text and are blank for 0; a tax rate of 23 becomes "23%". Items not listed keep their own type,
// among them the cancelled mark that aoDesenharLinha later reads as a number.
Variant itemDaLinha(const std::shared_ptr<ado::Field>& campo, int i) {
    if (!campo) return Variant(std::string());
    const Variant v = campo->value();
    switch (i) {
        case 1: return Variant(tipoLinha(v));
        case 5: return v.isNull() ? Variant(std::string()) : v;
        case 7:
        case 8:
        case 13: return Variant(visor::vazioSeNuloOuZero(v, visor::kPadraoValor));
        case 9: return Variant(visor::vazioSeNuloOuZero(v, visor::kPadraoDesconto));
        case 10: return Variant(visor::texto(v) + "%");
        default: return v;
    }
}

Variant itemDaExtensao(const std::shared_ptr<ado::Field>& campo, int i) {
    if (!campo) return Variant(std::string());
    const Variant v = campo->value();
    // Item 22 is the delivery date, whose Null becomes an empty text; a Null in other extension
    // columns is passed on as it is.
    if (i == 22 && v.isNull()) return Variant(std::string());
    return v;
}

// A whole-number value, or `outro` for a Null or a text that is no number.
std::int32_t inteiro(const Variant& v, std::int32_t outro) {
    if (v.isNull() || v.isEmpty() || !automation::IsNumeric(v)) return outro;
    return automation::CLng(v);
}

// A bold, right-aligned amount label. It starts at 1860, where a caption placed at 120 with width
// 1740 ends, and reaches 2940 inside a group 3030 wide.
QLabel* valorTotal(QWidget& pai, const char* nome, int top) {
    auto* l = visor::rotulo(pai, "", 1860, top, 1080, nome);
    l->raise();
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

ucViewDocumento::ucViewDocumento(QWidget* parent) : QWidget(parent) {
    setObjectName("ucViewDocumento");
    using visor::caixa;
    using visor::rotulo;
    QWidget& self = *this;

    grpbxDocId_ = visor::grupo(self, "grpbxDocId", 45, 0, 11640, 1410);
    // The controls below are children of their group, so their coordinates count from the group's
    // corner and dispor can move a group without touching them.
    QWidget& id = *grpbxDocId_;
    rotulo(id, "Setor", 120, 180, 1020);
    txtSector_ = caixa(id, "txtSector", 1200, 180, 1200);
    lblSector_ = rotulo(id, "", 2520, 180, 4200, "lblSector");
    rotulo(id, "Documento", 120, 540, 1020);
    txtTpDoc_ = caixa(id, "txtTpDoc", 1200, 540, 1200);
    lblTpDoc_ = rotulo(id, "", 2520, 540, 4200, "lblTpDoc");
    rotulo(id, "Série", 120, 900, 1020);
    txtSerie_ = caixa(id, "txtSerie", 1200, 900, 1200);
    lblSerie_ = rotulo(id, "", 2520, 900, 4200, "lblSerie");
    rotulo(id, "Data", 7000, 180, 900);
    txtDataDoc_ = caixa(id, "txtDataDoc", 7920, 180, 2400);
    rotulo(id, "Número", 7000, 540, 900);
    txtNumDoc_ = caixa(id, "txtNumDoc", 7920, 540, 2400);
    lblDocAnulado_ = rotulo(id, "Documento anulado", 7920, 900, 2400, "lblDocAnulado");
    {
        QFont f = lblDocAnulado_->font();
        f.setBold(true);
        lblDocAnulado_->setFont(f);
        lblDocAnulado_->setStyleSheet("color: rgb(255, 0, 0);");
        // Hidden until a header with a negative NVIAS is shown.
        lblDocAnulado_->setVisible(false);
    }

    // Starts 120 twips above the bottom of the previous group, which ends at 1410. dispor uses the
    // same 1290, so the two numbers have to change together.
    grpbxCabecalho_ = visor::grupo(self, "grpbxCabecalho", 45, 1290, 11640, 2130);
    QWidget& cab = *grpbxCabecalho_;
    lblTerceiro_ = rotulo(cab, "Terceiro", 120, 180, 1020, "lblTerceiro");
    txtTerceiro_ = caixa(cab, "txtTerceiro", 1200, 180, 1400);
    rotulo(cab, "NIF", 120, 540, 1020);
    txtNIF_ = caixa(cab, "txtNIF", 1200, 540, 1400);
    rotulo(cab, "Moeda", 120, 900, 1020);
    txtMoeda_ = caixa(cab, "txtMoeda", 1200, 900, 1400);
    rotulo(cab, "Desconto", 120, 1260, 1020);
    txtDesconto_ = caixa(cab, "txtDesconto", 1200, 1260, 1400);
    rotulo(cab, "Processo", 120, 1620, 1020);
    txtProcesso_ = caixa(cab, "txtProcesso", 1200, 1620, 1400);
    rotulo(cab, "Suj.Passivo", 2760, 180, 1000);
    txtSujPassivo_ = caixa(cab, "txtSujPassivo", 3780, 180, 1200);
    rotulo(cab, "V/Número", 2760, 540, 1000);
    txtVossoNum_ = caixa(cab, "txtVossoNum", 3780, 540, 1200);
    txtTercNome_ = caixa(cab, "txtTercNome", 5160, 180, 6380);
    txtTercMorada1_ = caixa(cab, "txtTercMorada1", 5160, 540, 6380);
    txtTercMorada2_ = caixa(cab, "txtTercMorada2", 5160, 900, 6380);
    txtLocalidade_ = caixa(cab, "txtLocalidade", 5160, 1260, 3000);
    txtCodPostal_ = caixa(cab, "txtCodPostal", 8280, 1260, 1200);
    lblCodPostal_ = rotulo(cab, "", 9600, 1260, 1900, "lblCodPostal");
    rotulo(cab, "País", 5160, 1620, 500);
    txtPais_ = caixa(cab, "txtPais", 5700, 1620, 700);
    lblPais_ = rotulo(cab, "", 6500, 1620, 3000, "lblPais");

    grpbxTotais_ = visor::grupo(self, "grpbxTotais", 11700, 0, 3030, 3015);
    QWidget& tot = *grpbxTotais_;
    // The addresses of the label members let one loop create the seven rows and store each label
    // in its field. The names in the next array must keep the same order.
    const std::array<std::pair<const char*, QLabel**>, 7> totais = {{{"Mercadoria", &lblMercadoria_},
                                                                     {"Outros", &lblOutros_},
                                                                     {"Despesas", &lblDespesas_},
                                                                     {"Abatimentos", &lblAbatimentos_},
                                                                     {"Descontos linha", &lblDescLinha_},
                                                                     {"Descontos cabeçalho", &lblDescCabecalho_},
                                                                     {"IVA", &lblIVA_}}};
    const std::array<const char*, 7> nomes = {"lblMercadoria", "lblOutros",        "lblDespesas", "lblAbatimentos",
                                              "lblDescLinha",  "lblDescCabecalho", "lblIVA"};
    for (std::size_t i = 0; i < totais.size(); ++i) {
        // Rows are 380 apart, so the seventh starts at 150 + 6 * 380 = 2430, inside the group's
        // 3015.
        const int top = 150 + static_cast<int>(i) * 380;
        rotulo(tot, totais[i].first, 120, top, 1740);
        *totais[i].second = valorTotal(tot, nomes[i], top);
    }
    grpbxTotal_ = visor::grupo(self, "grpbxTotal", 11700, 2910, 3030, 510);
    rotulo(*grpbxTotal_, "Total", 120, 120, 1200);
    lblTotal_ = valorTotal(*grpbxTotal_, "lblTotal", 120);

    // The top of 3315 is set here alone; dispor reads it back from the control and stretches the
    // group from there to the bottom of the page.
    grpbxDetalhe_ = visor::grupo(self, "grpbxDetalhe", 0, 3315, 14760, 4000);
    wndReportResult_ = new controls::ReportControl(grpbxDetalhe_);
    wndReportResult_->setObjectName("wndReportResult");
    wndReportResult_->setAllowEdit(false);
    eventos_ = wndReportResult_->events().connect([this](std::string_view evento, automation::Args& args) {
        if (evento == "BeforeDrawRow") aoDesenharLinha(args);
        else if (evento == "HeaderRightClick") abrirMenuColunas(args);
    });
    // Gives the grid its columns before the first document. No extension is set yet, so these are
    // the 14 basic ones.
    pReportResultBuild();
}

// The grid is a child widget and outlives this class's members during destruction, so its events
// are cut off first.
ucViewDocumento::~ucViewDocumento() { eventos_.disconnect(); }

// Null when no chooser was opened or the last one was closed, because the guarded pointer clears
// itself. The cast holds since SelecionarColunas is the one place that sets it, with a
// frmFieldChooser.
frmFieldChooser* ucViewDocumento::seletor() const { return static_cast<frmFieldChooser*>(seletor_.data()); }

void ucViewDocumento::setSettings(std::string_view layout) {
    if (layout.empty()) return;
    // Has to come after RefreshPaintManager, which puts the column table's own layout back.
    wndReportResult_->setLayoutText(layout);
}

std::string ucViewDocumento::Settings() const { return wndReportResult_->layoutText(); }

void ucViewDocumento::RefreshPaintManager() {
    if (!visor::temLinhas(rsCabecalho)) return;
    auto& cab = *rsCabecalho;
    // The steps handle their own query errors, so a failed lookup costs its own boxes and the rest
    // is still filled. The grid is emptied and given its columns before the lines go in.
    preencherCabecalho(cab);
    preencherTerceiro(cab);
    preencherTotais(cab);
    pReportResultBuild();
    pReportResultPopulate();
}

void ucViewDocumento::preencherCabecalho(ado::Recordset& cab) {
    const std::string sector = campo(cab, "SECTOR");
    const std::string tipo = campo(cab, "TPDOC");
    const std::string serie = campo(cab, "SERIE");
    mostrar(*txtSector_, sector);
    mostrar(*lblSector_, descricao(DalComandos::HlpDb_SectoresGet, igualTexto("CODIGO", sector)));
    mostrar(*txtTpDoc_, tipo);
    mostrar(*lblTpDoc_, descricao(DalComandos::HlpDb_TiposDocumentosGet, igualTexto("CODIGO", tipo)));
    mostrar(*txtSerie_, serie);
    // A series is looked up by document type and series code together, unlike the other
    // descriptions, which need one code.
    mostrar(*lblSerie_, descricao(DalComandos::HlpDb_SeriesGet,
                                  "TIPODOC=" + sqltext::literal(tipo) + " AND " + igualTexto("SERIE", serie)));
    mostrar(*txtDataDoc_, campo(cab, "DATA"));
    mostrar(*txtNumDoc_, campo(cab, "NNUMDOC"));
    // A negative NVIAS marks a cancelled document; a Null counts as 0 and leaves the mark hidden.
    lblDocAnulado_->setVisible(inteiro(cab.value("NVIAS"), 0) < 0);
    // 1 is a supplier and 2 a customer; anything else, a Null included, keeps the neutral caption.
    // preencherTerceiro picks the master table by the same codes.
    const std::int32_t kind = inteiro(cab.value("TPTERC"), 0);
    mostrar(*lblTerceiro_, kind == 1 ? "Fornecedor" : kind == 2 ? "Cliente" : "Terceiro");
    mostrar(*txtTerceiro_, campo(cab, "TERCEIRO"));
    mostrar(*txtNIF_, campo(cab, "NCONTRIB"));
    mostrar(*txtMoeda_, campo(cab, "MOEDA"));
    mostrar(*txtDesconto_, visor::formatado(cab.value("DESCCAB"), visor::kPadraoValor));
    mostrar(*txtProcesso_, campo(cab, "PROCESSO"));
    mostrar(*txtVossoNum_, campo(cab, "VNUMDOC"));
}

void ucViewDocumento::preencherTerceiro(ado::Recordset& cab) {
    // Emptied before the lookup, so a third party that is unknown, missing or not readable leaves
    // blanks instead of the previous document's name and address.
    for (QLineEdit* c : {txtTercNome_, txtTercMorada1_, txtTercMorada2_, txtLocalidade_, txtPais_, txtCodPostal_})
        c->clear();
    lblPais_->clear();
    lblCodPostal_->clear();
    const std::int32_t kind = inteiro(cab.value("TPTERC"), 0);
    if (kind != 1 && kind != 2) return;
    // The document supplies the code alone. Name and address are read from the master table, so
    // they show what it holds now, which may differ from when the document was issued.
    const std::string condicao = igualTexto("CODIGO", campo(cab, "TERCEIRO"));
    std::shared_ptr<ado::Recordset> terceiro;
    try {
        terceiro = kind == 1 ? DalComandos::HlpDb_FornecedoresGet(condicao, "")
                             : DalComandos::HlpDb_ClientesGet(condicao, "");
    } catch (const automation::ComError& e) {
        forms::MsgBox(e.description(), forms::vbExclamation, e.source());
        // Ends the third party's part only; the totals and lines are still shown after the
        // message.
        return;
    }
    if (!visor::temLinhas(terceiro)) return;
    auto& t = *terceiro;
    mostrar(*txtTercNome_, campo(t, "NOME"));
    mostrar(*txtTercMorada1_, campo(t, "MORADA"));
    mostrar(*txtTercMorada2_, campo(t, "MORADA2"));
    mostrar(*txtLocalidade_, campo(t, "LOCAL"));
    const std::string pais = campo(t, "PAIS");
    mostrar(*txtPais_, pais);
    mostrar(*lblPais_, descricao(DalComandos::HlpDb_PaisGet, igualTexto("COD", pais)));
    mostrar(*txtCodPostal_, campo(t, "CDPOSTAL"));
}

void ucViewDocumento::preencherTotais(ado::Recordset& cab) {
    const auto total = [&](const char* coluna) { return visor::formatado(cab.value(coluna), visor::kPadraoValor); };
    mostrar(*lblMercadoria_, total("TOTMERC"));
    mostrar(*lblOutros_, total("TOTOUTRO"));
    mostrar(*lblDespesas_, total("TOTDSPAD"));
    mostrar(*lblAbatimentos_, total("TOTADIAM"));
    mostrar(*lblDescLinha_, total("DESCLIN"));
    mostrar(*lblDescCabecalho_, total("DESCABVL"));
    // A Null rate adds nothing; with all four Null the label stays empty.
    double iva = 0;
    // Tells a sum of 0 from no amounts at all: Null, 0, Null, Null is shown as a formatted zero,
    // whereas four Nulls give an empty label.
    bool algum = false;
    for (const char* coluna : {"TOTIVA1", "TOTIVA2", "TOTIVA3", "TOTIVA4"}) {
        const Variant v = cab.value(coluna);
        if (v.isNull() || v.isEmpty()) continue;
        iva += automation::CDbl(v);
        algum = true;
    }
    mostrar(*lblIVA_, algum ? automation::Format(Variant(iva), visor::kPadraoValor) : std::string());
    mostrar(*lblTotal_, total("TOTDOC"));
}

void ucViewDocumento::pReportResultBuild() {
    auto& g = *wndReportResult_;
    try {
        // The records go before the columns change, so no old line is left under a new set of
        // columns.
        g.records().removeAll();
        g.paintManager().setCaptionFont("Segoe UI", 9);
        g.paintManager().setTextFont("Verdana", 8);
        g.paintManager().setNoItemsText(std::string(kDocumentoSemLinhas));
        // All 29 columns when the document has extension rows, otherwise the first 14.
        const std::size_t colunas = visor::temLinhas(rsLinhasExtensao) ? kColunas.size() : kColunasBase;
        // The cheap reset is tried first; when it answers false, for whatever reason, the columns
        // are made anew.
        if (!repor(colunas)) criarColunas(colunas);
        g.populate();
        g.setVisible(true);
    } catch (const automation::ComError& e) {
        forms::MsgBox(e.description(), forms::vbExclamation, "pReportResultBuild");
    }
}

void ucViewDocumento::criarColunas(std::size_t colunas) {
    auto& g = *wndReportResult_;
    g.columns().removeAll();
    for (std::size_t i = 0; i < colunas; ++i) {
        const auto& c = kColunas[i];
        // The table position is given as the column's item index, which ties the column to the
        // record item of the same number even after the user moves it.
        auto& coluna = g.columns().add(static_cast<int>(i), c.titulo, c.largura, true);
        coluna.setVisible(c.visivel);
        coluna.setAlignment(c.celula);
        coluna.setHeaderAlignment(c.cabecalho);
        coluna.setEditable(false);
    }
    g.sortOrder().clear();
    g.groupsOrder().clear();
    // Taken last, with columns complete and sorting and grouping cleared, because repor compares
    // against this text and restores it.
    layoutInicial_ = g.layoutText();
}

// The same columns put back as the table has them (order, widths, visibility, no sort or grouping)
// cost far less than new ones, which the header measures again one by one.
bool ucViewDocumento::repor(std::size_t colunas) {
    auto& g = *wndReportResult_;
    // Nothing can be restored before the first creation, or when the count changes, as from a
    // document with 14 columns to one with 29.
    if (layoutInicial_.empty() || static_cast<std::size_t>(g.columns().count()) != colunas) return false;
    for (std::size_t i = 0; i < colunas; ++i) {
        auto& coluna = g.columns().at(static_cast<int>(i));
        const auto& c = kColunas[i];
        // A column that does not match its table entry makes the caller rebuild the whole set, so
        // changes already made in this loop do no harm.
        if (coluna.itemIndex() != static_cast<int>(i) || coluna.caption() != c.titulo) return false;
        // This and the alignments are checked one by one, apart from the layout text, and set only
        // where they differ.
        if (!coluna.resizable()) coluna.setResizable(true);
        if (coluna.alignment() != c.celula) coluna.setAlignment(c.celula);
        if (coluna.headerAlignment() != c.cabecalho) coluna.setHeaderAlignment(c.cabecalho);
    }
    // A layout still equal to the default is not applied again. If the grid refuses the text,
    // false sends the caller to criarColunas.
    if (g.layoutText() != layoutInicial_) return g.setLayoutText(layoutInicial_);
    return true;
}

// The lines recordset's fields, not the values of one line: the same object serves the whole loop,
// and its values change as the recordset moves.
struct ucViewDocumento::Linha {
    std::array<std::shared_ptr<ado::Field>, kColunasBase> campos;
    std::shared_ptr<ado::Field> numero;
};

// The extension values of each line number, read once per fill: the first extension row of a number
// is the one a filter on it would reach.
struct ucViewDocumento::ExtensaoPorLinha {
    static constexpr std::size_t kLargura = kColunas.size() - kColunasBase;
    // Each kept line number's values start at its offset in one flat list.
    std::unordered_map<std::int32_t, std::size_t> inicio;
    // Each kept number takes 15 places, so the first starts at 0, the second at 15 and the third
    // at 30.
    std::vector<Variant> valores;

    explicit ExtensaoPorLinha(ado::Recordset& extensao) {
        const auto campos = camposDe<kLargura>(extensao, kColunasBase);
        const auto numeroLinha = extensao.field("NUMLINHA");
        // A record count can be -1 when it is not known; it is raised to 0 because it is only used
        // to reserve space.
        const auto linhas = static_cast<std::size_t>(std::max(extensao.recordCount(), 0L));
        inicio.reserve(linhas);
        valores.reserve(linhas * kLargura);
        // Needs at least one row, which the caller checks before creating this object.
        for (extensao.moveFirst(); !extensao.eof(); extensao.moveNext()) {
            const Variant numero = numeroLinha->value();
            if (numero.isNull() || numero.isEmpty() || !automation::IsNumeric(numero)) continue;
            // The offset is the list's size before this row's values are added. A number already
            // present is not inserted again, and its row is skipped before it can add values.
            if (!inicio.try_emplace(automation::CLng(numero), valores.size()).second) continue;
            for (std::size_t i = 0; i < kLargura; ++i)
                valores.push_back(itemDaExtensao(campos[i], static_cast<int>(kColunasBase + i)));
        }
        extensao.moveFirst();
    }

    // Gives the 15 values of a line number, or an empty span when it has no extension row. The
    // span looks into this object's list and is valid as long as the object lives.
    std::span<const Variant> daLinha(std::int32_t numero) const {
        const auto onde = inicio.find(numero);
        if (onde == inicio.end()) return {};
        return std::span<const Variant>(valores).subspan(onde->second, kLargura);
    }
};

void ucViewDocumento::pReportResultPopulate() {
    auto& g = *wndReportResult_;
    try {
        if (!rsLinhas || rsLinhas->recordCount() < 1) {
            // With no records the grid shows the "Documento sem linhas!" text set in
            // pReportResultBuild.
            g.populate();
            return;
        }
        // From the first line whatever an earlier refresh left: the same recordset shows the same lines.
        rsLinhas->moveFirst();
        std::optional<ExtensaoPorLinha> extensao;
        // Read in full before the lines are walked, so each line finds its extension by number
        // instead of searching the recordset again.
        if (visor::temLinhas(rsLinhasExtensao)) extensao.emplace(*rsLinhasExtensao);
        const Linha linha{camposDe<kColunasBase>(*rsLinhas, 0), rsLinhas->field("NUMLINHA")};
        for (; !rsLinhas->eof(); rsLinhas->moveNext()) acrescentarLinha(linha, extensao ? &*extensao : nullptr);
        // Called once, after the last record, so the grid builds its rows a single time for the
        // whole document.
        g.populate();
    } catch (const automation::ComError& e) {
        forms::MsgBox(e.description(), forms::vbExclamation, "Report Populate");
    }
}

// Adds one record for the lines recordset's current row. Items are appended in table order because
// columns find their value by item number.
void ucViewDocumento::acrescentarLinha(const Linha& linha, const ExtensaoPorLinha* extensao) {
    auto& registo = wndReportResult_->records().add();
    for (int i = 0; i < kColunasBase; ++i)
        registo.addItem(itemDaLinha(linha.campos[static_cast<std::size_t>(i)], i));
    if (!extensao) {
        // Without an extension, 15 empty items bring the record to the table's full 29.
        for (std::size_t i = kColunasBase; i < kColunas.size(); ++i) registo.addItem(Variant(std::string()));
        return;
    }
    // A line without a number, or without an extension row, shows empty extension cells.
    const Variant numero = linha.numero->value();
    if (numero.isNull() || numero.isEmpty() || !automation::IsNumeric(numero)) return;
    for (const auto& v : extensao->daLinha(automation::CLng(numero))) registo.addItem(v);
}

void ucViewDocumento::aoDesenharLinha(automation::Args& args) {
    const int linha = automation::CLng(args[0]);
    const auto& linhas = wndReportResult_->rows();
    if (linha < 0 || linha >= linhas.count()) return;
    // The event gives a position among the grid's rows, and the record is reached through the row,
    // which may have none.
    const auto* registo = linhas.at(linha).record();
    if (!registo) return;
    const auto* anulada = registo->findItem(kItemAnulada);
    // The mark is read from the record, so a cancelled line is coloured even while its column is
    // hidden, as it is by default.
    if (anulada && inteiro(anulada->value(), 0) != 0) args[3] = Variant(kVermelho);
}

void ucViewDocumento::abrirMenuColunas(automation::Args& args) {
    // The menu belongs to the viewer window and is found by name. Its entry leads back to
    // SelecionarColunas; in a window without such a menu the click does nothing.
    auto* menu = window()->findChild<QMenu*>("mnuPopupColunas");
    if (!menu) return;
    // The click position arrives relative to the grid, while a popup needs screen coordinates.
    const QPoint local(automation::CLng(args[1]), automation::CLng(args[2]));
    menu->popup(wndReportResult_->mapToGlobal(local));
}

void ucViewDocumento::SelecionarColunas() {
    // An open chooser is reused and brought forward; one closed by the user has deleted itself and
    // cleared the pointer, so a new one is created.
    if (!seletor_) seletor_ = new frmFieldChooser(this);
    auto* janela = seletor();
    janela->show();
    janela->raise();
    janela->wndFieldChooser().attach(wndReportResult_);
}

void ucViewDocumento::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    dispor();
}

// A page too small for its boxes gives them no size rather than a negative one.
void ucViewDocumento::dispor() {
    const int w = controls::width(*this);
    const int h = controls::height(*this);
    const auto positivo = [](int v) { return std::max(0, v); };
    // The two totals groups keep their width and stick to the right edge. They are placed first
    // because the width of the left-hand groups is taken from where they end up.
    controls::move(*grpbxTotais_, w - controls::width(*grpbxTotais_), 0);
    controls::setLeft(*grpbxTotal_, w - controls::width(*grpbxTotal_));
    // On a page 14760 wide the total group starts at 14760 - 3030 = 11730, which gives 11740 here,
    // give or take pixel rounding.
    const int largura = positivo(controls::left(*grpbxTotal_) + 10);
    controls::move(*grpbxDocId_, 5, 0, largura, controls::height(*grpbxDocId_));
    controls::move(*grpbxCabecalho_, 5, 1290, largura, controls::height(*grpbxCabecalho_));
    // Name and address stretch with the group: 11740 - 5160 - 100 leaves 6480.
    for (QLineEdit* c : {txtTercNome_, txtTercMorada1_, txtTercMorada2_})
        controls::setWidth(*c, positivo(largura - controls::left(*c) - 100));
    controls::setWidth(*lblPais_, 3000);
    const int topoDetalhe = controls::top(*grpbxDetalhe_);
    controls::move(*grpbxDetalhe_, 0, topoDetalhe, positivo(w), positivo(h - topoDetalhe));
    // Placed after the group's move, because its height is taken from the group's new one.
    controls::move(*wndReportResult_, 0, 90, positivo(w), positivo(controls::height(*grpbxDetalhe_) - 20));
}

}  // namespace lumarck
