#pragma once
#include <cstdint>
#include <string>

namespace lumarck {

// A commercial document is always named by these four values; header tables hold the type in
// TPDOC, line tables in TPDOCUM.
struct ChaveDocumento {
    std::string tipo;
    std::int32_t numero = 0;
    std::string serie;
    std::int16_t ano = 0;
};

}  // namespace lumarck
