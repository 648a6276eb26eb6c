#pragma once
// A new commercial document of the document interface ("SageApiNextPlus.DocumentoComercial"):
// the window's document model with the members that build, check and insert it. Late-bound
// members beyond DocumentoErp's:
//   SugereValoresLin(linha, descricao, preco, precoIntroduzido, quantidade, quantidadeOrigem,
//                    taxaDesconto, desconto)   fills a line from its article (ARTIGOS)
//   AdicionaLinha(linha)                       numbers the line and joins it; answers its number
//   IsDocumentoCertificacao                    by the type now in Cab.TipoDocumento
//   Validar, Inserir                           0, or a CodigoRecusa with UltimaMensagem
//   UltimaMensagem
#include <automation/object.h>
#include <erp/documento.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "erp/api/recusas.h"

namespace erp {

class LigacaoApi;

// The seven flags of SugereValoresLin, in order: which of the line's values take the suggestion.
struct SugestoesLinha {
    bool descricao = false;         // the article's name
    bool precoUnitario = false;     // the article's price
    bool precoIntroduzido = false;  // the article's price, as typed-in price
    bool quantidade = false;        // one unit, when the line has no quantity
    bool quantidadeOrigem = false;  // one unit, when the line has no original quantity
    bool taxaDesconto = false;      // no discount rate (the company keeps no discount tables)
    bool desconto = false;          // no discount amount

    static SugestoesLinha todas() { return {true, true, true, true, true, true, true}; }
};

// Values of DOCGCCAB that the window's header does not carry but the interface's inserts write.
struct ExtrasCabecalho {
    std::string vossoNumero;  // VNUMDOC
    std::string referencia;   // REFERENCE: the credited document of a credit note
    std::string motivo;       // REASON
};

class DocumentoComercial : public DocumentoErp {
public:
    explicit DocumentoComercial(std::shared_ptr<LigacaoApi> ligacao);

    static const automation::MemberTable<DocumentoComercial>& members();
    automation::Variant invoke(std::string_view member, automation::CallKind kind,
                               automation::Args& args) override;

    // A line without article becomes a text line; an unknown article suggests nothing (Validar
    // refuses it).
    void sugereValoresLin(LinhaDocumentoErp& linha, const SugestoesLinha& sugestoes);
    // errLinhaRepetida for a line already in the document, errDocumentoJaInserido after Inserir.
    int32_t adicionaLinha(const std::shared_ptr<LinhaDocumentoErp>& linha);
    bool certificacao() const;
    int32_t validar();
    // All or nothing: numbers the document in its series and year, writes its header and lines
    // and marks the origins of its lines converted, in one transaction. A database failure rolls
    // everything back and raises.
    int32_t inserir();
    const std::string& ultimaMensagem() const { return ultimaMensagem_; }

    ExtrasCabecalho extras;

private:
    int32_t responder(const std::optional<Recusa>& recusa);

    std::shared_ptr<LigacaoApi> ligacao_;
    std::string ultimaMensagem_;
};

}  // namespace erp
