#pragma once
// The document operations of the session: a document built from the flat arguments of
// InserirDocumento and InserirNotaCredito and inserted through the document interface.
#include <automation/variant.h>
#include <erp/api/documento_comercial.h>
#include <erp/api/recusas.h>
#include <erp/chave_documento.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace erp {
class LigacaoApi;
}

namespace maker::documentos {

// One element per line, at the same index in each list; `notas` may be shorter: a note that is
// there and not empty becomes a text line right after its line.
struct Linhas {
    const automation::Array& artigos;
    const automation::Array& nomes;
    const automation::Array& quantidades;
    const automation::Array& precos;
    const automation::Array& notas;
};

struct Pedido {
    int32_t origem = 0;
    int32_t tipoPreco = 0;
    std::string tipoDoc, sector, serie, terceiro, processo, data, obs, armazem, vendedor;
    bool ivaIncluido = false;
    erp::ExtrasCabecalho extras;
    bool credito = false;  // a credit note: the type must be one
};

struct Opcoes {
    bool usaDescricao = true;
    bool usaPrecoUnitario = true;
};

using Resultado = std::variant<erp::Recusa, erp::ChaveDocumento>;

Resultado inserir(const std::shared_ptr<erp::LigacaoApi>& ligacao, const Pedido& pedido, const Linhas& linhas,
                  const Opcoes& opcoes);

}  // namespace maker::documentos
