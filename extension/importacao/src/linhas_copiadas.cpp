/*
 * Reads the keys picked in the list and tells whether a copied line came from a given document.
 */
#include "lumarck/importacao/linhas_copiadas.h"

#include "automation/com_error.h"
#include "automation/convert.h"
#include "automation/variant.h"

namespace lumarck {
namespace {

[[noreturn]] void chaveInvalida(const std::string& prkey) {
    automation::raise(automation::errInvalidArgument,
                      "Chave de documento interno inválida: '" + prkey + "' (tipo|número|série|ano).");
}

}  // namespace

// All four key parts must agree, since a number can repeat across types, series and years.
bool LinhaCopiada::vemDe(const ChaveDocumento& origem) const {
    return automation::equalsText(origTpdoc, origem.tipo) && automation::equalsText(origSerie, origem.serie) &&
           origNumero == origem.numero && origAno == origem.ano;
}

ChaveDocumento chaveDoPrkey(const std::string& prkey) {
    const auto primeira = prkey.find('|');
    const auto segunda = primeira == std::string::npos ? primeira : prkey.find('|', primeira + 1);
    const auto ultima = prkey.rfind('|');
    // Needs three separate bars and a type. "FI|15|A|B|2024" gives series "A|B" and "FI|15||2024"
    // an empty one; "FI|15|2024" fails, its second bar being also the last.
    if (segunda == std::string::npos || ultima <= segunda || primeira == 0) chaveInvalida(prkey);
    ChaveDocumento chave;
    chave.tipo = prkey.substr(0, primeira);
    chave.serie = prkey.substr(segunda + 1, ultima - segunda - 1);
    try {
        chave.numero = automation::CLng(automation::Variant(prkey.substr(primeira + 1, segunda - primeira - 1)));
        chave.ano = automation::CInt(automation::Variant(prkey.substr(ultima + 1)));
    } catch (const automation::ComError&) {
        // A number or year that does not convert gets the same message as a malformed key.
        chaveInvalida(prkey);
    }
    return chave;
}

}  // namespace lumarck
