#pragma once
// The master rows the document interface checks and copies from: document types and articles.
#include <cstdint>
#include <optional>
#include <string>

namespace ado {
class Connection;
}

namespace erp {

// Line types of DOCGCLIN.TPLINHA that the interface tells apart.
inline constexpr int16_t kLinhaArtigo = 1;
inline constexpr int16_t kLinhaTexto = 4;

struct TipoDocumentoErp {
    int32_t area = -1;     // AREAG; -1 when the type has none
    int32_t entidade = 0;  // ENTIDADE: 1 supplier, 2 customer, other values no third party
    int32_t sinal = 0;     // SINALCT: 2 credit
};

// Invoicing (3) and transport (4) documents fall under document certification.
inline bool certificado(const TipoDocumentoErp& t) { return t.area == 3 || t.area == 4; }
inline bool credito(const TipoDocumentoErp& t) { return t.sinal == 2; }

struct ArtigoErp {
    std::string nome;
    std::string unidade;
    double preco = 0;
    double iva = 0;
    double volume = 0;
};

std::optional<TipoDocumentoErp> lerTipoDocumento(ado::Connection& bd, const std::string& codigo);
std::optional<ArtigoErp> lerArtigo(ado::Connection& bd, const std::string& codigo);

}  // namespace erp
