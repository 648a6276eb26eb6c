#pragma once
// What the destinations and the parameter window's builder need of the run they serve: the
// wrapper's properties and opened report, its steps, its parameter assignment and the values it
// holds. The wrapper makes one for each call; it lives no longer than that call.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumarck {

class CrystalReportMain;

struct Execucao {
    CrystalReportMain& mapa;
    std::function<void(std::string_view descricao, std::string_view detalhe)> passo;
    // From the parameter window (true) or from the held values.
    std::function<void(bool daJanela)> atribuirParametros;
    // The held parameter values (position 0 carries none) and the parameter file ("" for none).
    std::vector<std::string>& valores;
    const std::string& ficheiroParametros;
};

}  // namespace lumarck
