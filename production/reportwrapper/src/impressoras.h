#pragma once
// The report's printer and page as the printer destination reads and sets them.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "automation/object.h"
#include "forms/printers.h"

namespace lumarck {

// The first installed printer, in the platform's order, whose device name is `nome` in any
// letter case.
std::optional<forms::Printer> procurarImpressora(const std::vector<forms::Printer>& instaladas,
                                                 std::string_view nome);

struct PaginaDoMapa {
    int16_t orientacao = 0;
    int16_t papel = 0;
    int16_t alimentacao = 0;
    int32_t margemInferior = 0;
    int32_t margemEsquerda = 0;
    int32_t margemDireita = 0;
    int32_t margemSuperior = 0;
};

PaginaDoMapa lerPagina(const automation::ObjectRef& mapa);
void reporPagina(const automation::ObjectRef& mapa, const PaginaDoMapa& pagina);
// The paper and orientation asked for (codes of 1 or more), where they differ from the report's.
void pedirPagina(const automation::ObjectRef& mapa, int32_t papel, int32_t orientacao);

}  // namespace lumarck
