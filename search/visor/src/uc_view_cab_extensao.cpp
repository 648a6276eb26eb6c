/*
 * Shows one value of a sales document's header extension in a read-only box. The viewer sets the
 * recordset and then asks for a refresh, which clears the box first so that a document without an
 * extension does not keep the previous one's value.
 */
#include "lumarck/visor/uc_view_cab_extensao.h"

#include <QGroupBox>
#include <QLineEdit>
#include <algorithm>

#include "controls/geometry.h"
#include "lumarck/visor/construcao.h"
#include "lumarck/visor/valores.h"

namespace lumarck {

ucViewCabExtensao::ucViewCabExtensao(QWidget* parent) : QWidget(parent) {
    setObjectName("ucViewCabExtensao");
    grpbxExtensaoCab_ = visor::grupo(*this, "grpbxExtensaoCab", 0, 0, 11000, 6000);
    visor::rotulo(*grpbxExtensaoCab_, "Contramarca", 120, 240, 1400);
    txtContramarca_ = visor::caixa(*grpbxExtensaoCab_, "txtContramarca", 1560, 240, 4000);
}

void ucViewCabExtensao::RefreshPaintManager() {
    txtContramarca_->clear();
    if (!visor::temLinhas(rsCabecalhoExtensao)) return;
    visor::mostrar(*txtContramarca_, visor::campo(*rsCabecalhoExtensao, "CONTRAMARCA"));
}

void ucViewCabExtensao::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The group follows the page's size; the box inside keeps the place given at construction.
    controls::move(*grpbxExtensaoCab_, 0, 0, std::max(0, controls::width(*this)), std::max(0, controls::height(*this)));
}

}  // namespace lumarck
