#pragma once
// The library's records as they cross the interface:
//   utNxtDocKey  TipoDocumento (String), Serie (String), Numero (Long), Ano (Integer)
//   utNextError  Numero (Long), Descricao (String)
#include <automation/variant.h>
#include <erp/chave_documento.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace maker {

inline constexpr std::string_view kUtNxtDocKey = "utNxtDocKey";
inline constexpr std::string_view kUtNextError = "utNextError";

automation::Record registoChave(const erp::ChaveDocumento& chave);
// The key a record names; a record without one of the four fields raises 438.
erp::ChaveDocumento chaveDoRegisto(const automation::Record& registo);
automation::Record registoErro(int32_t numero, const std::string& descricao);

}  // namespace maker
