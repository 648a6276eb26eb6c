// erp-host as a program: the scenario runner through scenario_testing, and its command line.
#include <gtest/gtest.h>
#include <scenario_testing/scenario_testing.h>
#include <sys/wait.h>
#include <testsupport/temp_dir.h>

#include <cstdlib>

namespace {

using scenario_testing::Json;

int correrPrograma(const std::string& argumentos) {
    // The shell splits argumentos into words; output is thrown away because only the exit code is
    // asked for.
    const std::string comando =
        (testsupport::outputDir() / "erp-host").string() + " " + argumentos + " >/dev/null 2>&1";
    const int estado = std::system(comando.c_str());
    // std::system gives a wait status, not the exit code, which WEXITSTATUS takes out. A program
    // ended by a signal gives -1, so a crash cannot pass for an expected code.
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

TEST(ErpHost, LinhaDeComandoErrada) {
    // In turn: no arguments at all, an option without its value, two ways of running at once, an
    // unknown option, and a company name that leads out of its folder.
    for (const char* argumentos :
         {"", "--company", "--company A --script b.json", "--voar", "--company ../fora"})
        EXPECT_EQ(2, correrPrograma(argumentos)) << argumentos;
}

TEST(ErpHost, CenarioQueNaoSeLe) {
    const auto run = scenario_testing::runScenarioFile("/nao/existe.json");
    EXPECT_EQ(2, run.exitCode);
    EXPECT_NE(std::string::npos, run.errors.find("/nao/existe.json")) << run.errors;
    // A scenario that reads as JSON but has a wrong type ends with the same code 2 as a file that
    // cannot be read; a step that fails while running gives 1.
    const auto mau = scenario_testing::runScenarioText("{\"company\": 3}");
    EXPECT_EQ(2, mau.exitCode);
    EXPECT_NE(std::string::npos, mau.errors.find("\"company\" must be a text")) << mau.errors;
}

TEST(ErpHost, TranscricaoEmFicheiroEErrosAParte) {
    const auto run = scenario_testing::runScenario(Json::parse(R"({"company": "SEM", "steps": [
        {"open_document": {"type": "ENC", "series": "1", "number": 1, "year": 2020}}]})"));
    // Whatever the extension does, the host's own step fails (no such company) and says so.
    EXPECT_EQ(1, run.exitCode) << run.describe();
    EXPECT_TRUE(scenario_testing::containsInOrder(
        run, {{{"event", "start"}, {"company", "SEM"}},
              {{"event", "error"}, {"step", 1}, {"message", "<any>PELTA.SEM<any>"}},
              {{"event", "end"}, {"ok", false}}}));
    // The failure has to be in both places, the transcript and the error output, and steps count
    // from 1 in each.
    EXPECT_NE(std::string::npos, run.errors.find("step 1")) << run.errors;
}

}  // namespace
