/*
 * Finds an installed printer by name and reads or sets a report's page through its automation
 * members. lerPagina() and reporPagina() cover the same seven values, so a page read before a
 * change can be put back afterwards. pedirPagina() writes only what was asked for and differs.
 */
#include "impressoras.h"

#include "automation/convert.h"

namespace lumarck {
namespace {

using automation::ObjectRef;

// A pointer to member ties each name to its field, so reading and restoring walk one table and
// cannot disagree about the margins.
struct Margem {
    const char* membro;
    int32_t PaginaDoMapa::*valor;
};

constexpr Margem kMargens[] = {
    {"BottomMargin", &PaginaDoMapa::margemInferior},
    {"LeftMargin", &PaginaDoMapa::margemEsquerda},
    {"RightMargin", &PaginaDoMapa::margemDireita},
    {"TopMargin", &PaginaDoMapa::margemSuperior},
};

int16_t inteiro(const ObjectRef& mapa, const char* membro) {
    return automation::CInt(automation::get(mapa, membro));
}

}  // namespace

std::optional<forms::Printer> procurarImpressora(const std::vector<forms::Printer>& instaladas,
                                                 std::string_view nome) {
    for (const forms::Printer& impressora : instaladas)
        if (automation::equalsText(impressora.deviceName, nome)) return impressora;
    return std::nullopt;
}

PaginaDoMapa lerPagina(const ObjectRef& mapa) {
    PaginaDoMapa pagina;
    pagina.orientacao = inteiro(mapa, "PaperOrientation");
    pagina.papel = inteiro(mapa, "PaperSize");
    pagina.alimentacao = inteiro(mapa, "PaperSource");
    for (const Margem& m : kMargens) pagina.*m.valor = automation::CLng(automation::get(mapa, m.membro));
    return pagina;
}

void reporPagina(const ObjectRef& mapa, const PaginaDoMapa& pagina) {
    automation::let(mapa, "PaperOrientation", pagina.orientacao);
    automation::let(mapa, "PaperSize", pagina.papel);
    automation::let(mapa, "PaperSource", pagina.alimentacao);
    for (const Margem& m : kMargens) automation::let(mapa, m.membro, pagina.*m.valor);
}

void pedirPagina(const ObjectRef& mapa, int32_t papel, int32_t orientacao) {
    // A code below 1 leaves the report's setting alone. With paper 9 already set, asking for 9
    // writes nothing, while asking for 8 does.
    if (papel >= 1 && papel != inteiro(mapa, "PaperSize")) automation::let(mapa, "PaperSize", papel);
    if (orientacao >= 1 && orientacao != inteiro(mapa, "PaperOrientation"))
        automation::let(mapa, "PaperOrientation", orientacao);
}

}  // namespace lumarck
