#pragma once
// Asks for the key of a sales document: type, series, number and year.
#include <erp/chave_documento.h>

#include <optional>

class QWidget;

namespace host {

inline constexpr const char* kDialogoAbrir = "frmAbrirDocumento";

// None when the user cancels. A number or year that is no whole number is refused in a message
// box and asked again.
std::optional<erp::ChaveDocumento> pedirChaveDocumento(QWidget* dono);

}  // namespace host
