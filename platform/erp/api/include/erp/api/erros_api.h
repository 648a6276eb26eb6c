#pragma once
// Errors the document interface raises, numbered after the document objects' own.
#include <cstdint>

#include "erp/erros.h"

namespace erp {

inline constexpr int32_t errLigacaoTerminada = vbObjectError + 1101;
inline constexpr int32_t errLinhaRepetida = vbObjectError + 1102;
inline constexpr int32_t errDocumentoJaInserido = vbObjectError + 1103;

inline constexpr const char* kFonteApi = "SageApiNextPlus";

}  // namespace erp
