// The destination chooser and its window.
#include <QApplication>
#include <QTimer>

#include "automation/com_error.h"
#include "controls/geometry.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "lumarck/reportwrapper/f_destino.h"
#include "lumarck/reportwrapper/f_pedidos.h"
#include "wrapper_test_support.h"

namespace {

using forms::WindowAction;
using lumarck::CrystalReportMain;
using lumarck::fDestino;

// Both fields start at -1, so a value the chooser never wrote can be told from one it did write.
struct Escolha {
    int16_t destino = -1;
    int16_t vias = -1;
};

// Runs the chooser with scripted answers. The wrapper needs no report for this, hence the empty
// path; it shares the window with the fixture, which can look at it after the call.
class EscolheDestino : public wrappertest::WrapperTest {
protected:
    void SetUp() override {
        WrapperTest::SetUp();
        w_ = wrapper("", 0);
        janela_ = std::make_shared<fDestino>();
        w_->JanelaParametros = janela_;
    }

    // The answer must be queued before this is called, as EscolheDestino returns only once the
    // window has been answered.
    Escolha escolher(int16_t vias, const std::string& titulo = "Guia de remessa") {
        Escolha e;
        w_->EscolheDestino(vias, e.destino, e.vias, titulo);
        return e;
    }

    std::shared_ptr<CrystalReportMain> w_;
    std::shared_ptr<fDestino> janela_;
};

TEST_F(EscolheDestino, TheUserChoosesTheDestinationAndTheCopies) {
    struct Caso {
        const char* opcao;
        const char* vias;
        int16_t destino;
    };
    // The index of the option is the destination that comes back: optDestino(3) answers 3. The
    // copies travel as text, so "12" also checks a number of two digits.
    const Caso casos[] = {{"optDestino(3)", "2", 3}, {"optDestino(1)", "1", 1}, {"optDestino(5)", "12", 5}};
    for (const Caso& c : casos) {
        driver().queueActions("fDestino",
                              {WindowAction::check(c.opcao), WindowAction::setText("NumeroVias", c.vias),
                               WindowAction::click("cmdOk")});
        const Escolha e = escolher(1);
        EXPECT_EQ(e.destino, c.destino) << c.opcao;
        EXPECT_EQ(e.vias, std::stoi(c.vias)) << c.opcao;
        // The same window serves all three cases, so each run has to leave it unloaded for the
        // next one to start afresh.
        EXPECT_FALSE(janela_->isLoaded());
    }
    EXPECT_EQ(wrappertest::janelasMostradas().back().caption, "Guia de remessa");
    // The chooser is shown modeless although the call waits for an answer; the waiting is done by
    // the wrapper and not by a modal window.
    EXPECT_FALSE(wrappertest::janelasMostradas().back().modal);
}

TEST_F(EscolheDestino, TheWindowShowsTheCopiesItWasGivenAndFitsItsFrame) {
    int viasMostradas = 0;
    int alturaDoFrame = 0;
    QPoint posicaoDoFrame;
    bool frameVisivel = false;
    driver().queueActions("fDestino", {WindowAction::click("cmdOk")});
    // Read the window as the user sees it, before the queued click.
    auto ver = driver().observe([&](const forms::InteractionEvent& e) {
        // Just the moment of showing counts: later events could bring values already changed by
        // the click, or a window that is being taken down.
        if (!std::holds_alternative<forms::event::WindowShown>(e)) return;
        viasMostradas = janela_->NumeroVias().text().toInt();
        QGroupBox& frame = janela_->FrameDestino();
        alturaDoFrame = controls::height(frame);
        posicaoDoFrame = {controls::left(frame), controls::top(frame)};
        frameVisivel = controls::visible(frame);
    });
    const Escolha e = escolher(4);
    EXPECT_EQ(viasMostradas, 4);
    EXPECT_EQ(posicaoDoFrame, QPoint(120, 120));
    EXPECT_TRUE(frameVisivel);
    EXPECT_EQ(e.destino, lumarck::kDestinoEcran);  // the screen is chosen to begin with
    EXPECT_EQ(e.vias, 4);
    // The window takes its height from the frame plus a fixed 540. The frame's height was stored
    // while the window was on show, because the window is unloaded by now.
    EXPECT_EQ(janela_->height(), alturaDoFrame + 540);
    const std::vector<std::string> esperados{"Inicio EscolheDestino", "Criar Janela", "Mostrar Janela",
                                             "Retirar Janela", "Terminar"};
    // The whole list is compared, so an extra step fails too. No "A espera de decisão" appears
    // because the queued click answers before any waiting is needed.
    EXPECT_EQ(steps_, esperados);
}

// Cancelling does not bring back the number handed in: 3 goes in, 5 is typed, and 5 comes out
// beside kDesistiu.
TEST_F(EscolheDestino, GivingUpAnswersZeroAndTheCopiesAsTheyStand) {
    driver().queueActions("fDestino",
                          {WindowAction::setText("NumeroVias", "5"), WindowAction::click("cmdCancelar")});
    const Escolha e = escolher(3);
    EXPECT_EQ(e.destino, fDestino::kDesistiu);
    EXPECT_EQ(e.vias, 5);
}

TEST_F(EscolheDestino, GivingUpWithCopiesThatAreNoNumberRaises13) {
    for (const char* vias : {"", "duas"}) {
        driver().queueActions("fDestino",
                              {WindowAction::setText("NumeroVias", vias), WindowAction::click("cmdCancelar")});
        // Declared outside the try, and passed directly instead of through escolher, because the
        // values have to be readable after the exception.
        Escolha e;
        try {
            w_->EscolheDestino(3, e.destino, e.vias);
            ADD_FAILURE() << "[" << vias << "]";
        } catch (const automation::ComError& erro) {
            EXPECT_EQ(erro.number(), automation::errTypeMismatch) << "[" << vias << "]";
        }
        // The destination is already written when the text of the copies is converted, so the
        // caller finds kDesistiu even though the call failed.
        EXPECT_EQ(e.destino, fDestino::kDesistiu) << "[" << vias << "]";
        EXPECT_EQ(steps_.back(), "Mostrar Janela") << "nothing after the error: [" << vias << "]";
        // The error leaves before the step that takes the window away, so the test unloads it
        // itself; the step list is emptied for the same reason, to judge the next text alone.
        janela_->unload();
        steps_.clear();
    }
}

TEST_F(EscolheDestino, CopiesThatAreNoWholeNumberCannotBeConfirmed) {
    driver().queueActions("fDestino",
                          {WindowAction::setText("NumeroVias", "0"), WindowAction::click("cmdOk")});
    // With "0" in the field the OK button is off, so the driver cannot carry out the click and
    // fails the run, naming the button it could not press.
    EXPECT_THROW(escolher(1), forms::InteractionFailure);
    EXPECT_NE(driver().failureMessage().find("cmdOk"), std::string::npos) << driver().failureMessage();
}

TEST_F(EscolheDestino, AWindowThatNobodyAnswersFailsTheRunAtOnce) {
    // Nothing is queued, so the wait could never end. The driver raises a failure in place of a
    // hanging test.
    EXPECT_THROW(escolher(1), forms::InteractionFailure);
    EXPECT_TRUE(driver().failed());
}

TEST_F(EscolheDestino, TheWindowMustBeADestinationWindow) {
    w_->JanelaParametros = nullptr;
    Escolha e;
    try {
        w_->EscolheDestino(1, e.destino, e.vias);
        ADD_FAILURE() << "no window";
    } catch (const automation::ComError& erro) {
        EXPECT_EQ(erro.number(), automation::errObjectNotSet);
    }
    // JanelaParametros takes more than one kind of window, so a wrong one is noticed when the
    // chooser asks it for a member it lacks. That gives a different error from no window at all.
    w_->JanelaParametros = std::make_shared<lumarck::fPedidos>();
    try {
        w_->EscolheDestino(1, e.destino, e.vias);
        ADD_FAILURE() << "a parameter window";
    } catch (const automation::ComError& erro) {
        EXPECT_EQ(erro.number(), automation::errMemberNotFound);
    }
}

// A person deciding while the chooser waits.
class EscolheDestinoSemDriver : public testing::Test {
protected:
    void SetUp() override { forms::ensureApplication(); }

    Escolha escolher(std::function<void(fDestino&)> decidir) {
        auto w = CrystalReportMain::criar();
        auto janela = std::make_shared<fDestino>();
        w->JanelaParametros = janela;
        auto ligacao = w->ligarExecutar([this](automation::Date&, std::string& d) { steps_.push_back(d); });
        int voltas = 0;
        QTimer pessoa;
        QObject::connect(&pessoa, &QTimer::timeout, [&] {
            // The count goes up only while the window is visible, and the decision falls on the
            // third tick alone. The two ticks before it give the chooser time to wait, and later
            // ticks cannot decide twice.
            if (janela->visible() && ++voltas == 3) decidir(*janela);
        });
        pessoa.start(10);
        Escolha e;
        w->EscolheDestino(2, e.destino, e.vias);
        return e;
    }
    std::vector<std::string> steps_;
};

TEST_F(EscolheDestinoSemDriver, TheChooserWaitsWhileTheUserDecides) {
    const Escolha e = escolher([](fDestino& j) {
        // Option 4 is expected to come back as kDestinoEmail, and the 7 replaces the 2 that
        // escolher passes in.
        j.optDestino()(4).click();
        j.NumeroVias().setText("7");
        j.window().findChild<QPushButton*>("cmdOk")->click();
    });
    EXPECT_EQ(e.destino, lumarck::kDestinoEmail);
    EXPECT_EQ(e.vias, 7);
    EXPECT_GE(std::count(steps_.begin(), steps_.end(), "A espera de decisão"), 1);
    EXPECT_EQ(steps_.back(), "Terminar");
}

TEST_F(EscolheDestinoSemDriver, TheCloseBoxGivesUp) {
    // The close box acts like cancelling: the destination is kDesistiu, and the copies are the 2
    // that escolher gave, as nobody changed them.
    const Escolha e = escolher([](fDestino& j) { j.window().close(); });
    EXPECT_EQ(e.destino, fDestino::kDesistiu);
    EXPECT_EQ(e.vias, 2);
    // Copies that are no number by then raise 13.
    EXPECT_THROW(escolher([](fDestino& j) {
                     j.NumeroVias().setText("");
                     j.window().close();
                 }),
                 automation::ComError);
}

TEST_F(EscolheDestinoSemDriver, OkStaysOffUntilTheCopiesAreAWholeNumberFromOne) {
    // The window is used by itself, without a wrapper or showing it, since the rule for the button
    // lives in the form.
    fDestino janela;
    QLineEdit& vias = janela.NumeroVias();
    auto* ok = janela.window().findChild<QPushButton*>("cmdOk");
    struct Caso {
        const char* texto;
        bool aceite;
    };
    for (const Caso c :
         {Caso{"0", false}, Caso{"", false}, Caso{"3", true}, Caso{"999", true}, Caso{"1", true}}) {
        vias.setText(c.texto);
        // Read straight after the text is set, so the button has to follow each change at once.
        // The order of the cases switches it from off to on, and 1 is the lowest number accepted.
        EXPECT_EQ(ok->isEnabled(), c.aceite) << "[" << c.texto << "]";
    }
}

}  // namespace
