// Start-up, change of company and shut-down.
#include <algorithm>

#include "ambiente.h"
#include "lumarck/solucao/modulos.h"

namespace lumarck::teste {
namespace {

// Searches text and title, so a secret shown in either one is found.
bool contem(const std::vector<forms::event::MessageBox>& caixas, std::string_view segredo) {
    return std::ranges::any_of(caixas, [&](const auto& c) {
        return c.text.find(segredo) != std::string::npos || c.title.find(segredo) != std::string::npos;
    });
}

// Reads the raw bytes without splitting lines as linhasDoLog does, so a search also covers stamps
// and an unfinished last line.
std::string lerTudo(const std::filesystem::path& ficheiro) {
    std::ifstream in(ficheiro, std::ios::binary);
    std::ostringstream texto;
    texto << in.rdbuf();
    return texto.str();
}

using Arranque = Ambiente;

TEST_F(Arranque, OpensTheDatabaseAndHandsItToTheQueryModule) {
    criarEmpresa("DEMO");
    // The answer is a refusal flag, so False is the good result here.
    EXPECT_EQ(entrar("DEMO"), Variant(false));
    const auto& estado = solucao->estado();
    EXPECT_TRUE(aberta(estado.dataAccess));
    // Comparing shared_ptrs compares addresses: the query module must hold the session's own
    // object, not a second connection to the same file.
    EXPECT_EQ(DalComandos::GetDataAccess(), estado.dataAccess);
    EXPECT_EQ(estado.empresa, "DEMO");
    EXPECT_EQ(estado.utilizador, "ana");
    EXPECT_EQ(estado.janela, 4711);
    // caminhoConfiguracao joins with a backslash, so the stored text goes through nativePath
    // before it is compared with a real path.
    EXPECT_EQ(automation::nativePath(estado.ficheiroConfiguracao), pasta() / "PELTA.DEMO");
    EXPECT_EQ(estado.destinos, "ENC;FAC");
    // The keys of [Mapas] count from 1 and the array from 0, so mapas[1] is key "2".
    EXPECT_EQ(estado.mapas[1], "PeltaDocInternoValorizado.rpt");
    EXPECT_EQ(estado.empresaApiNext, "DEMO");
    // The reader's values replace the file's: the database file is answered as an absolute path.
    EXPECT_EQ(estado.ligacaoBD.baseDados, (pasta() / "DEMO.db").string());
    // The settings are complete, so the reader must not have been asked for anything.
    EXPECT_TRUE(modosCompletar.empty());
    EXPECT_TRUE(caixas().empty());
    EXPECT_EQ(log(), std::vector<std::string>{"App_OnEntrar False"});
}

// Reading the code as a number would lose the zeros, and changing its case would lose the small
// letters. 007abc has to reach the file name unchanged.
TEST_F(Arranque, TheFileNameKeepsTheCodeAsTheErpGivesIt) {
    criarEmpresa("007abc");
    EXPECT_EQ(entrar("007abc"), Variant(false));
    EXPECT_EQ(automation::nativePath(solucao->estado().ficheiroConfiguracao), pasta() / "PELTA.007abc");
}

TEST_F(Arranque, CompanyCheckComparesTheCodeExactly) {
    const struct {
        std::string empresaApiNext;
        bool refused;
    } cases[] = {{"DEMO", false},
                 {"demo", true},
                 {"Demo", true},
                 {"", true},
                 {"OUTRA", true},
                 // The profile reader drops the blanks around a value.
                 {" DEMO ", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.empresaApiNext);
        // A new Solucao and a cleared query module for each case; otherwise the connection of the
        // accepted first case would still count as open in the refused second one.
        solucao = std::make_shared<Solucao>();
        DalComandos::SetDataAccess(nullptr);
        // overwrite writes the company anew, so a case does not start from the settings the last
        // one changed.
        const auto ficheiros = demo::createCompany(pasta(), "DEMO", {.overwrite = true});
        definir(ficheiros.settings, "Api Next", "Empresa", c.empresaApiNext);
        EXPECT_EQ(entrar("DEMO"), Variant(c.refused));
        EXPECT_EQ(aberta(DalComandos::GetDataAccess()), !c.refused);
    }
    // A refusal says nothing.
    EXPECT_TRUE(caixas().empty());
}

TEST_F(Arranque, RefusedStartUpOpensNothingAndLogsTrue) {
    const auto ficheiros = criarEmpresa("DEMO");
    definir(ficheiros.settings, "Api Next", "Empresa", "demo");
    EXPECT_EQ(entrar("DEMO"), Variant(true));
    // The constructor has already made the object, so the test asks whether it is open and not
    // whether it is null.
    EXPECT_FALSE(aberta(solucao->estado().dataAccess));
    EXPECT_EQ(DalComandos::GetDataAccess(), nullptr);
    EXPECT_EQ(log(), std::vector<std::string>{"App_OnEntrar True"});
}

// The database name in [Ligação] is what brings the company check into play. With it empty, OUTRA
// is let through although DEMO is starting, and the reader supplies DEMO.db.
TEST_F(Arranque, WithoutADatabaseNameThereIsNoCompanyCheck) {
    const auto ficheiros = criarEmpresa("DEMO");
    definir(ficheiros.settings, "Api Next", "Empresa", "OUTRA");
    definir(ficheiros.settings, "Ligação", "Empresa", "");
    completar = [&](maker::ValoresLigacao& valores) { valores.baseDados = "DEMO.db"; };
    EXPECT_EQ(entrar("DEMO"), Variant(false));
    EXPECT_TRUE(aberta(DalComandos::GetDataAccess()));
    // One entry means one request, and 0 is the mode it was made with.
    EXPECT_EQ(modosCompletar, std::vector<std::int32_t>{0});
}

// Clears one key per round, which shows that each of the three is enough by itself to make the
// reader ask.
TEST_F(Arranque, AMissingValueAsksTheReaderOnceAndUsesWhatItGives) {
    const char* chaves[] = {"Servidor", "Empresa", "User"};
    for (const char* chave : chaves) {
        SCOPED_TRACE(chave);
        // The record belongs to the fixture and would grow from round to round, so it is emptied
        // to count one request per round.
        modosCompletar.clear();
        solucao = std::make_shared<Solucao>();
        const auto ficheiros = demo::createCompany(pasta(), "DEMO", {.overwrite = true});
        definir(ficheiros.settings, "Ligação", chave, "");
        // The server and the database are given back; an empty user stays empty.
        completar = [&](maker::ValoresLigacao& valores) {
            if (valores.servidor.empty()) valores.servidor = "(sqlite)";
            if (valores.baseDados.empty()) valores.baseDados = "DEMO.db";
        };
        EXPECT_EQ(entrar("DEMO"), Variant(false));
        EXPECT_EQ(modosCompletar, std::vector<std::int32_t>{0});
        EXPECT_TRUE(aberta(solucao->estado().dataAccess));
    }
    // Looks at the last round, where User was the key cleared: the start-up went through and the
    // user is still empty.
    EXPECT_EQ(solucao->estado().ligacaoBD.utilizador, "");
}

TEST_F(Arranque, AMissingSettingsFileIsNoErrorButLeavesNothingToOpen) {
    esperarCaixa("Ligação ao Servidor");
    EXPECT_EQ(entrar("NOFILE"), Variant(true));
    // No company check: the reader is asked for the values, once, and the empty ones fail to open.
    EXPECT_EQ(modosCompletar, std::vector<std::int32_t>{0});
    // ASSERT stops the test here, because indexing an empty list in the next lines would be
    // undefined.
    ASSERT_EQ(caixas().size(), 1u);
    EXPECT_EQ(caixas()[0].style, forms::vbExclamation);
    // rfind with position 0 can match only at the start, so this checks the prefix "Erro " and
    // leaves the rest of the message open.
    EXPECT_EQ(caixas()[0].text.rfind("Erro ", 0), 0u);
    EXPECT_EQ(DalComandos::GetDataAccess(), nullptr);
    EXPECT_EQ(solucao->estado().destinos, "");
    EXPECT_EQ(solucao->estado().mapas[0], "");
    // Without a log folder the lines go to the fixed file.
    EXPECT_EQ(logFixo(), std::vector<std::string>{"App_OnEntrar True"});
}

TEST_F(Arranque, ADatabaseThatCannotBeOpenedFailsTheStartUp) {
    const auto ficheiros = criarEmpresa("DEMO");
    // The company code still agrees, so the start-up gets past that check and fails at the opening
    // itself.
    definir(ficheiros.settings, "Ligação", "Empresa", "missing.db");
    esperarCaixa("Ligação ao Servidor");
    EXPECT_EQ(entrar("DEMO"), Variant(true));
    ASSERT_EQ(caixas().size(), 1u);
    EXPECT_EQ(caixas()[0].text.rfind("Erro ", 0), 0u);
    EXPECT_EQ(caixas()[0].style, forms::vbExclamation);
    EXPECT_EQ(DalComandos::GetDataAccess(), nullptr);
    EXPECT_EQ(log(), std::vector<std::string>{"App_OnEntrar True"});
}

TEST_F(Arranque, ACompanyCodeThatLeavesTheFolderIsRefusedWithAnError) {
    criarEmpresa("DEMO");
    // The codes cover both kinds of separator and the two dots alone, since any of them would
    // alter the path and not just the file name.
    for (const std::string codigo : {"../marvolt/DEMO", "x/DEMO", "x\\DEMO", ".."}) {
        SCOPED_TRACE(codigo);
        esperarCaixa("Ligação ao Servidor");
        EXPECT_EQ(entrar(codigo), Variant(true));
        EXPECT_EQ(DalComandos::GetDataAccess(), nullptr);
    }
    // One box for each of the four codes. The first must quote its code, so that the user can see
    // what was refused.
    ASSERT_EQ(caixas().size(), 4u);
    EXPECT_NE(caixas()[0].text.find("../marvolt/DEMO"), std::string::npos);
}

TEST_F(Arranque, AWindowHandleThatIsNoNumberFailsTheStartUp) {
    criarEmpresa("DEMO");
    // The title is the hook's name and not that of the connection errors, because the failed
    // conversion ends in the trap around the whole hook.
    esperarCaixa("App_OnEntrar");
    EXPECT_EQ(entrar("DEMO", Variant("janela")), Variant(true));
    // at() throws when no box came, which fails the test instead of reading past the end.
    EXPECT_EQ(caixas().at(0).text, "Erro Type mismatch");
    EXPECT_EQ(DalComandos::GetDataAccess(), nullptr);
    // The user and the company were taken before the handle failed to convert.
    EXPECT_EQ(solucao->estado().empresa, "DEMO");
    EXPECT_EQ(solucao->estado().utilizador, "ana");
}

TEST_F(Arranque, SecretsReachNeitherTheLogNorAMessage) {
    // Holds a semicolon, a double quote and a blank, so it needs quoting in a connection string,
    // yet must come back from the settings file unchanged.
    const std::string segredo = "S3gr;e\"do 1";
    const auto ficheiros = criarEmpresa("DEMO");
    definir(ficheiros.settings, "Ligação", "PassWord", segredo);
    EXPECT_EQ(entrar("DEMO"), Variant(false));
    EXPECT_EQ(solucao->estado().ligacaoBD.password, segredo);

    // A server database: the driver fails and its message is shown.
    auto outra = criarEmpresa("SQL");
    definir(outra.settings, "Ligação", "Servidor", "servidor\\inst");
    definir(outra.settings, "Ligação", "PassWord", segredo);
    esperarCaixa("Ligação ao Servidor");
    solucao = std::make_shared<Solucao>();
    EXPECT_EQ(entrar("SQL"), Variant(true));
    ASSERT_EQ(caixas().size(), 1u);
    EXPECT_FALSE(contem(caixas(), segredo));
    // Quoting doubles the inner quote, so the whole secret would not be found inside a connection
    // string. Its first four characters would.
    EXPECT_FALSE(contem(caixas(), "S3gr"));
    // Both companies log to the same file, so this covers the start-up that worked as well as the
    // one that failed.
    EXPECT_EQ(lerTudo(pastaLog / "DEBUG_PELTA.TXT").find("S3gr"), std::string::npos);
}

TEST_F(Arranque, TheAdapterLogsOnAfterTheDatabaseAndBeforeTheQueryModule) {
    criarEmpresa("DEMO");
    // Counts the calls, since expectations inside a callback that never ran would go unnoticed.
    int vezes = 0;
    comRegistos([&](const Sessao& sessao, Registos& registos) {
        registos.ligacaoAdaptador({.ligar =
                                       [&] {
                                           ++vezes;
                                           // Checked during the log-on itself. Once the start-up
                                           // is over the query module has its connection too, and
                                           // the order can no longer be seen.
                                           EXPECT_TRUE(aberta(sessao.dataAccess()));
                                           EXPECT_EQ(DalComandos::GetDataAccess(), nullptr);
                                       }});
    });
    EXPECT_EQ(entrar("DEMO"), Variant(false));
    EXPECT_EQ(vezes, 1);
}

TEST_F(Arranque, AnAdapterThatFailsFailsTheStartUpAndLeavesTheDatabaseOpen) {
    criarEmpresa("DEMO");
    comRegistos([](const Sessao&, Registos& registos) {
        registos.ligacaoAdaptador({.ligar = [] { automation::raise(429, "Tarvel não arrancou"); }});
    });
    esperarCaixa("Ligação ao Servidor");
    EXPECT_EQ(entrar("DEMO"), Variant(true));
    // The box shows the description after "Erro "; the number 429 does not appear when a
    // description is given.
    EXPECT_EQ(caixas().at(0).text, "Erro Tarvel não arrancou");
    // The database was opened before the adapter and is not closed again, while the query module,
    // whose turn comes later, gets nothing.
    EXPECT_TRUE(aberta(solucao->estado().dataAccess));
    EXPECT_EQ(DalComandos::GetDataAccess(), nullptr);
}

using Saida = Ambiente;

TEST_F(Saida, ClosesTheDatabaseAndLogs) {
    criarEmpresa("DEMO");
    entrar("DEMO");
    // Keeps its own reference, because the shut-down clears the one in the state and the closing
    // has to be checked on the object.
    const auto dataAccess = solucao->estado().dataAccess;
    EXPECT_EQ(sair(), Variant(false));
    EXPECT_FALSE(aberta(dataAccess));
    EXPECT_EQ(solucao->estado().dataAccess, nullptr);
    EXPECT_TRUE(caixas().empty());
    EXPECT_EQ(log(), (std::vector<std::string>{"App_OnEntrar False", "App_OnSair"}));
}

// The second call finds no data access any more and merely adds another log line.
TEST_F(Saida, TwiceChangesNothingMoreAndShowsNothing) {
    criarEmpresa("DEMO");
    entrar("DEMO");
    EXPECT_EQ(sair(), Variant(false));
    EXPECT_EQ(sair(), Variant(false));
    EXPECT_TRUE(caixas().empty());
    EXPECT_EQ(solucao->estado().dataAccess, nullptr);
    EXPECT_EQ(log(), (std::vector<std::string>{"App_OnEntrar False", "App_OnSair", "App_OnSair"}));
}

// No settings have been read, so there is no log folder yet and the line goes to the fixed file.
TEST_F(Saida, WithoutAStartUpShowsNothing) {
    EXPECT_EQ(sair(), Variant(false));
    EXPECT_TRUE(caixas().empty());
    EXPECT_EQ(logFixo(), std::vector<std::string>{"App_OnSair"});
}

TEST_F(Saida, LogsTheAdapterOffOnlyWhileItIsOn) {
    criarEmpresa("DEMO");
    int desligou = 0;
    // Plays the adapter's state: ligar sets it, desligar clears it and the ligada callback reports
    // it. Since it is false again after the first shut-down, the second one does not log off.
    bool ligada = false;
    comRegistos([&](const Sessao& sessao, Registos& registos) {
        registos.ligacaoAdaptador({.ligar = [&] { ligada = true; },
                                   .desligar =
                                       [&] {
                                           ++desligou;
                                           // The log-off mirrors the start-up: the adapter goes
                                           // while the database it came after is still open.
                                           EXPECT_TRUE(aberta(sessao.dataAccess()));
                                           ligada = false;
                                       },
                                   .ligada = [&] { return ligada; }});
    });
    entrar("DEMO");
    sair();
    sair();
    EXPECT_EQ(desligou, 1);
}

TEST_F(Saida, WhatTheModulesLeaveForTheEndRunsOnceTheDatabaseIsClosed) {
    criarEmpresa("DEMO");
    std::vector<std::string> passos;
    comRegistos([&](const Sessao& sessao, Registos& registos) {
        // Records what the step finds when it runs. "primeiro" appears only if the data access is
        // already gone, so the list compared below proves both the closing and the order of
        // registration.
        registos.aoSair([&] { passos.push_back(sessao.dataAccess() ? "base aberta" : "primeiro"); });
        registos.aoSair([&] { passos.push_back("segundo"); });
    });
    entrar("DEMO");
    sair();
    EXPECT_EQ(passos, (std::vector<std::string>{"primeiro", "segundo"}));
    EXPECT_EQ(log(), (std::vector<std::string>{"App_OnEntrar False", "App_OnSair"}));
}

using MudancaEmpresa = Ambiente;

TEST_F(MudancaEmpresa, TheSameCompanyTakesTheNewUserAndWindowWithoutReconnecting) {
    criarEmpresa("DEMO");
    entrar("DEMO");
    const auto dataAccess = solucao->estado().dataAccess;
    // True goes in, so the False that comes back was written by the hook.
    EXPECT_EQ(validar("DEMO", Variant(int32_t(99)), "rui", true), Variant(false));
    // The same address shows that the object was kept and not replaced by a new connection.
    EXPECT_EQ(solucao->estado().dataAccess, dataAccess);
    EXPECT_TRUE(aberta(dataAccess));
    EXPECT_EQ(solucao->estado().utilizador, "rui");
    EXPECT_EQ(solucao->estado().janela, 99);
    EXPECT_TRUE(caixas().empty());
}

TEST_F(MudancaEmpresa, AnotherConfiguredCompanyWarnsAndReconnects) {
    criarEmpresa("DEMO");
    const auto outra = criarEmpresa("OUTRA");
    entrar("DEMO");
    // Holds the old object beyond the change, so that its closing can be checked afterwards.
    const auto anterior = solucao->estado().dataAccess;
    esperarCaixa("Validação da ligação ao Servidor");
    EXPECT_EQ(validar("OUTRA", Variant(int32_t(12)), "rui"), Variant(false));
    // A change that succeeds shows just this one box; a connection that fails adds a second, as in
    // the next test.
    ASSERT_EQ(caixas().size(), 1u);
    EXPECT_EQ(caixas()[0].text,
              "Erro. OUTRA Não está configurada para a solução.\r\nA Solução vao ser desactivada.");
    EXPECT_EQ(caixas()[0].style, forms::vbExclamation);
    const auto& estado = solucao->estado();
    EXPECT_FALSE(aberta(anterior));
    EXPECT_TRUE(aberta(estado.dataAccess));
    EXPECT_EQ(DalComandos::GetDataAccess(), estado.dataAccess);
    EXPECT_EQ(estado.ligacaoBD.baseDados, (pasta() / "OUTRA.db").string());
    // The file path, the connection and the identity all have to follow the change, so each is
    // checked against OUTRA's values.
    EXPECT_EQ(automation::nativePath(estado.ficheiroConfiguracao), outra.settings);
    EXPECT_EQ(estado.empresa, "OUTRA");
    EXPECT_EQ(estado.utilizador, "rui");
    EXPECT_EQ(estado.janela, 12);
}

TEST_F(MudancaEmpresa, ACompanyThatCannotConnectLeavesTheSolutionOffWithTheOldIdentity) {
    criarEmpresa("DEMO");
    const auto outra = criarEmpresa("OUTRA");
    // OUTRA's settings now name DEMO, so the company check refuses the new connection.
    definir(outra.settings, "Api Next", "Empresa", "DEMO");
    entrar("DEMO");
    // Two boxes are announced under the same title: one for the change of company, one for the
    // connection that failed.
    esperarCaixa("Validação da ligação ao Servidor");
    esperarCaixa("Validação da ligação ao Servidor");
    EXPECT_EQ(validar("OUTRA", Variant(int32_t(12)), "rui"), Variant(true));
    ASSERT_EQ(caixas().size(), 2u);
    EXPECT_EQ(
        caixas()[1].text,
        "Erro. Não foi possivel estabelecer a ligação à empresa OUTRA.\r\nA Solução vao ser desactivada.");
    const auto& estado = solucao->estado();
    // The old connection is not brought back. The solution stays off, but the company, user and
    // window remain those of the last start-up that worked.
    EXPECT_FALSE(aberta(estado.dataAccess));
    EXPECT_EQ(estado.empresa, "DEMO");
    EXPECT_EQ(estado.utilizador, "ana");
    EXPECT_EQ(estado.janela, 4711);
}

TEST_F(MudancaEmpresa, AWindowHandleThatIsNoNumberChangesNothing) {
    criarEmpresa("DEMO");
    entrar("DEMO");
    esperarCaixa("App_OnConnectionValidate");
    // The text passed as bError is neither True nor False, so getting it back shows that the hook
    // wrote no answer. OUTRA needs no files here, because the handle fails to convert first.
    EXPECT_EQ(validar("OUTRA", Variant("x"), "rui", Variant("as passed")), Variant("as passed"));
    // Unlike App_OnEntrar, this hook takes neither company nor user before the handle has been
    // converted.
    EXPECT_EQ(solucao->estado().empresa, "DEMO");
    EXPECT_EQ(solucao->estado().utilizador, "ana");
    EXPECT_TRUE(aberta(solucao->estado().dataAccess));
}

}  // namespace
}  // namespace lumarck::teste
