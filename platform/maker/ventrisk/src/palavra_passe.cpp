#include "palavra_passe.h"

#include <sodium.h>

#include <array>
#include <cstring>
#include <stdexcept>

namespace maker {
namespace {

void iniciarSodium() {
    static const bool iniciado = sodium_init() >= 0;
    if (!iniciado) throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace

bool palavraPasseConfere(const std::string& hash, const std::string& password) {
    iniciarSodium();
    // The verifier reads a buffer of the hash's full size: the stored text goes into one, NUL-padded.
    std::array<char, crypto_pwhash_STRBYTES> guardado{};
    if (hash.empty() || hash.size() >= guardado.size()) return false;
    std::memcpy(guardado.data(), hash.data(), hash.size());
    return crypto_pwhash_str_verify(guardado.data(), password.data(), password.size()) == 0;
}

}  // namespace maker
