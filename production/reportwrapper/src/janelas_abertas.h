#pragma once
// The wrappers whose modeless windows are open. A window refers back to its wrapper only weakly;
// what keeps a wrapper alive while a window it showed stays open, after its caller let it go, is
// this list. A window that closes leaves the list once the event that closes it is over, for
// the wrapper may hold the last reference to that window.
#include <memory>

namespace forms {
class Form;
}

namespace lumarck {

class CrystalReportMain;

void manterEnquantoAberta(const forms::Form& janela, std::shared_ptr<CrystalReportMain> mapa);
void largarAoFechar(const forms::Form& janela);

}  // namespace lumarck
