/*
 * Builds the widget that shows one document header in four framed groups and fills it from the
 * recordset rsCabecalho. The tables kGeral, kControlo and kEstado pair object names with columns;
 * the constructor creates the boxes from them, and RefreshPaintManager finds the same boxes again
 * by name. Some codes also get a description beside them, each from a lookup query of its own.
 * RefreshPaintManager needs rsCabecalho to hold a row first. Layout is independent of the data:
 * resizeEvent calls dispor, which stretches the groups to the widget's size.
 */
#include "lumarck/visor/uc_view_info_documento.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <array>

#include "automation/convert.h"
#include "controls/geometry.h"
#include "lumarck/queries/dal_comandos.h"
#include "lumarck/queries/sql_text.h"
#include "lumarck/visor/construcao.h"
#include "lumarck/visor/valores.h"

namespace lumarck {
namespace {

using visor::campo;
using visor::descricao;
using visor::igualTexto;
using visor::mostrar;

constexpr int kPasso = 360;
constexpr int kTopo = 150;
// Top of row n inside a group: row 0 is at 150, row 12 at 150 + 12 * 360 = 4470.
int linha(int n) { return kTopo + n * kPasso; }

// A box of one header column: its caption, name, place and the column it shows.
struct Caixa {
    const char* titulo;
    // Object name under which caixa() finds the box again, so it has to be unique within the
    // widget.
    const char* nome;
    // May be null; RefreshPaintManager then shows empty text instead of reading a field.
    const char* coluna;
    // Row index for linha(), not a coordinate. Two entries may share a row if one uses the left
    // positions and the other the right ones.
    int linha;
    int tituloLeft;
    int left;
    int width;
};

constexpr int kT = 120;    // captions of the left column
constexpr int kB = 2640;   // boxes of the left column
constexpr int kT2 = 4140;  // captions on the same line, right
constexpr int kB2 = 5700;

// The order matters: RefreshPaintManager picks entries by index, so inserting or moving one means
// changing the indexes there. An index is not a row: entry 4 sits on row 3, because entries 2 and
// 3 share row 2.
const std::array<Caixa, 16> kGeral = {{
    {"Modo de expedição", "txtModoExpedicao", "EXPEDIR", 0, kT, kB, 1200},
    {"Meio de transporte", "txtMeioTransporte", "TRANSP", 1, kT, kB, 3000},
    {"Matrícula da viatura", "txtMatViat", "MATRICUL", 2, kT, kB, 1400},
    {"Reboque", "txtMatReboque", "MATRICULREBOQ", 2, kT2, kB2, 1500},
    {"Onde enviar documento", "txtOndeEnvDoc", "ONDEENV", 3, kT, kB, 1200},
    {"Onde cobrar", "txtOndeCobr", "ONDCOBR", 4, kT, kB, 1200},
    {"Onde entregar mercadoria", "txtOndeEntMerc", "ONDEENTR", 5, kT, kB, 1200},
    {"Morada de descarga", "txtMoradaDesc", "MORADADSG", 6, kT, kB, 5300},
    {"Localidade de descarga", "txtLocalDesc", "LOCALDSG", 7, kT, kB, 3000},
    {"Código postal de descarga", "txtCodPostDesc", "CDPOSTDSG", 8, kT, kB, 1200},
    {"País de descarga", "txtPaisDesc", "PAISDSG", 9, kT, kB, 1200},
    {"Data de descarga", "txtDataDesc", "DATADES", 10, kT, kB, 1400},
    {"Hora descarga", "txtHoraDesc", "HORADES", 10, kT2, kB2, 900},
    {"Local de carga", "txtLocalCarga", "LOCALCG", 11, kT, kB, 5300},
    {"Data de carga", "txtDataCarga", "DTCARGA", 12, kT, kB, 1400},
    {"Hora de Carga", "txtHoraCarga", "HORA", 12, kT2, kB2, 900},
}};

// "Data para conversão" has no column: it stays empty.
const std::array<Caixa, 10> kControlo = {{
    {"Peso bruto", "txtPesoBruto", "PESOTOT", 0, kT, kB, 1400},
    {"Peso liquido", "txtPesoLiq", "PESOLIQ", 0, kT2, kB2, 1500},
    {"Volume total", "txtVolTotal", "VOLTOT", 1, kT, kB, 1500},
    {"Data de vencimento", "txtDataVenc", "DTVENC", 2, kT, kB, 1500},
    {"IVA incluido", "txtIVAInc", "IVAINC", 3, kT, kB, 1500},
    {"Bom para pagar", "txtBomPagar", "BOMPAG", 4, kT, kB, 1500},
    {"Data para conversão", "txtDataConv", nullptr, 5, kT, kB, 1500},
    {"Data contabilidade", "txtDataCtb", "DATALANC", 6, kT, kB, 1500},
    {"Documento retificado", "txtDocRetificado", "REFERENCE", 7, kT, kB, 4000},
    {"Motivo crédito", "txtMotivoCred", "REASON", 8, kT, kB, 5000},
}};

// The creation and last-change columns, one caption per line.
struct LinhaEstado {
    const char* titulo;
    const char* criacao;
    const char* colunaCriacao;
    const char* alteracao;
    const char* colunaAlteracao;
};
const std::array<LinhaEstado, 4> kEstado = {{
    {"Operador", "txtOperNew", "OPERNEW", "txtOperUpdate", "OPERUPD"},
    {"Data", "txtDataNew", "DATENEW", "txtDataUpdate", "DATEUPD"},
    {"Hora", "txtHoraNew", "HOURNEW", "txtHoraUpdate", "HOURUPD"},
    {"Operação", "txtOperacaoNew", "PROCNEW", "txtOperacaoUpdate", "PROCUPD"},
}};

// Takes the half-open range from inicio to fim. Each caption stops 60 units short of its box: 2640
// - 120 - 60 = 2460 wide on the left, 5700 - 4140 - 60 = 1500 on the right.
void criarCaixas(QWidget& grupo, const Caixa* inicio, const Caixa* fim) {
    for (const Caixa* c = inicio; c != fim; ++c) {
        visor::rotulo(grupo, c->titulo, c->tituloLeft, linha(c->linha), c->left - c->tituloLeft - 60);
        visor::caixa(grupo, c->nome, c->left, linha(c->linha), c->width);
    }
}

}  // namespace

ucViewInfoDocumento::ucViewInfoDocumento(QWidget* parent) : QWidget(parent) {
    setObjectName("ucViewInfoDocumento");
    grpbxInfoGeral_ = visor::grupo(*this, "grpbxInfoGeral", 5, 0, 8130, 5250);
    criarCaixas(*grpbxInfoGeral_, kGeral.data(), kGeral.data() + kGeral.size());
    // Descriptions start at 2640 + 1300 = 3940, 100 units past the end of a box 1200 wide. The
    // rows given below repeat those of the code boxes in kGeral, so a code box moved there needs
    // its label moved here.
    const int descricaoLeft = kB + 1300;
    visor::rotulo(*grpbxInfoGeral_, "", descricaoLeft, linha(0), 4100, "lblModoExpedicao");
    visor::rotulo(*grpbxInfoGeral_, "", descricaoLeft, linha(3), 4100, "lblOndEnvDoc");
    visor::rotulo(*grpbxInfoGeral_, "", descricaoLeft, linha(4), 4100, "lblOndCobrar");
    visor::rotulo(*grpbxInfoGeral_, "", descricaoLeft, linha(5), 4100, "lblOndEntMerc");
    visor::rotulo(*grpbxInfoGeral_, "", descricaoLeft, linha(8), 4100, "lblCodPostDesc");
    visor::rotulo(*grpbxInfoGeral_, "", descricaoLeft, linha(9), 4100, "lblPaisDesc");

    grpbxInfoControl_ = visor::grupo(*this, "grpbxInfoControl", 8120, 5, 8310, 5250);
    criarCaixas(*grpbxInfoControl_, kControlo.data(), kControlo.data() + kControlo.size());

    grpbxDocObs_ = visor::grupo(*this, "grpbxDocObs", 5, 5145, 8130, 3225);
    visor::rotulo(*grpbxDocObs_, "Observações", 120, 120, 2000);
    // The height leaves 25 units free under the text box, the same margin dispor keeps on a
    // resize.
    txtDocObs_ = visor::caixaVariasLinhas(*grpbxDocObs_, "txtDocObs", 120, 450, 7890, 3225 - 450 - 25);

    grpbxDocStatus_ = visor::grupo(*this, "grpbxDocStatus", 8120, 5145, 8145, 3225);
    visor::rotulo(*grpbxDocStatus_, "Criação", 1800, 120, 2800);
    visor::rotulo(*grpbxDocStatus_, "Última alteração", 4800, 120, 2800);
    for (std::size_t i = 0; i < kEstado.size(); ++i) {
        // The four rows start at 480, 840, 1200 and 1560, so the status label below lands at 480 +
        // 1440 + 120 = 2040.
        const int top = 480 + static_cast<int>(i) * kPasso;
        visor::rotulo(*grpbxDocStatus_, kEstado[i].titulo, 120, top, 1600);
        visor::caixa(*grpbxDocStatus_, kEstado[i].criacao, 1800, top, 2800);
        visor::caixa(*grpbxDocStatus_, kEstado[i].alteracao, 4800, top, 2800);
    }
    lblDocStatus_ = visor::rotulo(*grpbxDocStatus_, "", 120, 480 + 4 * kPasso + 120, 7500, "lblDocStatus");
}

// findChild also searches nested children, which is how a box inside a group is reached from the
// widget itself. The result is dereferenced at once, so nome must be a line edit the constructor
// created.
QLineEdit& ucViewInfoDocumento::caixa(const char* nome) const { return *findChild<QLineEdit*>(nome); }
QLabel& ucViewInfoDocumento::rotulo(const char* nome) const { return *findChild<QLabel*>(nome); }

// Looks up an address of the header's third party; the key is party type, party code and the
// address type passed in.
std::string ucViewInfoDocumento::morada(ado::Recordset& cab, const std::string& tipoMorada) const {
    const auto& tipo = cab.value("TPTERC");
    // A null, empty or non-numeric party type becomes 0, so the condition still holds a valid
    // number.
    const std::int32_t kind =
        tipo.isNull() || tipo.isEmpty() || !automation::IsNumeric(tipo) ? 0 : automation::CLng(tipo);
    // igualTexto ends its text with a space, so the second "AND " needs none in front, while the
    // one after the number does.
    const std::string condicao = "TPTERC=" + sqltext::number(kind) + " AND " +
                                 igualTexto("TERCEIRO", campo(cab, "TERCEIRO")) + "AND " +
                                 igualTexto("TPMORADA", tipoMorada);
    return descricao(DalComandos::HlpDb_MoradasGet, condicao, "MORADA");
}

// Reads the recordset's current row and leaves its position alone. With no rows it returns early
// and the boxes keep their earlier contents.
void ucViewInfoDocumento::RefreshPaintManager() {
    if (!visor::temLinhas(rsCabecalho)) return;
    auto& cab = *rsCabecalho;
    const auto encher = [&](const Caixa& c) { mostrar(caixa(c.nome), c.coluna ? campo(cab, c.coluna) : std::string()); };
    // Fills box i and passes the same code to procurar for the label beside it. An empty code is
    // looked up as well.
    const auto comDescricao = [&](std::size_t i, const char* nomeRotulo, const auto& procurar) {
        encher(kGeral[i]);
        mostrar(rotulo(nomeRotulo), procurar(campo(cab, kGeral[i].coluna)));
    };
    // Makes a lookup that matches one key column and reads descricao's default column. The inner
    // lambda copies consulta, as it outlives this call.
    const auto mestre = [](auto consulta, const char* coluna) {
        return [consulta, coluna](const std::string& codigo) { return descricao(consulta, igualTexto(coluna, codigo)); };
    };
    const auto moradaDe = [&](const std::string& codigo) { return morada(cab, codigo); };

    comDescricao(0, "lblModoExpedicao", mestre(DalComandos::HlpDb_ModosExpedicaoGet, "CODIGO"));
    for (std::size_t i = 1; i <= 3; ++i) encher(kGeral[i]);
    comDescricao(4, "lblOndEnvDoc", moradaDe);
    comDescricao(5, "lblOndCobrar", moradaDe);
    comDescricao(6, "lblOndEntMerc", moradaDe);
    encher(kGeral[7]);
    encher(kGeral[8]);
    comDescricao(9, "lblCodPostDesc", mestre(DalComandos::HlpDb_CodPostalGet, "COD"));
    comDescricao(10, "lblPaisDesc", mestre(DalComandos::HlpDb_PaisGet, "COD"));
    for (std::size_t i = 11; i < kGeral.size(); ++i) encher(kGeral[i]);
    for (const auto& c : kControlo) encher(c);
    // The origin notes hold CR LF; the box shows each as a line of its own.
    QString observacoes = QString::fromStdString(campo(cab, "OBSERV"));
    observacoes.replace("\r\n", "\n");
    txtDocObs_->setPlainText(observacoes);
    for (const auto& l : kEstado) {
        mostrar(caixa(l.criacao), campo(cab, l.colunaCriacao));
        mostrar(caixa(l.alteracao), campo(cab, l.colunaAlteracao));
    }
    lblDocStatus_->clear();
}

void ucViewInfoDocumento::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    dispor();
}

// Keeps the widths of the two left groups and gives the rest to the right ones. The order counts:
// later positions are read back from groups already moved.
void ucViewInfoDocumento::dispor() {
    const int w = controls::width(*this);
    const int h = controls::height(*this);
    // A widget smaller than the fixed parts would give negative sizes; these become 0.
    const auto positivo = [](int v) { return std::max(0, v); };
    controls::move(*grpbxInfoGeral_, 5, 0);
    // The frames overlap by 15 units: 5 + 8130 - 15 = 8120, the left position set in the
    // constructor.
    const int leftControl = controls::left(*grpbxInfoGeral_) + controls::width(*grpbxInfoGeral_) - 15;
    controls::move(*grpbxInfoControl_, leftControl, 5, positivo(w - leftControl), controls::height(*grpbxInfoControl_));
    const int topObs = controls::top(*grpbxDocObs_);
    controls::move(*grpbxDocObs_, 5, topObs, controls::width(*grpbxDocObs_), positivo(h - topObs));
    // Must follow the move of its group, whose new height it reads.
    controls::setHeight(*txtDocObs_, positivo(controls::height(*grpbxDocObs_) - controls::top(*txtDocObs_) - 25));
    const int leftEstado = controls::left(*grpbxDocObs_) + controls::width(*grpbxDocObs_) - 15;
    const int topEstado = controls::top(*grpbxDocStatus_);
    controls::move(*grpbxDocStatus_, leftEstado, topEstado, positivo(w - leftEstado), positivo(h - topEstado));
}

}  // namespace lumarck
