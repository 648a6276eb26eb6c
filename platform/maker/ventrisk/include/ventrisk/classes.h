#pragma once
#include <string_view>

// The class identifiers and ProgIDs under which the ERP-API library's classes are registered.
namespace maker::classes {

inline constexpr std::string_view kLeitorConfiguracaoClsid = "{0FCB43D4-AC2E-4779-A70D-5246DAEB70D0}";
inline constexpr std::string_view kLeitorConfiguracaoProgId = "Ventrisk.LeitorConfiguracao";
inline constexpr std::string_view kSessaoClsid = "{0C0813E1-875C-4943-AC4B-74CFF1863D7F}";
inline constexpr std::string_view kSessaoProgId = "Ventrisk.Sessao";

}  // namespace maker::classes
