/*
 * Asks for the four parts of a sales document's key in a modal form and gives back the key, or
 * nullopt when the user cancels. The fields are built first, then the accept button passes their
 * texts to a conversion step. A key that converts closes the dialog, while a failed conversion
 * shows a message and leaves the form open with the typed text still in it.
 */
#include "host/dialogo_abrir.h"

#include <automation/com_error.h>
#include <automation/convert.h>
#include <forms/msgbox.h>
#include <forms/showing.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace host {
namespace {

QLineEdit* campo(QDialog& dialogo, QFormLayout& layout, const char* nome, const char* rotulo,
                 const QString& valor) {
    // The dialog is the parent and deletes the editor, so the returned pointer is good only while
    // the dialog exists.
    auto* editor = new QLineEdit(valor, &dialogo);
    editor->setObjectName(nome);
    layout.addRow(QString::fromUtf8(rotulo), editor);
    return editor;
}

std::optional<erp::ChaveDocumento> chaveDe(const QLineEdit& tipo, const QLineEdit& serie,
                                           const QLineEdit& numero, const QLineEdit& ano) {
    try {
        // Type and series are trimmed and taken as text. Number and year must convert, and a
        // ComError from either one rejects the whole key.
        return erp::ChaveDocumento{tipo.text().trimmed().toStdString(), serie.text().trimmed().toStdString(),
                                   automation::CLng(automation::Variant(numero.text().toStdString())),
                                   automation::CInt(automation::Variant(ano.text().toStdString()))};
    } catch (const automation::ComError&) {
        forms::MsgBox("O número e o ano do documento são números inteiros.", forms::vbExclamation,
                      "Abrir documento de venda");
        return std::nullopt;
    }
}

}  // namespace

std::optional<erp::ChaveDocumento> pedirChaveDocumento(QWidget* dono) {
    QDialog dialogo(dono);
    dialogo.setObjectName(kDialogoAbrir);
    dialogo.setWindowTitle("Abrir documento de venda");
    auto* layout = new QFormLayout(&dialogo);
    auto* tipo = campo(dialogo, *layout, "txtTipoDoc", "Tipo", "ENC");
    auto* serie = campo(dialogo, *layout, "txtSerie", "Série", "1");
    auto* numero = campo(dialogo, *layout, "txtNumDoc", "Número", "");
    auto* ano =
        campo(dialogo, *layout, "txtAno", "Ano", QString::number(automation::Year(automation::today())));
    auto* botoes = new QDialogButtonBox(&dialogo);
    auto* abrir = botoes->addButton("Abrir", QDialogButtonBox::AcceptRole);
    abrir->setObjectName("cmdAbrir");
    abrir->setDefault(true);
    botoes->addButton("Cancelar", QDialogButtonBox::RejectRole)->setObjectName("cmdCancelar");
    layout->addRow(botoes);

    std::optional<erp::ChaveDocumento> chave;
    // Capturing the locals by reference works because runModal() returns before this function
    // does. A failed attempt puts nullopt back in chave.
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dialogo, [&] {
        chave = chaveDe(*tipo, *serie, *numero, *ano);
        if (chave) dialogo.accept();
    });
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    forms::runModal(dialogo);
    return dialogo.result() == QDialog::Accepted ? chave : std::nullopt;
}

}  // namespace host
