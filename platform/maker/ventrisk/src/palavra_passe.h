#pragma once
#include <string>

namespace maker {

// Whether `password` matches a stored crypto_pwhash_str hash; an empty or malformed hash never does.
bool palavraPasseConfere(const std::string& hash, const std::string& password);

}  // namespace maker
