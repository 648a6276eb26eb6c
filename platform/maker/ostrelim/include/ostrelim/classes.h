/*
 * Compile-time text constants in CLSID and ProgID pairs, which the registration function hands to
 * the class registrar one pair per class; being inline, they can be included in several source
 * files without duplicate definitions.
 */
#pragma once
#include <string_view>

// The class identifiers and ProgIDs under which the library's classes are registered.
namespace maker::classes {

// The braces are part of the text and are passed on with it.
inline constexpr std::string_view kDataAccessClsid = "{874BB46F-17DB-4F85-9BEB-21AC9C18D1FD}";
inline constexpr std::string_view kDataAccessProgId = "Ostrelim.DataAccess";
inline constexpr std::string_view kLeitorLigacaoClsid = "{3BB99F74-7550-4A93-90D9-8E6E1B19984C}";
inline constexpr std::string_view kLeitorLigacaoProgId = "Ostrelim.LeitorLigacao";
inline constexpr std::string_view kPastasClsid = "{561821A0-D365-4460-A508-8E8FBE1FFFCD}";
inline constexpr std::string_view kPastasProgId = "Ostrelim.Pastas";
inline constexpr std::string_view kFicheirosClsid = "{87248672-5655-4DC5-984D-5FB8734FDC60}";
inline constexpr std::string_view kFicheirosProgId = "Ostrelim.Ficheiros";

}  // namespace maker::classes
