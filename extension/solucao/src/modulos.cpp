/*
 * Keeps the operations that modules register under a number and lets the modules read the session.
 * Registration and lookup share two templates that search a vector of pairs from the front, and
 * application and sales operations sit in separate lists, so the same number can be used in both.
 * The Sessao accessors go through estado_ at each call and so give the values of that moment, not
 * those of when the module was made.
 */
#include "lumarck/solucao/modulos.h"

#include <algorithm>

#include "lumarck/solucao/estado.h"
#include "lumarck/debuglog.h"

namespace lumarck {
namespace {

// A number registered again keeps its place and takes the newer handler, so it is not listed
// twice.
template <class T>
void substituir(std::vector<std::pair<std::int32_t, T>>& lista, std::int32_t numero, T valor) {
    auto it = std::find_if(lista.begin(), lista.end(), [&](const auto& p) { return p.first == numero; });
    if (it != lista.end())
        it->second = std::move(valor);
    else
        lista.emplace_back(numero, std::move(valor));
}

// The result points into the vector. A later registration may move or replace the entry, so copy
// the handler before running it.
template <class T>
const T* procurar(const std::vector<std::pair<std::int32_t, T>>& lista, std::int32_t numero) {
    auto it = std::find_if(lista.begin(), lista.end(), [&](const auto& p) { return p.first == numero; });
    return it == lista.end() ? nullptr : &it->second;
}

}  // namespace

void Registos::operacaoApp(std::int32_t numero, OperacaoApp operacao) {
    substituir(app_, numero, std::move(operacao));
}

void Registos::operacaoVendas(std::int32_t numero, OperacaoVendas operacao) {
    substituir(vendas_, numero, std::move(operacao));
}

const OperacaoApp* Registos::operacaoApp(std::int32_t numero) const { return procurar(app_, numero); }

const OperacaoVendas* Registos::operacaoVendas(std::int32_t numero) const {
    return procurar(vendas_, numero);
}

const std::string& Sessao::empresa() const { return estado_->empresa; }
const std::string& Sessao::utilizador() const { return estado_->utilizador; }
std::int32_t Sessao::janela() const { return estado_->janela; }
std::shared_ptr<maker::OstrelimDataAccess> Sessao::dataAccess() const { return estado_->dataAccess; }
const LigacaoBD& Sessao::ligacaoBD() const { return estado_->ligacaoBD; }
const std::string& Sessao::ficheiroConfiguracao() const { return estado_->ficheiroConfiguracao; }
const std::string& Sessao::destinos() const { return estado_->destinos; }
const std::array<std::string, 3>& Sessao::mapas() const { return estado_->mapas; }
void Sessao::escreveLog(std::string_view texto) const { EscreveLog(estado_->pastaLog, texto); }

}  // namespace lumarck
