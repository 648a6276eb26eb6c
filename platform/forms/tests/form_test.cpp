/*
 * Checks the life of a form: loading, showing, unloading, geometry, owners and keys. The tests
 * work on a small dialog whose overrides count or record the events they get in public fields, and
 * whose flags, set by a test beforehand, make it cancel an unload or swallow a key. Since a modal
 * show blocks, whatever has to happen during it is arranged first, by a zero timer or by actions
 * queued in the driver. The driven tests also read the driver's list of recorded events.
 */
#include "forms/form.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include "automation/com_error.h"
#include "forms/twips.h"
#include "forms_test_support.h"

namespace {

using forms::Form;
using forms::Modality;
using forms::UnloadMode;
using forms::WindowAction;
using formstest::eventsOf;
namespace event = forms::event;

// A dialog in the way the system's criteria dialogs are made.
class Dialog : public Form {
public:
    Dialog() : Form("FrmTeste", "Teste") {}

    int builds = 0, loads = 0, resizes = 0;
    std::vector<UnloadMode> queries;
    int unloads = 0;
    // Read anew at each unload, so a test can refuse one and let the next pass on the same form.
    bool refuseQuery = false, refuseUnload = false;
    std::vector<std::pair<int, int>> keysUp;
    int swallowKey = 0;
    // The window owns the controls and takes them along when it is destroyed; these pointers then
    // turn null instead of dangling.
    QPointer<QLineEdit> edit;
    QPointer<QPushButton> ok;

protected:
    // Runs once for each load and so replaces both control pointers. The 400 by 300 pixels are the
    // designed size, 6000 by 4500 twips, that the geometry tests expect after a reload.
    void build(QWidget& window) override {
        ++builds;
        window.resize(400, 300);
        edit = new QLineEdit(&window);
        edit->setObjectName("txtSerie");
        ok = new QPushButton("OK", &window);
        ok->setObjectName("cmdOk");
        ok->move(0, 40);
        // Only hides the form, so that a test can still read the controls after a modal show has
        // returned.
        QObject::connect(ok, &QPushButton::clicked, [this] { hide(); });
    }
    void onLoad() override { ++loads; }
    void onResize() override { ++resizes; }
    void onQueryUnload(bool& cancel, UnloadMode mode) override {
        // Recorded before the answer is given, so refused queries are in the list too.
        queries.push_back(mode);
        cancel = refuseQuery;
    }
    void onUnload(bool& cancel) override {
        ++unloads;
        cancel = refuseUnload;
    }
    // Keeps the code as it arrived, then sets it to 0 to swallow the key. A swallowed key is
    // therefore still found in keysUp.
    void onKeyUp(int& keyCode, int shift) override {
        keysUp.emplace_back(keyCode, shift);
        if (keyCode == swallowKey) keyCode = 0;
    }
    void onKeyDown(int& keyCode, int) override {
        if (keyCode == swallowKey) keyCode = 0;
    }
};

using FormsFormLife = formstest::QtTest;

TEST_F(FormsFormLife, LoadBuildsOnceAndUnloadDestroysTheWindow) {
    Dialog form;
    EXPECT_FALSE(form.isLoaded());
    form.load();
    form.load();
    EXPECT_EQ(form.builds, 1);
    EXPECT_EQ(form.loads, 1);
    EXPECT_EQ(form.window().objectName(), "FrmTeste");
    EXPECT_EQ(form.caption(), "Teste");
    // These copies watch the first window and its edit, while form.edit will point to a new
    // control after the next load.
    QPointer<QWidget> window = &form.window();
    QPointer<QLineEdit> edit = form.edit;

    EXPECT_TRUE(form.unload());
    EXPECT_FALSE(form.isLoaded());
    EXPECT_EQ(form.queries, std::vector<UnloadMode>{UnloadMode::Code});
    EXPECT_EQ(form.unloads, 1);
    // Lets a deletion that waits in the event queue take place before the pointers are tested.
    forms::flushEvents();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(edit.isNull());

    // Loaded again, it is built anew.
    form.setCaption("Outra");
    EXPECT_EQ(form.builds, 2);
    EXPECT_NE(form.edit, nullptr);
    EXPECT_EQ(form.caption(), "Outra");
    EXPECT_TRUE(form.unload());
    EXPECT_EQ(form.caption(), "Teste");  // the designed caption again
    EXPECT_TRUE(form.unload());          // unloading an unloaded form does nothing
    EXPECT_EQ(form.unloads, 2);
}

TEST_F(FormsFormLife, EitherUnloadEventCanCancel) {
    Dialog form;
    form.load();
    form.refuseQuery = true;
    EXPECT_FALSE(form.unload());
    // The query comes first, and once it is refused the unload event is not raised at all.
    EXPECT_EQ(form.unloads, 0);
    form.refuseQuery = false;
    form.refuseUnload = true;
    EXPECT_FALSE(form.unload());
    EXPECT_TRUE(form.isLoaded());
    form.refuseUnload = false;
    EXPECT_TRUE(form.unload());
}

TEST_F(FormsFormLife, TheCloseBoxAsksTheFormToUnload) {
    Dialog form;
    form.show();
    form.refuseQuery = true;
    // close() returns false when the close event was refused, so the form's answer reaches the
    // caller.
    EXPECT_FALSE(form.window().close());
    EXPECT_TRUE(form.visible());
    form.refuseQuery = false;
    EXPECT_TRUE(form.window().close());
    EXPECT_FALSE(form.isLoaded());
    EXPECT_EQ(form.queries, (std::vector<UnloadMode>{UnloadMode::ControlMenu, UnloadMode::ControlMenu}));
}

TEST_F(FormsFormLife, AModalShowRunsItsOwnLoopUntilTheFormHidesOrUnloads) {
    Dialog form;
    bool wasModal = false;
    // Queued before the blocking show, it fires inside the modal loop; hiding the form is what
    // lets show() return.
    QTimer::singleShot(0, [&] {
        wasModal = form.window().isModal();
        form.hide();
    });
    form.show(Modality::Modal);
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(form.visible());
    EXPECT_TRUE(form.isLoaded());
    EXPECT_FALSE(form.window().isModal());  // a later modeless show is modeless

    // Unloading must end the loop as hiding does, although the window goes away with it.
    QTimer::singleShot(0, [&] { form.unload(); });
    form.show(Modality::Modal);
    EXPECT_FALSE(form.isLoaded());
}

TEST_F(FormsFormLife, ShowingModallyAVisibleFormRaises400) {
    Dialog form;
    form.show();
    try {
        form.show(Modality::Modal);
        FAIL() << "no error";
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.number(), 400);
    }
}

using FormsFormDriven = formstest::DrivenTest;

TEST_F(FormsFormDriven, AModalFormIsDrivenByItsObjectNameAndRecorded) {
    Dialog form;
    form.setCaption("Ordem de Produção e Carga");
    // Actions find the form by its object name "FrmTeste", so the changed caption makes no
    // difference. The click on cmdOk hides the form and ends the modal show.
    driver().queueActions("FrmTeste", {WindowAction::setText("txtSerie", "1"), WindowAction::click("cmdOk")});
    form.show(Modality::Modal);
    EXPECT_EQ(form.edit->text(), "1");
    EXPECT_FALSE(form.visible());
    const auto shown = eventsOf<event::WindowShown>(driver().events());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Ordem de Produção e Carga");
    EXPECT_TRUE(shown[0].modal);
    ASSERT_EQ(eventsOf<event::WindowHidden>(driver().events()).size(), 1u);

    // Unloading a hidden form records no second hiding.
    form.unload();
    EXPECT_EQ(eventsOf<event::WindowHidden>(driver().events()).size(), 1u);
}

TEST_F(FormsFormDriven, UnloadingAVisibleFormRecordsItsHiding) {
    Dialog form;
    form.show();
    form.unload();
    const auto hidden = eventsOf<event::WindowHidden>(driver().events());
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0].window, "FrmTeste");
}

using FormsFormGeometry = formstest::QtTest;

TEST_F(FormsFormGeometry, TwipsAreFifteenPerPixel) {
    Dialog form;
    form.move(1500, 3000, 6000, 4500);
    // 1500 / 15 = 100 and 3000 / 15 = 200 for the position; 6000 and 4500 give 400 by 300 pixels.
    EXPECT_EQ(form.window().pos(), QPoint(100, 200));
    EXPECT_EQ(form.window().size(), QSize(400, 300));
    EXPECT_EQ(form.left(), 1500);
    EXPECT_EQ(form.top(), 3000);
    EXPECT_EQ(form.width(), 6000);
    EXPECT_EQ(form.height(), 4500);
    EXPECT_EQ(form.scaleWidth(), 6000);
    // 7507 / 15 is about 500.5 pixels, just under the half; 500 are kept, and 500 * 15 = 7500 is
    // read back.
    form.setWidth(7507);  // rounds to whole pixels
    EXPECT_EQ(form.width(), 7500);
    EXPECT_EQ(form.left(), 1500);
    form.setTop(-150);
    EXPECT_EQ(form.top(), -150);
    EXPECT_EQ(form.height(), 4500);
}

TEST_F(FormsFormGeometry, AnUnloadedFormAnswersWhereItWasLeft) {
    Dialog form;
    form.show();
    form.move(900, 1200, 9000, 6000);
    form.unload();
    EXPECT_FALSE(form.isLoaded());
    EXPECT_EQ(form.left(), 900);
    EXPECT_EQ(form.top(), 1200);
    EXPECT_EQ(form.width(), 9000);
    EXPECT_EQ(form.height(), 6000);
    EXPECT_FALSE(form.isLoaded());  // reading did not load it
    // Setting one value loads the form at its designed size and moves that.
    form.setLeft(300);
    EXPECT_TRUE(form.isLoaded());
    EXPECT_EQ(form.left(), 300);
    // The designed 400 pixels times 15, not the 9000 twips the form had when it was unloaded.
    EXPECT_EQ(form.width(), 6000);
}

TEST_F(FormsFormGeometry, WindowStateAndResizeEvents) {
    Dialog form;
    form.show();
    const int before = form.resizes;
    form.setWindowState(forms::vbMaximized);
    EXPECT_EQ(form.windowState(), forms::vbMaximized);
    form.setWindowState(forms::vbMinimized);
    EXPECT_EQ(form.windowState(), forms::vbMinimized);
    form.setWindowState(forms::vbNormal);
    EXPECT_EQ(form.windowState(), forms::vbNormal);
    form.setWidth(3000);
    // Resize events still waiting in the queue are delivered before the count is compared.
    forms::flushEvents();
    EXPECT_GT(form.resizes, before);
}

using FormsFormOwner = formstest::QtTest;

TEST_F(FormsFormOwner, OwnersAreFoundByHandleOrGiven) {
    QWidget main;
    main.setObjectName("ErpMain");
    const forms::WindowHandle handle = forms::handleOf(main);
    EXPECT_NE(handle, 0);
    EXPECT_EQ(forms::handleOf(main), handle);
    EXPECT_EQ(forms::windowFromHandle(handle), &main);
    // A widget has a native window handle once it is shown, and the transient parent below is
    // compared with it.
    main.show();

    Dialog form;
    form.show(Modality::Modeless, handle);
    EXPECT_EQ(form.owner(), &main);
    ASSERT_NE(form.window().windowHandle(), nullptr);
    EXPECT_EQ(form.window().windowHandle()->transientParent(), main.windowHandle());
    form.hide();

    form.show(Modality::Modeless, 0x7FFF0000);  // unknown: no owner
    EXPECT_EQ(form.owner(), nullptr);
    EXPECT_EQ(form.window().windowHandle()->transientParent(), nullptr);
    form.hide();

    // Declared after its owner, so it is destroyed before it.
    Dialog other;
    other.show(Modality::Modeless, form);
    EXPECT_EQ(other.owner(), &form.window());
    EXPECT_NE(other.hWnd(), form.hWnd());
}

TEST_F(FormsFormOwner, AHandleOfAWindowThatIsGoneFindsNothing) {
    forms::WindowHandle handle = 0;
    {
        // The inner block destroys the window while its number lives on outside, to be looked up
        // afterwards.
        QWidget gone;
        handle = forms::handleOf(gone);
    }
    EXPECT_EQ(forms::windowFromHandle(handle), nullptr);
    EXPECT_EQ(forms::windowFromHandle(0), nullptr);
    Dialog form;
    form.show(Modality::Modeless, handle);
    EXPECT_EQ(form.owner(), nullptr);
}

using FormsFormKeys = formstest::QtTest;

// sendEvent() delivers at once, so the effect can be checked right after the call. An edit inserts
// the text carried by the press, not the key, so a key sent without text types nothing.
void sendKey(QWidget* to, int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(to, &release);
}

TEST_F(FormsFormKeys, KeyPreviewSeesTheControlsKeysFirstWithVbCodes) {
    Dialog form;
    form.setKeyPreview(true);
    form.show();
    form.edit->setFocus();
    sendKey(form.edit, Qt::Key_L, Qt::ControlModifier);
    sendKey(form.edit, Qt::Key_Return, Qt::ShiftModifier);
    sendKey(form.edit, Qt::Key_A, {}, "a");
    // Pairs of key code and shift state: Ctrl+L gives 76 and 2, Shift+Return 13 and 1, a plain A
    // 65 and 0.
    EXPECT_EQ(form.keysUp, (std::vector<std::pair<int, int>>{{76, 2}, {13, 1}, {65, 0}}));
    EXPECT_EQ(form.edit->text(), "a");

    // 66 is the code of B. The dialog zeroes it on the press, so the edit never gets the letter.
    form.swallowKey = 66;
    sendKey(form.edit, Qt::Key_B, {}, "b");
    EXPECT_EQ(form.edit->text(), "a");  // kept from the control
    form.setKeyPreview(false);
    // The swallowed B was recorded as well, so the list is emptied before checking that nothing
    // more arrives.
    form.keysUp.clear();
    sendKey(form.edit, Qt::Key_B, {}, "b");
    EXPECT_TRUE(form.keysUp.empty());
    EXPECT_EQ(form.edit->text(), "ab");
}

// Plain number mapping that needs no QApplication, hence no fixture.
TEST(FormsFormKeyCodes, QtKeysMapToVbKeyCodes) {
    const std::vector<std::pair<int, int>> cases{
        {Qt::Key_Return, 13}, {Qt::Key_Enter, 13}, {Qt::Key_Escape, 27}, {Qt::Key_Tab, 9},
        {Qt::Key_Backtab, 9}, {Qt::Key_A, 65},     {Qt::Key_L, 76},      {Qt::Key_Z, 90},
        {Qt::Key_0, 48},      {Qt::Key_9, 57},     {Qt::Key_F1, 112},    {Qt::Key_F12, 123},
        {Qt::Key_Delete, 46}, {Qt::Key_Down, 40},  {Qt::Key_Space, 32},
    };
    for (const auto& [qt, vb] : cases) EXPECT_EQ(forms::vbKeyCode(qt), vb) << qt;
    // Shift is 1, Ctrl 2 and Alt 4, added up: Shift with Alt makes 5.
    EXPECT_EQ(forms::vbShiftState(Qt::ShiftModifier | Qt::AltModifier), 5);
    EXPECT_EQ(forms::vbShiftState(Qt::ControlModifier), 2);
    EXPECT_EQ(forms::vbShiftState(Qt::NoModifier), 0);
}

}  // namespace
