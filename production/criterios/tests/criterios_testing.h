/*
 * Sets up the surroundings shared by the dialog tests and gives them ways to send keys and to read
 * back what happened. SetUp fixes the regional settings and the application before the base
 * session starts, then directs printouts to a folder below the session's own and records
 * renderings. The helpers read the driver's event log, which the tests search for boxes and
 * windows.
 */
#pragma once
// A criteria dialog's test: the demo company open in the query module, every box and modal window
// answered by the interaction driver, printouts in a folder of their own, renderings kept.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "automation/locale.h"
#include "demo_session.h"
#include "forms/application.h"
#include "forms/interaction.h"
#include "reports/output.h"

namespace criteriostest {

using forms::WindowAction;

class DialogoTest : public lumarck::testing::DemoSession {
protected:
    void SetUp() override {
        automation::setRegional("pt-PT");
        forms::ensureApplication();
        DemoSession::SetUp();
        printDir_ = (dir / "impressoes").string();
        setenv("LUMARCK_PRINT_DIR", printDir_.c_str(), 1);
        renders_ = reports::observeRenders([this](const reports::RenderRecord& r) { rendered.push_back(r); });
    }
    void TearDown() override {
        // The pending events run while the session still stands, before the base class ends it.
        unsetenv("LUMARCK_PRINT_DIR");
        forms::flushEvents();
        DemoSession::TearDown();
    }

    static forms::Interaction& driver() { return forms::Interaction::instance(); }

    static std::vector<forms::event::MessageBox> caixas() {
        std::vector<forms::event::MessageBox> out;
        for (const auto& e : driver().events())
            if (const auto* box = std::get_if<forms::event::MessageBox>(&e)) out.push_back(*box);
        return out;
    }
    // Copies the events of one type out of the log, in the order they were logged.
    template <class E>
    static std::vector<E> eventos() {
        std::vector<E> out;
        for (const auto& e : driver().events())
            if (const auto* x = std::get_if<E>(&e)) out.push_back(*x);
        return out;
    }
    static int janelasMostradas(const std::string& nome) {
        int n = 0;
        // The comparison adds 1 for a match. The count covers the whole log, so a test in a loop
        // compares it with an earlier count.
        for (const auto& w : eventos<forms::event::WindowShown>()) n += w.window == nome;
        return n;
    }

    // A key released in the focused control of `janela`, as the keyboard delivers it.
    static void soltarTecla(QWidget& janela, int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
        // With no focused child the window itself receives the key. sendEvent delivers at once, so
        // the handlers have run before the events they posted are flushed.
        QWidget* alvo = janela.focusWidget() ? janela.focusWidget() : &janela;
        QKeyEvent carregar(QEvent::KeyPress, tecla, modificadores);
        QApplication::sendEvent(alvo, &carregar);
        QKeyEvent soltar(QEvent::KeyRelease, tecla, modificadores);
        QApplication::sendEvent(alvo, &soltar);
        forms::flushEvents();
    }
    static std::string focado(QWidget& janela) {
        return janela.focusWidget() ? janela.focusWidget()->objectName().toStdString() : std::string();
    }

    std::string printDir_;
    // Initialised with the fixture object, so the driver is active before SetUp runs.
    forms::Interaction::Session session_ = forms::Interaction::instance().activate();
    // Declared before renders_ and so destroyed after it, since the callback appends here.
    std::vector<reports::RenderRecord> rendered;
    automation::Connection renders_;
};

}  // namespace criteriostest
