#pragma once
// What every destination does around its own work: its error report, its first and last steps
// and the parameter values (from the parameter window or from the held values) before it.
#include <string_view>

#include "execucao.h"
#include "relatorio_erro.h"

namespace lumarck {

// Each destination is a class over this one, made as DestinoX{{execucao}}.
struct Destino {
    // Runs `corpo` between the steps `inicio` and `fim`; an error is reported under `origem`
    // and answers false.
    template <class Corpo>
    bool correr(std::string_view origem, std::string_view inicio, std::string_view fim, bool pedidosEcran,
                Corpo&& corpo) {
        return comRelatorio(origem, [&] {
            e_.passo(inicio, {});
            e_.atribuirParametros(pedidosEcran);
            const bool enviado = corpo(e_.mapa);
            e_.passo(fim, {});
            return enviado;
        });
    }

    const Execucao& e_;
};

}  // namespace lumarck
