#pragma once
// The adapter server SageNextApi as the extension drives it: a log-on with the company's settings
// file, a log-off, and the user's switch between the two (operation 2015). The module owns the
// adapter and whether the interface is on; the import of internal documents reads both.
#include <string>
#include <string_view>

#include "automation/object.h"
#include "lumarck/solucao/modulos.h"
#include "lumarck/solucao/sessao.h"

namespace lumarck {

inline constexpr std::string_view kClsidSageNextApi = "{79443E00-994E-4DDB-AA22-D75C3EA60345}";
inline constexpr std::string_view kVersaoNext = "1GCO2022_40";

class ModuloApiNext : public Modulo {
public:
    // Registers the start-up log-on, the shut-down log-off and the switch with Solucao.
    ModuloApiNext(const Sessao& sessao, Registos& registos);

    // The adapter, from its creation until the user disconnects it; none before.
    const automation::ObjectRef& adaptador() const { return apiNext_; }
    // True from a successful log-on until the adapter is disconnected.
    bool ligada() const { return ligada_; }

    // A new adapter, logged on with `ficheiro`; on success it is given the data-access object and
    // the interface is on. A log-on that fails only warns and keeps that adapter. Always answers
    // true; errors (the server cannot be started, the log-on raises) go to the caller.
    bool pLigarApiNext(const std::string& ficheiro);

    // Logs the adapter off and turns the interface off; the adapter stays. Answers true. When the
    // server has gone, the adapter is dropped and the interface is off before the error goes on.
    bool pDesligarApiNext();

    // Asks the user, then connects or disconnects (releasing the adapter) and says so. No error trap.
    void ConnectDisconnectApiNext();

private:
    const Sessao& sessao_;
    automation::ObjectRef apiNext_;
    bool ligada_ = false;
};

}  // namespace lumarck
