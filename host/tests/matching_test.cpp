/*
 * Fixes the rules by which the scenario tests compare recorded events with expected ones. A table
 * of pairs goes through matches, which takes the real value first and the expected one second.
 * Sequences go through containsInOrder, which looks for the expected events in turn and skips
 * others between them. The remaining checks read the explanation of a mismatch: a path to the
 * differing value, what was expected there and what was found.
 */
#include <gtest/gtest.h>
#include <scenario_testing/scenario_testing.h>

namespace {

using scenario_testing::Json;
using scenario_testing::matches;

// The two sides are not interchangeable: esperado may leave out keys that real has, as in the
// first row of the table, but a key that only esperado has is a mismatch, as in the second.
struct Caso {
    Json real;
    Json esperado;
    bool bate;
};

TEST(Matching, ValoresEMarcadores) {
    // Numbers compare by value, so 2.0 equals 2 and 2.5 does not. Objects inside an array may have
    // extra keys, yet the array's length must be the same. Outside the markers each character is
    // literal: the dot in a.b(c) does not accept axb(c).
    const Caso casos[] = {
        {{{"event", "hook"}, {"hook", "A"}, {"x", 1}}, {{"event", "hook"}}, true},
        {{{"event", "hook"}}, {{"event", "hook"}, {"hook", "A"}}, false},
        {{{"n", 2.0}}, {{"n", 2}}, true},
        {{{"n", 2.5}}, {{"n", 2}}, false},
        {{{"a", {1, 2}}}, {{"a", {1, 2}}}, true},
        {{{"a", {1, 2, 3}}}, {{"a", {1, 2}}}, false},
        {{{"a", {{{"x", 1}, {"y", 2}}}}}, {{"a", {{{"y", 2}}}}}, true},
        {{{"v", nullptr}}, {{"v", nullptr}}, true},
        {{{"v", false}}, {{"v", nullptr}}, false},
        {{{"v", {{"type", "Empty"}}}}, {{"v", "<any>"}}, true},
        {{{"line", "18-12-2026 19:35:12 App_OnEntrar True"}}, {{"line", "<time> App_OnEntrar True"}}, true},
        {{{"line", "18-12-2026 19:35 App_OnEntrar True"}}, {{"line", "<time> App_OnEntrar True"}}, false},
        {{{"d", "2024-02-14"}}, {{"d", "<time>"}}, true},
        {{{"p", "/tmp/erp-host-x1/print/a.pdf"}}, {{"p", "<path>/print/a.pdf"}}, true},
        {{{"p", "relativo/a.pdf"}}, {{"p", "<path>"}}, false},
        {{{"s", "INSERT ... VALUES (1123, N'copi')"}},
         {{"s", "INSERT ... VALUES (<number>, N'copi')"}},
         true},
        {{{"s", "INSERT ... VALUES (x, N'copi')"}}, {{"s", "INSERT ... VALUES (<number>, N'copi')"}}, false},
        {{{"k", "GI|15|1|2024"}}, {{"k", "<key>"}}, true},
        {{{"n", 133652}}, {{"n", "<number>"}}, true},
        {{{"n", 123}}, {{"n", "<key>"}}, true},
        {{{"n", true}}, {{"n", "<number>"}}, false},
        {{{"n", 1}}, {{"n", "x<number>"}}, false},
        {{{"m", "Foi criado o documento ENC-1-7-2026"}}, {{"m", "Foi criado o documento <key>"}}, true},
        {{{"m", "a.b(c)*"}}, {{"m", "a.b(c)*"}}, true},
        {{{"m", "axb(c)*"}}, {{"m", "a.b(c)<any>"}}, false},
        {{{"m", "texto qualquer"}}, {{"m", "<any>qual<any>"}}, true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.bate, matches(c.real, c.esperado)) << c.real.dump() << " ~ " << c.esperado.dump();
}

TEST(Matching, PorOrdemComOutrosPeloMeio) {
    const std::vector<Json> eventos{
        {{"event", "a"}}, {{"event", "b"}, {"n", 1}}, {{"event", "c"}}, {{"event", "b"}, {"n", 2}}};
    EXPECT_TRUE(scenario_testing::containsInOrder(eventos, {{{"event", "a"}}, {{"event", "b"}, {"n", 2}}}));
    EXPECT_TRUE(scenario_testing::containsInOrder(eventos, {}));
    // The search goes on from the c it found, so b with n 1 is already behind it and only b with n
    // 2 is left to compare, which the message reports.
    const auto falha =
        scenario_testing::containsInOrder(eventos, {{{"event", "c"}}, {{"event", "b"}, {"n", 1}}});
    EXPECT_FALSE(falha);
    EXPECT_NE(std::string::npos, std::string(falha.message()).find("/n: expected 1, found 2"));
}

TEST(Matching, PorQueNaoBate) {
    std::string porque;
    EXPECT_FALSE(matches(Json{{"a", {{"b", "x"}}}}, Json{{"a", {{"b", "y"}}}}, &porque));
    EXPECT_EQ("/a/b: expected \"y\", found \"x\"", porque);
}

}  // namespace
