#pragma once
// Errors the ERP's own objects raise, numbered above VB's object-error base.
#include <cstdint>

namespace erp {

inline constexpr int32_t vbObjectError = -2147221504;
inline constexpr int32_t errDocumentoInexistente = vbObjectError + 1001;
inline constexpr int32_t errChaveAlterada = vbObjectError + 1002;
inline constexpr int32_t errEmpresaSemBaseDados = vbObjectError + 1003;

inline constexpr const char* kFonteErp = "DocumentoErp";
inline constexpr const char* kFonteLinhas = "LinhasDocumento";

}  // namespace erp
