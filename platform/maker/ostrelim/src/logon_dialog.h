#pragma once
#include <cstdint>

#include "ostrelim/leitor_ligacao.h"

namespace maker {

// The log-on dialog, the reader's default completer: all four values, pre-filled with what is
// known; OK takes what was typed, Cancel keeps the values as they were. It asks only where someone
// can answer, the interaction driver or a person at a display; anywhere else it changes nothing.
void askLogon(ValoresLigacao& valores, int32_t modo);

}  // namespace maker
