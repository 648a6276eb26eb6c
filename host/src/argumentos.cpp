/*
 * Turns the arguments of a hook step into the Variants the hook is called with. A step with its
 * own list has each element converted by its shape: plain or typed value, document, Campos or
 * session context. A step without one gets a fixed set chosen by hook name. Malformed input raises
 * ErroValor.
 */
#include "argumentos.h"

#include <automation/convert.h>
#include <erp/campos.h>

#include <array>

namespace host {

using automation::Variant;

namespace {

// The hooks a scenario may name without arguments, and what the ERP passes them.
enum class Padrao { Entrada, Saida, Nenhum };
struct ArgumentosPadrao {
    std::string_view hook;
    Padrao padrao;
};
constexpr std::array<ArgumentosPadrao, 6> kArgumentosPadrao{{
    {"App_OnAntesEntrar", Padrao::Entrada},
    {"App_OnEntrar", Padrao::Entrada},
    {"App_OnConnectionValidate", Padrao::Entrada},
    {"App_OnAntesSair", Padrao::Saida},
    {"App_OnSair", Padrao::Saida},
    {"ConnectDisconnectApiNext", Padrao::Nenhum},
}};

[[noreturn]] void invalido(const std::string& texto) { throw ErroValor(texto); }

}  // namespace

automation::Args Argumentos::doPasso(const PassoHook& passo) {
    // An absent list selects the defaults, whereas an empty list calls the hook with no arguments.
    if (!passo.args) return padrao(passo.hook);
    automation::Args args;
    for (const auto& a : *passo.args) args.push_back(argumento(a));
    return args;
}

automation::Args Argumentos::padrao(const std::string& hook) {
    for (const auto& a : kArgumentosPadrao) {
        if (!automation::equalsText(a.hook, hook)) continue;
        switch (a.padrao) {
            case Padrao::Entrada:
                // The handle is narrowed to 32 bits to travel as a Long. The closing False is a
                // slot the hook can change, since arguments go by reference.
                return {Variant(sessao_.empresa()), Variant(sessao_.utilizador()),
                        Variant(static_cast<int32_t>(sessao_.janelaPrincipal())), Variant(false)};
            case Padrao::Saida:
                return {Variant(false)};
            case Padrao::Nenhum:
                return {};
        }
    }
    // Reached when no table entry matches the name.
    invalido("the hook " + hook + " needs its \"args\"");
}

std::shared_ptr<erp::DocumentoErp> Argumentos::documento(const Json& chave) {
    return sessao_.abrirDocumento(chaveDeJson(chave));
}

Variant Argumentos::campos(const Json& j) {
    if (j.is_array()) {
        std::vector<Variant> valores;
        for (const auto& v : j) valores.push_back(variantDeJson(v));
        return Variant(erp::camposDeValores(valores));
    }
    if (!j.is_object() || !j.contains("document") || !j.contains("line") || !j["line"].is_number_integer())
        invalido("\"campos\" is a list of values or {\"document\": {...}, \"line\": n}: " + j.dump());
    const auto d = documento(j["document"]);
    // With "line": 2 this takes the caracteristicas of linhas().Item(2).
    return Variant(erp::camposDaLinha(d->linhas().Item(j["line"].get<int32_t>())->caracteristicas));
}

Variant Argumentos::contexto(const Json& j) {
    // Anything but a text becomes an empty name, which matches no choice and ends in the error
    // below.
    const std::string nome = j.is_string() ? j.get<std::string>() : std::string();
    if (nome == "company") return Variant(sessao_.empresa());
    if (nome == "user") return Variant(sessao_.utilizador());
    if (nome == "window") return Variant(static_cast<int32_t>(sessao_.janelaPrincipal()));
    invalido("\"context\" is \"company\", \"user\" or \"window\": " + j.dump());
}

// The "type" test must precede the one-key test: {"type": "Integer", "value": 3} has two keys yet
// is a valid value.
Variant Argumentos::argumento(const Json& j) {
    if (!j.is_object() || j.contains("type")) return variantDeJson(j);
    if (j.size() != 1) invalido("an argument object has one key: " + j.dump());
    if (j.contains("document")) return Variant(documento(j["document"]));
    if (j.contains("campos")) return campos(j["campos"]);
    if (j.contains("context")) return contexto(j["context"]);
    invalido("unknown argument " + j.dump());
}

}  // namespace host
