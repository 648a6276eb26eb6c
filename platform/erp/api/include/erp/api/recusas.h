#pragma once
// Why the document interface refuses a document: the non-zero answers of Validar and Inserir,
// with the text that UltimaMensagem then gives.
#include <cstdint>
#include <string>

namespace erp {

enum class CodigoRecusa : int32_t {
    TipoInexistente = 1,
    SerieInexistente = 2,
    TerceiroInexistente = 3,
    SemLinhas = 4,
    ArtigoEmFalta = 5,
    ArtigoInexistente = 6,
    QuantidadeInvalida = 7,
    JaInserido = 8,
    TipoNaoCredito = 9,
    DataInvalida = 10,
    LinhasDesiguais = 11,
};

struct Recusa {
    CodigoRecusa codigo;
    std::string mensagem;
};

inline int32_t numeroRecusa(CodigoRecusa c) { return static_cast<int32_t>(c); }

}  // namespace erp
