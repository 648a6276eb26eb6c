#pragma once
// Which database a report table logs on to.
#include <string>
#include <string_view>

namespace lumarck {

// The company database, or the second one for tables whose name does not start with "zul" (in
// any letter case) when a second one is given.
std::string baseDadosDaTabela(std::string_view tabela, const std::string& empresa,
                              const std::string& segunda);

}  // namespace lumarck
