#pragma once
// erp-host with its windows: the ERP's session on a company for a person to use.
#include <ostream>
#include <string>

namespace host {

// Runs until the main window closes. With a transcript output the same events as a scenario run
// are written there. 2 when the company code cannot name a company.
int executarInterface(const std::string& empresa, const std::string& utilizador, std::ostream* transcricao,
                      std::ostream& erros);

}  // namespace host
