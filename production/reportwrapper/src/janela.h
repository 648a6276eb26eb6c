#pragma once
// The windows' shared helpers: the window a caller gave the wrapper, as the kind of window a
// member needs, and their captions.
#include <QString>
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

// A caption or tip as the windows' code writes it, in UTF-8.
inline QString qt(const char* text) { return QString::fromUtf8(text); }

}  // namespace lumarck
