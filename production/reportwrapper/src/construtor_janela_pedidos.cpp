/*
 * Fills the parameter window of an opened report and carries its contents back. pCriaCamposEcran
 * orders the report's fields by prompt, picks a kind of row for each and stacks the rows
 * downwards, the mark one row returns placing the next. It records order and kinds in ordemCampos_
 * and tiposCampos_, through which the later reading methods find the right field and control, so
 * the build has to come first. Placeholders are resolved against the live controls, which lets the
 * default or the list of one row depend on what another row holds.
 */
#include "construtor_janela_pedidos.h"

#include <QCoreApplication>
#include <array>
#include <functional>
#include <memory>

#include "automation/convert.h"
#include "automation/paths.h"
#include "controls/geometry.h"
#include "controls/tab_order.h"
#include "ficheiro_parametros.h"
#include "janela.h"
#include "lista/lista_selecao.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "lumarck/reportwrapper/f_pedidos.h"
#include "mapa.h"
#include "marcas.h"
#include "ostrelim/data_access.h"
#include "passos.h"
#include "relatorio_erro.h"
#include "texto.h"
#include "valores.h"

namespace lumarck {
namespace {

using automation::ObjectRef;
using automation::Variant;

// The kinds of rows, as the field kinds hold them.
constexpr std::string_view kLista = "L";
constexpr std::string_view kCombo = "C";
constexpr std::string_view kTexto = "T";
// The check box kind is the empty text, which is also what tiposCampos_ is filled with before the
// rows are built.
constexpr std::string_view kData = "D";
constexpr std::string_view kCaixa = "";

constexpr int32_t errNoCurrentRecord = 3021;

// The prompts carry two sorting characters before the caption.
std::string tituloDe(const mapa::CampoParametro& campo) { return texto::semPrimeiros(campo.prompt, 2); }

// The field's type is tested before its flags: a date field marked multiple still gets a date
// picker. Among the other types, multiple wins over defaults, and defaults turn a text row into a
// combo; a number field with no defaults is a plain text row.
std::string_view tipoDaLinha(const mapa::CampoParametro& campo) {
    switch (leituraDoTipo(campo.tipo)) {
        case Leitura::Booleano:
            return kCaixa;
        case Leitura::Data:
            return kData;
        default:
            if (campo.multiplo) return kLista;
            return campo.valoresPorDefeito.empty() ? kTexto : kCombo;
    }
}

// A row's control stands where its row does, in the tab order of the rows, in front.
void colocar(QWidget& controlo, int topo) {
    controls::setTop(controlo, topo);
    controlo.show();
    controls::bringToFront(controlo);
}

// Label, input and list button of a row are loaded under the same index, so escolherDaLista can
// reach them from the position alone.
QLabel& rotulo(fPedidos& janela, int posicao, const mapa::CampoParametro& campo, int topo) {
    QLabel& label = janela.lblCampo().load(posicao);
    label.setText(QString::fromStdString(tituloDe(campo)));
    colocar(label, topo);
    return label;
}

// The index is the window position, not a count per kind: with a check box at 1 and a date at 2,
// the date picker array is asked for element 2 and not for 1. Tab indexes start at 0, hence
// posicao - 1.
template <class W>
W& entrada(controls::ControlArray<W>& controlos, int posicao, int topo) {
    W& controlo = controlos.load(posicao);
    colocar(controlo, topo);
    controls::setTabIndex(controlo, posicao - 1);
    return controlo;
}

// A list or combo gets the report's default values; the window stays alive while it fills.
template <class Adicionar>
void encher(const std::vector<Variant>& valores, Adicionar adicionar) {
    // Pending events are handled before each value, so handlers can run while the window is still
    // half built.
    for (const Variant& valor : valores) {
        QCoreApplication::processEvents();
        adicionar(QString::fromStdString(automation::CStr(valor)));
    }
}

// A null default counts as unticked and does not reach CBool.
bool verdadeiro(const Variant& valor) { return !valor.isNull() && automation::CBool(valor); }

// A read-only query's recordset is closed whatever happens.
struct Fechar {
    std::shared_ptr<ado::Recordset>& rs;
    // rs is a reference, so the guard acts on whatever the pointer holds when the scope ends; a
    // null one is skipped.
    ~Fechar() {
        if (rs) rs->close();
    }
};

// What building one row needs.
struct Linha {
    // The reference members are good only during the criarLinha call that fills them; a row must
    // copy what it wants to keep.
    fPedidos& janela;
    int posicao;
    int topo;
    const mapa::CampoParametro& campo;
    const std::string& linhaFicheiro;
    bool predefinida;
    const std::vector<std::string>& valoresDados;  // element k - 1 for position k
    std::function<std::string(const std::string&)> valorPorDefeito;
};

int linhaCaixa(const Linha& l) {
    QCheckBox& caixa = entrada(l.janela.chkCampo(), l.posicao, l.topo);
    caixa.setText(QString::fromStdString(tituloDe(l.campo)));
    if (!l.campo.valoresPorDefeito.empty() && verdadeiro(l.campo.valoresPorDefeito.front()))
        caixa.setChecked(true);
    caixa.setEnabled(!l.predefinida);
    return controls::top(caixa);
}

int linhaData(const Linha& l) {
    rotulo(l.janela, l.posicao, l.campo, l.topo);
    controls::DatePicker& data = entrada(l.janela.dtCampo(), l.posicao, l.topo);
    // The report's own default wins over the parameter file's line, which is worked out relative
    // to the present moment. With neither, the picker keeps the value it was loaded with.
    if (!l.campo.valoresPorDefeito.empty())
        data.setValue(l.campo.valoresPorDefeito.front());
    else if (!texto::emBranco(l.linhaFicheiro))
        data.setValue(Variant(pMacroData(l.linhaFicheiro, automation::now())));
    data.setEnabled(!l.predefinida);
    return controls::top(data);
}

// A list is three rows of text high; the next row starts below two of them.
int linhaLista(const Linha& l) {
    rotulo(l.janela, l.posicao, l.campo, l.topo);
    controls::ListBox& lista = entrada(l.janela.EscolhaMultipla(), l.posicao, l.topo);
    // The height is read before the list grows, as both sums need that of a single row. A list 300
    // high at top 400 becomes 900 high and ends at 1300; the mark returned is 1000, so the next
    // row stands at 1400.
    const int altura = controls::height(lista);
    const int proxima = controls::top(lista) + 2 * altura;
    controls::setHeight(lista, 3 * altura);
    if (!l.campo.valoresPorDefeito.empty()) {
        lista.clear();
        encher(l.campo.valoresPorDefeito, [&](const QString& t) { lista.addItem(t.toStdString()); });
        lista.setListIndex(0);
    }
    return proxima;
}

int linhaCombo(const Linha& l) {
    rotulo(l.janela, l.posicao, l.campo, l.topo);
    QComboBox& combo = entrada(l.janela.Combo(), l.posicao, l.topo);
    combo.clear();
    encher(l.campo.valoresPorDefeito, [&](const QString& t) { combo.addItem(t); });
    // Index 0 exists because tipoDaLinha chooses a combo only for a field that has defaults.
    combo.setCurrentIndex(0);
    return controls::top(combo);
}

// The caller gave the value: the row keeps its place, unseen and closed to the user.
int linhaTextoDada(const Linha& l, QLabel& label, QLineEdit& caixa) {
    caixa.setEnabled(false);
    label.hide();
    caixa.hide();
    // Positions count rows of every kind, so the given values need an element for the check boxes,
    // dates and lists standing before this row too. Position 3 reads element 2; with two values
    // given it raises errSubscript, and the build stops there.
    const auto k = static_cast<std::size_t>(l.posicao - 1);
    if (k >= l.valoresDados.size()) automation::raise(automation::errSubscript);
    caixa.setText(QString::fromStdString(l.valoresDados[k]));
    return controls::top(label);
}

int linhaTexto(const Linha& l) {
    QLabel& label = rotulo(l.janela, l.posicao, l.campo, l.topo);
    QLineEdit& caixa = entrada(l.janela.txtCampo(), l.posicao, l.topo);
    if (l.predefinida) return linhaTextoDada(l, label, caixa);
    QPushButton& botaoLista = l.janela.Lista().load(l.posicao);
    controls::setTop(botaoLista, l.topo);
    controls::bringToFront(botaoLista);
    if (!texto::emBranco(l.linhaFicheiro)) {
        // The default is worked out during the build, so a placeholder in it can name a row at a
        // lower position, which already has its control and value.
        caixa.setText(QString::fromStdString(l.valorPorDefeito(l.linhaFicheiro)));
        caixa.setEnabled(true);
    }
    // The SQL waits in the button's tag with its placeholders unreplaced; escolherDaLista replaces
    // them at the time of the choice, with what the window holds then. A line without SQL leaves
    // the button hidden.
    const std::string sql = pExtraiLista(l.linhaFicheiro);
    controls::setTag(botaoLista, sql);
    botaoLista.setVisible(!texto::emBranco(sql));
    return controls::top(label);
}

using Construtor = int (*)(const Linha&);

// Each kind that tipoDaLinha can answer needs an entry here: criarLinha builds nothing for a kind
// it does not find and passes the mark on unchanged.
constexpr std::array<std::pair<std::string_view, Construtor>, 5> kConstrutores{{
    {kCaixa, linhaCaixa},
    {kData, linhaData},
    {kLista, linhaLista},
    {kCombo, linhaCombo},
    {kTexto, linhaTexto},
}};

}  // namespace

void ConstrutorJanelaPedidos::pCriaCamposEcran(fPedidos& janela, const Execucao& e) {
    comRelatorio(origens::pCriaCamposEcran, [&] {
        e.passo(passos::InicioJanelaPedidos, {});
        int marca = 0;
        const ObjectRef campos = mapa::camposParametros(e.mapa.m_Mapa);
        const int32_t n = mapa::contagem(campos);
        ordemCampos_ = mapa::ordemPorPrompt(campos);
        // One element more than there are fields, so that positions from 1 index it directly;
        // element 0 belongs to no row.
        tiposCampos_.assign(static_cast<std::size_t>(n) + 1, std::string(kCaixa));
        LinhasParametros linhas;
        if (!e.ficheiroParametros.empty())
            linhas = LinhasParametros::ler(automation::nativePath(e.ficheiroParametros));
        const bool predefinida = !texto::emBranco(e.mapa.in_Pedidos());
        if (predefinida) e.valores = texto::dividir(e.mapa.in_Pedidos(), '|');
        // One line of the parameter file is taken per row, even by kinds that ignore it, which
        // keeps line and position in step. Lines therefore follow the prompt order, not the order
        // of the fields in the report.
        for (int i = 1; i <= n; ++i) marca = criarLinha(janela, e, i, linhas.seguinte(), predefinida, marca);

        QGroupBox& frame = janela.Frame();
        // The last mark sizes the frame, and the buttons, then the window, are placed from the
        // frame's height, so these steps can't change places. A last mark of 1200 gives a frame
        // 1600 high, with the buttons 240 below it.
        controls::setHeight(frame, marca + 400);
        frame.show();
        QWidget& botoes = janela.FrameBotoes();
        controls::setTop(botoes, controls::top(frame) + controls::height(frame) + 240);
        botoes.show();
        // The rows hold tab indexes 0 to n - 1, so the buttons follow on: with 3 rows they get 3
        // to 7.
        int tab = n;
        for (QPushButton* b : {&janela.botao_ecran(), &janela.Botao_Impressora(), &janela.botao_conf(),
                               &janela.Botao_Sair(), &janela.Botao_pdf()})
            controls::setTabIndex(*b, tab++);
        janela.setHeight(controls::top(botoes) + controls::height(botoes) + 360);
        janela.window().update();
        const std::string titulo = automation::CStr(automation::get(e.mapa.m_Mapa, "ReportTitle"));
        if (!automation::trim(titulo).empty()) janela.setCaption(titulo);
        e.passo(passos::FimJanelaPedidos, {});
        return true;
    });
}

// Builds the row of window position `posicao`; answers the row mark the next row starts from.
int ConstrutorJanelaPedidos::criarLinha(fPedidos& janela, const Execucao& e, int posicao,
                                        const std::string& linha, bool predefinida, int marca) {
    const auto i = static_cast<std::size_t>(posicao);
    const mapa::CampoParametro campo =
        mapa::lerCampo(mapa::item(mapa::camposParametros(e.mapa.m_Mapa), ordemCampos_[i]));
    const std::string_view tipo = tipoDaLinha(campo);
    // The kind is stored before the row is built, as valorDoCampo needs it to pick the control
    // once later rows ask for this one's value.
    tiposCampos_[i] = std::string(tipo);
    // The top is the previous mark plus 400: the first row stands at 400, and when it is a single
    // line it returns its own top, so the second stands at 800.
    const Linha dados{janela,
                      posicao,
                      50 + (marca + 350),
                      campo,
                      linha,
                      predefinida,
                      e.valores,
                      [&](const std::string& l) { return pValorPorDefeito(janela, e, l); }};
    for (const auto& [chave, construir] : kConstrutores)
        if (chave == tipo) return construir(dados);
    return marca;
}

void ConstrutorJanelaPedidos::pAtribuirParametros(const Execucao& e) {
    comRelatorio(origens::pAtribuirParametros, [&] {
        e.passo(passos::InicioAtribuicaoJanela, {});
        fPedidos& janela = comoJanela<fPedidos>(e.mapa.JanelaParametros);
        const ObjectRef campos = mapa::camposParametros(e.mapa.m_Mapa);
        const int32_t n = mapa::contagem(campos);
        for (int32_t i = 1; i <= n; ++i) {
            // ordemCampos_ comes from the last build. If that build never ran, or the report now
            // has more fields than it had then, the missing position raises errSubscript instead
            // of reading past the end.
            if (static_cast<std::size_t>(i) >= ordemCampos_.size())
                automation::raise(automation::errSubscript);
            atribuirDaJanela(janela, i, mapa::item(campos, ordemCampos_[static_cast<std::size_t>(i)]));
        }
        e.passo(passos::FimAtribuicaoJanela, {});
        return true;
    });
}

// A field takes its value from the control its row was built with: a number field shown as a
// combo or a list reads the combo or the list, as a text field does.
void ConstrutorJanelaPedidos::atribuirDaJanela(fPedidos& janela, int posicao, const ObjectRef& campo) const {
    // The type decides how the value is converted, the kind of row where it is read: a number
    // field with defaults takes its text from the combo and passes it through numeroDoTexto.
    const Leitura leitura = leituraDoTipo(mapa::tipoDe(campo));
    if (leitura == Leitura::Booleano)
        return mapa::acrescentarValor(campo, Variant(janela.chkCampo()(posicao).isChecked()));
    if (leitura == Leitura::Data) {
        const controls::DatePicker& data = janela.dtCampo()(posicao);
        return mapa::acrescentarValor(campo,
                                      Variant(automation::makeDate(data.year(), data.month(), data.day())));
    }
    const auto valor = [leitura](const std::string& t) {
        return leitura == Leitura::Numero ? numeroDoTexto(t) : Variant(t);
    };
    const std::string& tipo = tiposCampos_.at(static_cast<std::size_t>(posicao));
    if (tipo == kLista) {
        // A list can add several values, so the field is cleared once before the loop. With
        // nothing selected no value is added.
        mapa::limparValores(campo);
        controls::ListBox& lista = janela.EscolhaMultipla()(posicao);
        for (int j = 0; j < lista.listCount(); ++j) {
            if (!lista.selected(j)) continue;
            // text() is read for the current row, which is why the index has to move to j first.
            lista.setListIndex(j);
            mapa::acrescentarValor(campo, valor(lista.text()));
        }
        return;
    }
    if (tipo == kCombo)
        return mapa::acrescentarValor(campo, valor(janela.Combo()(posicao).currentText().toStdString()));
    mapa::acrescentarValor(campo, valor(janela.txtCampo()(posicao).text().toStdString()));
}

// The final false asks for plain replacement; text meant for SQL passes true, as escolherDaLista
// does.
std::string ConstrutorJanelaPedidos::substitui(const std::shared_ptr<forms::Form>& janela,
                                               const std::string& expressao) const {
    return substituirMarcas(
        expressao, [&](int posicao) { return valorDoCampo(comoJanela<fPedidos>(janela), posicao); }, false);
}

// The value of a field of the window as a placeholder names it: its combo's or text field's
// text, or its date picker's date.
std::string ConstrutorJanelaPedidos::valorDoCampo(fPedidos& janela, int posicao) const {
    // tiposCampos_ has an unused element 0, so with 3 rows its size is 4 and positions 1 to 3
    // pass. A placeholder naming another position raises an error before the vector is indexed.
    if (posicao < 1 || static_cast<std::size_t>(posicao) >= tiposCampos_.size())
        automation::raise(automation::errSubscript);
    const std::string& tipo = tiposCampos_[static_cast<std::size_t>(posicao)];
    if (tipo == kCombo) return janela.Combo()(posicao).currentText().toStdString();
    if (tipo == kData) return automation::CStr(Variant(janela.dtCampo()(posicao).value()));
    return janela.txtCampo()(posicao).text().toStdString();
}

std::string ConstrutorJanelaPedidos::pValorPorDefeito(fPedidos& janela, const Execucao& e,
                                                      const std::string& linha) const {
    // The parsing of the line is left to the free function of the same name, which gets from here
    // what it can't know: the window's values, a query on the company's data and the present
    // moment. The lambdas refer to locals and serve this call only.
    const FontesDoValor fontes{
        [&](std::string_view expressao, bool paraSql) {
            return substituirMarcas(
                expressao, [&](int posicao) { return valorDoCampo(janela, posicao); }, paraSql);
        },
        [&](const std::string& sql) { return consultarValor(e.mapa.in_bd, sql); },
        automation::now(),
    };
    return lumarck::pValorPorDefeito(linha, fontes);
}

// Answers the first column of the first row as text. A null there becomes an empty text, whereas a
// query without rows is an error.
std::string ConstrutorJanelaPedidos::consultarValor(const std::shared_ptr<maker::OstrelimDataAccess>& in_bd,
                                                    const std::string& sql) {
    if (!in_bd)
        automation::raise(automation::errObjectNotSet,
                          "A janela de parâmetros não tem acesso à base de dados");
    std::shared_ptr<ado::Recordset> rs;
    bool ok = false;
    in_bd->AbrirRecordset("", sql, rs, -1, 0, ok);
    // The guard stands before the checks so that a recordset handed back along with a failure is
    // closed as well.
    Fechar fechar{rs};
    if (!ok || !rs)
        automation::raise(automation::errObjectNotSet, "A base de dados da empresa não está aberta");
    if (rs->eof()) automation::raise(errNoCurrentRecord, "A consulta não devolveu nenhuma linha: " + sql);
    const Variant valor = rs->field(std::size_t{0})->value();
    return valor.isNull() ? std::string() : automation::CStr(valor);
}

// A list button offers the rows of its SQL, the window's values put in; the key chosen becomes
// the field's text.
void ConstrutorJanelaPedidos::escolherDaLista(fPedidos& janela, int posicao,
                                              const std::shared_ptr<maker::OstrelimDataAccess>& in_bd) const {
    comRelatorio(origens::ListaDoCampo, [&] {
        const std::string sql = substituirMarcas(
            controls::tag(janela.Lista()(posicao)), [&](int p) { return valorDoCampo(janela, p); }, true);
        // The check runs on the finished text, after the values typed in the window have been put
        // in, since that is what will be executed.
        exigirConsultaDeLeitura(sql);
        if (!in_bd)
            automation::raise(automation::errObjectNotSet,
                              "A janela de parâmetros não tem acesso à base de dados");
        std::shared_ptr<ado::Connection> ligacao;
        bool ok = false;
        in_bd->ObterLigacao(ligacao, ok);
        auto lista = std::make_shared<maker::ListaSelecao>();
        lista->setLigacaoAdo(ligacao);
        lista->setTitulo(janela.lblCampo()(posicao).text().toStdString());
        lista->setSql(sql);
        lista->carregar();
        const std::string chave = lista->mostrar();
        // No key means nothing was chosen: the field keeps its text and the focus stays where it
        // was.
        if (chave.empty()) return true;
        QLineEdit& campo = janela.txtCampo()(posicao);
        campo.setText(QString::fromStdString(chave));
        campo.setFocus();
        return true;
    });
}

}  // namespace lumarck
