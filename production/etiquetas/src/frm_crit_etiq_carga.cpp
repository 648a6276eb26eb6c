#include <QLineEdit>
#include <lumarck/criterios/impressao.h>
#include <lumarck/criterios/listas.h>
#include <lumarck/production/report_queries.h>
#include <lumarck/solucao/armadilha.h>

#include "lumarck/etiquetas/frm_crit_etiquetas.h"

namespace lumarck {
namespace {

constexpr int kRotulo = 120;
constexpr int kCampo = 1800;
constexpr int kLinha = 375;

}  // namespace

std::string tipoOuBranco(const std::string& tipo) { return tipo.empty() ? " " : tipo; }
std::string serieOuZero(const std::string& serie) { return serie.empty() ? "0" : serie; }
std::int16_t anoOuCorrente(const std::string& ano) {
    return criterios::anoDoCampo(ano.empty() ? criterios::anoCorrente() : ano);
}

FrmCritEtiqCarga::FrmCritEtiqCarga() : DialogoCriterios("FrmCritEtiqCarga", "Etiquetas de Carga") {}

void FrmCritEtiqCarga::build(QWidget& janela) {
    tamanho(janela, 5400, 2130);
    int topo = 120;
    const auto linha = [&](const char* texto) {
        rotulo(janela, texto, kRotulo, topo, kCampo - kRotulo - 60);
        const int este = topo;
        topo += kLinha;
        return este;
    };
    QLineEdit& tipo = caixa(janela, "txtTpdoc", kCampo, linha("Tipo Documento"), 1200);
    botaoDeLista(janela, "CmdListaTpDoc", tipo);
    caixa(janela, "txtSerie", kCampo, linha("Série"), 1200);
    caixa(janela, "txtAno", kCampo, linha("Ano"), 1200);
    QLineEdit& documentos = caixa(janela, "txtDoocIni", kCampo, linha("Documento(s)"), 3060);
    botaoDeLista(janela, "CmdListaDocIni", documentos);
    botoesDeAccao(janela, topo + 150, false);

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
