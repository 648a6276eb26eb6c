#pragma once
// The print of internal documents, sales operations 2011 to 2013: a print record for the open
// document goes into IMPRESSA under the user code "copi", then the maker's report printer
// ImpressaoMapa prints the document of that record with the report that [Mapas] names.
#include <cstdint>
#include <string>
#include <string_view>

#include "automation/object.h"
#include "lumarck/solucao/modulos.h"
#include "lumarck/solucao/sessao.h"

namespace lumarck {

// The texts the print sends as they stand.
inline constexpr std::string_view kSqlApagarImpressoes =
    "DELETE TOP (10) From IMPRESSA WHERE        (UTILIZ = N'Copi')";
inline constexpr std::string_view kSqlNovaChaveImpressao = "SELECT MAX(CHAVE) + 123 From IMPRESSA";
inline constexpr std::string_view kParametrosImpressao =
    "2|copi|Processado por programa certificado nº 2649/AT - Sage|-1|";

// The print record's INSERT for a key and a document.
std::string sqlRegistoImpressao(std::int32_t chave, const std::string& tipo, std::int16_t ano,
                                const std::string& serie, std::int32_t numero);

// The new key from the row of kSqlNovaChaveImpressao: 123 when there is no row or no value.
// Held in 32 bits; a value beyond them raises the overflow error.
std::int32_t novaChaveImpressao(const automation::Variant& maximoMais123, bool temLinha);

class ModuloImpressaoInternos : public Modulo {
public:
    // Registers sales operations 2011, 2012 and 2013.
    ModuloImpressaoInternos(const Sessao& sessao, Registos& registos);

    // Errors are raised again under "Esp_ImprimeDocumentosInternos".
    void Esp_ImprimeDocumentosInternos(const automation::ObjectRef& api, std::int16_t operacao);
    void ImprimeDocumentoInterno(const std::string& mapa, const std::string& tipo, const std::string& serie,
                                 std::int32_t numero, std::int16_t ano);
    // The DELETE, the new key and the INSERT in one transaction: committed whole or not at all.
    void RegistaImpressao(const std::string& tipo, std::int16_t ano, const std::string& serie,
                          std::int32_t numero);

private:
    const Sessao& sessao_;
};

}  // namespace lumarck
