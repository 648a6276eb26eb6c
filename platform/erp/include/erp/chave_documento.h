#pragma once
// A commercial document is named by type, series, number and year.
#include <compare>
#include <cstdint>
#include <string>

namespace erp {

struct ChaveDocumento {
    std::string tipo;
    std::string serie;
    int32_t numero = 0;
    int16_t ano = 0;

    friend bool operator==(const ChaveDocumento&, const ChaveDocumento&) = default;
};

// "ENC-1-5-2024": how the ERP names a document in its messages.
std::string textoChave(const ChaveDocumento& chave);

}  // namespace erp
