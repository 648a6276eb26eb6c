#pragma once
// The error traps of the class: every error of a hook ends in a message box and goes no further.
#include <exception>
#include <string>
#include <string_view>

#include "automation/com_error.h"
#include "forms/interaction.h"

namespace lumarck {

// "Erro " and the description, exclamation icon, titled `titulo`.
void mostrarErro(std::string_view titulo, std::string_view descricao);

// Runs f and answers true; an error is shown by mostrarErro and answers false. A failure of the
// interaction driver is no error of the system and passes through.
template <class F>
bool armadilha(std::string_view titulo, F&& f) {
    try {
        f();
        return true;
    } catch (const forms::InteractionFailure&) {
        throw;
    } catch (const automation::ComError& e) {
        mostrarErro(titulo, e.description());
    } catch (const std::exception& e) {
        mostrarErro(titulo, e.what());
    }
    return false;
}

// Runs f; an error leaves it with the same number and description under `origem`.
template <class F>
void comOrigem(std::string_view origem, F&& f) {
    try {
        f();
    } catch (const forms::InteractionFailure&) {
        throw;
    } catch (const automation::ComError& e) {
        automation::reraise(e, std::string(origem));
    } catch (const std::exception& e) {
        automation::raise(automation::errAutomation, e.what(), std::string(origem));
    }
}

}  // namespace lumarck
