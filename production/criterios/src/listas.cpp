/*
 * Builds the SQL of five selection lists, shows them in a list window and returns the chosen keys
 * as text. Each pLista function runs one query through escolher and reduces the keys with primeira
 * or juntar. The work is done inside comOrigem, so an error carries the name of the picker as its
 * source.
 */
#include "lumarck/criterios/listas.h"

#include <automation/com_error.h>
#include <automation/convert.h>
#include <lista/lista_selecao.h>
#include <lumarck/queries/dal_comandos.h>
#include <lumarck/solucao/armadilha.h>

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace lumarck::criterios {
namespace {

// Ends each part with CR LF, the last one included: "a" and "b" give "a\r\nb\r\n".
std::string linhas(std::initializer_list<std::string_view> partes) {
    std::string sql;
    for (std::string_view parte : partes) {
        sql += parte;
        sql += "\r\n";
    }
    return sql;
}

// Doubles single quotes so that the text cannot close the literal around it: E'C becomes E''C. The
// outer quotes are left to the caller.
std::string literal(std::string_view texto) {
    std::string out;
    for (char c : texto) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

// The empty case is tested because front() on an empty vector is undefined.
std::string primeira(const std::vector<std::string>& chaves) { return chaves.empty() ? std::string() : chaves.front(); }

PedidoLista listaDeDuasColunas(std::string titulo, std::string sql, bool multiplaAntesLargura = false) {
    return {std::move(titulo), std::move(sql), 6000, {1500, 3500}, multiplaAntesLargura};
}

}  // namespace

std::string sqlTiposDocumentos() {
    return linhas({" SELECT     CODIGO           AS [Código] ", "           ,DESCR            AS [Designação] ",
                   " FROM      [TPDOC] ", " ORDER BY   CODIGO "});
}

std::string sqlClientes() {
    return linhas({" SELECT [CODIGO] AS [Código], [NOME] AS [Nome] ", " FROM       [CLIENTES] ", " ORDER BY   CODIGO "});
}

// Type and series go in as quoted literals, but the year stands bare, so it passes through
// anoDoCampo and can only be a number. A bad year raises before any SQL is returned. The outer
// join keeps documents whose customer is not found, with an empty name.
std::string sqlDocumentos(std::string_view tipo, std::string_view serie, std::string_view ano) {
    const std::string condicao = " WHERE     CB.TPDOC='" + literal(tipo) + "' AND CB.SERIE='" + literal(serie) +
                                 "' AND CB.ANO=" + std::to_string(anoDoCampo(ano)) + " AND CB.NVIAS >=0 ";
    return linhas({" SELECT     CB.[NNUMDOC]       AS [Nº Doc.] ", "           ,CB.[DATA]          AS [Data] ",
                   "           ,CB.[TERCEIRO]      AS [Cliente] ", "           ,CL.NOME            AS [Nome] ",
                   " FROM      [DOCGCCAB] AS CB ", "               LEFT OUTER JOIN CLIENTES AS CL ",
                   "                   ON CL.CODIGO = CB.TERCEIRO ", condicao});
}

std::string sqlTratamentos() {
    return linhas({" SELECT [CODIGO] AS [Código], [NOME] AS [Nome] ", " FROM       [U_ZUL_TRATAMENTOS] ",
                   " ORDER BY   CODIGO "});
}

std::string sqlArtigos() {
    return linhas({" SELECT [CODIGO] AS [Código], [NOME] AS [Nome] ", " FROM       [ARTIGOS] ", " ORDER BY   CODIGO "});
}

std::vector<std::string> escolher(const PedidoLista& pedido) {
    auto lista = std::make_shared<maker::ListaSelecao>();
    lista->setLigacaoAdo(DalComandos::LigacaoEmpresa());
    lista->setTitulo(pedido.titulo);
    lista->setSql(pedido.sql);
    // Multiple selection is switched on in either case; the flag only decides whether that happens
    // before or after the window width is set.
    if (pedido.multiplaAntesLargura) lista->setSelecaoMultipla(true);
    lista->setLarguraJanela(pedido.largura);
    if (!pedido.multiplaAntesLargura) lista->setSelecaoMultipla(true);
    lista->carregar();
    const auto& colunas = lista->colunas();
    // Widths are set between the load and the showing of the window. Column items count from 1, so
    // colunas[0] goes to item 1.
    for (std::size_t i = 0; i < pedido.colunas.size(); ++i)
        colunas->item(static_cast<int16_t>(i + 1))->setLargura(pedido.colunas[i]);
    lista->mostrar();
    std::vector<std::string> chaves;
    for (const auto& entrada : *lista->selecionados()) chaves.push_back(automation::CStr(entrada.value));
    return chaves;
}

// Adds a comma after each key and then drops the last one: 12 and 15 give "12,15," and then
// "12,15". The test before pop_back covers an empty selection.
std::string juntar(const std::vector<std::string>& chaves) {
    std::string texto;
    for (const auto& chave : chaves) texto += chave + ",";
    if (!texto.empty()) texto.pop_back();
    return texto;
}

std::string pListaTiposDocumentos() {
    std::string resposta;
    comOrigem("pListaTiposDocumentos", [&] {
        // The list lets the user mark several rows, but a single type is wanted, so the first
        // selected key is answered and the rest are dropped.
        resposta = primeira(escolher({"Documentos", sqlTiposDocumentos(), 3000, {1000, 2500}}));
    });
    return resposta;
}

std::string pListaClientes() {
    std::string resposta;
    comOrigem("pListaClientes", [&] { resposta = juntar(escolher(listaDeDuasColunas("Clientes", sqlClientes()))); });
    return resposta;
}

std::string pListaDocumentos(std::string_view tipo, std::string_view serie, std::string_view ano) {
    std::string resposta;
    comOrigem("pListaDocumentos", [&] {
        // The query is built inside comOrigem, so a bad year also fails under this picker's name,
        // before a list window is made.
        resposta = juntar(escolher({"Documentos", sqlDocumentos(tipo, serie, ano), 8000, {1000, 1000, 1000, 2500}}));
    });
    return resposta;
}

std::string pListaTratamentos() {
    std::string resposta;
    comOrigem("pListaTratamentos", [&] {
        resposta = juntar(escolher(listaDeDuasColunas("Tratamentos", sqlTratamentos(), true)));
    });
    return resposta;
}

std::string pListaArtigos() {
    std::string resposta;
    comOrigem("pListaArtigos", [&] { resposta = juntar(escolher(listaDeDuasColunas("Artigos", sqlArtigos(), true))); });
    return resposta;
}

// Accepts digits with blanks around them, so " 2024 " gives 2024, while "20.24" and "abc" raise a
// type mismatch. A number too large for 16 bits, such as 40000, passes the digit test and fails in
// CInt.
std::int16_t anoDoCampo(std::string_view texto) {
    const std::string ano = automation::trim(texto);
    // all_of is true for an empty range, so empty text needs a test of its own.
    const bool inteiro = !ano.empty() && std::all_of(ano.begin(), ano.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!inteiro) automation::raise(automation::errTypeMismatch);
    return automation::CInt(automation::Variant(ano));
}

}  // namespace lumarck::criterios
