/*
 * Sorts texts in place and reports where each one stood before, by exchanging records that carry
 * text and old position together.
 */
#include "lumarck/reportwrapper/crystal_report_sort.h"

#include <utility>

#include "automation/com_error.h"

namespace lumarck {
namespace {

// Old positions are kept in 16 bits, so the last one, 32766, still fits.
constexpr std::size_t kMaximoPosicoes = 32767;

struct Registo {
    int16_t origem;
    std::string texto;
};

}  // namespace

// {"b", "b", "a"} gives Indices {2, 1, 0}: equal texts can change order. Both checks precede any
// change, and surplus Indices stay untouched.
void CrystalReportSort::OrdenaTextos(std::vector<std::string>& Lista, std::vector<int32_t>& Indices) const {
    if (Lista.size() > kMaximoPosicoes) automation::raise(automation::errOverflow);
    if (Indices.size() < Lista.size()) automation::raise(automation::errSubscript);
    std::vector<Registo> registos;
    registos.reserve(Lista.size());
    for (std::size_t p = 0; p < Lista.size(); ++p) registos.push_back({static_cast<int16_t>(p), Lista[p]});
    // The exchange passes decide where equal texts end up, so they stay as they are.
    for (std::size_t i = 0; i + 1 < registos.size(); ++i)
        for (std::size_t j = i + 1; j < registos.size(); ++j)
            if (registos[i].texto > registos[j].texto) std::swap(registos[i], registos[j]);
    for (std::size_t p = 0; p < registos.size(); ++p) {
        Lista[p] = std::move(registos[p].texto);
        Indices[p] = registos[p].origem;
    }
}

}  // namespace lumarck
