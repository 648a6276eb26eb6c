/*
 * Creates the extension object from its ProgID and stands between it and the host. Each call is
 * recorded before it starts and again when it returns or fails. A ComError raised by a hook stops
 * here: it is counted and the caller gets an empty Variant.
 */
#include "host/extensao.h"

#include <automation/com_error.h>
#include <automation/registry.h>
#include <forms/msgbox.h>

namespace host {

Json argumentosParaJson(const automation::Args& args) {
    Json lista = Json::array();
    for (const auto& a : args) lista.push_back(variantParaJson(a));
    return lista;
}

Extensao::Extensao(Transcricao& transcricao, bool mostrarErros)
    : transcricao_(transcricao),
      mostrarErros_(mostrarErros),
      solucao_(automation::createObject(kProgIdSolucao)) {
    Json e = novoEvento("created");
    e["progid"] = kProgIdSolucao;
    e["class"] = solucao_->typeName();
    transcricao_.evento(std::move(e));
}

Extensao::~Extensao() {
    // An exception leaving a destructor would end the program.
    try {
        libertar();
    } catch (...) {
        // Closing down: nothing is left to tell.
    }
}

void Extensao::libertar() {
    // Makes a second release harmless, so the destructor can follow an explicit call.
    if (!solucao_) return;
    solucao_.reset();
    Json e = novoEvento("released");
    e["progid"] = kProgIdSolucao;
    transcricao_.evento(std::move(e));
}

// The arguments are recorded on both sides of the call because the hook can change them, and
// callers read the changed values afterwards. Once the object is released, the result is empty and
// no event is written.
automation::Variant Extensao::chamar(const std::string& hook, automation::Args& args) {
    if (!solucao_) return {};
    Json chamada = novoEvento("hook");
    chamada["hook"] = hook;
    chamada["args"] = argumentosParaJson(args);
    transcricao_.evento(std::move(chamada));
    try {
        automation::Variant resultado = automation::call(solucao_, hook, args);
        Json retorno = novoEvento("hook_returned");
        retorno["hook"] = hook;
        retorno["result"] = variantParaJson(resultado);
        retorno["args"] = argumentosParaJson(args);
        transcricao_.evento(std::move(retorno));
        return resultado;
    } catch (const automation::ComError& erro) {
        // Other exception types are not counted and go on to the caller.
        ++errosEscapados_;
        Json e = novoEvento("hook_error");
        e["hook"] = hook;
        e["number"] = erro.number();
        e["description"] = erro.description();
        e["source"] = erro.source();
        transcricao_.evento(std::move(e));
        if (mostrarErros_)
            forms::MsgBox("A extensão deixou passar um erro em " + hook + ":\n" + erro.description(),
                          forms::vbExclamation, "erp-host");
        return {};
    }
}

}  // namespace host
