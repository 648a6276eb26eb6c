/*
 * Builds the text shown for a trapped error and hands it to forms::MsgBox.
 */
#include "lumarck/solucao/armadilha.h"

#include "forms/msgbox.h"

namespace lumarck {

void mostrarErro(std::string_view titulo, std::string_view descricao) {
    std::string texto = "Erro ";
    texto += descricao;
    forms::MsgBox(texto, forms::vbExclamation, titulo);
}

}  // namespace lumarck
