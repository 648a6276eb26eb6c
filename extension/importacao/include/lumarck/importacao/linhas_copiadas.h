#pragma once
// The lines an import copied into the new document, each with the origin line it came from.
#include <cstdint>
#include <string>
#include <vector>

#include "lumarck/queries/chave_documento.h"

namespace lumarck {

struct LinhaCopiada {
    std::int32_t destLin = 0;  // the copy's number in the new document
    std::string origTpdoc;
    std::string origSerie;
    std::int32_t origNumero = 0;
    std::int32_t origAno = 0;
    std::int32_t origLin = 0;  // the origin line's NUMLINHA

    bool vemDe(const ChaveDocumento& origem) const;
};

// In the order the lines were added.
using LinhasCopiadas = std::vector<LinhaCopiada>;

// A picked key "TIPO|NUMERO|SERIE|ANO" as a document key. The series is whatever lies between the
// number and the year, so a series holding "|" still reads back whole; a key that is not of this
// form raises 5 with a message naming it.
ChaveDocumento chaveDoPrkey(const std::string& prkey);

}  // namespace lumarck
