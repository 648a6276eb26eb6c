/*
 * Asks the user for a printer, paper, orientation and, when printing, the number of copies, in a
 * modal dialog built in code. askPrinter() fills the dialog from the current choice, runs it and
 * reads the answer from the widgets afterwards. A cancelled dialog gives no value, so the caller
 * can keep its settings. The widgets carry fixed object names, apart from the translated labels,
 * by which they can be found.
 */
#include "printer_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "forms/printers.h"
#include "forms/showing.h"

namespace reports {

namespace {

// The order here is the order in the list. The code travels as the data of each entry, so the
// names shown can change without affecting the answer.
const std::vector<std::pair<PaperSize, const char*>> papers = {
    {PaperSize::A4, "A4"},         {PaperSize::A3, "A3"},       {PaperSize::A5, "A5"},
    {PaperSize::Letter, "Letter"}, {PaperSize::Legal, "Legal"},
};

class PrinterDialog : public QDialog {
public:
    PrinterDialog(bool printing, const PrinterChoiceDialog& current) : choice_(current) {
        // The same dialog serves for printing and for setup; the flag decides its name, its title
        // and whether the copies row is shown.
        setObjectName(printing ? "PrintDialog" : "PrinterSetup");
        setWindowTitle(printing ? "Imprimir" : "Configurar impressão");
        setModal(true);
        auto* form = new QFormLayout;
        printer_ = addCombo(form, "cboPrinter", "Impressora:");
        for (const auto& p : forms::printers()) printer_->addItem(QString::fromStdString(p.deviceName));
        // A current printer that is no longer installed is added to the list. The selection below
        // could not find it otherwise, and accepting the dialog would switch to another printer
        // unasked.
        if (!current.device.empty() && printer_->findText(QString::fromStdString(current.device)) < 0)
            printer_->addItem(QString::fromStdString(current.device));
        printer_->setCurrentText(QString::fromStdString(current.device));
        paper_ = addCombo(form, "cboPaper", "Papel:");
        for (const auto& [code, name] : papers) paper_->addItem(name, static_cast<int>(code));
        if (int i = paper_->findData(static_cast<int>(current.paper)); i >= 0) paper_->setCurrentIndex(i);
        form->addRow("Orientação:", orientationRow(current.orientation));
        copies_ = new QSpinBox;
        copies_->setObjectName("txtCopies");
        // The range has to be set before the value, because a spin box stops at 99 by default and
        // would cut 150 down to that. A current value of 0 is raised to 1.
        copies_->setRange(1, 999);
        copies_->setValue(current.copies);
        if (printing) form->addRow("Cópias:", copies_);
        auto* buttons = new QDialogButtonBox;
        addButton(buttons, "cmdOk", "OK", QDialogButtonBox::AcceptRole);
        addButton(buttons, "cmdCancel", "Cancelar", QDialogButtonBox::RejectRole);
        // Accepting or rejecting closes the dialog and sets the result that answer() tests.
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(buttons);
    }

    // Meant to be called once the dialog has closed. Anything but an accepted result, closing the
    // window included, gives no value.
    std::optional<PrinterChoiceDialog> answer() const {
        if (result() != QDialog::Accepted) return std::nullopt;
        // Starting from the choice passed in carries over whatever the dialog does not show.
        PrinterChoiceDialog chosen = choice_;
        std::string device = printer_->currentText().toStdString();
        // Driver and port belong to the device, so they are looked up again only when another one
        // is picked. An unchanged printer keeps the ones it came with, even if it is no longer
        // installed.
        if (device != chosen.device) {
            chosen.device = device;
            // Cleared first, so a printer that has vanished from the list since the dialog opened
            // does not end up with the driver and port of the old one.
            chosen.driver.clear();
            chosen.port.clear();
            for (const auto& p : forms::printers())
                if (p.deviceName == device) {
                    chosen.driver = p.driverName;
                    chosen.port = p.port;
                }
        }
        chosen.paper = static_cast<PaperSize>(paper_->currentData().toInt());
        // Exactly one of the two buttons is checked, so testing this one is enough, and the other
        // needs no member.
        chosen.orientation = landscape_->isChecked() ? Orientation::Landscape : Orientation::Portrait;
        chosen.copies = copies_->value();
        return chosen;
    }

private:
    QComboBox* addCombo(QFormLayout* form, const char* name, const char* label) {
        auto* combo = new QComboBox;
        combo->setObjectName(name);
        form->addRow(label, combo);
        return combo;
    }

    QWidget* orientationRow(Orientation current) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* portrait = new QRadioButton("Vertical");
        portrait->setObjectName("optPortrait");
        landscape_ = new QRadioButton("Horizontal");
        landscape_->setObjectName("optLandscape");
        (current == Orientation::Landscape ? landscape_ : portrait)->setChecked(true);
        // The group makes the two buttons exclude each other. It belongs to the row and is
        // destroyed with it.
        auto* group = new QButtonGroup(row);
        group->addButton(portrait);
        group->addButton(landscape_);
        layout->addWidget(portrait);
        layout->addWidget(landscape_);
        return row;
    }

    void addButton(QDialogButtonBox* box, const char* name, const char* caption,
                   QDialogButtonBox::ButtonRole role) {
        QPushButton* button = box->addButton(caption, role);
        button->setObjectName(name);
    }

    // The choice as it was when the dialog opened; answer() changes a copy, so it can be called
    // again.
    PrinterChoiceDialog choice_;
    QComboBox* printer_ = nullptr;
    QComboBox* paper_ = nullptr;
    QRadioButton* landscape_ = nullptr;
    QSpinBox* copies_ = nullptr;
};

}  // namespace

// The dialog lives on the stack, so its widgets are still there when the answer is read after the
// modal run ends.
std::optional<PrinterChoiceDialog> askPrinter(bool printing, const PrinterChoiceDialog& current) {
    PrinterDialog dialog(printing, current);
    forms::runModal(dialog);
    return dialog.answer();
}

}  // namespace reports
