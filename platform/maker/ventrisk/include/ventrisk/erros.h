#pragma once
// Errors of the ERP-API library, numbered after the ERP's own.
#include <erp/erros.h>

#include <cstdint>

namespace maker {

inline constexpr int32_t errSessaoDesligada = erp::vbObjectError + 2001;
inline constexpr int32_t errVersaoDesconhecida = erp::vbObjectError + 2002;
inline constexpr int32_t errCredenciais = erp::vbObjectError + 2003;

inline constexpr const char* kFonteSessao = "VentriskSessao";

}  // namespace maker
