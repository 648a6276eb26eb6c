/*
 * Checks a document against the company's tables and stops at the first refusal. The checks run in
 * a fixed order over one shared Contexto, each returning nothing or a Recusa with its code and
 * message. What they read gathers in dados, which goes to the caller with the result. The order
 * matters, because the third party's table depends on the entity read with the type.
 */
#include "validacao.h"

#include <ado/recordset.h>
#include <erp/colunas.h>

#include <array>
#include <cmath>
#include <string_view>

#include "consultas.h"

namespace erp::validacao {
namespace {

// The connection and the document are borrowed for the length of verificar; dados is owned here
// and moved into the result.
struct Contexto {
    ado::Connection& bd;
    const DocumentoErp& documento;
    Verificado dados;
};

std::string aspas(const std::string& texto) { return "'" + texto + "'"; }

std::optional<Recusa> tipo(Contexto& c) {
    const auto& codigo = c.documento.cab().TipoDocumento;
    auto lido = lerTipoDocumento(c.bd, codigo);
    if (!lido)
        return Recusa{CodigoRecusa::TipoInexistente, "O tipo de documento " + aspas(codigo) + " não existe."};
    c.dados.tipo = *lido;
    return std::nullopt;
}

// A series belongs to a document type, so the pair is looked up: series 2 of ENC does not make
// series 2 of FAC valid.
std::optional<Recusa> serie(Contexto& c) {
    const auto& cab = c.documento.cab();
    if (consultas::existe(c.bd, "SELECT SERIE FROM NOMSERIE WHERE TIPODOC = " +
                                    literalSql(cab.TipoDocumento) + " AND SERIE = " + literalSql(cab.Serie)))
        return std::nullopt;
    return Recusa{CodigoRecusa::SerieInexistente, "A série " + aspas(cab.Serie) +
                                                      " não existe para o tipo de documento " +
                                                      aspas(cab.TipoDocumento) + "."};
}

// Where the third party of each kind of entity lives.
struct TabelaTerceiros {
    int32_t entidade;
    std::string_view tabela;
    std::string_view nome;
};
constexpr std::array<TabelaTerceiros, 2> kTerceiros{
    {{1, "FORNEC", "fornecedor"}, {2, "CLIENTES", "cliente"}}};

std::optional<Recusa> terceiro(Contexto& c) {
    const auto& cab = c.documento.cab();
    // The country on the document wins; the third party's own is used below only when this one is
    // empty.
    c.dados.terceiro.pais = cab.Pais;
    for (const auto& t : kTerceiros) {
        // A type whose entity has no row in kTerceiros goes through without a query, and
        // contribuinte stays empty.
        if (t.entidade != c.dados.tipo.entidade) continue;
        if (cab.Terceiro.empty())
            return Recusa{CodigoRecusa::TerceiroInexistente,
                          "O documento não indica o " + std::string(t.nome) + "."};
        auto rs = consultas::primeiraLinha(c.bd, "SELECT NCONTRIB, PAIS FROM " + std::string(t.tabela) +
                                                     " WHERE CODIGO = " + literalSql(cab.Terceiro));
        if (!rs)
            return Recusa{CodigoRecusa::TerceiroInexistente,
                          "O " + std::string(t.nome) + " " + aspas(cab.Terceiro) + " não existe."};
        c.dados.terceiro.contribuinte = consultas::texto(*rs, "NCONTRIB");
        if (c.dados.terceiro.pais.empty()) c.dados.terceiro.pais = consultas::texto(*rs, "PAIS");
    }
    return std::nullopt;
}

std::optional<Recusa> linha(Contexto& c, const LinhaDocumentoErp& l) {
    // Text lines leave before the article and quantity checks, so a quantity of 0 is accepted on
    // them.
    if (linhaDeTexto(l)) return std::nullopt;
    const std::string numero = std::to_string(l.NumeroDaLinha);
    if (l.Artigo.empty())
        return Recusa{CodigoRecusa::ArtigoEmFalta, "A linha " + numero + " não indica o artigo."};
    // Each article is read once per document. The map ignores case, so the same code written
    // differently on a later line finds the entry already there.
    if (!c.dados.artigos.count(l.Artigo)) {
        auto artigo = lerArtigo(c.bd, l.Artigo);
        if (!artigo)
            return Recusa{CodigoRecusa::ArtigoInexistente,
                          "O artigo " + aspas(l.Artigo) + " da linha " + numero + " não existe."};
        c.dados.artigos.emplace(l.Artigo, std::move(*artigo));
    }
    // NaN compares false with everything, so the test for <= 0 alone would let it through;
    // isfinite stops it, and infinity too.
    if (!std::isfinite(l.Quantidade) || l.Quantidade <= 0)
        return Recusa{CodigoRecusa::QuantidadeInvalida,
                      "A quantidade da linha " + numero + " tem de ser maior do que zero."};
    return std::nullopt;
}

std::optional<Recusa> linhas(Contexto& c) {
    const auto& itens = c.documento.linhas().itens();
    if (itens.empty()) return Recusa{CodigoRecusa::SemLinhas, "O documento não tem linhas."};
    // Goes through the lines in their stored order, so the message names the first one at fault.
    for (const auto& l : itens)
        if (auto recusa = linha(c, *l)) return recusa;
    return std::nullopt;
}

using Verificacao = std::optional<Recusa> (*)(Contexto&);
// tipo must stay ahead of terceiro, which reads dados.tipo.entidade. The order also decides which
// problem is reported when a document has several.
constexpr std::array<Verificacao, 4> kVerificacoes{&tipo, &serie, &terceiro, &linhas};

}  // namespace

bool linhaDeTexto(const LinhaDocumentoErp& linha) { return linha.TipoDeLinha == kLinhaTexto; }

Resultado verificar(ado::Connection& bd, const DocumentoErp& documento) {
    Contexto c{bd, documento, {}};
    // On a refusal dados holds only what was read up to that point, so it is complete only when
    // recusa is empty.
    for (Verificacao v : kVerificacoes)
        if (auto recusa = v(c)) return {std::move(recusa), std::move(c.dados)};
    return {std::nullopt, std::move(c.dados)};
}

}  // namespace erp::validacao
