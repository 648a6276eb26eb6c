#pragma once
// The extension as the ERP holds it: `Solucao` created through the class registry and its hooks
// called late-bound, every argument by reference. Each call is written to the transcript with
// its arguments before and after.
#include <automation/object.h>

#include <string>

#include "host/transcricao.h"

namespace host {

inline constexpr const char* kProgIdSolucao = "Lumarck.Solucao";

class Extensao {
public:
    // Raises the registry's error when `Solucao` cannot be created. With `mostrarErros` an error
    // that escapes a hook is also shown in a message box (the transcript always records it).
    Extensao(Transcricao& transcricao, bool mostrarErros);
    ~Extensao();
    Extensao(const Extensao&) = delete;
    Extensao& operator=(const Extensao&) = delete;

    // The hook's answer; arguments come back changed as the hook left them. An error that escapes
    // the hook answers Empty; the interaction driver's failures pass through.
    automation::Variant chamar(const std::string& hook, automation::Args& args);

    // Releases `Solucao`, as the ERP does when it closes; later calls do nothing.
    void libertar();
    bool ativa() const { return static_cast<bool>(solucao_); }
    // How many errors escaped a hook (the extension is meant to let none through).
    int errosEscapados() const { return errosEscapados_; }

private:
    Transcricao& transcricao_;
    bool mostrarErros_;
    automation::ObjectRef solucao_;
    int errosEscapados_ = 0;
};

Json argumentosParaJson(const automation::Args& args);

}  // namespace host
