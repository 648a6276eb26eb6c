/*
 * Creates the extension's classes through the class registry, as a client would, and uses them by
 * late binding alone. The first tests ask for each class by program and class identifier and check
 * the state of a new object. The last one runs a log-on, an operation and a log-off against a demo
 * company in temporary folders, then reads the log they leave.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "automation/convert.h"
#include "automation/object.h"
#include "automation/registry.h"
#include "demo/company.h"
#include "forms/interaction.h"
#include "profile/profile.h"
#include "testsupport/temp_dir.h"

namespace {

using automation::Args;
using automation::Variant;

TEST(Lumarck, RegistersSolucaoByProgIdAndClassIdentifier) {
    // The last name differs only in case: program identifiers are looked up without regard to it.
    for (const char* nome :
         {"Lumarck.Solucao", "{BFFDC6D4-24DA-4069-BFFD-90CE0D19D7A3}", "lumarck.solucao"}) {
        const auto solucao = automation::createObject(nome);
        ASSERT_TRUE(solucao) << nome;
        EXPECT_EQ(solucao->typeName(), "Solucao") << nome;
    }
}

TEST(Lumarck, RegistersResultNewAsEmpty) {
    for (const char* nome : {"Lumarck.Result", "{1DDAD27F-D74D-4CBF-BA3F-14171F3D00A7}"}) {
        const auto result = automation::createObject(nome);
        ASSERT_TRUE(result) << nome;
        EXPECT_EQ(automation::get(result, "Mensagem"), Variant(""));
        EXPECT_EQ(automation::CLng(automation::get(result, "tipo")), 0);
        EXPECT_EQ(automation::CLng(automation::get(result, "ErroNum")), 0);
    }
}

TEST(Lumarck, RegistersSettingsNewAsEmpty) {
    for (const char* nome : {"Lumarck.Settings", "{2F1AFA75-B3E2-4E70-97B9-FC76E8CF5526}"}) {
        const auto settings = automation::createObject(nome);
        ASSERT_TRUE(settings) << nome;
        EXPECT_EQ(settings->typeName(), "Settings");
        EXPECT_EQ(automation::get(settings, "DocNomeExtensaoLinVendas"), Variant(""));
        EXPECT_EQ(automation::get(settings, "DocTemExtensaoCabVendas"), Variant(false));
        // The four values are passed by reference; the first goes in as 0 and must come back as -1
        // when no position is stored.
        Args posicao{Variant(std::int32_t(0)), Variant(std::int32_t(0)), Variant(std::int32_t(0)),
                     Variant(std::int32_t(0))};
        automation::call(settings, "WindowPesqPositionGet", posicao);
        EXPECT_EQ(automation::CLng(posicao[0]), -1);
    }
}

TEST(Lumarck, EachCreationIsANewObject) {
    EXPECT_NE(automation::createObject("Lumarck.Solucao"), automation::createObject("Lumarck.Solucao"));
}

// A start-up and a shut-down of the demo company, with nothing but late binding.
TEST(Lumarck, StartsAndStopsOnTheDemoCompany) {
    // The shared folder must be set before the company is created and Solucao starts. Both
    // temporary folders have to outlive the run, since the log is read at the end.
    testsupport::TempDir partilhada;
    setenv("OSTRELIM_SHARED_DIR", partilhada.path().c_str(), 1);
    const auto ficheiros = demo::createCompany(partilhada / "marvolt", "DEMO");
    testsupport::TempDir pastaLog;
    ASSERT_TRUE(profile::writeString(ficheiros.settings, "Api Next", "perclog", pastaLog.path().string()));
    const auto sessao = forms::Interaction::instance().activate();

    const auto solucao = automation::createObject("Lumarck.Solucao");
    // The last argument goes in as True and must come back as False, so the hook has to write it,
    // not merely leave it alone.
    Args entrar{Variant("DEMO"), Variant("ana"), Variant("4711"), Variant(true)};
    automation::call(solucao, "App_OnEntrar", entrar);
    EXPECT_EQ(entrar[3], Variant(false));
    Args operacao{Variant::nothing(), Variant(std::int32_t(2007))};
    automation::call(solucao, "App_OnOperacao", operacao);
    Args sair{Variant(true)};
    automation::call(solucao, "App_OnSair", sair);
    EXPECT_EQ(sair[0], Variant(false));

    // The whole run must pass without a message box or any other event.
    EXPECT_TRUE(forms::Interaction::instance().events().empty());
    // Binary mode keeps the carriage return, which the expected lines therefore end with.
    std::ifstream in(pastaLog / "DEBUG_PELTA.TXT", std::ios::binary);
    std::string linha;
    std::vector<std::string> textos;
    while (std::getline(in, linha)) textos.push_back(linha.substr(20));
    // The first 20 characters of each line are cut off above, so only the text after them is
    // compared, in order.
    EXPECT_EQ(textos, (std::vector<std::string>{"App_OnEntrar False\r", "App_OnOperacao In 2007\r",
                                                "App_OnOperacao Out 2007\r", "App_OnSair\r"}));
}

}  // namespace
