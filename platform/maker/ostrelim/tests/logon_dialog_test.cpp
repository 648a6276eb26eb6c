/*
 * These tests run the reader's standard log-on dialog through a scripted driver. SetUp plugs the
 * dialog in and reads a file with an empty database name; a test then queues actions for the
 * window, and Completar shows it and plays them. The queue must be filled before Completar,
 * because an active session with nothing queued for the window makes the call throw. Results are
 * checked on the reader's getters and on the events the driver recorded.
 */
#include <forms/application.h>
#include <forms/interaction.h>
#include <forms/interaction_json.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "ostrelim/leitor_ligacao.h"
#include "testsupport/temp_dir.h"

namespace maker {
namespace {

using forms::WindowAction;

constexpr const char* kWindow = "LogonBaseDados";

class LogonDialog : public ::testing::Test {
protected:
    void SetUp() override {
        OstrelimLeitorLigacao::setCompletador(OstrelimLeitorLigacao::completadorPadrao());
        std::ofstream(dir / "PELTA.DEMO", std::ios::binary)
            << "[Ligação]\r\nServidor=(sqlite)\r\nEmpresa=\r\nUser=demo\r\nPassWord=segredo\r\n";
        leitor.LerFicheiro((dir / "PELTA.DEMO").string());
        leitor.Preparar(0);
    }
    // The session ends before the remaining form events are flushed, while the reader and the
    // folder still exist.
    void TearDown() override {
        session.reset();
        forms::flushEvents();
    }

    // The session starts on first use, so a test that never calls this runs without a driver, as
    // the headless one needs. Later calls reuse the same session. The application must exist
    // before the session is activated.
    forms::Interaction& driver() {
        if (!session) {
            forms::ensureApplication();
            session.emplace(forms::Interaction::instance().activate());
        }
        return forms::Interaction::instance();
    }

    // nlohmann::json writes object keys in alphabetical order, which lets a test search the dump
    // for a fixed run of keys.
    std::string eventsJson() {
        nlohmann::json all = nlohmann::json::array();
        for (const auto& e : driver().events()) all.push_back(forms::toJson(e));
        return all.dump();
    }

    // Holds only while the reader still has what SetUp read. The empty database name must stay
    // empty and not turn into the settings folder.
    void expectValuesAsRead() const {
        EXPECT_EQ(leitor.ServidorBD(), "(sqlite)");
        EXPECT_EQ(leitor.BaseDadosBD(), "");
        EXPECT_EQ(leitor.UtilizadorBD(), "demo");
        EXPECT_EQ(leitor.PasswordBD(), "segredo");
    }

    testsupport::TempDir dir;
    OstrelimLeitorLigacao leitor;
    std::optional<forms::Interaction::Session> session;
};

TEST_F(LogonDialog, OkTakesTheTypedValues) {
    // The password contains ";" and "}", which must come back unaltered, while the bare file name
    // is resolved to the settings folder.
    driver().queueActions(
        kWindow,
        {WindowAction::setText("txtBaseDados", "DEMO.db"), WindowAction::setText("txtUtilizador", "rui"),
         WindowAction::setText("txtPassword", "Nov4;senha}"), WindowAction::click("cmdOk")});
    leitor.Completar();
    EXPECT_EQ(leitor.ServidorBD(), "(sqlite)");
    EXPECT_EQ(leitor.BaseDadosBD(), (dir / "DEMO.db").string());
    EXPECT_EQ(leitor.UtilizadorBD(), "rui");
    EXPECT_EQ(leitor.PasswordBD(), "Nov4;senha}");
    EXPECT_EQ(leitor.vezesCompletar(), 1);
    EXPECT_FALSE(driver().failed()) << driver().failureMessage();
    // The first recorded event must be the showing of the window, ahead of the typed actions.
    const nlohmann::json shown = forms::toJson(driver().events().front());
    EXPECT_EQ(shown["event"], "window_shown");
    EXPECT_EQ(shown["window"], kWindow);
    EXPECT_EQ(shown["caption"], "Ligação à base de dados");
    EXPECT_EQ(shown["modal"], true);
}

// What was known is in the fields, the password included.
TEST_F(LogonDialog, OkWithoutTypingKeepsWhatWasKnown) {
    driver().queueActions(kWindow, {WindowAction::click("cmdOk")});
    leitor.Completar();
    expectValuesAsRead();
}

TEST_F(LogonDialog, CancelKeepsTheValuesAsTheyWere) {
    // Edits three fields, one of them to blank, so that any value leaking through on cancel would
    // differ from what was read.
    driver().queueActions(
        kWindow,
        {WindowAction::setText("txtServidor", "SRV01"), WindowAction::setText("txtBaseDados", "PELTA_DEMO"),
         WindowAction::setText("txtPassword", ""), WindowAction::click("cmdCancelar")});
    leitor.Completar();
    expectValuesAsRead();
    // An empty queue proves that all four actions were played, the click on cmdCancelar included.
    EXPECT_TRUE(driver().pending().empty());
}

// Events can be seen in two ways, by an observer as they happen and in the stored list afterwards,
// and both must be masked.
TEST_F(LogonDialog, ThePasswordNeverReachesTheRecordedEvents) {
    std::string observed;
    const auto observing = driver().observe(
        [&](const forms::InteractionEvent& e) { observed += forms::toJson(e).dump() + "\n"; });
    // The password is typed twice because the intermediate text must stay hidden as well as the
    // final one.
    driver().queueActions(
        kWindow,
        {WindowAction::setText("txtPassword", "Pr1meira"), WindowAction::setText("txtPassword", "Segunda#2"),
         WindowAction::setText("txtBaseDados", "DEMO.db"), WindowAction::click("cmdOk")});
    leitor.Completar();
    EXPECT_EQ(leitor.PasswordBD(), "Segunda#2");
    const std::string recorded = eventsJson();
    for (const std::string& text : {recorded, observed}) {
        EXPECT_EQ(text.find("Pr1meira"), std::string::npos) << text;
        EXPECT_EQ(text.find("Segunda#2"), std::string::npos) << text;
        EXPECT_EQ(text.find("segredo"), std::string::npos) << text;
        // The masked event and DEMO.db must be present, since the searches above would also pass
        // on an empty text. The pattern leaves out the closing brace so that further keys may
        // follow.
        EXPECT_NE(
            text.find(R"({"action":"set_text","control":"txtPassword","event":"action","text":"********")"),
            std::string::npos)
            << text;
        EXPECT_NE(text.find("DEMO.db"), std::string::npos) << text;
    }
}

TEST_F(LogonDialog, AKnownPasswordThatLooksLikeTheMaskIsStillReplaced) {
    // Overwrites the file from SetUp, so it has to be read again. The password now equals the
    // eight asterisks used as the mask in events, and typing over it must still count as a change.
    std::ofstream(dir / "PELTA.DEMO", std::ios::binary) << "[Ligação]\r\nPassWord=********\r\n";
    leitor.LerFicheiro((dir / "PELTA.DEMO").string());
    driver().queueActions(kWindow,
                          {WindowAction::setText("txtPassword", "nova"), WindowAction::click("cmdOk")});
    leitor.Completar();
    EXPECT_EQ(leitor.PasswordBD(), "nova");
}

// Each dialog takes its own list, in the order they were queued, and each password stays masked.
TEST_F(LogonDialog, TwoDialogsInTurn) {
    driver().queueActions(kWindow,
                          {WindowAction::setText("txtPassword", "um"), WindowAction::click("cmdOk")});
    driver().queueActions("Outra", {WindowAction::click("cmdOk")});
    driver().queueActions(kWindow,
                          {WindowAction::setText("txtPassword", "dois"), WindowAction::click("cmdOk")});
    // The first call plays the list with "um" and the second the one with "dois". The list for
    // "Outra" between them neither blocks the second nor is used up.
    leitor.Completar();
    EXPECT_EQ(leitor.PasswordBD(), "um");
    leitor.Completar();
    EXPECT_EQ(leitor.PasswordBD(), "dois");
    EXPECT_EQ(driver().pending(), std::vector<std::string>{"actions for window \"Outra\""});
    const std::string recorded = eventsJson();
    // Searched with its quotes, because two bare letters could occur inside a longer word.
    EXPECT_EQ(recorded.find("\"um\""), std::string::npos) << recorded;
    EXPECT_EQ(recorded.find("dois"), std::string::npos) << recorded;
}

TEST_F(LogonDialog, ADrivenRunWithoutActionsForTheDialogFails) {
    // Called only to start the session; nothing is queued.
    driver();
    EXPECT_THROW(leitor.Completar(), forms::InteractionFailure);
    EXPECT_TRUE(driver().failed());
    expectValuesAsRead();
}

// Without the driver and without a display nobody can answer: nothing is shown and nothing waits.
TEST_F(LogonDialog, HeadlessItOnlyCountsTheCall) {
    leitor.Completar();
    EXPECT_EQ(leitor.vezesCompletar(), 1);
    expectValuesAsRead();
    forms::ensureApplication();  // the offscreen platform has no one at it either
    leitor.Completar();
    // The call is counted even when no dialog can be shown.
    EXPECT_EQ(leitor.vezesCompletar(), 2);
    expectValuesAsRead();
}

}  // namespace
}  // namespace maker
