/*
 * Holds a document in memory as a header plus numbered lines, and ties its fields to database
 * columns through static tables. A table row gives a late-bound member name, a column name and a
 * pointer to the field; a blank member name hides the field from late-bound callers, and a blank
 * column keeps it out of SQL. The member tables here and the row reading and writing in the
 * database code both work from these rows. Lines added in memory take their number from a counter
 * that marcarGravado raises after a load.
 */
#include "erp/documento.h"

#include <automation/com_error.h>

#include <algorithm>
#include <array>

#include "erp/erros.h"
#include "membros.h"

namespace erp {

using automation::Args;
using automation::CallKind;
using automation::Variant;

// Joins type, series, number and year with hyphens, such as FT-A-12-2024. Hyphens inside the type
// or series are not escaped, so the text suits messages but cannot be split back reliably.
std::string textoChave(const ChaveDocumento& chave) {
    return chave.tipo + "-" + chave.serie + "-" + std::to_string(chave.numero) + "-" +
           std::to_string(chave.ano);
}

// TipoPreco has a blank column, so it can be read and set by name but is neither loaded nor saved.
// The saved snapshot is compared with this table by position, so the order must stay fixed while
// the program runs. The array size has to grow with the rows, or an extra row does not compile.
std::span<const Coluna<CabecalhoDocumento>> CabecalhoDocumento::colunas() {
    using C = CabecalhoDocumento;
    // The rows must outlive every call: the getters and setters built by membrosDasColunas keep
    // pointers to them.
    static const std::array<Coluna<C>, 33> tabela{{
        {"TipoDocumento", "TPDOC", &C::TipoDocumento},
        {"Serie", "SERIE", &C::Serie},
        {"NossoNoDocumento", "NNUMDOC", &C::NossoNoDocumento},
        {"ano", "ANO", &C::ano},
        {"sector", "SECTOR", &C::sector},
        {"Data", "DATA", &C::Data},
        {"Terceiro", "TERCEIRO", &C::Terceiro},
        {"TipoPreco", "", &C::TipoPreco},
        {"Vendedor", "VENDEDOR", &C::Vendedor},
        {"Moeda", "MOEDA", &C::Moeda},
        {"IvaIncluido", "IVAINC", &C::IvaIncluido},
        {"DescontoCabecalho", "DESCCAB", &C::DescontoCabecalho},
        {"DescontoPagamento", "DESCPP", &C::DescontoPagamento},
        {"PrazoDePagamento", "PRAZOPGT", &C::PrazoDePagamento},
        {"ModoDePagamento", "MODOPGT", &C::ModoDePagamento},
        {"ModoExpedicao", "EXPEDIR", &C::ModoExpedicao},
        {"OndeEntregarDoc", "ONDEENTR", &C::OndeEntregarDoc},
        {"OndeEnviarDoc", "ONDEENV", &C::OndeEnviarDoc},
        {"DataCarga", "DTCARGA", &C::DataCarga},
        {"Observacoes", "OBSERV", &C::Observacoes},
        {"GestorDeConta", "GESCNT", &C::GestorDeConta},
        {"LocalCarga", "LOCALCG", &C::LocalCarga},
        {"LocalDescarga", "LOCALDSG", &C::LocalDescarga},
        {"MeioDeTransporte", "TRANSP", &C::MeioDeTransporte},
        {"Processo", "PROCESSO", &C::Processo},
        {"DataDescarga", "DATADES", &C::DataDescarga},
        {"HoraDescarga", "HORADES", &C::HoraDescarga},
        {"Matricula", "MATRICUL", &C::Matricula},
        {"OndeCobrar", "ONDCOBR", &C::OndeCobrar},
        {"MoradaDescarga", "MORADADSG", &C::MoradaDescarga},
        {"CodigoPostalDescarga", "CDPOSTDSG", &C::CodigoPostalDescarga},
        {"PaisDescarga", "PAISDSG", &C::PaisDescarga},
        {"Pais", "PAIS", &C::Pais},
    }};
    return tabela;
}

const automation::MemberTable<CabecalhoDocumento>& CabecalhoDocumento::members() {
    static const auto tabela = membrosDasColunas(colunas());
    return tabela;
}

// All member names are blank, so these fields are reachable through SQL only. The document key and
// NUMLINHA are not listed either: the insert adds them itself, and the loader reads the line
// number separately.
std::span<const Coluna<CaracteristicasLinha>> CaracteristicasLinha::colunas() {
    using C = CaracteristicasLinha;
    static const std::array<Coluna<C>, 11> tabela{{
        {"", "ACABAMENTO", &C::acabamento},
        {"", "CATEGORIA", &C::categoria},
        {"", "ALTERACAO", &C::alteracao},
        {"", "OBSPT", &C::obsPt},
        {"", "OBSIDIOMA", &C::obsIdioma},
        {"", "COLIS", &C::colis},
        {"", "TRATAMENTO", &C::tratamento},
        {"", "VOLUME", &C::volume},
        {"", "INTRASTAT", &C::codigoPautal},
        {"", "ACABAMENTONOME", &C::acabamentoNome},
        {"", "TRATAMENTONOME", &C::tratamentoNome},
    }};
    return tabela;
}

// NumeroDaLinha is read-only to late-bound callers because it picks the row in the WHERE clause of
// a save. PrecoUnitarioIntroduzido has no column and so lives in memory only, while ordem has a
// column but no member name.
std::span<const Coluna<LinhaDocumentoErp>> LinhaDocumentoErp::colunas() {
    using L = LinhaDocumentoErp;
    static const std::array<Coluna<L>, 18> tabela{{
        {"TipoDeLinha", "TPLINHA", &L::TipoDeLinha},
        {"Artigo", "ARTIGO", &L::Artigo},
        {"Armazem", "ARMAZEM", &L::Armazem},
        {"Quantidade", "QUANT", &L::Quantidade},
        {"QuantidadeOrigem", "QTDORIG", &L::QuantidadeOrigem},
        {"PrecoUnitario", "PRUNIT", &L::PrecoUnitario},
        {"PrecoUnitarioIntroduzido", "", &L::PrecoUnitarioIntroduzido},
        {"TaxaDesconto", "TXDESC", &L::TaxaDesconto},
        {"Desconto", "DESCONTO", &L::Desconto},
        {"OrAno", "ORANO", &L::OrAno},
        {"OrDoc", "ORDOC", &L::OrDoc},
        {"OrSerie", "ORSERIE", &L::OrSerie},
        {"OrNum", "ORNUM", &L::OrNum},
        {"LinhaOriginal", "ORLINHA", &L::LinhaOriginal},
        {"LinhaRelacionada", "LINHAREL", &L::LinhaRelacionada},
        {"Descricao", "DESCR", &L::Descricao},
        {"NumeroDaLinha", "NUMLINHA", &L::NumeroDaLinha, true},
        {"", "ORDENACA", &L::ordem},
    }};
    return tabela;
}

const automation::MemberTable<LinhaDocumentoErp>& LinhaDocumentoErp::members() {
    static const auto tabela = membrosDasColunas(colunas());
    return tabela;
}

const std::shared_ptr<LinhaDocumentoErp>& LinhasDocumento::Item(int32_t indice) const {
    // Indexes start at 1, so 1 gives the first element, and both 0 and Count() + 1 raise the
    // subscript error. The check comes before the cast, which would turn a negative index into a
    // huge unsigned one.
    if (indice < 1 || indice > Count()) automation::raise(automation::errSubscript, {}, kFonteLinhas);
    return itens_[static_cast<std::size_t>(indice - 1)];
}

const automation::MemberTable<LinhasDocumento>& LinhasDocumento::members() {
    using L = LinhasDocumento;
    static const auto tabela = automation::MemberTable<L>()
                                   .get("Count", &L::Count)
                                   .get("Item",
                                        [](L& self, Args& args) {
                                            if (args.size() != 1) automation::raiseWrongArguments("Item");
                                            return Variant(self.Item(automation::CLng(args[0])));
                                        })
                                   .defaultMember("Item");
    // As the default member, Item lets a caller write Linhas(2) instead of Linhas.Item(2).
    return tabela;
}

DocumentoErp::DocumentoErp()
    : cab_(std::make_shared<CabecalhoDocumento>()), linhas_(std::make_shared<LinhasDocumento>()) {}

const automation::MemberTable<DocumentoErp>& DocumentoErp::members() {
    using D = DocumentoErp;
    // Cab and Linhas have getters only: a late-bound caller can change the objects they return but
    // cannot put others in their place.
    static const auto tabela = automation::MemberTable<D>()
                                   .get("Cab", [](D& self, Args&) { return Variant(self.cab_); })
                                   .get("Linhas", [](D& self, Args&) { return Variant(self.linhas_); })
                                   .method("IsDocumentoCertificacao", &D::IsDocumentoCertificacao)
                                   .field("ORIGEM", &D::ORIGEM);
    return tabela;
}

void DocumentoErp::adicionaLinha(std::shared_ptr<LinhaDocumentoErp> linha) {
    int32_t ultimaOrdem = 0;
    for (const auto& l : linhas_->itens()) ultimaOrdem = std::max(ultimaOrdem, l->ordem);
    linha->NumeroDaLinha = ++ultimoNumeroLinha_;
    linha->ordem = ultimaOrdem + 1;
    linhas_->acrescentar(std::move(linha));
}

void DocumentoErp::marcarGravado(ChaveDocumento chave, int32_t ultimoNumero) {
    chaveGravada_ = std::move(chave);
    // The maximum keeps the counter from moving back over numbers already handed out: at 7, an
    // incoming 5 leaves it at 7.
    ultimoNumeroLinha_ = std::max(ultimoNumeroLinha_, ultimoNumero);
}

}  // namespace erp
