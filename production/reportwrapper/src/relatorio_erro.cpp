/*
 * Turns an error into a text of three lines, the number, the description in brackets and the
 * origin, and shows it in a message box with OK as its one button.
 */
#include "relatorio_erro.h"

#include "forms/msgbox.h"

namespace lumarck {

std::string textoRelatorioErro(const automation::ComError& erro, std::string_view origem) {
    return "Erro " + std::to_string(erro.number()) + "\r\n(" + erro.description() + ")\r\n" +
           std::string(origem);
}

void mostrarRelatorioErro(const automation::ComError& erro, std::string_view origem) {
    forms::MsgBox(textoRelatorioErro(erro, origem), forms::vbOKOnly, "");
}

}  // namespace lumarck
