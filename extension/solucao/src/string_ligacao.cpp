/*
 * Builds a connection string from its parts, quoting values so that a separator inside one does
 * not start a new key. The keys come in a fixed order, and values that need no quotes are written
 * as they are.
 */
#include "lumarck/solucao/string_ligacao.h"

namespace lumarck {
namespace {

bool precisaAspas(std::string_view valor) {
    // Also keeps front() and back() away from an empty view.
    if (valor.empty()) return false;
    if (valor.find_first_of(";\"'") != std::string_view::npos) return true;
    return valor.front() == ' ' || valor.back() == ' ';
}

}  // namespace

std::string citarValorLigacao(std::string_view valor) {
    if (!precisaAspas(valor)) return std::string(valor);
    std::string citado = "\"";
    // A double quote inside is doubled: a;b"c becomes "a;b""c".
    for (char c : valor) {
        if (c == '"') citado += '"';
        citado += c;
    }
    citado += '"';
    return citado;
}

std::string pCriarStringLigacao(std::string_view provider, std::string_view dataProvider,
                                std::string_view servidor, std::string_view baseDados,
                                std::string_view utilizador, std::string_view password) {
    std::string texto = "Provider=";
    // Without a provider, dataProvider is written under Provider and the Data Provider key is left
    // out.
    if (provider.empty()) {
        texto += citarValorLigacao(dataProvider);
    } else {
        texto += citarValorLigacao(provider);
        texto += ";Data Provider=";
        texto += citarValorLigacao(dataProvider);
    }
    texto += ";Data Source=" + citarValorLigacao(servidor);
    texto += ";Initial Catalog=" + citarValorLigacao(baseDados);
    // A user or a password alone is enough to write both keys; integrated security needs both to
    // be empty.
    if (!utilizador.empty() || !password.empty()) {
        texto += ";User Id=" + citarValorLigacao(utilizador);
        texto += ";Password=" + citarValorLigacao(password);
        texto += "; ";
    } else {
        texto += ";Integrated Security=SSPI;";
    }
    return texto;
}

}  // namespace lumarck
