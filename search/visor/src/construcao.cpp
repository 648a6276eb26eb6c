/*
 * Creates the group boxes, labels and text boxes of the viewer's pages and writes text into them.
 * Each maker hands its control to the parent widget, which owns and deletes it, and places it in
 * twips relative to that parent. The two fill functions touch a control only when its text
 * differs.
 */
#include "lumarck/visor/construcao.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>

#include "controls/geometry.h"

namespace lumarck::visor {

QGroupBox* grupo(QWidget& pai, const char* nome, int left, int top, int width, int height) {
    auto* g = new QGroupBox(&pai);
    g->setObjectName(nome);
    controls::move(*g, left, top, width, height);
    return g;
}

// Without a name the label gets no object name, as with fixed captions. The view's length is
// passed on because its text need not end in a zero byte.
QLabel* rotulo(QWidget& pai, std::string_view texto, int left, int top, int width, const char* nome) {
    auto* l = new QLabel(QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size())), &pai);
    if (nome) l->setObjectName(nome);
    controls::move(*l, left, top, width, kAlturaLinha);
    return l;
}

QLineEdit* caixa(QWidget& pai, const char* nome, int left, int top, int width) {
    auto* c = new QLineEdit(&pai);
    c->setObjectName(nome);
    c->setReadOnly(true);
    controls::move(*c, left, top, width, kAlturaLinha);
    return c;
}

QPlainTextEdit* caixaVariasLinhas(QWidget& pai, const char* nome, int left, int top, int width, int height) {
    auto* c = new QPlainTextEdit(&pai);
    c->setObjectName(nome);
    c->setReadOnly(true);
    controls::move(*c, left, top, width, height);
    return c;
}

// A box that already shows the text is left alone: paging keeps many of them as they were.
void mostrar(QLineEdit& caixa, std::string_view texto) {
    const QString novo = QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
    if (caixa.text() == novo) return;
    caixa.setText(novo);
    // Setting a text leaves the cursor at its end, so a long value would show its tail; the cursor
    // goes back to the start.
    caixa.setCursorPosition(0);
}

void mostrar(QLabel& rotulo, std::string_view texto) {
    const QString novo = QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
    if (rotulo.text() != novo) rotulo.setText(novo);
}

}  // namespace lumarck::visor
