#pragma once
// The OLE DB connection string of the company database.
#include <string>
#include <string_view>

namespace lumarck {

// A value holding ";", a quote or blanks at either end goes in double quotes, inner double quotes
// doubled; any other value stands as it is.
std::string citarValorLigacao(std::string_view valor);

// Provider (or the data provider alone when there is no provider), server and database; then the
// login when a user or a password is given, else integrated security.
std::string pCriarStringLigacao(std::string_view provider, std::string_view dataProvider,
                                std::string_view servidor, std::string_view baseDados,
                                std::string_view utilizador, std::string_view password);

}  // namespace lumarck
