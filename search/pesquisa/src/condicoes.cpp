/*
 * Turns one criteria row into SQL in two stages that share the operator texts as their key. When a
 * value is typed, verificarValor accepts, rewrites or refuses it by the field's data type. When a
 * search runs, BuildCriterio looks the operator up in kRegras and wraps the kept value in that
 * rule's opening and closing text. juntarCondicao then chains the conditions, with whereVazio
 * deciding whether one is the first. Nothing is stored between calls; a criteria row that cannot
 * be expressed raises an error instead of being dropped.
 */
#include "lumarck/search/condicoes.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "automation/com_error.h"
#include "automation/convert.h"
#include "automation/variant.h"
#include "lumarck/definitions.h"
#include "lumarck/queries/sql_text.h"
#include "lumarck/search/operadores.h"

namespace lumarck::pesquisa {
namespace {

using sqltext::body;

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kSeparadorIntervalo = ") e (";

// How an operator turns T, C and the value into a condition.
enum class Forma { Comparacao, Like, Intervalo };

struct Regra {
    std::string_view operador;
    Forma forma;
    std::string_view antes;   // after "].": the comparison or LIKE with its opening quote
    std::string_view depois;  // closing the literal
};

// Each opening text starts with the "]" that closes the bracket BuildCriterio opens before the
// column name, so the two must change together. The BETWEEN rules carry no quotes because
// intervalo quotes both operands itself. "qualquer valor" is absent on purpose of the lookup: an
// operator not found here yields no condition.
constexpr std::array<Regra, 14> kRegras = {{
    {"é igual a", Forma::Comparacao, "]='", "' ) "},
    {"é diferente de", Forma::Comparacao, "]<>'", "' ) "},
    {"é menor que", Forma::Comparacao, "]<'", "' ) "},
    {"é menor ou igual que", Forma::Comparacao, "]<='", "' ) "},
    {"é maior que", Forma::Comparacao, "]>'", "' ) "},
    {"é maior ou igual que", Forma::Comparacao, "]>='", "' ) "},
    {"começa com", Forma::Like, "] LIKE '", "%' ) "},
    {"não começa com", Forma::Like, "] NOT LIKE '", "%' ) "},
    {"termina com", Forma::Like, "] LIKE '%", "' ) "},
    {"não termina com", Forma::Like, "] NOT LIKE '%", "' ) "},
    {"contem", Forma::Like, "] LIKE '%", "%' ) "},
    {"não contem", Forma::Like, "] NOT LIKE '%", "%' ) "},
    {"está entre", Forma::Intervalo, "] BETWEEN ", " ) "},
    {"não está entre", Forma::Intervalo, "] NOT BETWEEN ", " ) "},
}};

std::string_view semBrancos(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool identificador(std::string_view nome) {
    // The character functions of the C library are undefined for negative values, which a plain
    // char of accented text can have, hence the casts to unsigned char. An empty name is refused
    // before front() is read.
    const auto letra = [](unsigned char c) { return std::isalpha(c) || c == '_'; };
    if (nome.empty() || !letra(static_cast<unsigned char>(nome.front()))) return false;
    return std::all_of(nome.begin(), nome.end(),
                       [&](char c) { return letra(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)); });
}

// Lower-case ASCII, for the Boolean words.
std::string minusculas(std::string_view s) {
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return r;
}

struct Booleano {
    std::string_view texto;
    std::string_view valor;
};
constexpr std::array<Booleano, 6> kBooleanos = {{
    {"verdadeiro", "1"}, {"true", "1"}, {"1", "1"}, {"falso", "0"}, {"false", "0"}, {"0", "0"},
}};

ValorVerificado aceite(std::string valor) { return {true, std::move(valor), {}}; }
ValorVerificado recusado(std::string mensagem = {}) { return {false, {}, std::move(mensagem)}; }

ValorVerificado booleano(std::string_view texto) {
    // Known words skip the type check: " True " is trimmed and lowered to "true" and kept as "1".
    // Any other text must first pass ValidaValor, and only then does CBool reduce it to 1 or 0.
    const std::string chave = minusculas(semBrancos(texto));
    for (const auto& b : kBooleanos)
        if (b.texto == chave) return aceite(std::string(b.valor));
    const auto resultado = ValidaValor(texto, 11);
    if (resultado->tipo() == EnumResult::Erro) return recusado(resultado->Mensagem());
    return aceite(automation::CBool(automation::Variant(texto)) ? "1" : "0");
}

// The two operands of "(a) e (b)", each a quoted literal.
std::string intervalo(std::string_view v) {
    const auto separador = v.find(kSeparadorIntervalo);
    // These tests keep the lengths below from wrapping round, since they are unsigned. An empty
    // operand still passes: "(1) e ()" has 8 characters, the separator at 2 ends at 7, and 7 is
    // not beyond 8 - 1.
    if (v.size() < 2 || separador == std::string_view::npos || separador < 1 ||
        separador + kSeparadorIntervalo.size() > v.size() - 1)
        automation::raise(automation::errInvalidArgument, "Intervalo inválido: " + std::string(v));
    // For "(1) e (5)" the separator is at 2, so a is the 1 character from position 1; b starts at
    // 2 + 5 = 7 and takes 9 - 1 - 7 = 1 character. The result is '1' AND '5'.
    const auto a = v.substr(1, separador - 1);
    const auto inicioB = separador + kSeparadorIntervalo.size();
    const auto b = v.substr(inicioB, v.size() - 1 - inicioB);
    return "'" + body(a) + "' AND '" + body(b) + "'";
}

}  // namespace

ValorVerificado verificarValor(std::string_view operador, std::string_view texto, std::int32_t tipo) {
    if (operador == kQualquerValor || !operadorConhecido(operador)) return recusado();
    // An empty text is accepted before the type is looked at, so a cell of whatever type can be
    // cleared.
    if (texto.empty()) return aceite({});
    switch (adoTypeGroup(tipo)) {
        case AdoTypeGroup::Boolean: return booleano(texto);
        case AdoTypeGroup::Whole:
        case AdoTypeGroup::Decimal: {
            // The regional "," becomes "." before the check, which takes "." only.
            std::string numero = FormataValorSQL(texto, tipo);
            const auto resultado = ValidaValor(numero, tipo);
            if (resultado->tipo() == EnumResult::Erro) return recusado(resultado->Mensagem());
            return aceite(std::move(numero));
        }
        case AdoTypeGroup::DateTime:
        case AdoTypeGroup::Text:
        case AdoTypeGroup::Other: {
            // Here the check sees the text as typed and the formatting follows, the reverse of the
            // numeric case. Types in the Other group keep their text unformatted.
            const auto resultado = ValidaValor(texto, tipo);
            if (resultado->tipo() == EnumResult::Erro) return recusado(resultado->Mensagem());
            return aceite(adoTypeGroup(tipo) == AdoTypeGroup::Other ? std::string(texto)
                                                                   : FormataValorSQL(texto, tipo));
        }
    }
    return recusado();
}

std::string BuildCriterio(const Criterio& c) {
    return automation::withSource("BuildCriterio", [&]() -> std::string {
        const auto regra = std::find_if(kRegras.begin(), kRegras.end(),
                                        [&](const Regra& r) { return r.operador == c.operador; });
        // This comes before the name check, so a row whose operator sets no condition cannot
        // raise, whatever its names are.
        if (regra == kRegras.end()) return {};
        // A blank value cancels a LIKE or BETWEEN condition but not a comparison: "é igual a" with
        // no value becomes ='' and finds empty fields.
        if (regra->forma != Forma::Comparacao && semBrancos(c.valor).empty()) return {};
        // Names go into the statement outside a literal, where doubling quotes gives no
        // protection, so only letters, digits and "_" pass, with no digit first.
        if (!identificador(c.tabela) || !identificador(c.coluna))
            automation::raise(automation::errInvalidArgument,
                              "Nome de coluna inválido na pesquisa: " + c.tabela + "." + c.coluna);
        // Table DOCGCCAB, column NNUMDOC, "é maior que" and 10 give " ( DOCGCCAB.[NNUMDOC]>'10' )
        // ".
        std::string texto = " ( " + c.tabela + ".[" + c.coluna;
        texto += regra->antes;
        texto += regra->forma == Forma::Intervalo ? intervalo(c.valor) : body(c.valor);
        texto += regra->depois;
        return texto;
    });
}

void juntarCondicao(std::string& where, const std::string& condicao) {
    // An empty first condition leaves just CR LF, which still counts as blank, so the next one
    // replaces it without " AND ". Adding "", "A", "" and "B" in turn ends as "A", CR LF, " AND
    // B", CR LF.
    if (whereVazio(where)) {
        where = condicao + std::string(kCrLf);
    } else if (!condicao.empty()) {
        where += " AND " + condicao + std::string(kCrLf);
    }
}

bool whereVazio(std::string_view where) {
    std::string resto;
    for (std::size_t i = 0; i < where.size(); ++i) {
        // Only the complete pair is skipped; a lone CR or LF counts as content. At the last
        // character substr returns one character, which cannot match.
        if (where.substr(i, 2) == kCrLf) {
            ++i;
            continue;
        }
        resto += where[i];
    }
    return semBrancos(resto).empty();
}

}  // namespace lumarck::pesquisa
