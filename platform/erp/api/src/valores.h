#pragma once
// The values the ERP derives when it writes a document: each line's unit, VAT rate and net value,
// and the header's totals, computed as the company's existing documents hold them.
#include <erp/documento.h>

#include <string>

#include "erp/api/tabelas_erp.h"

namespace erp::valores {

struct ValoresLinha {
    std::string unidade;
    double iva = 0;    // rate in percent
    double bruto = 0;  // quantity × unit price
    double valor = 0;  // after the line's discount rate, to the cent
    double volume = 0;
};

struct Totais {
    double mercadoria = 0;      // TOTMERC
    double descontoLinhas = 0;  // DESCLIN
    double iva = 0;             // TOTIVA1
    double volume = 0;          // VOLTOT
    double total = 0;           // TOTDOC
};

// Deliveries abroad carry no Portuguese VAT; a document without country is taken as national.
bool isentoIva(const std::string& pais);

// `artigo` is null for a text line.
ValoresLinha daLinha(const LinhaDocumentoErp& linha, const ArtigoErp* artigo, bool isento);

class Acumulador {
public:
    void somar(const LinhaDocumentoErp& linha, const ValoresLinha& valores);
    Totais totais() const;

private:
    double bruto_ = 0, descontos_ = 0, iva_ = 0, volume_ = 0;
};

double arredondar(double valor, int casas);

}  // namespace erp::valores
