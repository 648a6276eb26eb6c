#pragma once
// The ERP's document objects as its sales window holds them, late-bound by member name:
// `DocumentoErp` with its header `Cab` and its 1-based `Linhas` of `LinhaDocumentoErp`.
// Fields carry the member names the extension uses; each class's column table ties them to
// DOCGCCAB, DOCGCLIN and U_ZUL_VNDLIN.
#include <automation/object.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "erp/chave_documento.h"
#include "erp/colunas.h"

namespace erp {

class CabecalhoDocumento : public automation::Dispatchable<CabecalhoDocumento> {
public:
    static const automation::MemberTable<CabecalhoDocumento>& members();
    static std::span<const Coluna<CabecalhoDocumento>> colunas();
    std::string typeName() const override { return "CabecalhoDocumento"; }

    ChaveDocumento chave() const { return {TipoDocumento, Serie, NossoNoDocumento, ano}; }

    std::string TipoDocumento;
    std::string Serie;
    int32_t NossoNoDocumento = 0;
    int16_t ano = 0;
    std::string sector;
    DataOpcional Data;
    std::string Terceiro;
    int16_t TipoPreco = 0;
    std::string Vendedor;
    std::string Moeda;
    bool IvaIncluido = false;
    double DescontoCabecalho = 0;
    double DescontoPagamento = 0;
    std::string PrazoDePagamento;
    std::string ModoDePagamento;
    std::string ModoExpedicao;
    std::string OndeEntregarDoc;
    std::string OndeEnviarDoc;
    DataOpcional DataCarga;
    std::string Observacoes;
    std::string GestorDeConta;
    std::string LocalCarga;
    std::string LocalDescarga;
    std::string MeioDeTransporte;
    std::string Processo;
    DataOpcional DataDescarga;
    std::string HoraDescarga;
    std::string Matricula;
    std::string OndeCobrar;
    std::string MoradaDescarga;
    std::string CodigoPostalDescarga;
    std::string PaisDescarga;
    std::string Pais;
};

// The line's characteristics, kept in the line extension table U_ZUL_VNDLIN.
struct CaracteristicasLinha {
    static std::span<const Coluna<CaracteristicasLinha>> colunas();

    int16_t acabamento = 0;
    std::string categoria;
    int16_t alteracao = 0;
    std::string obsPt;
    std::string obsIdioma;
    double colis = 0;
    int16_t tratamento = 0;
    double volume = 0;
    std::string codigoPautal;
    std::string acabamentoNome;
    std::string tratamentoNome;

    friend bool operator==(const CaracteristicasLinha&, const CaracteristicasLinha&) = default;
};

class LinhaDocumentoErp : public automation::Dispatchable<LinhaDocumentoErp> {
public:
    static const automation::MemberTable<LinhaDocumentoErp>& members();
    static std::span<const Coluna<LinhaDocumentoErp>> colunas();
    std::string typeName() const override { return "LinhaDocumentoErp"; }

    int16_t TipoDeLinha = 1;
    std::string Artigo;
    std::string Armazem;
    double Quantidade = 0;
    double QuantidadeOrigem = 0;
    double PrecoUnitario = 0;
    double PrecoUnitarioIntroduzido = 0;
    double TaxaDesconto = 0;
    double Desconto = 0;
    int16_t OrAno = 0;
    std::string OrDoc;
    std::string OrSerie;
    int32_t OrNum = 0;
    int32_t LinhaOriginal = 0;
    int32_t LinhaRelacionada = 0;
    std::string Descricao;
    int32_t NumeroDaLinha = 0;  // given when the line joins its document
    int32_t ordem = 0;          // the line's place in the document (ORDENACA)

    CaracteristicasLinha caracteristicas;
    // Whether DOCGCLIN and U_ZUL_VNDLIN hold rows for the line, and whether the characteristics
    // were set in the window: only then does a save create their row.
    bool gravada = false;
    bool temCaracteristicas = false;
    bool caracteristicasAlteradas = false;
    // What the database holds, as SQL literals by column, so that a save writes only what changed
    // (a NULL the window never touched stays NULL).
    Gravado gravadoLinha;
    Gravado gravadoCaracteristicas;
};

// `Linhas`: the document's live lines, numbered from 1.
class LinhasDocumento : public automation::Dispatchable<LinhasDocumento> {
public:
    static const automation::MemberTable<LinhasDocumento>& members();
    std::string typeName() const override { return "LinhasDocumento"; }

    int32_t Count() const { return static_cast<int32_t>(itens_.size()); }
    // 9 outside 1..Count.
    const std::shared_ptr<LinhaDocumentoErp>& Item(int32_t indice) const;

    const std::vector<std::shared_ptr<LinhaDocumentoErp>>& itens() const { return itens_; }
    void acrescentar(std::shared_ptr<LinhaDocumentoErp> linha) { itens_.push_back(std::move(linha)); }

private:
    std::vector<std::shared_ptr<LinhaDocumentoErp>> itens_;
};

class DocumentoErp : public automation::Dispatchable<DocumentoErp> {
public:
    DocumentoErp();
    static const automation::MemberTable<DocumentoErp>& members();
    std::string typeName() const override { return "DocumentoErp"; }

    CabecalhoDocumento& cab() { return *cab_; }
    const CabecalhoDocumento& cab() const { return *cab_; }
    LinhasDocumento& linhas() { return *linhas_; }
    const LinhasDocumento& linhas() const { return *linhas_; }

    // Whether the document's type falls under document certification (invoicing and transport).
    bool IsDocumentoCertificacao() const { return certificacao_; }
    void definirCertificacao(bool certificacao) { certificacao_ = certificacao; }

    int32_t ORIGEM = 0;

    // Gives the line the next number and the last place, and joins it to the document.
    void adicionaLinha(std::shared_ptr<LinhaDocumentoErp> linha);

    // The key under which the document is stored; none while it was never saved.
    const std::optional<ChaveDocumento>& chaveGravada() const { return chaveGravada_; }
    // Set by the load and the save. `ultimoNumero` counts cancelled lines too, so numbers stay unique.
    void marcarGravado(ChaveDocumento chave, int32_t ultimoNumero);
    int32_t ultimoNumeroLinha() const { return ultimoNumeroLinha_; }

    // The header as stored (see LinhaDocumentoErp::gravadoLinha).
    Gravado gravadoCab;

private:
    std::shared_ptr<CabecalhoDocumento> cab_;
    std::shared_ptr<LinhasDocumento> linhas_;
    bool certificacao_ = false;
    std::optional<ChaveDocumento> chaveGravada_;
    int32_t ultimoNumeroLinha_ = 0;
};

}  // namespace erp
