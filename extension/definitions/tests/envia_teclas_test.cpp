/*
 * Checks that keys sent through EnviaTeclas reach a real Qt window. The fixture shows two text
 * fields with the focus in the first; a test sends a key string, flushes the events and asks which
 * field has the focus. Without the flush the keys would still be waiting.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "automation/com_error.h"
#include "forms/application.h"
#include "forms/showing.h"
#include "lumarck/definitions.h"

namespace {

// Two criteria fields, as the dialogs that send "{TAB}" after a choice from a list have.
class Criterios : public testing::Test {
protected:
    static void SetUpTestSuite() { forms::ensureApplication(); }

    void SetUp() override {
        window.setObjectName("FrmCriterios");
        auto* layout = new QVBoxLayout(&window);
        for (auto* edit : {tipo, serie}) layout->addWidget(edit);
        tipo->setObjectName("txtTpdoc");
        serie->setObjectName("txtSerie");
        forms::showModeless(window);
        tipo->setFocus();
    }
    void TearDown() override { forms::flushEvents(); }

    std::string focused() const {
        // The window's own focus child, which Qt keeps even while the window is not the active
        // one.
        QWidget* w = window.focusWidget();
        return w ? w->objectName().toStdString() : "";
    }

    QWidget window;
    // The fields are children of window, which deletes them; it must be declared above them, as
    // their initialisers take its address.
    QLineEdit* tipo = new QLineEdit(&window);
    QLineEdit* serie = new QLineEdit(&window);
};

TEST_F(Criterios, TabMovesTheFocusToTheNextField) {
    ASSERT_EQ(focused(), "txtTpdoc");
    lumarck::EnviaTeclas("{TAB}");
    forms::flushEvents();
    EXPECT_EQ(focused(), "txtSerie");
    EXPECT_EQ(tipo->text(), "");
}

TEST_F(Criterios, AMalformedKeyStringReachesTheCallerAsError5) {
    try {
        lumarck::EnviaTeclas("{TABULADOR}");
        FAIL() << "no error";
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.number(), automation::errInvalidArgument);
    }
    forms::flushEvents();
    EXPECT_EQ(focused(), "txtTpdoc");
}

}  // namespace
