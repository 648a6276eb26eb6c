/*
 * Runs the load-label dialog, from its window to the report preview. build lays out the fields and
 * ties each list button to a field and a picker, criterios turns the fields into query criteria,
 * and Imprimir passes these to the query and the rows to the report. The replacements for empty
 * criteria defined here serve the production dialog too.
 */
#include <QLineEdit>
#include <lumarck/criterios/impressao.h>
#include <lumarck/criterios/listas.h>
#include <lumarck/production/report_queries.h>
#include <lumarck/solucao/armadilha.h>

#include "lumarck/etiquetas/frm_crit_etiquetas.h"

namespace lumarck {
namespace {

constexpr int kCampo = 1800;

}  // namespace

std::string tipoOuBranco(const std::string& tipo) { return tipo.empty() ? " " : tipo; }
std::string serieOuZero(const std::string& serie) { return serie.empty() ? "0" : serie; }
// Only empty text means the current year; a lone blank goes to anoDoCampo and raises there.
std::int16_t anoOuCorrente(const std::string& ano) {
    return criterios::anoDoCampo(ano.empty() ? criterios::anoCorrente() : ano);
}

FrmCritEtiqCarga::FrmCritEtiqCarga() : DialogoCriterios("FrmCritEtiqCarga", "Etiquetas de Carga") {}

void FrmCritEtiqCarga::build(QWidget& janela) {
    tamanho(janela, 5400, 2130);
    Linhas linha(*this, janela, kCampo);
    camposDocumento(janela, linha);
    QLineEdit& documentos = caixa(janela, "txtDoocIni", kCampo, linha("Documento(s)"), 3060);
    botaoDeLista(janela, "CmdListaDocIni", documentos);
    botoesDeAccao(janela, linha.topo() + 150, false);

    // The closing true moves the focus on after a choice, here from txtTpdoc to txtSerie.
    adicionarBotaoLista({"CmdListaTpDoc", "txtTpdoc", [] { return criterios::pListaTiposDocumentos(); }, true});
    adicionarBotaoLista({"CmdListaDocIni", "txtDoocIni",
                         [this] {
                             return criterios::pListaDocumentos(texto("txtTpdoc"), texto("txtSerie"), texto("txtAno"));
                         },
                         true});
}

void FrmCritEtiqCarga::preencherPadroes() { campo("txtDoocIni").clear(); }

DalComandos::CriteriosEtiquetasCarga FrmCritEtiqCarga::criterios() {
    load();
    return {tipoOuBranco(texto("txtTpdoc")), serieOuZero(texto("txtSerie")), anoOuCorrente(texto("txtAno")),
            texto("txtDoocIni")};
}

void FrmCritEtiqCarga::Imprimir() {
    comOrigem("Imprimir", [&] {
        const auto linhas = DalComandos::HlpDb_EtiquetasCargaGet(criterios());
        criterios::imprimirRelatorio(
            *this, linhas, {"\\PeltaEqtCarga.rpt", "Etiquetas de Carga", "", "Não foram selecionadas linhas para etiquetas"});
    });
}

}  // namespace lumarck
