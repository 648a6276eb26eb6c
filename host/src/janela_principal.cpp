/*
 * Builds the host's main window: menus, a column of buttons that repeats the document and
 * operation choices, and a status bar. The window decides nothing itself: a choice calls one of
 * the callbacks in acoes_, which the constructor takes over. The table from operacoesMenu feeds
 * both the menu entries and their buttons, so an entry added there appears in both. Closing is
 * reported once through aoFechar, before the event is accepted.
 */
#include "host/janela_principal.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace host {

// The count is part of the return type, so a new entry means changing the 5 here and in the header
// too.
const std::array<OperacaoMenu, 5>& operacoesMenu() {
    static const std::array<OperacaoMenu, 5> operacoes{{
        {2000, "Pesquisa de documentos"},
        {2001, "Ordem de Produção e Carga"},
        {2002, "Etiquetas de produção"},
        {2003, "Etiquetas de carga"},
        {2015, "Ligar/desligar a interface de documentos"},
    }};
    return operacoes;
}

JanelaPrincipal::JanelaPrincipal(const std::string& empresa, const std::string& utilizador, Acoes acoes)
    : acoes_(std::move(acoes)) {
    setObjectName(kJanelaPrincipal);
    setWindowTitle(QString::fromStdString("erp-host - " + empresa + " (" + utilizador + ")"));

    QMenu* ficheiro = menuBar()->addMenu("&Ficheiro");
    ficheiro->addAction("Sair", this, [this] { close(); });
    QMenu* vendas = menuBar()->addMenu("&Vendas");
    vendas->addAction("Abrir documento de venda...", this, [this] { acoes_.abrirDocumento(); });
    QMenu* extensao = menuBar()->addMenu("&Operações");

    // The same choices as buttons, so that they can be driven by name as well.
    auto* centro = new QWidget(this);
    auto* layout = new QVBoxLayout(centro);
    auto* titulo =
        new QLabel(QString::fromStdString("Empresa " + empresa + " - utilizador " + utilizador), centro);
    titulo->setAlignment(Qt::AlignCenter);
    layout->addWidget(titulo);
    auto botao = [&](const QString& nome, const QString& texto, std::function<void()> acao) {
        auto* b = new QPushButton(texto, centro);
        b->setObjectName(nome);
        connect(b, &QPushButton::clicked, this, acao);
        layout->addWidget(b);
    };
    botao("cmdAbrirDocumento", "Abrir documento de venda...", [this] { acoes_.abrirDocumento(); });
    for (const auto& op : operacoesMenu()) {
        // Number 2000 gives the text "2000 - Pesquisa de documentos" and a button named
        // cmdOperacao2000.
        const QString texto = QString::number(op.numero) + " - " + QString::fromUtf8(op.titulo);
        // The number is copied into the lambda, which runs long after the loop has ended.
        extensao->addAction(texto, this, [this, n = op.numero] { acoes_.operacao(n); });
        botao(QString("cmdOperacao%1").arg(op.numero), texto, [this, n = op.numero] { acoes_.operacao(n); });
    }
    layout->addStretch(1);
    setCentralWidget(centro);
    resize(520, 360);
}

void JanelaPrincipal::mostrarEstado(const QString& texto) { statusBar()->showMessage(texto); }

void JanelaPrincipal::closeEvent(QCloseEvent* evento) {
    // The flag is set before the callback, so a second close event, even one raised while aoFechar
    // runs, does not report again.
    if (!fechada_ && acoes_.aoFechar) {
        fechada_ = true;
        acoes_.aoFechar();
    }
    evento->accept();
}

}  // namespace host
