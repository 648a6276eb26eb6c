#pragma once
// What the file destinations share: the runtime's export codes, the save dialog, replacing the
// file named for an export, and setting export options by name.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "automation/object.h"
#include "automation/variant.h"
#include "reports/runtime.h"

namespace lumarck::exportacao {

inline constexpr int32_t kFormatoPDF = reports::kExportPdf;
inline constexpr int32_t kFormatoExcel97 = reports::kExportExcel97;
inline constexpr int32_t kFormatoExcel80 = reports::kExportExcel80;
inline constexpr int32_t kParaFicheiro = reports::kToDiskFile;
inline constexpr int32_t kParaEmail = reports::kToMail;

inline constexpr const char* kFiltroPDF = "Ficheiro PDF  (*.pdf)|*.pdf";
inline constexpr const char* kFiltroExcel = "Ficheiro Excel  (*.xls)|*.xls";

// The save dialog's file name; "" when cancelled or when the dialog fails.
std::string escolherFicheiro(const char* filtro);

// A file named for the export is replaced; anything else of that name is not touched (75).
void apagarFicheiro(const std::string& nome);

struct Opcao {
    const char* membro;
    automation::Variant valor;
};
void definir(const automation::ObjectRef& opcoes, std::initializer_list<Opcao> valores);

}  // namespace lumarck::exportacao
