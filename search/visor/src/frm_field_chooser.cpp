/*
 * Holds a field chooser in a small tool window of fixed size, filling it but for a thin margin.
 * The page that opens it attaches the chooser to its grid.
 */
#include "lumarck/visor/frm_field_chooser.h"

#include <algorithm>

#include "controls/field_chooser.h"
#include "controls/report_control.h"
#include "controls/geometry.h"
#include "forms/twips.h"

namespace lumarck {
namespace {
constexpr int kLargura = 2565;
constexpr int kAltura = 4350;
}  // namespace

frmFieldChooser::frmFieldChooser(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      wndFieldChooser_(new controls::FieldChooser(this)) {
    setObjectName("frmFieldChooser");
    setWindowTitle(QString::fromUtf8("Seleção de Campos"));
    // Closing destroys the window, so whoever opened it must hold a guarded pointer and create a
    // new one next time.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(forms::twipsToPixels(kLargura), forms::twipsToPixels(kAltura));
    wndFieldChooser_->setObjectName("wndFieldChooser");
}

void frmFieldChooser::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = controls::width(*this);
    const int h = controls::height(*this);
    // A margin of 4 twips on each side takes 8 from both width and height.
    controls::move(*wndFieldChooser_, 4, 4, std::max(0, w - 8), std::max(0, h - 8));
}

}  // namespace lumarck
