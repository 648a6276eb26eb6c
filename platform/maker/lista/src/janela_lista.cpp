/*
 * Builds the window of the selection list from a loaded ListaSelecao and collects the keys of the
 * chosen rows. The columns set the headers, widths and visibility, and each loaded record becomes
 * one tree row at the same position. Confirming turns the selected positions back into keys,
 * cancelling leaves none, and both hide the window so that whoever showed it can read the result.
 * The list is held by reference, so it must outlive the window and must not be reloaded while the
 * window is up.
 */
#include "janela_lista.h"

#include <forms/qt_text.h>
#include <forms/twips.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace maker {
namespace {

constexpr int kAlturaJanela = 5400;  // twips
// Keeps the window usable when the caller asks for a very small, zero or negative width; at 15
// twips to the pixel it comes to 160 pixels.
constexpr int kLarguraMinima = 2400;


// The window is the parent and deletes the button; the object name is what the interaction driver
// finds it by.
QPushButton* button(QWidget& window, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), &window);
    b->setObjectName(name);
    return b;
}

}  // namespace

JanelaLista::JanelaLista(const ListaSelecao& lista)
    : Form(lista_names::kWindow, lista.titulo()), lista_(lista) {}

void JanelaLista::build(QWidget& window) {
    const int largura = std::max(lista_.larguraJanela(), kLarguraMinima);
    window.resize(forms::twipsToPixels(largura), forms::twipsToPixels(kAlturaJanela));
    auto* layout = new QVBoxLayout(&window);
    list_ = buildList(window);
    layout->addWidget(list_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = button(window, lista_names::kOk, "OK");
    QPushButton* cancel = button(window, lista_names::kCancel, "Cancelar");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    QObject::connect(ok, &QPushButton::clicked, [this] { confirmar(); });
    QObject::connect(cancel, &QPushButton::clicked, [this] { cancelar(); });
    // Enter or a double click on a row confirms, Escape cancels.
    QObject::connect(list_, &QTreeWidget::itemActivated, [this] { confirmar(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    QObject::connect(escape, &QShortcut::activated, [this] { cancelar(); });
    // With the focus on the list, the arrow keys and Enter work at once.
    list_->setFocus();
}

QTreeWidget* JanelaLista::buildList(QWidget& window) {
    auto* list = new QTreeWidget(&window);
    list->setObjectName(lista_names::kList);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setAlternatingRowColors(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(lista_.selecaoMultipla() ? QAbstractItemView::ExtendedSelection
                                                    : QAbstractItemView::SingleSelection);
    const ColunasLista& colunas = *lista_.colunas();
    list->setColumnCount(colunas.count());
    QStringList titulos;
    for (int16_t i = 1; i <= colunas.count(); ++i) titulos << forms::toQt(colunas.item(i)->titulo());
    list->setHeaderLabels(titulos);
    // Otherwise Qt would widen the last column to fill the window and ignore the width set for it.
    list->header()->setStretchLastSection(false);
    for (int16_t i = 1; i <= colunas.count(); ++i) {
        const ColunaLista& coluna = *colunas.item(i);
        // The columns count from 1 and Qt's sections from 0.
        list->setColumnWidth(i - 1, forms::twipsToPixels(coluna.largura()));
        list->setColumnHidden(i - 1, coluna.oculta());
    }
    // Rows go in unsorted, so tree row n is linhas()[n]; confirmar depends on this, and sorting
    // the tree would make it answer the wrong keys.
    for (const auto& linha : lista_.linhas()) {
        QStringList textos;
        for (const auto& texto : linha.textos) textos << forms::toQt(texto);
        list->addTopLevelItem(new QTreeWidgetItem(textos));
    }
    return list;
}

// Walks the rows from top to bottom instead of asking Qt for the selection, whose order is not
// that of the list: choosing C004 and then C002 gives C002, C004. Keys come from the loaded rows,
// so a hidden key column makes no difference. With nothing selected the result is empty, as after
// a cancel.
void JanelaLista::confirmar() {
    escolhidos_.clear();
    const auto& linhas = lista_.linhas();
    for (int row = 0; row < list_->topLevelItemCount(); ++row)
        if (list_->topLevelItem(row)->isSelected())
            escolhidos_.push_back(linhas[static_cast<std::size_t>(row)].chave);
    hide();
}

void JanelaLista::cancelar() {
    escolhidos_.clear();
    hide();
}

}  // namespace maker
