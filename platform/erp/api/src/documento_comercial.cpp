/*
 * Gives the document model its late-bound members for suggesting line values, adding lines,
 * checking and inserting. Calls arrive through invoke, which tries this class's member table
 * before the base's. Checking and writing are left to the validacao and insercao modules; this
 * code turns their results into an answer code plus message and brings the model up to date after
 * an insert. A recorded key marks the document as inserted and closes it to further lines and
 * inserts.
 */
#include "erp/api/documento_comercial.h"

#include <ado/connection.h>
#include <automation/com_error.h>
#include <automation/convert.h>

#include <algorithm>

#include "erp/api/erros_api.h"
#include "erp/api/ligacao_api.h"
#include "erp/api/tabelas_erp.h"
#include "insercao.h"
#include "validacao.h"

namespace erp {

using automation::Args;
using automation::CallKind;
using automation::Variant;

namespace {

// Tells a missing object from one of the wrong class: the first raises errObjectRequired, the
// second errTypeMismatch.
std::shared_ptr<LinhaDocumentoErp> linhaDe(const Variant& v) {
    if (!v.isObject() || v.isNothing()) automation::raise(automation::errObjectRequired, {}, kFonteApi);
    auto linha = std::dynamic_pointer_cast<LinhaDocumentoErp>(v.asObject());
    if (!linha) automation::raise(automation::errTypeMismatch, {}, kFonteApi);
    return linha;
}

// The seven flags follow the line, in the order of SugestoesLinha.
SugestoesLinha sugestoesDe(const Args& args) {
    SugestoesLinha s;
    bool* campos[] = {&s.descricao,        &s.precoUnitario, &s.precoIntroduzido, &s.quantidade,
                      &s.quantidadeOrigem, &s.taxaDesconto,  &s.desconto};
    // Argument 0 is the line, so flag i sits at i + 1. The caller must have checked that there are
    // eight arguments.
    for (std::size_t i = 0; i < std::size(campos); ++i) *campos[i] = automation::CBool(args[i + 1]);
    return s;
}

void aplicar(LinhaDocumentoErp& l, const ArtigoErp& artigo, const SugestoesLinha& s) {
    if (s.descricao) l.Descricao = artigo.nome;
    if (s.precoUnitario) l.PrecoUnitario = artigo.preco;
    if (s.precoIntroduzido) l.PrecoUnitarioIntroduzido = artigo.preco;
    // Only a zero is replaced: a quantity of 3 stays 3, while 0 becomes 1. Prices and discounts,
    // by contrast, are overwritten whenever their flag is set.
    if (s.quantidade && l.Quantidade == 0) l.Quantidade = 1;
    if (s.quantidadeOrigem && l.QuantidadeOrigem == 0) l.QuantidadeOrigem = 1;
    if (s.taxaDesconto) l.TaxaDesconto = 0;
    if (s.desconto) l.Desconto = 0;
}

}  // namespace

DocumentoComercial::DocumentoComercial(std::shared_ptr<LigacaoApi> ligacao) : ligacao_(std::move(ligacao)) {}

const automation::MemberTable<DocumentoComercial>& DocumentoComercial::members() {
    using D = DocumentoComercial;
    // Built on the first call and shared by all documents, so the entries take the document as
    // self and capture nothing.
    static const auto tabela =
        automation::MemberTable<D>()
            .raw("SugereValoresLin", CallKind::Method,
                 [](D& self, Args& args) {
                     if (args.size() != 8) automation::raiseWrongArguments("SugereValoresLin");
                     auto linha = linhaDe(args[0]);
                     self.sugereValoresLin(*linha, sugestoesDe(args));
                     return Variant();
                 })
            .raw("AdicionaLinha", CallKind::Method,
                 [](D& self, Args& args) {
                     if (args.size() != 1) automation::raiseWrongArguments("AdicionaLinha");
                     return Variant(self.adicionaLinha(linhaDe(args[0])));
                 })
            .method("IsDocumentoCertificacao", &D::certificacao)
            .method("Validar", &D::validar)
            .method("Inserir", &D::inserir)
            .get("UltimaMensagem", [](D& self, Args&) { return Variant(self.ultimaMensagem()); });
    return tabela;
}

Variant DocumentoComercial::invoke(std::string_view member, CallKind kind, Args& args) {
    const auto& proprios = members();
    if (proprios.has(member)) return proprios.invoke(*this, member, kind, args);
    return DocumentoErp::invoke(member, kind, args);
}

void DocumentoComercial::sugereValoresLin(LinhaDocumentoErp& linha, const SugestoesLinha& sugestoes) {
    // The flags play no part here; a line without article only changes its type.
    if (linha.Artigo.empty()) {
        linha.TipoDeLinha = kLinhaTexto;
        return;
    }
    if (auto artigo = lerArtigo(ligacao_->bd(), linha.Artigo)) aplicar(linha, *artigo, sugestoes);
}

int32_t DocumentoComercial::adicionaLinha(const std::shared_ptr<LinhaDocumentoErp>& linha) {
    // Tested before the search for duplicates, so after an insert even a line already in the
    // document raises errDocumentoJaInserido.
    if (chaveGravada()) automation::raise(errDocumentoJaInserido, "O documento já foi inserido.", kFonteApi);
    const auto& itens = linhas().itens();
    // Compares pointers, not contents: two separate line objects with equal values are both
    // accepted.
    if (std::find(itens.begin(), itens.end(), linha) != itens.end())
        automation::raise(errLinhaRepetida, "A linha já pertence ao documento.", kFonteApi);
    DocumentoErp::adicionaLinha(linha);
    return linha->NumeroDaLinha;
}

// Reads the type on each call, so the answer follows a change of TipoDocumento; an unknown type
// gives false.
bool DocumentoComercial::certificacao() const {
    const auto tipo = lerTipoDocumento(ligacao_->bd(), cab().TipoDocumento);
    return tipo && erp::certificado(*tipo);
}

// Sets the message on success too, so a text from an earlier refusal does not linger.
int32_t DocumentoComercial::responder(const std::optional<Recusa>& recusa) {
    ultimaMensagem_ = recusa ? recusa->mensagem : std::string();
    return recusa ? numeroRecusa(recusa->codigo) : 0;
}

int32_t DocumentoComercial::validar() {
    return responder(validacao::verificar(ligacao_->bd(), *this).recusa);
}

int32_t DocumentoComercial::inserir() {
    if (chaveGravada()) return responder(Recusa{CodigoRecusa::JaInserido, "O documento já foi inserido."});
    auto& bd = ligacao_->bd();
    const auto verificado = validacao::verificar(bd, *this);
    if (verificado.recusa) return responder(verificado.recusa);
    // The model is touched only after this returns. If the write raises, the lines stay unmarked
    // and no key is recorded.
    const ChaveDocumento chave =
        insercao::inserir(bd, {*this, extras, verificado.dados, ligacao_->utilizador()});
    cab().Data = insercao::dataDoDocumento(*this);
    cab().NossoNoDocumento = chave.numero;
    cab().ano = chave.ano;
    // Takes the highest line number, not that of the last line: 1, 5, 3 gives 5.
    int32_t ultimo = 0;
    for (const auto& l : linhas().itens()) {
        l->gravada = true;
        ultimo = std::max(ultimo, l->NumeroDaLinha);
    }
    marcarGravado(chave, ultimo);
    return responder(std::nullopt);
}

}  // namespace erp
