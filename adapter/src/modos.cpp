/*
 * Turns an interface version into the log-on mode by searching a small fixed table in order, with
 * 0 when nothing matches.
 */
#include "tarvel/modos.h"

#include <array>

namespace tarvel {
namespace {

struct ModoVersao {
    std::string_view versao;
    int32_t modo;
};

constexpr std::array<ModoVersao, 4> kModos{{{"BGCO", 1}, {"1GCO", 2}, {"1GCO2022", 3}, {"1GCO2022_40", 4}}};

}  // namespace

int32_t modoDaVersao(std::string_view versao) {
    for (const auto& m : kModos)
        if (m.versao == versao) return m.modo;
    return 0;
}

}  // namespace tarvel
