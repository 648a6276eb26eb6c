#pragma once
// Sales operation 2014: internal documents of the current customer, picked from a list, become
// one new sales document through the adapter server, with their extension rows, and each picked
// document gets the note naming the new one.
#include <string>
#include <vector>

#include "automation/object.h"
#include "lumarck/apinext/ligacao_api_next.h"
#include "lumarck/solucao/modulos.h"
#include "lumarck/solucao/sessao.h"

namespace lumarck {

inline constexpr std::int32_t kOperacaoImportarInternos = 2014;

class ModuloImportacaoInternos : public Modulo {
public:
    // Registers operation 2014; the adapter connection gives the adapter and whether it is on.
    ModuloImportacaoInternos(const Sessao& sessao, Registos& registos, const ModuloApiNext& apiNext);

    // The refusals (interface off, a type that does not import, no customer), the list, then the
    // import. Errors are raised again under "Esp_ImportaDocumentosInternos".
    void Esp_ImportaDocumentosInternos(const automation::ObjectRef& api) const;

    // Builds, checks and inserts the new document from the picked keys, copies the extension
    // rows and writes the notes, then shows the outcome. Errors are raised again under
    // "AuxImportaDocumentoInterno".
    void AuxImportaDocumentoInterno(const automation::ObjectRef& api, const std::vector<std::string>& chaves) const;

private:
    const Sessao& sessao_;
    const ModuloApiNext& apiNext_;
};

}  // namespace lumarck
