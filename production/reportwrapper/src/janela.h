#pragma once
// The window a caller gave the wrapper, as the kind of window a member needs.
#include <memory>

#include "automation/com_error.h"
#include "forms/form.h"

namespace lumarck {

// 91 without a window, 438 when it is not that kind of window.
template <class Janela>
Janela& comoJanela(const std::shared_ptr<forms::Form>& janela) {
    if (!janela) automation::raise(automation::errObjectNotSet);
    auto* tipada = dynamic_cast<Janela*>(janela.get());
    if (!tipada) automation::raise(automation::errMemberNotFound);
    return *tipada;
}

}  // namespace lumarck
