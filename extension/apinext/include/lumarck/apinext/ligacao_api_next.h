#pragma once
// The adapter server SageNextApi as Solucao drives it: a log-on with the company's settings file,
// a log-off, and the user's switch between the two. Solucao reaches these through its start-up,
// its shut-down and ConnectDisconnectApiNext (operation 2015); they are registered with it when
// the extension loads.
#include <string>
#include <string_view>

#include "lumarck/solucao/estado.h"

namespace lumarck {

inline constexpr std::string_view kClsidSageNextApi = "{79443E00-994E-4DDB-AA22-D75C3EA60345}";
inline constexpr std::string_view kVersaoNext = "1GCO2022_40";

// A new adapter, logged on with `ficheiro`; on success it is given the data-access object and the
// interface is on. A log-on that fails only warns and keeps that adapter. Always answers true;
// errors (the server cannot be started, the log-on raises) go to the caller.
bool pLigarApiNext(EstadoSolucao& estado, const std::string& ficheiro);

// Logs the adapter off and turns the interface off; the adapter stays. Answers true. When the
// server has gone, the adapter is dropped and the interface is off before the error goes on.
bool pDesligarApiNext(EstadoSolucao& estado);

// Asks the user, then connects or disconnects (releasing the adapter) and says so. No error trap.
void ConnectDisconnectApiNext(EstadoSolucao& estado);

}  // namespace lumarck
