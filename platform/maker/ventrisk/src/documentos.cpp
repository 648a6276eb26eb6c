/*
 * Turns a request with parallel lists of lines into a commercial document and stores it. The
 * checks on lists, date and credit type run first, and the first refusal is returned before
 * anything is stored. Then the header is filled, each line is added with its suggested values and
 * overrides, and the document's own insert has the last word, giving either the stored key or a
 * refusal.
 */
#include "documentos.h"

#include <automation/convert.h>
#include <erp/api/ligacao_api.h>
#include <erp/api/tabelas_erp.h>

#include <optional>

namespace maker::documentos {
namespace {

using erp::CodigoRecusa;
using erp::Recusa;

// Compares bounds, not sizes: 0 to 2 and 1 to 3 both hold three items, but one index could not
// read both.
bool mesmosLimites(const automation::Array& a, const automation::Array& b) {
    return a.lbound() == b.lbound() && a.ubound() == b.ubound();
}

// The notes are left out because acrescentarLinha checks their bounds itself.
std::optional<Recusa> verificarListas(const Linhas& l) {
    if (mesmosLimites(l.artigos, l.nomes) && mesmosLimites(l.artigos, l.quantidades) &&
        mesmosLimites(l.artigos, l.precos))
        return std::nullopt;
    return Recusa{CodigoRecusa::LinhasDesiguais,
                  "As listas de artigos, nomes, quantidades e preços não têm o mesmo tamanho."};
}

std::optional<Recusa> lerData(const std::string& texto, erp::DataOpcional& data) {
    // A blank date means today; an unreadable one is refused and leaves the output untouched.
    if (automation::trim(texto).empty()) {
        data = automation::today();
        return std::nullopt;
    }
    automation::Date lida;
    if (!automation::parseDate(texto, lida))
        return Recusa{CodigoRecusa::DataInvalida, "A data '" + texto + "' não é válida."};
    data = lida;
    return std::nullopt;
}

// An unknown type is left to the document's own checks.
std::optional<Recusa> verificarCredito(erp::LigacaoApi& ligacao, const Pedido& p) {
    if (!p.credito) return std::nullopt;
    const auto tipo = erp::lerTipoDocumento(ligacao.bd(), p.tipoDoc);
    // The null test must come first, as the type is dereferenced after it.
    if (!tipo || erp::credito(*tipo)) return std::nullopt;
    return Recusa{CodigoRecusa::TipoNaoCredito, "O tipo de documento '" + p.tipoDoc + "' não é de crédito."};
}

void preencherCabecalho(erp::DocumentoComercial& d, const Pedido& p) {
    auto& cab = d.cab();
    cab.TipoDocumento = p.tipoDoc;
    cab.sector = p.sector;
    cab.Serie = p.serie;
    cab.Terceiro = p.terceiro;
    cab.Processo = p.processo;
    cab.Observacoes = p.obs;
    cab.IvaIncluido = p.ivaIncluido;
    cab.Vendedor = p.vendedor;
    cab.TipoPreco = static_cast<int16_t>(p.tipoPreco);
    d.ORIGEM = p.origem;
    d.extras = p.extras;
}

void acrescentarTexto(erp::DocumentoComercial& d, const std::string& texto) {
    auto linha = std::make_shared<erp::LinhaDocumentoErp>();
    d.sugereValoresLin(*linha, {});
    linha->Descricao = texto;
    d.adicionaLinha(linha);
}

void acrescentarLinha(erp::DocumentoComercial& d, const Pedido& p, const Linhas& l, int32_t i,
                      const Opcoes& o) {
    auto linha = std::make_shared<erp::LinhaDocumentoErp>();
    linha->Artigo = automation::CStr(l.artigos.at(i));
    // The suggestions depend on Artigo, so it is set before this call, and the caller's values
    // come after it so that they prevail.
    d.sugereValoresLin(*linha, erp::SugestoesLinha::todas());
    const bool texto = linha->TipoDeLinha == erp::kLinhaTexto;
    if (!texto) linha->Armazem = p.armazem;
    linha->Quantidade = linha->QuantidadeOrigem = automation::CDbl(l.quantidades.at(i));
    if (o.usaPrecoUnitario)
        linha->PrecoUnitario = linha->PrecoUnitarioIntroduzido = automation::CDbl(l.precos.at(i));
    const std::string nome = automation::CStr(l.nomes.at(i));
    // A text line takes the name even when empty. Other lines take it only if the option is on and
    // the name is not empty, and otherwise keep the suggested description.
    if (texto || (o.usaDescricao && !nome.empty())) linha->Descricao = nome;
    d.adicionaLinha(linha);
    if (i < l.notas.lbound() || i > l.notas.ubound()) return;
    const std::string nota = automation::CStr(l.notas.at(i));
    if (!nota.empty()) acrescentarTexto(d, nota);
}

}  // namespace

Resultado inserir(const std::shared_ptr<erp::LigacaoApi>& ligacao, const Pedido& p, const Linhas& l,
                  const Opcoes& o) {
    auto d = std::make_shared<erp::DocumentoComercial>(ligacao);
    if (auto recusa = verificarListas(l)) return *recusa;
    if (auto recusa = lerData(p.data, d->cab().Data)) return *recusa;
    if (auto recusa = verificarCredito(*ligacao, p)) return *recusa;
    preencherCabecalho(*d, p);
    for (int32_t i = l.artigos.lbound(); i <= l.artigos.ubound(); ++i) acrescentarLinha(*d, p, l, i, o);
    // Zero means stored; another code becomes the refusal, with the document's last message as its
    // text.
    if (const int32_t codigo = d->inserir(); codigo != 0)
        return Recusa{static_cast<CodigoRecusa>(codigo), d->ultimaMensagem()};
    return *d->chaveGravada();
}

}  // namespace maker::documentos
