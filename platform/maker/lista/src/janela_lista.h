#pragma once
// The list's window.
#include <forms/form.h>

#include <string>
#include <vector>

#include "lista/lista_selecao.h"

class QTreeWidget;

namespace maker {

class JanelaLista final : public forms::Form {
public:
    explicit JanelaLista(const ListaSelecao& lista);
    // The keys of the rows chosen when OK was pressed, in the list's order.
    const std::vector<std::string>& escolhidos() const { return escolhidos_; }

protected:
    void build(QWidget& window) override;

private:
    QTreeWidget* buildList(QWidget& window);
    void confirmar();
    void cancelar();

    const ListaSelecao& lista_;
    QTreeWidget* list_ = nullptr;
    std::vector<std::string> escolhidos_;
};

}  // namespace maker
