// The demo scenario on the real extension: what the README's headless run shows.
#include <gtest/gtest.h>
#include <scenario_testing/scenario_testing.h>

namespace {

// Stops at once on a non-zero exit code and prints the run, because the event checks would say
// little about a run that broke off. The patterns name only the fields that matter, and marks such
// as <number>, <time> and <any> stand for values that change or are of no interest here.
TEST(CenarioDemo, ArrancaOperaGravaESai) {
    const auto run = scenario_testing::runScenarioFile(scenario_testing::scenarioFile("demo.json"));
    ASSERT_EQ(0, run.exitCode) << run.describe();
    EXPECT_TRUE(scenario_testing::containsInOrder(
        run, {
                 {{"event", "created"}, {"progid", "Lumarck.Solucao"}},
                 {{"event", "hook"}, {"hook", "App_OnEntrar"}, {"args", {"DEMO", "demo", "<number>", false}}},
                 {{"event", "log"}, {"line", "<time> App_OnEntrar False"}},
                 {{"event", "hook_returned"},
                  {"hook", "App_OnEntrar"},
                  {"args", {"DEMO", "demo", "<number>", false}}},
                 {{"event", "log"}, {"line", "<time> App_OnOperacao In 2004"}},
                 {{"event", "log"}, {"line", "<time> App_OnOperacao Out 2004"}},
                 {{"event", "window_shown"}, {"window", "frmDocumentoVenda"}},
                 {{"event", "hook"},
                  {"hook", "Vendas_OnCampoValidarEx"},
                  {"args", {"<any>", "U_ZUL_VNDLIN.ACABAMENTO", "<any>", "<any>", false}}},
                 {{"event", "document_saved"}, {"lines", 4}},
                 {{"event", "hook_returned"}, {"hook", "Vendas_OnGravar"}},
                 {{"event", "log"}, {"line", "<time> App_OnSair"}},
                 {{"event", "released"}},
                 {{"event", "end"}, {"ok", true}},
             }));
    // The ordered match passes over events it does not name, so a message box could slip through
    // it. Its absence needs this check of its own.
    EXPECT_TRUE(scenario_testing::containsNone(run, {{"event", "msgbox"}}));
}

}  // namespace
