#pragma once
// The list of the customer's internal documents that the user picks from for an import.
#include <string>
#include <vector>

namespace lumarck {

// The documents of the customer's entities not yet converted nor cancelled, oldest first; the
// first column (PRKEY) is "TIPO|NUMERO|SERIE|ANO".
std::string sqlSelecaoDocInternos(const std::string& cliente);

// Shows the list and fills `chaves` with the picked keys in the list's order; answers the first,
// or "" when nothing was picked. Errors are raised again under "pDlgSelecaoDocInternos".
std::string pDlgSelecaoDocInternos(const std::string& cliente, std::vector<std::string>& chaves);

}  // namespace lumarck
