/*
 * Checks ControlArray, which makes further controls from a pattern widget that is itself element
 * 0. The tests load elements by index and compare them with the pattern, look at gaps and error
 * numbers, and see that a shared handler and the exclusive choice of radio buttons work across
 * elements. The window of the fixture is not shown here, so visibility is asked through
 * controls::visible.
 */
#include "controls/control_array.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "automation/com_error.h"
#include "controls/geometry.h"
#include "controls_test_support.h"

namespace {

using controls::ControlArray;
using controlstest::ControlsTest;

// Gives 0 if f throws nothing; an exception other than ComError goes on to the test and fails it.
int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const automation::ComError& e) {
        return e.number();
    }
    return 0;
}

TEST_F(ControlsTest, LoadedElementsCopyThePatternAndStartHidden) {
    auto* frame = new QGroupBox(window_.get());
    auto* pattern = new QLabel("Campo", frame);
    controls::move(*pattern, 120, 400, 2400, 285);
    controls::setTag(*pattern, "padrão");
    QFont bold = pattern->font();
    bold.setBold(true);
    pattern->setFont(bold);
    pattern->setToolTip("dica");
    ControlArray<QLabel> labels("lblCampo", *pattern);

    QLabel& first = labels.load(1);
    EXPECT_EQ(first.objectName(), "lblCampo(1)");
    // The pattern takes an indexed name as well, since it is element 0.
    EXPECT_EQ(pattern->objectName(), "lblCampo(0)");
    EXPECT_EQ(first.parentWidget(), frame);
    EXPECT_EQ(first.text(), "Campo");
    EXPECT_EQ(controls::left(first), 120);
    EXPECT_EQ(controls::top(first), 400);
    EXPECT_EQ(controls::width(first), 2400);
    EXPECT_EQ(controls::height(first), 285);
    EXPECT_EQ(controls::tag(first), "padrão");
    EXPECT_TRUE(first.font().bold());
    EXPECT_EQ(first.toolTip(), "dica");
    EXPECT_FALSE(controls::visible(first));
    EXPECT_EQ(&labels(1), &first);
}

TEST_F(ControlsTest, ElementsAreReachedOnlyWhileLoaded) {
    auto* pattern = new QLineEdit(window_.get());
    ControlArray<QLineEdit> fields("txtCampo", *pattern);
    fields.load(3);
    EXPECT_EQ(fields.lbound(), 0);
    EXPECT_EQ(fields.ubound(), 3);
    // Elements 0 and 3 exist, so the count is 2 although ubound is 3: the gap at 1 and 2 does not
    // count.
    EXPECT_EQ(fields.count(), 2);
    EXPECT_TRUE(fields.exists(3));
    EXPECT_FALSE(fields.exists(2));

    struct Case {
        const char* what;
        std::function<void()> action;
        int error;
    };
    // The lambdas run in the loop below, not here. Each is refused, so the array still holds 0 and
    // 3 for the next.
    const Case cases[] = {
        {"an element never loaded", [&] { fields(2); }, controls::errNoSuchElement},
        {"loading an element twice", [&] { fields.load(3); }, controls::errAlreadyLoaded},
        {"unloading the design-time element", [&] { fields.unload(0); }, controls::errDesignTimeElement},
        {"unloading an element never loaded", [&] { fields.unload(5); }, controls::errNoSuchElement},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.action), c.error) << c.what;

    fields.unload(3);
    EXPECT_FALSE(fields.exists(3));
    EXPECT_EQ(errorOf([&] { fields(3); }), controls::errNoSuchElement);
    fields.load(3);  // an unloaded element can be loaded again
    EXPECT_TRUE(fields.exists(3));
}

TEST_F(ControlsTest, EachKindKeepsWhatMakesItThatKind) {
    auto* combo = new QComboBox(window_.get());
    combo->setEditable(true);
    combo->addItem("não copiado");
    ControlArray<QComboBox> combos("Combo", *combo);
    EXPECT_TRUE(combos.load(1).isEditable());
    // The editable flag is copied but the items are not.
    EXPECT_EQ(combos(1).count(), 0);

    auto* list = new controls::ListBox(window_.get());
    list->setMultiSelect(true);
    ControlArray<controls::ListBox> lists("EscolhaMultipla", *list);
    EXPECT_TRUE(lists.load(1).multiSelect());

    auto* check = new QCheckBox("Ativo", window_.get());
    check->setChecked(true);
    ControlArray<QCheckBox> checks("chkCampo", *check);
    EXPECT_EQ(checks.load(2).text(), "Ativo");
    // A check box copies its checked state, unlike the radio buttons in the last test.
    EXPECT_TRUE(checks(2).isChecked());

    auto* picker = new controls::DatePicker(window_.get());
    picker->setValue(automation::makeDate(2026, 3, 15));
    ControlArray<controls::DatePicker> pickers("dtCampo", *picker);
    EXPECT_EQ(pickers.load(1).value(), automation::makeDate(2026, 3, 15));
    EXPECT_EQ(pickers(1).displayFormat(), "dd-MM-yyyy");
}

TEST_F(ControlsTest, ElementsShareOneHandlerThatKnowsTheirIndex) {
    auto* pattern = new QPushButton("...", window_.get());
    ControlArray<QPushButton> buttons("Lista", *pattern);
    std::vector<int> clicked;
    // Set before the loads, because it is called for elements loaded from then on. The index is
    // captured by value, as the parameter is gone by the time of a click, and clicked by
    // reference, so the test sees what is pushed.
    buttons.whenLoaded([&](QPushButton& button, int index) {
        QObject::connect(&button, &QPushButton::clicked, [&clicked, index] { clicked.push_back(index); });
    });
    buttons.load(2);
    buttons.load(5);
    buttons(5).click();
    buttons(2).click();
    pattern->click();  // the pattern was there before the handler
    // The order is that of the clicks, 5 then 2, not that of the loads.
    EXPECT_EQ(clicked, (std::vector<int>{5, 2}));
}

TEST_F(ControlsTest, LoadedOptionButtonsShareTheChoiceOfTheirContainer) {
    auto* frame = new QGroupBox(window_.get());
    auto* pattern = new QRadioButton("Ecrã", frame);
    pattern->setChecked(true);
    ControlArray<QRadioButton> options("optDestino", *pattern);
    QRadioButton& one = options.load(1);
    QRadioButton& two = options.load(2);
    // A checked copy would take the choice from the pattern, because radio buttons with the same
    // parent exclude each other.
    EXPECT_FALSE(one.isChecked());
    EXPECT_TRUE(pattern->isChecked());
    one.setChecked(true);
    EXPECT_FALSE(pattern->isChecked());
    two.setChecked(true);
    EXPECT_FALSE(one.isChecked());
}

}  // namespace
