// erp-host: the ERP stand-in. With --company it opens its windows on a company; with --script it
// runs a scenario headless and writes the transcript.
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "host/aplicacao.h"
#include "host/executor.h"

namespace {

constexpr std::string_view kUso =
    "usage: erp-host --company CODE [--user USER] [--transcript FILE]\n"
    "       erp-host --script FILE [--transcript FILE] [--keep]\n";

struct Opcoes {
    std::optional<std::string> empresa, utilizador, cenario, transcricao;
    bool manter = false;
};

// Gives no value for an unknown option, an option whose value is missing, or a wrong choice of
// mode. An option given twice keeps its last value.
std::optional<Opcoes> lerOpcoes(int argc, char** argv) {
    Opcoes o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it as an option. It fails when the option is the last argument.
        auto valor = [&](std::optional<std::string>& destino) {
            if (i + 1 >= argc) return false;
            destino = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "--company")
            ok = valor(o.empresa);
        else if (a == "--user")
            ok = valor(o.utilizador);
        else if (a == "--script")
            ok = valor(o.cenario);
        else if (a == "--transcript")
            ok = valor(o.transcricao);
        else if (a == "--keep")
            o.manter = true;
        else
            ok = false;
        if (!ok) return std::nullopt;
    }
    // Exactly one of --company and --script must be given: equal answers mean both or neither, and
    // both cases are refused.
    if (o.empresa.has_value() == o.cenario.has_value()) return std::nullopt;
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const auto opcoes = lerOpcoes(argc, argv);
    if (!opcoes) {
        std::cerr << kUso;
        return 2;
    }
    // Declared out here because transcricao may point at it until the run returns.
    std::ofstream ficheiro;
    // Without --transcript a scenario writes to standard output, while the interactive mode passes
    // a null stream and writes no transcript.
    std::ostream* transcricao = opcoes->cenario ? &std::cout : nullptr;
    if (opcoes->transcricao) {
        ficheiro.open(*opcoes->transcricao, std::ios::trunc);
        if (!ficheiro) {
            std::cerr << "erp-host: the transcript " << *opcoes->transcricao << " cannot be written\n";
            return 2;
        }
        transcricao = &ficheiro;
    }
    if (opcoes->cenario)
        return host::executarCenario(*opcoes->cenario, {transcricao, &std::cerr, opcoes->manter});
    return host::executarInterface(*opcoes->empresa, opcoes->utilizador.value_or(""), transcricao, std::cerr);
}
