#pragma once
// The parameter window's builder: it lays out one row per parameter field of the opened report
// (in the order of their prompts, with the defaults of the parameter file), reads the rows back
// into the report's fields, and answers the values that placeholders name. It keeps, from one
// build to the next, which field each row shows and what kind of row it is.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "automation/object.h"
#include "execucao.h"

namespace forms {
class Form;
}
namespace maker {
class OstrelimDataAccess;
}

namespace lumarck {

class fPedidos;

class ConstrutorJanelaPedidos {
public:
    // Builds the rows; an error is reported and leaves the rows built before it.
    void pCriaCamposEcran(fPedidos& janela, const Execucao& e);
    // The values of the window (the wrapper's JanelaParametros) into the report's fields.
    void pAtribuirParametros(const Execucao& e);
    // The expression with its placeholders replaced by the values of the window.
    std::string substitui(const std::shared_ptr<forms::Form>& janela, const std::string& expressao) const;
    // A list button: the rows of its SQL, the key chosen into the row's text field.
    void escolherDaLista(fPedidos& janela, int posicao,
                         const std::shared_ptr<maker::OstrelimDataAccess>& in_bd) const;

private:
    int criarLinha(fPedidos& janela, const Execucao& e, int posicao, const std::string& linha, bool predefinida,
                   int marca);
    void atribuirDaJanela(fPedidos& janela, int posicao, const automation::ObjectRef& campo) const;
    std::string valorDoCampo(fPedidos& janela, int posicao) const;
    std::string pValorPorDefeito(fPedidos& janela, const Execucao& e, const std::string& linha) const;
    static std::string consultarValor(const std::shared_ptr<maker::OstrelimDataAccess>& in_bd,
                                      const std::string& sql);

    // Per window position (from 1): the report's field shown there and the kind of its row.
    std::vector<int32_t> ordemCampos_;
    std::vector<std::string> tiposCampos_;
};

}  // namespace lumarck
