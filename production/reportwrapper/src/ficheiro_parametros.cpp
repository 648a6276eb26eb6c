/*
 * Reads a report's parameter file and works out what its lines mean for the parameter window.
 * LinhasParametros loads the lines at once and hands them out strictly in order, so the caller has
 * to ask once per row in the order of the file. The extraction functions then cut out the
 * default's expression and the list's SQL. pValorPorDefeito() resolves an expression to a text, a
 * part of today's date or a query result, and passes SQL through exigirConsultaDeLeitura() before
 * running it.
 */
#include "ficheiro_parametros.h"

#include <array>
#include <fstream>
#include <iterator>
#include <utility>

#include "automation/com_error.h"
#include "automation/convert.h"
#include "automation/text_encoding.h"
#include "texto.h"

namespace lumarck {
namespace {

using automation::Date;

constexpr int32_t errInputPastEnd = 62;
constexpr int32_t errFileAccess = 75;

// Only the line is lower-cased, so the mark must be given in lower case. Callers cut the original
// line at the position returned, which relies on lower-casing keeping the positions.
std::size_t procurar(std::string_view linha, std::string_view marca) {
    return automation::toLowerText(linha).find(marca);
}

// Today's year, month or day, and the macros of date rows.
using Calculo = std::string (*)(Date agora);

std::string numero(int n) { return std::to_string(n); }
std::string mes(Date d) { return numero(automation::Month(d)); }
std::string ano(Date d) { return numero(automation::Year(d)); }

// Counts down from 31 to the first day that exists: for February 2023 it rejects 31, 30 and 29 and
// returns 28.
int ultimoDiaDoMes(Date d) {
    int dia = 31;
    while (!automation::isValidDate(automation::Year(d), automation::Month(d), dia)) --dia;
    return dia;
}

std::string doisDigitos(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// pValorPorDefeito() looks these names up as written, so only upper case matches, whereas
// pMacroData() upper-cases its text first.
const std::array<std::pair<std::string_view, Calculo>, 3> kHoje{{
    {"ANOCORRENTE", [](Date d) { return ano(d); }},
    {"MESCORRENTE", [](Date d) { return mes(d); }},
    {"DIACORRENTE", [](Date d) { return numero(automation::Day(d)); }},
}};

// The month is not padded: for 5 March 2024, PRIMEIRODIAMES gives "01-3-2024" and ULTIMODIAMES
// "31-3-2024".
const std::array<std::pair<std::string_view, Calculo>, 5> kMacrosData{{
    {"PRIMEIRODIAMES", [](Date d) { return "01-" + mes(d) + "-" + ano(d); }},
    {"ULTIMODIAMES", [](Date d) { return doisDigitos(ultimoDiaDoMes(d)) + "-" + mes(d) + "-" + ano(d); }},
    {"PRIMEIRODIAANO", [](Date d) { return "01-01-" + ano(d); }},
    {"ULTIMODIAANO", [](Date d) { return "31-12-" + ano(d); }},
    {"DATAHOJE", [](Date d) { return automation::CStr(automation::Variant(d)); }},
}};

template <std::size_t N>
const Calculo* calculoDe(const std::array<std::pair<std::string_view, Calculo>, N>& tabela,
                         std::string_view nome) {
    for (const auto& [chave, calculo] : tabela)
        if (chave == nome) return &calculo;
    return nullptr;
}

// Lines end with CR LF; a lone LF ends one too, as files written elsewhere have it.
std::vector<std::string> linhasDe(std::string_view bytes) {
    std::vector<std::string> linhas;
    std::size_t at = 0;
    // An end of line at the very end adds no empty line, but empty lines in between are kept so
    // that later rows stay aligned: "a\n\nb\n" gives "a", "" and "b".
    while (at < bytes.size()) {
        std::size_t fim = bytes.find('\n', at);
        if (fim == std::string_view::npos) fim = bytes.size();
        std::string_view linha = bytes.substr(at, fim - at);
        if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
        linhas.push_back(automation::textFromFile(linha));
        at = fim + 1;
    }
    return linhas;
}

// Skips what a string literal or a bracketed name holds, so their ";" do not count.
std::size_t depoisDe(std::string_view sql, std::size_t at, char fecho) {
    // Starts on the opening character and returns the index of the closing one, which the caller's
    // own ++at then steps over. An unclosed literal returns the size and ends the scan.
    for (++at; at < sql.size(); ++at) {
        if (sql[at] != fecho) continue;
        // A doubled quote is part of the literal: in 'it''s' the quotes at 3 and 4 are skipped and
        // 6 is returned.
        if (fecho == '\'' && at + 1 < sql.size() && sql[at + 1] == '\'') {
            ++at;
            continue;
        }
        return at;
    }
    return sql.size();
}

// One closing ";" may end the statement, with only blanks after it: "SELECT 1;" passes, "SELECT 1;
// SELECT 2" does not. Comments outside literals are refused, since a quote inside one would
// mislead the scan.
bool umaSoInstrucao(std::string_view sql) {
    for (std::size_t at = 0; at < sql.size(); ++at) {
        const char c = sql[at];
        if (c == '\'')
            at = depoisDe(sql, at, '\'');
        else if (c == '[')
            at = depoisDe(sql, at, ']');
        else if (c == '"')
            at = depoisDe(sql, at, '"');
        else if (c == ';')
            return automation::trim(sql.substr(at + 1)).empty();
        else if (c == '-' && at + 1 < sql.size() && sql[at + 1] == '-')
            return false;
        else if (c == '/' && at + 1 < sql.size() && sql[at + 1] == '*')
            return false;
    }
    return true;
}

bool comecaPorLeitura(std::string_view sql) {
    const std::string inicio = automation::toUpperText(automation::trim(sql));
    for (std::string_view palavra : {"SELECT", "WITH"}) {
        if (!texto::comecaPor(inicio, palavra)) continue;
        // The keyword has to end there, so "SELECTED" is refused while "SELECT(1)" is accepted; a
        // bare keyword counts as followed by a space.
        const char seguinte = inicio.size() > palavra.size() ? inicio[palavra.size()] : ' ';
        if (seguinte == ' ' || seguinte == '\t' || seguinte == '\r' || seguinte == '\n' || seguinte == '(')
            return true;
    }
    return false;
}

}  // namespace

// "mapa.rpt" keeps its first 8 - 3 = 5 characters and becomes "mapa.txt"; a path shorter than
// three characters gives just "txt".
std::string caminhoFicheiroParametros(std::string_view mapa) {
    const std::size_t n = texto::comprimento(mapa);
    return texto::esquerda(mapa, n >= 3 ? n - 3 : 0) + "txt";
}

LinhasParametros LinhasParametros::ler(const std::filesystem::path& ficheiro) {
    std::ifstream in(ficheiro, std::ios::binary);
    if (!in) automation::raise(errFileAccess, "Path/File access error", ficheiro.string());
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LinhasParametros linhas;
    // Set even for an empty file, whose first seguinte() raises 62, unlike a default-built object,
    // which yields "" forever.
    linhas.temFicheiro_ = true;
    linhas.linhas_ = linhasDe(bytes);
    return linhas;
}

std::string LinhasParametros::seguinte() {
    if (!temFicheiro_) return {};
    if (proxima_ >= linhas_.size()) automation::raise(errInputPastEnd, "Input past end of file");
    return linhas_[proxima_++];
}

std::string pExtraiFuncao(std::string_view linha) {
    const std::size_t p = procurar(linha, "fn{");
    if (p == std::string::npos) return {};
    const std::size_t q = automation::toLowerText(linha).find('}', p);
    if (q == std::string::npos) return {};
    return std::string(linha.substr(p + 3, q - p - 3));
}

std::string pExtraiLista(std::string_view linha) {
    const std::size_t p = procurar(linha, "fl[");
    if (p == std::string::npos) return {};
    const std::string resto = automation::trim(linha.substr(p + 3));
    // The last character goes whatever it is, so the list must be the end of the line: "fl[SELECT
    // x]" gives "SELECT x". The test for empty avoids a length of -1.
    return texto::esquerda(resto, texto::comprimento(resto) - (resto.empty() ? 0 : 1));
}

std::string pMacroData(std::string_view texto, Date agora) {
    const std::string macro = automation::toUpperText(automation::trim(texto));
    if (const Calculo* calculo = calculoDe(kMacrosData, macro)) return (*calculo)(agora);
    if (!texto::emBranco(texto)) return std::string(texto);
    return automation::CStr(automation::Variant(agora));
}

std::string pValorPorDefeito(std::string_view linha, const FontesDoValor& fontes) {
    // A line with neither mark is itself the default. One with only "fl[" goes on, finds no
    // expression and gets an empty default.
    if (procurar(linha, "fl[") == std::string::npos && procurar(linha, "fn{") == std::string::npos)
        return std::string(linha);
    const std::string expressao = pExtraiFuncao(linha);
    if (texto::emBranco(expressao)) return {};
    const std::string valor = fontes.substitui(expressao, false);
    // A leading "=" marks a plain text: "=Lisboa" gives "Lisboa" without a query.
    if (texto::comecaPor(valor, "=")) return valor.substr(1);
    if (const Calculo* calculo = calculoDe(kHoje, valor)) return (*calculo)(fontes.agora);
    // Substitutes again from the original expression, because the values in valor were put in
    // without doubled quotes and could break the SQL.
    const std::string sql = fontes.substitui(expressao, true);
    // Checks the text after substitution, exactly as consulta receives it, so it must stay between
    // the two.
    exigirConsultaDeLeitura(sql);
    return fontes.consulta(sql);
}

void exigirConsultaDeLeitura(std::string_view sql) {
    if (comecaPorLeitura(sql) && umaSoInstrucao(sql)) return;
    automation::raise(
        automation::errInvalidArgument,
        "A consulta do ficheiro de parâmetros não é uma só instrução SELECT: " + std::string(sql));
}

}  // namespace lumarck
