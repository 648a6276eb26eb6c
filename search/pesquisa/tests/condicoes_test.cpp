// Operators by data type, the check of a typed value, and the condition text of each operator.
#include "lumarck/search/condicoes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumarck/search/operadores.h"
#include "testsupport/com_error.h"

namespace lumarck::pesquisa {
namespace {

// Reduces a list to its codes, so one vector comparison checks both membership and order.
std::vector<int> codigos(ListaOperadores lista) {
    std::vector<int> r;
    for (const auto& o : operadores(lista)) r.push_back(o.codigo);
    return r;
}

// Checks three things together: which list each ADO type gets, the content and order of each list,
// and which operator texts are recognised.
TEST(Operadores, ListsByAdoType) {
    // These codes must also open the text list below, because the code takes the comparison list
    // as the first part of the same table.
    const std::vector<int> comparacao = {0, 1, 2, 5, 6, 7, 8};
    const std::vector<int> texto = {0, 1, 2, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16};
    struct Caso {
        std::int32_t tipo;
        ListaOperadores lista;
    };
    const std::vector<Caso> casos = {
        {2, ListaOperadores::Comparacao},   {3, ListaOperadores::Comparacao},   {4, ListaOperadores::Comparacao},
        {5, ListaOperadores::Comparacao},   {6, ListaOperadores::Comparacao},   {7, ListaOperadores::Comparacao},
        {11, ListaOperadores::Comparacao},  {14, ListaOperadores::Comparacao},  {16, ListaOperadores::Comparacao},
        {17, ListaOperadores::Comparacao},  {18, ListaOperadores::Comparacao},  {19, ListaOperadores::Comparacao},
        {20, ListaOperadores::Comparacao},  {21, ListaOperadores::Comparacao},  {131, ListaOperadores::Comparacao},
        {133, ListaOperadores::Comparacao}, {134, ListaOperadores::Comparacao}, {135, ListaOperadores::Comparacao},
        {139, ListaOperadores::Comparacao}, {8, ListaOperadores::Texto},        {129, ListaOperadores::Texto},
        {130, ListaOperadores::Texto},      {200, ListaOperadores::Texto},      {201, ListaOperadores::Texto},
        {202, ListaOperadores::Texto},      {203, ListaOperadores::Texto},      {72, ListaOperadores::Nenhuma},
        {128, ListaOperadores::Nenhuma},    {205, ListaOperadores::Nenhuma},    {0, ListaOperadores::Nenhuma},
    };
    // The type is printed on failure, since the loop would otherwise not tell which case broke.
    for (const auto& caso : casos) EXPECT_EQ(listaParaTipo(caso.tipo), caso.lista) << caso.tipo;
    EXPECT_EQ(codigos(ListaOperadores::Comparacao), comparacao);
    EXPECT_EQ(codigos(ListaOperadores::Texto), texto);
    EXPECT_TRUE(codigos(ListaOperadores::Nenhuma).empty());
    // Index 12 is the last of the thirteen entries, the one with code 16.
    EXPECT_EQ(operadores(ListaOperadores::Texto)[12].texto, "não contem");
    // The first two texts are in no offered list but must still be recognised, as BuildCriterio
    // handles ranges.
    for (const char* t : {"está entre", "não pertence ao conjunto", "qualquer valor", "contem"})
        EXPECT_TRUE(operadorConhecido(t)) << t;
    // Near misses: an accent that the stored "contem" lacks, upper case without the accent, and a
    // trailing space.
    for (const char* t : {"", "contém", "E IGUAL A", "é igual a "}) EXPECT_FALSE(operadorConhecido(t)) << t;
}

// Compares the condition character by character, including the outer spaces and parentheses that
// the joined WHERE text is made of.
TEST(Condicoes, EachOperatorOnTextNumberAndDateFields) {
    struct Caso {
        std::string operador;
        Criterio criterio;  // operator set from the first column
        std::string condicao;
    };
    // Three base criteria, one each for a text, an integer and a date field. Their operator is
    // blank because the loop fills it in.
    const Criterio serie{"DOCGCCAB", "SERIE", "", "1", 202};
    const Criterio numero{"DOCGCCAB", "NNUMDOC", "", "5", 3};
    const Criterio data{"DOCGCLIN", "DATA", "", "2024-02-14", 135};
    // Values are quoted whatever the field type, so the number 5 appears as '5', and an inner
    // quote is doubled: O'N becomes 'O''N'. The set operators are known texts but give no
    // condition, just like an unknown one. A range is typed as "(1) e (5)" and its two parts
    // become the BETWEEN limits. In "50%_" the LIKE wildcards pass through unchanged.
    const std::vector<Caso> casos = {
        {"qualquer valor", serie, ""},
        {"é igual a", serie, " ( DOCGCCAB.[SERIE]='1' ) "},
        {"é diferente de", serie, " ( DOCGCCAB.[SERIE]<>'1' ) "},
        {"é menor que", numero, " ( DOCGCCAB.[NNUMDOC]<'5' ) "},
        {"é menor ou igual que", numero, " ( DOCGCCAB.[NNUMDOC]<='5' ) "},
        {"é maior que", data, " ( DOCGCLIN.[DATA]>'2024-02-14' ) "},
        {"é maior ou igual que", data, " ( DOCGCLIN.[DATA]>='2024-02-14' ) "},
        {"começa com", serie, " ( DOCGCCAB.[SERIE] LIKE '1%' ) "},
        {"não começa com", serie, " ( DOCGCCAB.[SERIE] NOT LIKE '1%' ) "},
        {"termina com", serie, " ( DOCGCCAB.[SERIE] LIKE '%1' ) "},
        {"não termina com", serie, " ( DOCGCCAB.[SERIE] NOT LIKE '%1' ) "},
        {"contem", serie, " ( DOCGCCAB.[SERIE] LIKE '%1%' ) "},
        {"não contem", serie, " ( DOCGCCAB.[SERIE] NOT LIKE '%1%' ) "},
        {"pertence ao conjunto", serie, ""},
        {"não pertence ao conjunto", serie, ""},
        {"", serie, ""},
        {"outro texto", serie, ""},
        {"está entre", {"DOCGCCAB", "NNUMDOC", "", "(1) e (5)", 3}, " ( DOCGCCAB.[NNUMDOC] BETWEEN '1' AND '5' ) "},
        {"não está entre", {"DOCGCCAB", "NNUMDOC", "", "(O'N) e (Z)", 3},
         " ( DOCGCCAB.[NNUMDOC] NOT BETWEEN 'O''N' AND 'Z' ) "},
        // The comparisons take an empty value as it is; the matches and ranges give no condition.
        {"é igual a", {"DOCGCCAB", "SERIE", "", "", 202}, " ( DOCGCCAB.[SERIE]='' ) "},
        {"contem", {"DOCGCCAB", "SERIE", "", "", 202}, ""},
        {"contem", {"DOCGCCAB", "SERIE", "", "   ", 202}, ""},
        {"está entre", {"DOCGCCAB", "SERIE", "", " ", 202}, ""},
        {"começa com", {"DOCGCCAB", "SERIE", "", " a", 202}, " ( DOCGCCAB.[SERIE] LIKE ' a%' ) "},
        {"é igual a", {"DOCGCCAB", "TERCEIRO", "", "O'Neil", 202}, " ( DOCGCCAB.[TERCEIRO]='O''Neil' ) "},
        {"contem", {"DOCGCLIN", "DESCR", "", "50%_", 202}, " ( DOCGCLIN.[DESCR] LIKE '%50%_%' ) "},
    };
    // Taken by value because the operator is written into the case before the call.
    for (auto caso : casos) {
        caso.criterio.operador = caso.operador;
        EXPECT_EQ(BuildCriterio(caso.criterio), caso.condicao) << caso.operador << " " << caso.criterio.valor;
    }
}

// Names go into the SQL unquoted by any literal, so one that is not a plain identifier must raise
// an error instead of giving a condition. A range that cannot be split into two parts is treated
// the same way.
TEST(Condicoes, NamesThatAreNoIdentifiersAndBadRangesAreRefused) {
    // The names fail on a bracket, a space, a semicolon, emptiness or a leading digit. Of the
    // ranges, "1 e 5" lacks the parentheses and "(1) e (" never closes the second part.
    const std::vector<Criterio> casos = {
        {"DOCGCCAB", "SERIE]='' OR 1=1 --", "é igual a", "x", 202},
        {"DOCGCCAB", "SE RIE", "contem", "x", 202},
        {"DOCGCCAB;DROP", "SERIE", "é igual a", "x", 202},
        {"", "SERIE", "é igual a", "x", 202},
        {"DOCGCCAB", "", "é igual a", "x", 202},
        {"DOCGCCAB", "1SERIE", "é igual a", "x", 202},
        {"DOCGCCAB", "NNUMDOC", "está entre", "1 e 5", 3},
        {"DOCGCCAB", "NNUMDOC", "está entre", "(1) e (", 3},
    };
    for (const auto& c : casos) {
        try {
            BuildCriterio(c);
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << c.tabela << "." << c.coluna << " " << c.valor;
        } catch (const automation::ComError& e) {
            // Number and source are fixed values that callers can rely on; the description only
            // has to be present.
            EXPECT_EQ(e.number(), 5);
            EXPECT_EQ(e.source(), "BuildCriterio");
            EXPECT_FALSE(e.description().empty());
        }
    }
    // A name is checked only when it would reach the SQL.
    EXPECT_EQ(BuildCriterio({"DOC GCCAB", "X", "qualquer valor", "x", 202}), "");
}

// Covers the check made when a value is typed into the grid: whether it is accepted, the text that
// replaces it, and the message shown on refusal.
TEST(Condicoes, TypedValuesAreCheckedAndRewritten) {
    struct Caso {
        std::string operador;
        std::string texto;
        std::int32_t tipo;
        bool aceite;
        std::string valor;
        std::string mensagem;
    };
    // Without a usable operator the value is refused with no message; a value of the wrong type is
    // refused with one. Accepted values come back normalised: "12,5" as "12.5", " 7 " as "7",
    // "Verdadeiro" as "1" and "15/01/2024" as "2024-01-15". An empty value passes, "1.2,5" fails
    // for having both separators, and type 72, which belongs to no operator list, is taken as
    // typed.
    const std::vector<Caso> casos = {
        {"", "5", 3, false, "", ""},
        {"qualquer valor", "5", 3, false, "", ""},
        {"algo", "5", 3, false, "", ""},
        {"é igual a", "", 3, true, "", ""},
        {"é igual a", "12", 3, true, "12", ""},
        {"é igual a", "12,5", 3, false, "", "Inteiro inválido."},
        {"é igual a", "abc", 3, false, "", "Inteiro inválido."},
        {"é maior que", "12,5", 14, true, "12.5", ""},
        {"é maior que", "12,5", 5, true, "12.5", ""},
        {"é maior que", "12.5", 6, true, "12.5", ""},
        {"é maior que", " 7 ", 131, true, "7", ""},
        {"é maior que", "1.2,5", 5, false, "", "Décimal inválido."},
        {"é maior que", "x", 5, false, "", "Décimal inválido."},
        {"é igual a", "Verdadeiro", 11, true, "1", ""},
        {"é igual a", "falso", 11, true, "0", ""},
        {"é igual a", "True", 11, true, "1", ""},
        {"é igual a", "False", 11, true, "0", ""},
        {"é igual a", "1", 11, true, "1", ""},
        {"é igual a", "0", 11, true, "0", ""},
        {"é igual a", "talvez", 11, false, "", "Booleano inválido."},
        {"é igual a", "15/01/2024", 135, true, "2024-01-15", ""},
        {"é igual a", "2024-01-15", 7, true, "2024-01-15", ""},
        {"é igual a", "32/13/2024", 135, false, "", "Data inválida."},
        {"está entre", "(1) e (2)", 200, true, "(1) e (2)", ""},
        {"contem", "O'Neil; ]--", 202, true, "O'Neil; ]--", ""},
        {"contem", "qualquer", 72, true, "qualquer", ""},
    };
    for (const auto& c : casos) {
        const auto r = verificarValor(c.operador, c.texto, c.tipo);
        EXPECT_EQ(r.aceite, c.aceite) << c.operador << " " << c.texto << " " << c.tipo;
        // On refusal the value is expected to be empty, not the rejected text.
        EXPECT_EQ(r.valor, c.valor) << c.texto << " " << c.tipo;
        EXPECT_EQ(r.mensagem, c.mensagem) << c.texto << " " << c.tipo;
    }
}

// Feeds conditions one at a time, as BuildWhere does, and checks the text after the last one.
TEST(Condicoes, TheWhereTextJoinsTheNonEmptyConditions) {
    struct Caso {
        std::vector<std::string> condicoes;
        std::string where;
    };
    // In the fifth case the first empty condition leaves only a line break, "a" then takes the
    // place of that blank text, the next empty one adds nothing, and "b" is appended after " AND
    // ". A leading empty condition therefore never leaves a stray AND.
    const std::vector<Caso> casos = {
        {{}, ""},
        {{""}, "\r\n"},
        {{"", "", ""}, "\r\n"},
        {{"a"}, "a\r\n"},
        {{"", "a", "", "b"}, "a\r\n AND b\r\n"},
        {{"a", "b", "c"}, "a\r\n AND b\r\n AND c\r\n"},
    };
    for (const auto& c : casos) {
        // Starts empty for each case, because juntarCondicao extends the text it is given.
        std::string where;
        for (const auto& condicao : c.condicoes) juntarCondicao(where, condicao);
        EXPECT_EQ(where, c.where);
    }
    EXPECT_TRUE(whereVazio(""));
    // Line breaks and spaces alone count as empty, which is what a search without any condition
    // produces.
    EXPECT_TRUE(whereVazio("\r\n\r\n"));
    EXPECT_TRUE(whereVazio(" \r\n "));
    EXPECT_FALSE(whereVazio("a\r\n"));
    // A carriage return on its own is not a line break here, so the text counts as filled.
    EXPECT_FALSE(whereVazio("\r"));
}

}  // namespace
}  // namespace lumarck::pesquisa
