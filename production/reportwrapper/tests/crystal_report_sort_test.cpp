/*
 * Checks that OrdenaTextos sorts a list of texts in place and writes, for each sorted position,
 * where that text stood before. Tables of cases cover the order and the refused sizes; separate
 * tests fix what happens to equal texts and to index entries beyond the list.
 */
#include "lumarck/reportwrapper/crystal_report_sort.h"

#include <gtest/gtest.h>

#include "automation/com_error.h"

namespace {

using lumarck::CrystalReportSort;

// indices[k] is the position in lista of the text now at ordenada[k].
struct Caso {
    const char* nome;
    std::vector<std::string> lista;
    std::vector<std::string> ordenada;
    std::vector<int32_t> indices;
};

// The order follows codes, not the alphabet: "B" (66) comes before "a" (97), and "é", whose code
// is above that of "z", comes last.
TEST(CrystalReportSort, SortsByCharacterCodesAndTellsWhereEachTextCameFrom) {
    const Caso casos[] = {
        {"upper case before lower case", {"b", "B", "a"}, {"B", "a", "b"}, {1, 2, 0}},
        {"prompts after the empty position 0",
         {"", "Data", "Cliente", "Ano"},
         {"", "Ano", "Cliente", "Data"},
         {0, 3, 2, 1}},
        {"accented letters after every plain one", {"é", "z", "E", "e"}, {"E", "e", "z", "é"}, {2, 3, 1, 0}},
        {"sorting digits of the prompts",
         {"", "02Ano", "01Cliente", "03Ativo"},
         {"", "01Cliente", "02Ano", "03Ativo"},
         {0, 2, 1, 3}},
        {"a single text", {"só"}, {"só"}, {0}},
        {"nothing", {}, {}, {}},
    };
    for (const Caso& c : casos) {
        std::vector<std::string> lista = c.lista;
        // Starting from -1, which is no valid position, makes an entry that the sort leaves
        // unwritten fail the comparison.
        std::vector<int32_t> indices(lista.size(), -1);
        CrystalReportSort().OrdenaTextos(lista, indices);
        EXPECT_EQ(lista, c.ordenada) << c.nome;
        EXPECT_EQ(indices, c.indices) << c.nome;
    }
}

// The exchange passes move the first of two equal texts behind the second when a smaller text
// stood between them.
TEST(CrystalReportSort, EqualTextsEndWhereTheExchangePassesLeaveThem) {
    // Exchanging the first "b" with "a" takes it past the second "b", hence {2, 1, 0}. A stable
    // sort would give {2, 0, 1}, so replacing the algorithm with one would change this result.
    std::vector<std::string> lista{"b", "b", "a"};
    std::vector<int32_t> indices(3);
    CrystalReportSort().OrdenaTextos(lista, indices);
    EXPECT_EQ(lista, (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_EQ(indices, (std::vector<int32_t>{2, 1, 0}));
}

TEST(CrystalReportSort, LongerIndicesKeepWhatLiesBeyondTheTexts) {
    std::vector<std::string> lista{"b", "a"};
    // There are two texts and three entries, and the last 7 must survive.
    std::vector<int32_t> indices{7, 7, 7};
    CrystalReportSort().OrdenaTextos(lista, indices);
    EXPECT_EQ(indices, (std::vector<int32_t>{1, 0, 7}));
}

TEST(CrystalReportSort, RefusesShortIndicesAndTooManyTexts) {
    struct Erro {
        const char* nome;
        std::size_t textos;
        std::size_t indices;
        int32_t numero;
    };
    const Erro erros[] = {
        {"fewer indices than texts", 3, 2, automation::errSubscript},
        {"more texts than 16-bit positions", 32768, 32768, automation::errOverflow},
    };
    for (const Erro& e : erros) {
        std::vector<std::string> lista(e.textos, "x");
        std::vector<int32_t> indices(e.indices);
        try {
            CrystalReportSort().OrdenaTextos(lista, indices);
            // Reached only when the call raises nothing, which would otherwise pass unnoticed.
            ADD_FAILURE() << e.nome;
        } catch (const automation::ComError& erro) {
            EXPECT_EQ(erro.number(), e.numero) << e.nome;
        }
    }
    // 32767 is the largest 16-bit signed value, so this is the longest list accepted, just one
    // below the refused case.
    std::vector<std::string> maximo(32767, "x");
    std::vector<int32_t> indices(32767);
    EXPECT_NO_THROW(CrystalReportSort().OrdenaTextos(maximo, indices));
}

}  // namespace
