#include <map>
#include <utility>

#include "automation/object.h"
#include "lumarck/solucao/solucao.h"
#include "tabela_modulos.h"

namespace lumarck {
namespace {

constexpr std::int32_t kLigarDesligarApiNext = 2015;

// Switching the adapter is a member of the class's own interface, called through it.
void ligarDesligarApiNext(Solucao& solucao) {
    automation::Args nenhum;
    solucao.invoke("ConnectDisconnectApiNext", automation::CallKind::Method, nenhum);
}

struct Tabela {
    std::map<std::int32_t, OperacaoApp> app{{kLigarDesligarApiNext, {"", &ligarDesligarApiNext}}};
    std::map<std::int32_t, OperacaoVendas> vendas;
    ValidacaoCampo validacao;
    GravacaoVendas gravacao;
    LigacaoApiNext apiNext;
};

Tabela& tabela() {
    static Tabela instancia;
    return instancia;
}

// Puts `valor` in place and answers the registration that puts back what stood there before.
template <class T>
Registo substituir(T& lugar, T valor) {
    T anterior = std::exchange(lugar, std::move(valor));
    return Registo([&lugar, anterior = std::move(anterior)]() mutable { lugar = std::move(anterior); });
}

template <class T>
Registo substituirNumero(std::map<std::int32_t, T>& mapa, std::int32_t numero, T valor) {
    std::optional<T> anterior;
    if (auto it = mapa.find(numero); it != mapa.end()) anterior = std::move(it->second);
    mapa[numero] = std::move(valor);
    return Registo([&mapa, numero, anterior = std::move(anterior)]() mutable {
        if (anterior)
            mapa[numero] = std::move(*anterior);
        else
            mapa.erase(numero);
    });
}

template <class T>
std::optional<T> procurar(const std::map<std::int32_t, T>& mapa, std::int32_t numero) {
    auto it = mapa.find(numero);
    if (it == mapa.end()) return std::nullopt;
    return it->second;
}

}  // namespace

Registo& Registo::operator=(Registo&& other) noexcept {
    if (this != &other) {
        if (desfazer_) desfazer_();
        desfazer_ = std::exchange(other.desfazer_, {});
    }
    return *this;
}

Registo::~Registo() {
    if (desfazer_) desfazer_();
}

Registo registarOperacaoApp(std::int32_t numero, OperacaoApp operacao) {
    return substituirNumero(tabela().app, numero, std::move(operacao));
}

Registo registarOperacaoVendas(std::int32_t numero, OperacaoVendas operacao) {
    return substituirNumero(tabela().vendas, numero, std::move(operacao));
}

Registo registarValidacaoCampo(ValidacaoCampo validacao) {
    return substituir(tabela().validacao, std::move(validacao));
}

Registo registarGravacaoVendas(GravacaoVendas gravacao) {
    return substituir(tabela().gravacao, std::move(gravacao));
}

Registo registarLigacaoApiNext(LigacaoApiNext ligacao) {
    return substituir(tabela().apiNext, std::move(ligacao));
}

std::optional<OperacaoApp> operacaoApp(std::int32_t numero) { return procurar(tabela().app, numero); }
std::optional<OperacaoVendas> operacaoVendas(std::int32_t numero) {
    return procurar(tabela().vendas, numero);
}
ValidacaoCampo validacaoCampo() { return tabela().validacao; }
GravacaoVendas gravacaoVendas() { return tabela().gravacao; }
LigacaoApiNext ligacaoApiNext() { return tabela().apiNext; }

}  // namespace lumarck
