/*
 * Works out a line's values from its quantity, price, discount rate and article, and adds them up
 * into the header's totals. daLinha comes first for each line, somar takes its result, and totais
 * rounds the sums at the end.
 */
#include "valores.h"

#include <automation/convert.h>

#include <cmath>

namespace erp::valores {

double arredondar(double valor, int casas) {
    const double escala = std::pow(10.0, casas);
    return std::round(valor * escala) / escala;
}

bool isentoIva(const std::string& pais) {
    const std::string p = automation::trim(pais);
    return !p.empty() && !automation::equalsText(p, "PT");
}

ValoresLinha daLinha(const LinhaDocumentoErp& linha, const ArtigoErp* artigo, bool isento) {
    ValoresLinha v;
    v.bruto = linha.Quantidade * linha.PrecoUnitario;
    // The net value uses the discount rate alone: 2 × 42.5 at 20 % is 85 × 0.8 = 68. The Desconto
    // amount enters only in somar.
    v.valor = arredondar(v.bruto * (1 - linha.TaxaDesconto / 100), 2);
    if (!artigo) return v;
    v.unidade = artigo->unidade;
    v.iva = isento ? 0 : artigo->iva;
    v.volume = linha.Quantidade * artigo->volume;
    return v;
}

void Acumulador::somar(const LinhaDocumentoErp& linha, const ValoresLinha& valores) {
    bruto_ += valores.bruto;
    descontos_ += linha.Desconto;
    // Taken on the rounded net value but not rounded itself until totais: 1155 and 68 at 23 % add
    // 265.65 and 15.64, giving 281.29.
    iva_ += valores.valor * valores.iva / 100;
    volume_ += valores.volume;
}

Totais Acumulador::totais() const {
    Totais t;
    t.mercadoria = arredondar(bruto_, 2);
    t.descontoLinhas = descontos_;
    t.iva = arredondar(iva_, 2);
    t.volume = arredondar(volume_, 3);
    // Goods are counted before discount, so the lines' discount amounts come off here: 1240 - 17 +
    // 281.29 = 1504.29.
    t.total = arredondar(t.mercadoria - t.descontoLinhas + t.iva, 2);
    return t;
}

}  // namespace erp::valores
