/*
 * Gathers the map's criteria in a dialog and turns them into one query, whose rows are either
 * printed or exported. build creates the controls and keeps pointers to them in c_; the accessors
 * and criterios call load before touching these, so they also work on a dialog not yet shown.
 * Imprimir queries in mode 3 and hands the rows to the report. Exportar passes through the grid
 * instead: it rebuilds the columns, fills them with the rows of mode 1, asks for a file name and
 * has the workbook written from the grid.
 */
#include "lumarck/mapa/frm_crit_mapa_carga.h"

#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <automation/com_error.h>
#include <lumarck/criterios/impressao.h>
#include <lumarck/criterios/listas.h>
#include <lumarck/exportacao/export_excel.h>
#include <lumarck/production/report_queries.h>
#include <lumarck/solucao/armadilha.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "controls/date_picker.h"
#include "controls/geometry.h"
#include "controls/report_control.h"
#include "forms/common_dialog.h"
#include "forms/interaction.h"
#include "forms/msgbox.h"
#include "forms/shell.h"
#include "lumarck/mapa/grelha_mapa.h"

namespace lumarck {
namespace {

constexpr const char* kTitulo = "Ordem de Produção e Carga";
// Pairs of text and pattern. extensaoDoFiltro finds the patterns by their position, so a new entry
// must keep the pairing.
constexpr const char* kFiltro = "Ficheiros de excel (*.xlsx)|*.xlsx|Ficheiros de excel (*.xls)|*.xls";
constexpr int kLarguraCliente = 6990;  // twips
constexpr int kAlturaCliente = 3255;
constexpr int kTopoGrelha = 3300;  // below the client area: the user never sees the grid
constexpr int kRotulo = 120;
constexpr int kCampo = 2040;

std::string hoje(const char* formato) { return QDate::currentDate().toString(QString::fromUtf8(formato)).toStdString(); }

// Year first and in digits, whatever the regional settings, since the query takes its date limits
// as text.
std::string comData(const controls::DatePicker& p) { return p.date().toString(QStringLiteral("yyyy-MM-dd")).toStdString(); }

// The grid procedures show their own errors and let the export go on with what the grid holds.
template <class F>
void armadilhaDaGrelha(const char* titulo, F&& f) {
    // InteractionFailure is passed on; the other errors caught here end f where it stood and are
    // shown under titulo. The caller is not told, so its next step runs either way.
    try {
        f();
    } catch (const forms::InteractionFailure&) {
        throw;
    } catch (const automation::ComError& e) {
        forms::MsgBox(e.description(), forms::vbExclamation, titulo);
    } catch (const std::exception& e) {
        forms::MsgBox(e.what(), forms::vbExclamation, titulo);
    }
}

std::string minusculas(std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

// The extension of the filter entry `indice` (from 1) of a "text|pattern|..." filter: ".xlsx".
std::string extensaoDoFiltro(const std::string& filtro, int indice) {
    std::vector<std::string> partes;
    std::size_t inicio = 0;
    for (std::size_t at; (at = filtro.find('|', inicio)) != std::string::npos; inicio = at + 1)
        partes.push_back(filtro.substr(inicio, at - inicio));
    // The loop stores only what stands before a bar; the last pattern has none after it and is
    // added here.
    partes.push_back(filtro.substr(inicio));
    // Patterns have the odd positions, from 0: for kFiltro, entry 2 gives 2 * 2 - 1 = 3, the
    // pattern "*.xls", and so ".xls". An index below 1 is taken as 1.
    const std::size_t padrao = static_cast<std::size_t>(std::max(indice, 1)) * 2 - 1;
    if (padrao >= partes.size()) return {};
    const std::string& p = partes[padrao];
    const std::size_t ponto = p.find('.');
    // Of a pattern such as "*.xlsx;*.xls" only the first extension is returned. Without a
    // semicolon the length becomes huge, and substr stops at the end of the text.
    return ponto == std::string::npos ? std::string() : p.substr(ponto, p.find(';', ponto) - ponto);
}

bool extensaoDeLivro(const std::string& ficheiro) {
    // Compared in lower case, so "MAPA.XLS" counts as a workbook name; "mapa.v2" does not and
    // later becomes "mapa.v2.xlsx" under the first filter.
    const std::string ext = minusculas(std::filesystem::path(ficheiro).extension().string());
    return ext == ".xlsx" || ext == ".xls";
}

}  // namespace

// Plain pointers that own nothing: the grid, for one, belongs to the window given as its parent.
// They are null until build has set them.
struct FrmCritMapaCarga::Controlos {
    controls::DatePicker* ini = nullptr;
    controls::DatePicker* fin = nullptr;
    QCheckBox* satisfeitas = nullptr;
    controls::ReportControl* grelha = nullptr;
};

FrmCritMapaCarga::FrmCritMapaCarga() : DialogoCriterios("FrmCritMapaCarga", kTitulo) {}
// Defined here, where Controlos is complete, because unique_ptr needs the whole type to delete it.
FrmCritMapaCarga::~FrmCritMapaCarga() = default;

// The comma operator runs load first; c_ must not be followed before that.
controls::DatePicker& FrmCritMapaCarga::dtpickIni() { return load(), *c_->ini; }
controls::DatePicker& FrmCritMapaCarga::dtpickFin() { return load(), *c_->fin; }
QCheckBox& FrmCritMapaCarga::chkbxLinhasSaisfeitas() { return load(), *c_->satisfeitas; }
controls::ReportControl& FrmCritMapaCarga::wndReport() { return load(), *c_->grelha; }

void FrmCritMapaCarga::build(QWidget& janela) {
    c_ = std::make_unique<Controlos>();
    tamanho(janela, kLarguraCliente, kAlturaCliente);
    // Each call of linha gives the position for the next field, so the order of these statements
    // is the order on the screen.
    Linhas linha(*this, janela, kCampo);
    camposDocumento(janela, linha);
    c_->ini = &data(janela, "dtpickIni", kCampo, linha("Data entrega inicial"), 1815);
    c_->fin = &data(janela, "dtpickFin", kCampo, linha("Data entrega final"), 1815);
    QLineEdit& clientes = caixa(janela, "txtCliIni", kCampo, linha("Cliente(s)"), 4440);
    botaoDeLista(janela, "CmdListaCliIni", clientes);
    QLineEdit& documentos = caixa(janela, "txtDoocIni", kCampo, linha("Documento(s)"), 4440);
    botaoDeLista(janela, "CmdListaDocIni", documentos);
    c_->satisfeitas = &caixaVerificacao(janela, "chkbxLinhasSaisfeitas", "Incluir linhas satisfetas", kRotulo,
                                        linha.topo() + 60, 2700);
    botoesDeAccao(janela, linha.topo() + 30, true);

    c_->grelha = new controls::ReportControl(&janela);
    c_->grelha->setObjectName(QStringLiteral("wndReport"));
    controls::move(*c_->grelha, 0, kTopoGrelha, kLarguraCliente, 3000);
    c_->grelha->hide();

    // Ties each list button to its text box by object name, so these names must match those given
    // to the controls.
    adicionarBotaoLista({"CmdListaTpDoc", "txtTpdoc", [] { return criterios::pListaTiposDocumentos(); }, false});
    adicionarBotaoLista({"CmdListaCliIni", "txtCliIni", [] { return criterios::pListaClientes(); }, true});
    adicionarBotaoLista({"CmdListaDocIni", "txtDoocIni",
                         [this] {
                             // Read when the list is opened, not when the button is registered, so
                             // the documents follow the type, series and year entered by then.
                             return criterios::pListaDocumentos(texto("txtTpdoc"), texto("txtSerie"), texto("txtAno"));
                         },
                         true});
}

void FrmCritMapaCarga::preencherPadroes() {
    // One reading of the clock serves both fields, so they cannot fall on different days around
    // midnight.
    const auto agora = controls::fromQDateTime(QDateTime::currentDateTime());
    c_->ini->setValue(agora);
    c_->fin->setValue(agora);
}

DalComandos::CriteriosMapaCarga FrmCritMapaCarga::criterios(std::int16_t modo) {
    load();
    DalComandos::CriteriosMapaCarga c;
    c.tipo = texto("txtTpdoc");
    c.serie = texto("txtSerie");
    c.ano = criterios::anoDoCampo(texto("txtAno"));
    c.desde = comData(*c_->ini);
    c.ate = comData(*c_->fin);
    c.clientes = texto("txtCliIni");
    c.encomendas = texto("txtDoocIni");
    c.incluiQuantidadesZero = c_->satisfeitas->isChecked();
    c.modo = modo;
    return c;
}

void FrmCritMapaCarga::Imprimir() {
    comOrigem("Imprimir", [&] {
        const auto linhas = DalComandos::HlpDb_MapaCargaGet(criterios(3));
        criterios::imprimirRelatorio(*this, linhas,
                                     {"\\PeltaOrdProdCarga.rpt", kTitulo, "", "Não foram selecionadas linhas para Mapa"});
    });
}

void FrmCritMapaCarga::pReportBuild() {
    armadilhaDaGrelha("Report Build", [&] {
        // The columns must exist before the grid is populated, and clearing it here keeps a second
        // export from adding to the records of the first.
        mapa::construirColunas(*c_->grelha);
        c_->grelha->populate();
        c_->grelha->setVisible(true);
    });
}

void FrmCritMapaCarga::pReportPopulate() {
    armadilhaDaGrelha("Report Populate", [&] {
        const auto linhas = DalComandos::HlpDb_MapaCargaGet(criterios(1));
        // No populate is needed afterwards: the export walks the records and, without the
        // selected-only option, never asks for their rows.
        mapa::preencherRegistos(*c_->grelha, linhas);
    });
}

std::string FrmCritMapaCarga::escolherFicheiro() {
    auto dialogo = std::make_shared<forms::CommonDialog>();
    dialogo->fileName = "OrdemProduçãoCarga " + hoje("yyyy-MM-dd");
    dialogo->filter = kFiltro;
    dialogo->filterIndex = 1;
    dialogo->flags = forms::cdlOFNHideReadOnly;
    if (!dialogo->showSave() || automation::trim(dialogo->fileName).empty()) return {};
    std::string ficheiro = dialogo->fileName;
    // After the dialog closes, filterIndex holds the entry the user chose. The extension is added
    // to the name, not put in place of another.
    if (!extensaoDeLivro(ficheiro)) ficheiro += extensaoDoFiltro(dialogo->filter, dialogo->filterIndex);
    return ficheiro;
}

void FrmCritMapaCarga::Exportar() {
    comOrigem("Exportar", [&] {
        pReportBuild();
        pReportPopulate();
        const std::string ficheiro = escolherFicheiro();
        // Leaves only the lambda: no workbook is written or opened, and the grid stays filled
        // until the next export clears it.
        if (ficheiro.empty()) return;
        // Without a formats collection the exporter chooses each cell's format itself, and its
        // text columns 7 to 10 are here "Encomenda", "TipoDoc.", "Série" and "Número". Reordering
        // kColunasMapa would move that rule onto other columns.
        cVwXtExportExcel exportador;
        // Only a workbook written now is opened, never an older one of the same name.
        if (exportador.ExportToExcel(*c_->grelha, ficheiro, false, "", nullptr)) forms::shellOpen(ficheiro);
    });
}

}  // namespace lumarck
