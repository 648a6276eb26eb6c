// The one list of the extension's modules: a module is wired here and nowhere else. Each gets the
// session and the registrations; a module that needs another is given it by reference, so the
// list reads top to bottom in the order the modules depend on each other.
#include "lumarck/modulos_extensao.h"

#include <memory>
#include <utility>

#include "lumarck/apinext/ligacao_api_next.h"
#include "lumarck/internos/impressao_internos.h"
#include "lumarck/caracteristicas/caracteristicas_linha.h"
#include "lumarck/importacao/gravacao_vendas.h"
#include "lumarck/importacao/importacao_internos.h"
#include "lumarck/search/modulo_pesquisa.h"
#include "lumarck/etiquetas/modulo_etiquetas.h"
#include "lumarck/mapa/modulo_mapa_carga.h"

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
    const auto& apiNext = adicionar<ModuloApiNext>(modulos, sessao, registos);
    // The print of internal documents: operations 2011 to 2013.
    adicionar<ModuloImpressaoInternos>(modulos, sessao, registos);
    // The product characteristics of a sales line: Vendas_OnCampoValidarEx.
    adicionar<ModuloCaracteristicas>(modulos, sessao, registos);
    // Operation 2014: internal documents into a new sales document, through the adapter.
    adicionar<ModuloImportacaoInternos>(modulos, sessao, registos, apiNext);
    // Vendas_OnGravar: the counter-mark to the lines, the notes in the origins.
    adicionar<ModuloGravacaoVendas>(modulos, sessao, registos);
    // The document search: operation 2000.
    adicionar<ModuloPesquisa>(modulos, sessao, registos);
    // The production-and-load map: operation 2001.
    adicionar<ModuloMapaCarga>(modulos, sessao, registos);
    // The production and load labels: operations 2002 and 2003.
    adicionar<ModuloEtiquetas>(modulos, sessao, registos);
    return modulos;
}

}  // namespace lumarck
