/*
 * Shows a modal dialog with the four log-on values and copies them back when it is accepted.
 * askLogon first checks that someone can answer, then builds the dialog from the current values,
 * runs it and reads the result. The kFields table drives both directions: the same entry names an
 * edit box, labels it, fills it and says where its text goes. The edit boxes are kept in edits_ at
 * the same index as their entry.
 */
#include "logon_dialog.h"

#include <forms/application.h>
#include <forms/interaction.h>
#include <forms/showing.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <string>


namespace maker {
namespace {

constexpr const char* kWindow = "LogonBaseDados";

// The pointer to member lets one loop read or write whichever value the entry stands for, so a
// value and its edit box cannot get out of step.
struct Field {
    const char* name;
    const char* label;
    std::string ValoresLigacao::*value;
};

constexpr std::array<Field, 4> kFields{{
    {"txtServidor", "Servidor:", &ValoresLigacao::servidor},
    {"txtBaseDados", "Base de dados:", &ValoresLigacao::baseDados},
    {"txtUtilizador", "Utilizador:", &ValoresLigacao::utilizador},
    {"txtPassword", "Palavra-passe:", &ValoresLigacao::password},
}};
// The position of txtPassword in kFields. It has to follow when the table is reordered, or another
// box would hide its text and the password would be readable.
constexpr std::size_t kPasswordField = 3;

QString toQt(const std::string& text) { return QString::fromStdString(text); }

QPushButton* addButton(QDialogButtonBox& box, const char* name, const char* text,
                       QDialogButtonBox::ButtonRole role) {
    QPushButton* button = box.addButton(QString::fromUtf8(text), role);
    button->setObjectName(name);
    return button;
}

class LogonDialog : public QDialog {
public:
    LogonDialog(const ValoresLigacao& valores, QWidget* owner) : QDialog(owner) {
        setObjectName(kWindow);
        setWindowTitle(QString::fromUtf8("Ligação à base de dados"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(
            new QLabel(QString::fromUtf8("Indique os dados de ligação à base de dados da empresa."), this));
        auto* form = new QFormLayout;
        layout->addLayout(form);
        for (std::size_t i = 0; i < kFields.size(); ++i)
            form->addRow(QString::fromUtf8(kFields[i].label), newEdit(i, valores));
        // This and focusFirstEmpty use edits_, which the loop above fills, so they have to come
        // after it.
        edits_[kPasswordField]->setEchoMode(QLineEdit::Password);
        addButtons(*layout);
        focusFirstEmpty();
    }

    QLineEdit& password() const { return *edits_[kPasswordField]; }

    // Takes the text of all four boxes as it stands, without trimming; a box that was cleared
    // gives an empty value, not the earlier one.
    ValoresLigacao typed() const {
        ValoresLigacao valores;
        for (std::size_t i = 0; i < kFields.size(); ++i)
            valores.*kFields[i].value = edits_[i]->text().toStdString();
        return valores;
    }

private:
    QLineEdit* newEdit(std::size_t i, const ValoresLigacao& valores) {
        auto* edit = new QLineEdit(toQt(valores.*kFields[i].value), this);
        edit->setObjectName(kFields[i].name);
        edit->setMinimumWidth(260);
        edits_[i] = edit;
        return edit;
    }

    void addButtons(QVBoxLayout& layout) {
        auto* buttons = new QDialogButtonBox(this);
        QPushButton* ok = addButton(*buttons, "cmdOk", "OK", QDialogButtonBox::AcceptRole);
        addButton(*buttons, "cmdCancelar", "Cancelar", QDialogButtonBox::RejectRole);
        // Makes Enter in an edit box press OK.
        ok->setDefault(true);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout.addWidget(buttons);
    }

    // The person starts on what is missing.
    void focusFirstEmpty() {
        for (QLineEdit* edit : edits_) {
            // With server and database known but no user, the cursor starts in txtUtilizador; with
            // all four filled, the loop falls through to the first box.
            if (!edit->text().isEmpty()) continue;
            edit->setFocus();
            return;
        }
        edits_.front()->setFocus();
    }

    std::array<QLineEdit*, kFields.size()> edits_{};
};

// These Qt platforms put no window on a screen, so a modal dialog there would wait for input that
// no person can give.
bool headlessPlatform() {
    const QString platform = QGuiApplication::platformName();
    return platform == "offscreen" || platform == "minimal";
}

// The driver answers in tests and scripts; otherwise only a running application on a real display
// has someone to ask. A process without one is not given one here.
bool someoneCanAnswer() {
    if (forms::Interaction::instance().active()) return true;
    // The cast gives null both without an application and with a plain QCoreApplication. It is
    // tested first because the platform name means something only for a GUI application.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && !headlessPlatform();
}

}  // namespace

void askLogon(ValoresLigacao& valores, int32_t /*modo*/) {
    // Has to come before ensureApplication and the dialog, so that a process with nobody to ask
    // leaves without reaching either.
    if (!someoneCanAnswer()) return;
    forms::ensureApplication();
    LogonDialog dialog(valores, forms::topWindow());
    forms::runModal(dialog);
    // The values are replaced together or not at all: any result other than Accepted leaves them
    // untouched.
    if (dialog.result() == QDialog::Accepted) valores = dialog.typed();
}

}  // namespace maker
