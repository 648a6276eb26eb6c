// The adapter connection driven through Solucao's hooks, over a recording adapter registered in
// this process under SageNextApi's class identifier (the real server: host/tests).
#include "lumarck/apinext/ligacao_api_next.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/channel/errors.h"
#include "automation/com_error.h"
#include "automation/convert.h"
#include "automation/object.h"
#include "automation/paths.h"
#include "automation/registry.h"
#include "demo/company.h"
#include "forms/interaction.h"
#include "forms/msgbox.h"
#include "lumarck/queries/dal_comandos.h"
#include "lumarck/solucao/solucao.h"

namespace lumarck {
namespace {

using automation::Args;
using automation::ComError;
using automation::ObjectRef;
using automation::Variant;
using Caixa = forms::event::MessageBox;

// The texts and styles are written out again because the module keeps its own in an unnamed
// namespace. They must match to the letter, accents and punctuation included.
constexpr int kPergunta = forms::vbYesNo | forms::vbQuestion;
constexpr std::string_view kTitulo = "Ligação SageNext API";
constexpr std::string_view kTituloLogOn = "Ligação ao Servidor/Sage Next";
constexpr std::string_view kLogOnFalhou = "Erro. Não foi possivel ligar ao Sage Next";
constexpr std::string_view kLigadaDesligar = "A API SageNext encontra-se ligada. Pretende desligar?";
constexpr std::string_view kDesligadaLigar = "A API SageNext encontra-se desligada. Pretende ligar?";
constexpr std::string_view kAgoraLigada = "A API SageNext encontra-se agora, ligada.";
constexpr std::string_view kAgoraDesligada = "A API SageNext encontra-se agora, desligada.";

// What the adapters made in this test were asked, each call as "<adapter number> <member> ...".
struct Diario {
    // In the order the calls arrived, across all adapters of the test, so one comparison checks
    // both what was called and when.
    std::vector<std::string> chamadas;
    // Also the number of the latest adapter: the first one made is 1, and its calls start with "1
    // ".
    int criados = 0;
    bool iniciarResponde = true;
    // Thrown by the class factory before it counts, so a failed creation leaves criados as it was.
    std::optional<ComError> aoCriar;
    std::optional<ComError> aoIniciar;
    std::optional<ComError> aoTerminar;
    // Holds a reference of its own, which keeps the object alive until TearDown clears it.
    ObjectRef dataAccess;
};

// One diary serves the class factory, the adapters and the fixture, since the factory is
// registered for the whole suite and has no test object to reach.
Diario& diario() {
    static Diario d;
    return d;
}

// Stands in for the adapter server: it writes each call into the diary, then answers or throws as
// the diary tells it. Through automation's member table the module calls it by name, just as it
// calls the real one.
class ApiGravadora : public automation::Dispatchable<ApiGravadora> {
public:
    explicit ApiGravadora(int numero) : numero_(std::to_string(numero)) {}
    // Runs when the last reference goes, which is how the tests see that the module has let an
    // adapter go and at what point among the calls.
    ~ApiGravadora() override { anotar("released"); }

    static const automation::MemberTable<ApiGravadora>& members() {
        using T = ApiGravadora;
        // DataAccess takes an object and is registered with set, VersaoNext takes a plain value
        // and is registered with let, matching the automation::set and automation::let calls of
        // pLigarApiNext.
        static const auto tabela = automation::MemberTable<T>()
                                       .set("DataAccess", &T::DataAccess)
                                       .let("VersaoNext", &T::VersaoNext)
                                       .method("Iniciar", &T::Iniciar)
                                       .method("Terminar", &T::Terminar);
        return tabela;
    }
    std::string typeName() const override { return "SageNextApi"; }

    void DataAccess(ObjectRef dataAccess) {
        anotar("DataAccess");
        diario().dataAccess = std::move(dataAccess);
    }
    void VersaoNext(std::string& versao) { anotar("VersaoNext " + versao); }
    bool Iniciar(const std::string& sNomeIni) {
        // Noted before the throw, so a call that fails still shows in the diary; Terminar does the
        // same.
        anotar("Iniciar " + sNomeIni);
        if (diario().aoIniciar) throw *diario().aoIniciar;
        return diario().iniciarResponde;
    }
    bool Terminar() {
        anotar("Terminar");
        if (diario().aoTerminar) throw *diario().aoTerminar;
        return true;
    }

private:
    void anotar(const std::string& chamada) { diario().chamadas.push_back(numero_ + " " + chamada); }
    std::string numero_;
};

// Runs a Solucao that holds only the adapter module, with message boxes answered from a queue.
// Tests enter through Solucao's App_ members, so they cover the hooks the module registers as well
// as its methods.
class LigacaoApiNext : public ::testing::Test {
protected:
    // Runs once per suite; the parameterised suite derived from this fixture runs it again and
    // registers the same class anew.
    static void SetUpTestSuite() {
        automation::registerClass(std::string(kClsidSageNextApi), "Tarvel.SageNextApi", []() -> ObjectRef {
            if (diario().aoCriar) throw *diario().aoCriar;
            return std::make_shared<ApiGravadora>(++diario().criados);
        });
    }

    void SetUp() override {
        // Clears calls, counter and planned errors, so adapter numbers start from 1 in each test.
        diario() = {};
        // Built in the default folder, where the session looks for a company's settings. That
        // folder is the same for each test, so the company of the one before has to be
        // overwritten.
        ficheiros_ = demo::createCompany(demo::defaultCompanyFolder(), "DEMO", {.overwrite = true});
        solucao_ = std::make_shared<Solucao>([this](const Sessao& sessao, Registos& registos) {
            Modulos modulos;
            auto modulo = std::make_unique<ModuloApiNext>(sessao, registos);
            // Taken before the move. Solucao owns the module, so this pointer is good only until
            // solucao_ is reset.
            modulo_ = modulo.get();
            modulos.push_back(std::move(modulo));
            return modulos;
        });
    }

    void TearDown() override {
        // Goes first: destroying Solucao takes the module and its adapter with it, and the release
        // still writes to the diary.
        solucao_.reset();
        diario().dataAccess = nullptr;
        // DalComandos keeps the object statically; left there, it would reach the next test, and
        // one of them expects none after a stopped start-up.
        DalComandos::SetDataAccess(nullptr);
        EXPECT_FALSE(driver().failed()) << driver().failureMessage();
        // Nothing may still be pending at the end, so a test queues exactly as many answers as it
        // expects boxes.
        EXPECT_TRUE(driver().pending().empty());
    }

    static forms::Interaction& driver() { return forms::Interaction::instance(); }
    static void responder(int resposta) { driver().queueAnswer({resposta}); }
    static std::vector<std::string>& chamadas() { return diario().chamadas; }

    static std::vector<Caixa> caixas() {
        std::vector<Caixa> todas;
        for (const auto& e : driver().events())
            if (const auto* caixa = std::get_if<Caixa>(&e)) todas.push_back(*caixa);
        return todas;
    }
    // Returns nothing because ASSERT_EQ needs a void function. The assertion on the sizes ends the
    // check before the loop could index past the shorter list.
    static void esperarCaixas(const std::vector<Caixa>& esperadas) {
        const auto vistas = caixas();
        ASSERT_EQ(vistas.size(), esperadas.size());
        for (std::size_t i = 0; i < vistas.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(vistas[i].style, esperadas[i].style);
            EXPECT_EQ(vistas[i].title, esperadas[i].title);
            EXPECT_EQ(vistas[i].text, esperadas[i].text);
        }
    }

    // Starts up and gives back the last argument, which the call sets: false when the start-up
    // went on, true when it was stopped.
    Variant entrar() {
        Args args{Variant("DEMO"), Variant("demo"), Variant(int32_t(7)), Variant(false)};
        automation::call(solucao_, "App_OnEntrar", args);
        return args[3];
    }
    void sair() {
        Args args{Variant(false)};
        automation::call(solucao_, "App_OnSair", args);
    }
    // The menu route to the connect switch: Solucao picks the action by the number 2015.
    void operacao2015() {
        Args args{Variant::nothing(), Variant(int32_t(2015))};
        automation::call(solucao_, "App_OnOperacao", args);
    }
    // Logged on at start-up, with what that wrote cleared.
    void ligadoNoArranque() {
        // A failed ASSERT leaves only this helper, so the test that called it still runs on.
        ASSERT_EQ(entrar(), Variant(false));
        ASSERT_TRUE(modulo().ligada());
        chamadas().clear();
    }

    const ModuloApiNext& modulo() const { return *modulo_; }
    ObjectRef dataAccess() const { return ObjectRef(solucao_->sessao().dataAccess()); }
    std::string ficheiro() const { return solucao_->sessao().ficheiroConfiguracao(); }

    // Activated while the fixture is built, before SetUp, and destroyed after the members declared
    // below it.
    forms::Interaction::Session sessao_ = driver().activate();
    demo::CompanyFiles ficheiros_;
    std::shared_ptr<Solucao> solucao_;
    ModuloApiNext* modulo_ = nullptr;
};

TEST_F(LigacaoApiNext, StartUpLogsOnWithTheSettingsFileThenHandsOverTheDataAccessObject) {
    EXPECT_EQ(entrar(), Variant(false));
    EXPECT_EQ(automation::nativePath(ficheiro()), ficheiros_.settings);
    // The version has to be set before the log-on, and the data-access object follows only once
    // Iniciar has answered true.
    EXPECT_EQ(chamadas(), (std::vector<std::string>{"1 VersaoNext 1GCO2022_40", "1 Iniciar " + ficheiro(),
                                                    "1 DataAccess"}));
    EXPECT_EQ(diario().dataAccess, dataAccess());
    // Without this, the comparison above would also pass if both were null.
    EXPECT_NE(diario().dataAccess, nullptr);
    EXPECT_TRUE(modulo().ligada());
    EXPECT_NE(modulo().adaptador(), nullptr);
    EXPECT_TRUE(caixas().empty());
}

TEST_F(LigacaoApiNext, AFailedLogOnAtStartUpWarnsOnceAndTheStartUpGoesOn) {
    diario().iniciarResponde = false;
    // Queued beforehand, because the box is raised and answered inside the call that follows.
    responder(forms::vbOK);
    EXPECT_EQ(entrar(), Variant(false));
    esperarCaixas({{forms::vbExclamation, std::string(kTituloLogOn), std::string(kLogOnFalhou)}});
    EXPECT_FALSE(modulo().ligada());
    // The adapter that did not log on stays, without the data-access object.
    EXPECT_NE(modulo().adaptador(), nullptr);
    // No DataAccess entry: that step belongs to the branch of a successful log-on.
    EXPECT_EQ(chamadas(), (std::vector<std::string>{"1 VersaoNext 1GCO2022_40", "1 Iniciar " + ficheiro()}));
    // The start-up went on to its later steps and gave the query module the object, although the
    // adapter never got it.
    EXPECT_EQ(ObjectRef(DalComandos::GetDataAccess()), dataAccess());
}

TEST_F(LigacaoApiNext, AnErrorOfTheLogOnFailsTheStartUp) {
    diario().aoIniciar = ComError(-2147467259, "Base de dados inacessível", "cNextDocComercial::Iniciar");
    responder(forms::vbOK);
    EXPECT_EQ(entrar(), Variant(true));
    // The title is that of Solucao's start-up, not the module's own log-on warning, which shows
    // that the error passed through pLigarApiNext untouched.
    esperarCaixas({{forms::vbExclamation, "Ligação ao Servidor", "Erro Base de dados inacessível"}});
    EXPECT_FALSE(modulo().ligada());
    // The query module is not given the object: the start-up stopped before that step.
    EXPECT_EQ(DalComandos::GetDataAccess(), nullptr);
}

TEST_F(LigacaoApiNext, AServerThatCannotBeCreatedFailsTheStartUp) {
    diario().aoCriar = ComError(automation::channel::errServerExecFailure, "Server execution failed");
    responder(forms::vbOK);
    EXPECT_EQ(entrar(), Variant(true));
    esperarCaixas({{forms::vbExclamation, "Ligação ao Servidor", "Erro Server execution failed"}});
    // createObject threw before its result was assigned, so the module still has no adapter.
    EXPECT_EQ(modulo().adaptador(), nullptr);
}

TEST_F(LigacaoApiNext, AnsweredNoNothingChanges) {
    ligadoNoArranque();
    responder(forms::vbNo);
    operacao2015();
    // Only the question is shown; a message about the new state would mean the answer had been
    // ignored.
    esperarCaixas({{kPergunta, std::string(kTitulo), std::string(kLigadaDesligar)}});
    EXPECT_TRUE(chamadas().empty());
    EXPECT_TRUE(modulo().ligada());
    EXPECT_NE(modulo().adaptador(), nullptr);
}

TEST_F(LigacaoApiNext, AnsweredNoWhileOffNothingIsCreated) {
    diario().iniciarResponde = false;
    responder(forms::vbOK);
    entrar();
    chamadas().clear();
    responder(forms::vbNo);
    operacao2015();
    // The adapter whose log-on failed is still held, yet the question offers to connect, because
    // it goes by the flag and not by the adapter.
    EXPECT_EQ(caixas().back().text, kDesligadaLigar);
    EXPECT_EQ(caixas().size(), 2u);
    EXPECT_TRUE(chamadas().empty());
    // Still the one made at start-up.
    EXPECT_EQ(diario().criados, 1);
}

TEST_F(LigacaoApiNext, DisconnectLogsOffAndReleasesTheAdapter) {
    ligadoNoArranque();
    responder(forms::vbYes);
    // The second answer closes the box that reports the new state.
    responder(forms::vbOK);
    operacao2015();
    esperarCaixas({{kPergunta, std::string(kTitulo), std::string(kLigadaDesligar)},
                   {forms::vbInformation, std::string(kTitulo), std::string(kAgoraDesligada)}});
    // The log-off has to come before the release, since it is a call on the adapter itself.
    EXPECT_EQ(chamadas(), (std::vector<std::string>{"1 Terminar", "1 released"}));
    EXPECT_FALSE(modulo().ligada());
    EXPECT_EQ(modulo().adaptador(), nullptr);
}

TEST_F(LigacaoApiNext, ConnectAgainMakesANewAdapterAndLogsItOn) {
    ligadoNoArranque();
    // Two boxes for each switch, the question and the report: the first pair disconnects, the
    // second connects again.
    for (int resposta : {forms::vbYes, forms::vbOK, forms::vbYes, forms::vbOK}) responder(resposta);
    operacao2015();
    chamadas().clear();
    operacao2015();
    // Boxes 0 and 1 belong to the disconnect, 2 and 3 to the connect.
    EXPECT_EQ(caixas().at(2).text, kDesligadaLigar);
    EXPECT_EQ(caixas().at(3).text, kAgoraLigada);
    EXPECT_EQ(caixas().at(3).style, forms::vbInformation);
    // The 2 shows a fresh adapter that goes through the full sequence, not the first one logged on
    // again.
    EXPECT_EQ(chamadas(), (std::vector<std::string>{"2 VersaoNext 1GCO2022_40", "2 Iniciar " + ficheiro(),
                                                    "2 DataAccess"}));
    EXPECT_TRUE(modulo().ligada());
    EXPECT_EQ(diario().dataAccess, dataAccess());
}

TEST_F(LigacaoApiNext, AFailedConnectOnlyWarnsAndTheNextAttemptMakesAnotherAdapter) {
    diario().iniciarResponde = false;
    responder(forms::vbOK);
    entrar();
    chamadas().clear();
    for (int resposta : {forms::vbYes, forms::vbOK, forms::vbYes, forms::vbOK}) responder(resposta);
    operacao2015();
    operacao2015();
    const auto vistas = caixas();
    ASSERT_EQ(vistas.size(), 5u);
    // Box 0 is the warning at start-up; each attempt then adds a question and a warning, so the
    // questions are at 1 and 3 and their warnings at 2 and 4.
    for (std::size_t i : {1u, 3u}) {
        EXPECT_EQ(vistas[i].text, kDesligadaLigar);
        EXPECT_EQ(vistas[i + 1].text, kLogOnFalhou);
        EXPECT_EQ(vistas[i + 1].title, kTituloLogOn);
    }
    // Each attempt replaces the adapter that did not log on.
    EXPECT_EQ(chamadas(), (std::vector<std::string>{"1 released", "2 VersaoNext 1GCO2022_40",
                                                    "2 Iniciar " + ficheiro(), "2 released",
                                                    "3 VersaoNext 1GCO2022_40", "3 Iniciar " + ficheiro()}));
    EXPECT_FALSE(modulo().ligada());
}

TEST_F(LigacaoApiNext, ShutDownLogsOffButKeepsTheAdapter) {
    ligadoNoArranque();
    sair();
    EXPECT_EQ(chamadas(), std::vector<std::string>{"1 Terminar"});
    EXPECT_FALSE(modulo().ligada());
    EXPECT_NE(modulo().adaptador(), nullptr);
    // The flag is already off, so a second shut-down must not send Terminar to the adapter that is
    // still held.
    sair();
    EXPECT_EQ(chamadas(), std::vector<std::string>{"1 Terminar"});
    solucao_.reset();
    // The adapter goes only with the module, and its release can still be read because the diary
    // outlives Solucao.
    EXPECT_EQ(chamadas(), (std::vector<std::string>{"1 Terminar", "1 released"}));
    EXPECT_TRUE(caixas().empty());
}

TEST_F(LigacaoApiNext, AfterADisconnectTheShutDownDoesNotLogOff) {
    ligadoNoArranque();
    responder(forms::vbYes);
    responder(forms::vbOK);
    operacao2015();
    chamadas().clear();
    sair();
    EXPECT_TRUE(chamadas().empty());
    // Both boxes come from the disconnect; the shut-down adds none.
    EXPECT_EQ(caixas().size(), 2u);
}

TEST_F(LigacaoApiNext, TheSwitchLetsItsErrorsThroughAndAFailedDisconnectChangesNothing) {
    ligadoNoArranque();
    // This extra reference also keeps the old adapter alive, so a new one could not pass for it at
    // the same address.
    const auto adaptador = modulo().adaptador();
    // Not one of the numbers that servidorPerdido recognises, so pDesligarApiNext passes the error
    // on without dropping the adapter.
    diario().aoTerminar = ComError(-2147467259, "Sessão ocupada", "cNextDocComercial::ApiTermina");
    responder(forms::vbYes);
    try {
        // Called by name and not as operation 2015, so no trap of App_OnOperacao stands between
        // the error and this caller.
        automation::call(solucao_, "ConnectDisconnectApiNext");
        ADD_FAILURE() << "the error did not reach the caller";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), -2147467259);
        EXPECT_EQ(e.description(), "Sessão ocupada");
    }
    // Only the question: the error left the method before it could report a new state.
    EXPECT_EQ(caixas().size(), 1u);
    EXPECT_TRUE(modulo().ligada());
    EXPECT_EQ(modulo().adaptador(), adaptador);
}

TEST_F(LigacaoApiNext, AFailedDisconnectFromTheMenuIsTheOperationsMessage) {
    ligadoNoArranque();
    diario().aoTerminar = ComError(-2147467259, "Sessão ocupada", "cNextDocComercial::ApiTermina");
    responder(forms::vbYes);
    responder(forms::vbOK);
    operacao2015();
    // The same failure by way of the menu ends in a box titled with the operation's name, because
    // App_OnOperacao traps the error and shows its description.
    esperarCaixas({{kPergunta, std::string(kTitulo), std::string(kLigadaDesligar)},
                   {forms::vbExclamation, "App_OnOperacao", "Erro Sessão ocupada"}});
    EXPECT_TRUE(modulo().ligada());
    // The next attempt asks to disconnect again.
    diario().aoTerminar.reset();
    responder(forms::vbNo);
    operacao2015();
    EXPECT_EQ(caixas().back().text, kLigadaDesligar);
}

class ServidorPerdido : public LigacaoApiNext, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ServidorPerdido, TheDeadAdapterIsDroppedSoTheUserCanConnectAgain) {
    ligadoNoArranque();
    diario().aoTerminar = ComError(GetParam(), "The RPC server is unavailable.");
    // Yes and OK for the disconnect that fails with an error box, then Yes and OK for the connect
    // that works.
    for (int resposta : {forms::vbYes, forms::vbOK, forms::vbYes, forms::vbOK}) responder(resposta);
    operacao2015();
    EXPECT_EQ(caixas().at(1).title, "App_OnOperacao");
    EXPECT_EQ(caixas().at(1).text, "Erro The RPC server is unavailable.");
    EXPECT_FALSE(modulo().ligada());
    // Unlike after an ordinary error, both flag and adapter are cleared; otherwise the question
    // would go on offering to disconnect a server that has gone.
    EXPECT_EQ(modulo().adaptador(), nullptr);
    diario().aoTerminar.reset();
    operacao2015();
    EXPECT_EQ(caixas().at(2).text, kDesligadaLigar);
    EXPECT_EQ(caixas().at(3).text, kAgoraLigada);
    EXPECT_TRUE(modulo().ligada());
    // One adapter from the start-up and one from the second switch; the failed disconnect made
    // none.
    EXPECT_EQ(diario().criados, 2);
}

// The three numbers that servidorPerdido tests for; one added there needs its entry here.
INSTANTIATE_TEST_SUITE_P(NumerosRpc, ServidorPerdido,
                         ::testing::Values(automation::channel::errServerUnavailable,
                                           automation::channel::errCallFailed,
                                           automation::channel::errDisconnected));

TEST_F(LigacaoApiNext, AShutDownWithTheServerGoneLeavesTheInterfaceOff) {
    ligadoNoArranque();
    diario().aoTerminar =
        ComError(automation::channel::errServerUnavailable, "The RPC server is unavailable.");
    responder(forms::vbOK);
    sair();
    // App_OnSair traps the error, and by then pDesligarApiNext has already dropped the adapter and
    // turned the flag off.
    EXPECT_EQ(caixas().at(0).title, "App_OnSair");
    EXPECT_FALSE(modulo().ligada());
    // A second shut-down has nothing left to log off and closes the database.
    sair();
    EXPECT_EQ(caixas().size(), 1u);
    // Shows that the second shut-down ran to its end, past the log-off that had stopped the first.
    EXPECT_EQ(dataAccess(), nullptr);
}

}  // namespace
}  // namespace lumarck
