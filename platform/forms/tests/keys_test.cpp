#include "forms/keys.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "automation/com_error.h"
#include "forms/form.h"
#include "forms_test_support.h"

namespace {

// Three fields and a button that is no tab stop between them, as on the criteria dialogs.
class Fields : public forms::Form {
public:
    Fields() : Form("FrmCampos", "Campos") {}
    QLineEdit* tipo = nullptr;
    QLineEdit* serie = nullptr;
    QLineEdit* ano = nullptr;

protected:
    void build(QWidget& window) override {
        auto* layout = new QVBoxLayout(&window);
        tipo = field(window, "txtTpdoc");
        auto* list = new QPushButton("...", &window);
        list->setObjectName("CmdListaTpDoc");
        list->setFocusPolicy(Qt::ClickFocus);
        layout->addWidget(tipo);
        layout->addWidget(list);
        serie = field(window, "txtSerie");
        ano = field(window, "txtAno");
        layout->addWidget(serie);
        layout->addWidget(ano);
    }

private:
    static QLineEdit* field(QWidget& window, const char* name) {
        auto* edit = new QLineEdit(&window);
        edit->setObjectName(name);
        return edit;
    }
};

std::string focused(Fields& form) {
    QWidget* w = form.window().focusWidget();
    return w ? w->objectName().toStdString() : "";
}

// Both ways: shown for real (offscreen) and kept off the screen by the driver, where no window
// is active and the keys go to the control that would have the focus.
class FormsKeys : public formstest::QtTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        QtTest::SetUp();
        if (GetParam()) session_.emplace(forms::Interaction::instance().activate());
        form_.show();
        form_.tipo->setFocus();
    }
    std::optional<forms::Interaction::Session> session_;
    Fields form_;
};

TEST_P(FormsKeys, TabMovesTheFocusOnOnlyOnceTheEventLoopRuns) {
    forms::SendKeys("{TAB}");
    EXPECT_EQ(focused(form_), "txtTpdoc");
    forms::flushEvents();
    EXPECT_EQ(focused(form_), "txtSerie");  // the list button is no tab stop
    forms::SendKeys("{TAB 2}");
    forms::flushEvents();
    EXPECT_EQ(focused(form_), "txtTpdoc");  // round again past the last field
    forms::SendKeys("+{TAB}");
    forms::flushEvents();
    EXPECT_EQ(focused(form_), "txtAno");
}

TEST_P(FormsKeys, OtherKeysReachTheFocusedControl) {
    forms::SendKeys("enc{BS}C+(x)y{LEFT 2}{DEL}{+}~");
    forms::flushEvents();
    // "enc", back one, "C", Shift+x, "y", two left, delete the X, a literal "+", Enter.
    EXPECT_EQ(form_.tipo->text(), "enC+y");
}

INSTANTIATE_TEST_SUITE_P(ShownAndDriven, FormsKeys, testing::Bool());

TEST(FormsKeysSyntax, AMalformedKeyStringRaises5) {
    forms::ensureApplication();
    for (const char* keys : {"{NOPE}", "{TAB", "}", "(ab", "a)", "{TAB x}"}) {
        try {
            forms::SendKeys(keys);
            ADD_FAILURE() << keys;
        } catch (const automation::ComError& e) {
            EXPECT_EQ(e.number(), automation::errInvalidArgument) << keys;
        }
    }
}

}  // namespace
