#pragma once
#include <cstdint>
#include <string_view>

namespace tarvel {

// The log-on object's mode for an interface version (the version already in upper case, compared
// exactly): "BGCO" 1, "1GCO" 2, "1GCO2022" 3, "1GCO2022_40" 4, anything else 0.
int32_t modoDaVersao(std::string_view versao);

}  // namespace tarvel
