// The one list of the extension's modules: a module is wired here and nowhere else. Each gets the
// session and the registrations; a module that needs another is given it by reference, so the
// list reads top to bottom in the order the modules depend on each other.
#include "lumarck/modulos_extensao.h"

#include <memory>
#include <utility>

#include "lumarck/apinext/ligacao_api_next.h"
#include "lumarck/search/modulo_pesquisa.h"

namespace lumarck {
namespace {

template <class M, class... A>
M& adicionar(Modulos& modulos, A&&... argumentos) {
    auto modulo = std::make_unique<M>(std::forward<A>(argumentos)...);
    M& referencia = *modulo;
    modulos.push_back(std::move(modulo));
    return referencia;
}

}  // namespace

Modulos criarModulosExtensao(const Sessao& sessao, Registos& registos) {
    Modulos modulos;
    // The adapter server: log-on at start-up, log-off at shut-down, operation 2015.
    adicionar<ModuloApiNext>(modulos, sessao, registos);
    // The document search: operation 2000.
    adicionar<ModuloPesquisa>(modulos, sessao, registos);
    return modulos;
}

}  // namespace lumarck
