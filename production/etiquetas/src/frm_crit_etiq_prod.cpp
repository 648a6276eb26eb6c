/*
 * Runs the production-label dialog, which narrows the labels by document, delivery dates,
 * treatments and articles. build creates the controls and keeps pointers to the two date pickers,
 * preencherPadroes fills in the starting values, and criterios gathers everything as text and
 * numbers for the query. Imprimir then sends the rows to the preview under one error source.
 */
#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <lumarck/criterios/impressao.h>
#include <lumarck/criterios/listas.h>
#include <lumarck/production/report_queries.h>
#include <lumarck/solucao/armadilha.h>

#include "controls/date_picker.h"
#include "lumarck/etiquetas/frm_crit_etiquetas.h"

namespace lumarck {
namespace {

constexpr int kCampo = 2040;

// Gives the date as year, month and day, such as 2024-01-31, and drops the time of day.
std::string comData(const controls::DatePicker& p) { return p.date().toString(QStringLiteral("yyyy-MM-dd")).toStdString(); }

}  // namespace

FrmCritEtiqProd::FrmCritEtiqProd() : DialogoCriterios("FrmCritEtiqProd", "Etiquetas para Produção") {}
FrmCritEtiqProd::~FrmCritEtiqProd() = default;

// inicio_ is null until build has run, so the comma operator puts load() before the dereference.
controls::DatePicker& FrmCritEtiqProd::dtEntrega() { return load(), *inicio_; }
controls::DatePicker& FrmCritEtiqProd::dtEntregaFinal() { return load(), *fim_; }

void FrmCritEtiqProd::build(QWidget& janela) {
    tamanho(janela, 6990, 3735);
    Linhas linha(*this, janela, kCampo);
    camposDocumento(janela, linha);
    // The pointers are kept for later reading; this class does not delete the controls.
    inicio_ = &data(janela, "dtEntrega", kCampo, linha("Data entrega inical"), 1815);
    fim_ = &data(janela, "dtEntregaFinal", kCampo, linha("Data entrega final"), 1815);
    QLineEdit& tratamentos = caixa(janela, "txtTratamentos", kCampo, linha("Tratamento(s)"), 4440);
    botaoDeLista(janela, "CmdTratamento", tratamentos);
    QLineEdit& documentos = caixa(janela, "txtDoocIni", kCampo, linha("Documento(s)"), 4440);
    botaoDeLista(janela, "CmdListaDocIni", documentos);
    QLineEdit& artigos = caixa(janela, "txtArtigos", kCampo, linha("Artigo(s)"), 4440);
    botaoDeLista(janela, "cmdListaArtigos", artigos);
    botoesDeAccao(janela, linha.topo() + 90, false);

    // With false the focus stays in the field after a choice, unlike in the load-label dialog.
    adicionarBotaoLista({"CmdListaTpDoc", "txtTpdoc", [] { return criterios::pListaTiposDocumentos(); }, false});
    adicionarBotaoLista({"CmdTratamento", "txtTratamentos", [] { return criterios::pListaTratamentos(); }, false});
    adicionarBotaoLista({"CmdListaDocIni", "txtDoocIni",
                         [this] {
                             return criterios::pListaDocumentos(texto("txtTpdoc"), texto("txtSerie"), texto("txtAno"));
                         },
                         false});
    adicionarBotaoLista({"cmdListaArtigos", "txtArtigos", [] { return criterios::pListaArtigos(); }, false});
}

void FrmCritEtiqProd::preencherPadroes() {
    campo("txtTratamentos").clear();
    // The default range runs from 1 January of the current year to now. Both pickers are used
    // without a check, so build must have run before.
    inicio_->setDate(QDate(QDate::currentDate().year(), 1, 1));
    inicio_->setTime(QTime(0, 0));
    fim_->setValue(controls::fromQDateTime(QDateTime::currentDateTime()));
    campo("txtDoocIni").clear();
    campo("txtArtigos").clear();
}

DalComandos::CriteriosEtiquetasProducao FrmCritEtiqProd::criterios() {
    // Loading first makes sure that the fields and both pickers exist before they are read.
    load();
    DalComandos::CriteriosEtiquetasProducao c;
    c.tipo = tipoOuBranco(texto("txtTpdoc"));
    c.serie = serieOuZero(texto("txtSerie"));
    c.ano = anoOuCorrente(texto("txtAno"));
    c.tratamentos = texto("txtTratamentos");
    // Just the dates go to the query, so the time that preencherPadroes puts in the final picker
    // has no effect on it.
    c.desde = comData(*inicio_);
    c.ate = comData(*fim_);
    c.encomendas = texto("txtDoocIni");
    c.artigos = texto("txtArtigos");
    return c;
}

void FrmCritEtiqProd::Imprimir() {
    comOrigem("Imprimir", [&] {
        // criterios() is called inside comOrigem, so a year that cannot be read is reported under
        // "Imprimir" like an error of the query itself.
        const auto linhas = DalComandos::HlpDb_EtiquetasProducaoGet(criterios());
        criterios::imprimirRelatorio(*this, linhas,
                                     {"\\PeltaEqtProd.rpt", "Etiquetas de Produção", "TEC B-SA4T (203 DPI)",
                                      "Não foram selecionadas linhas para etiquetas"});
    });
}

}  // namespace lumarck
