/*
 * Tests MsgBox along its two paths. The style tests check the pure mapping from a style number to
 * buttons and result names. The driven tests queue answers on the driver, call MsgBox and then
 * read back the recorded events, the failure state and what is left in the queue. The shown tests
 * let a real modal QMessageBox come up and have a timer press one of its buttons. Both paths
 * report a box as the same MessageBox event, which eventsOf picks out of the mixed list.
 */
#include "forms/msgbox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "forms_test_support.h"

namespace {

using forms::BoxAnswer;
using forms::InteractionFailure;
using formstest::DrivenTest;
using formstest::eventsOf;
using formstest::QtTest;
namespace event = forms::event;

TEST(FormsMsgBoxStyles, ButtonsFollowTheLowBitsOfTheStyle) {
    struct Case {
        int style;
        std::vector<int> buttons;
    };
    // The icon and default-button bits are mixed in on purpose: they must not change the button
    // list. Style 36 is vbYesNo (4) plus vbQuestion (32), so it still yields Yes and No.
    const std::vector<Case> cases{
        {forms::vbOKOnly, {forms::vbOK}},
        {forms::vbOKCancel, {forms::vbOK, forms::vbCancel}},
        {forms::vbAbortRetryIgnore, {forms::vbAbort, forms::vbRetry, forms::vbIgnore}},
        {forms::vbYesNoCancel, {forms::vbYes, forms::vbNo, forms::vbCancel}},
        {forms::vbYesNo | forms::vbQuestion, {forms::vbYes, forms::vbNo}},  // 36, the connect question
        {forms::vbRetryCancel | forms::vbCritical | forms::vbDefaultButton2,
         {forms::vbRetry, forms::vbCancel}},
        {forms::vbExclamation, {forms::vbOK}},
    };
    for (const auto& c : cases) {
        const auto buttons = forms::buttonsOf(c.style);
        EXPECT_EQ(std::vector<int>(buttons.begin(), buttons.end()), c.buttons) << "style " << c.style;
        // Runs through the results from vbOK to vbNo, so canAnswer is checked for refusals as well
        // as for matches: with style 36 it must accept vbYes and vbNo and refuse the other five.
        for (int result = forms::vbOK; result <= forms::vbNo; ++result)
            EXPECT_EQ(forms::canAnswer(c.style, result), std::ranges::count(c.buttons, result) == 1)
                << "style " << c.style << " result " << result;
    }
}

TEST(FormsMsgBoxStyles, ResultNamesGoBothWays) {
    for (int result = forms::vbOK; result <= forms::vbNo; ++result)
        EXPECT_EQ(forms::resultFromName(forms::resultName(result)), result);
    // The names are not the Portuguese captions of the shown box: "yes" is known, while "Sim",
    // which stands on the button, gives no result.
    EXPECT_EQ(forms::resultFromName("yes"), forms::vbYes);
    EXPECT_EQ(forms::resultFromName("Sim"), std::nullopt);
    // Zero lies below vbOK and is no result; it gets an empty name instead of an error.
    EXPECT_EQ(forms::resultName(0), "");
}

using FormsMsgBoxDriven = DrivenTest;

TEST_F(FormsMsgBoxDriven, AnswersInQueueOrderAndRecordsEachBox) {
    // Neither answer has a filter, so position alone decides. Taken the other way round, vbOK
    // would meet a Yes/No box, which has no such button.
    driver().queueAnswer({forms::vbYes});
    driver().queueAnswer({forms::vbOK});
    EXPECT_EQ(forms::MsgBox("Ligar?", 36, "Ligação"), forms::vbYes);
    EXPECT_EQ(forms::MsgBox("Feito", forms::vbInformation), forms::vbOK);
    const auto boxes = eventsOf<event::MessageBox>(driver().events());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].style, 36);
    EXPECT_EQ(boxes[0].title, "Ligação");
    EXPECT_EQ(boxes[0].text, "Ligar?");
    EXPECT_EQ(boxes[0].answer, forms::vbYes);
    // The second call left the title out, and that is recorded as empty text.
    EXPECT_EQ(boxes[1].title, "");
    EXPECT_EQ(boxes[1].answer, forms::vbOK);
    EXPECT_TRUE(driver().pending().empty());
}

TEST_F(FormsMsgBoxDriven, FilteredAnswersWaitForTheirBox) {
    // An answer holds the result, then a title filter and a text filter; nullopt leaves that side
    // open. The text filter needs just a part of the text, as "sem linhas" inside "Mapa sem linhas
    // hoje".
    driver().queueAnswer({forms::vbNo, std::string("Ligação ao Servidor/Sage Next"), std::nullopt});
    driver().queueAnswer({forms::vbOK, std::nullopt, std::string("sem linhas")});
    // The first box fits only the second answer (by text); the title filter must match exactly.
    EXPECT_EQ(forms::MsgBox("Mapa sem linhas hoje", 0, "Ligação"), forms::vbOK);
    // The vbNo answer was passed over by the first box but stayed in the queue, and it is used now
    // that the title equals its filter in full.
    EXPECT_EQ(forms::MsgBox("Desligar?", forms::vbYesNo, "Ligação ao Servidor/Sage Next"), forms::vbNo);
}

TEST_F(FormsMsgBoxDriven, ABoxWithoutAnswerFailsTheRunAtOnce) {
    // The queue is not empty here: it holds an answer meant for another title, which must not be
    // spent on this box.
    driver().queueAnswer({forms::vbOK, std::string("Outro"), std::nullopt});
    EXPECT_THROW(forms::MsgBox("Erro x", forms::vbExclamation, "App_OnEntrar"), InteractionFailure);
    EXPECT_TRUE(driver().failed());
    EXPECT_NE(driver().failureMessage().find("App_OnEntrar"), std::string::npos);
    ASSERT_EQ(eventsOf<event::Failure>(driver().events()).size(), 1u);
    // A box that fails leaves a Failure event in place of a MessageBox event, so a reader of the
    // events never sees it as answered.
    EXPECT_TRUE(eventsOf<event::MessageBox>(driver().events()).empty());
    // Once failed, a box that would have had an answer fails too.
    driver().queueAnswer({forms::vbOK});
    // Both queued answers would fit this box, the first by its title and the second for want of a
    // filter, so the throw can come only from the earlier failure.
    EXPECT_THROW(forms::MsgBox("Outro", 0, "Outro"), InteractionFailure);
}

TEST_F(FormsMsgBoxDriven, AnAnswerTheBoxHasNoButtonForFails) {
    // Without a filter this answer fits the box, and the mismatch shows up only against the
    // buttons of vbOKOnly.
    driver().queueAnswer({forms::vbYes});
    EXPECT_THROW(forms::MsgBox("Só OK", forms::vbOKOnly, "t"), InteractionFailure);
    EXPECT_TRUE(driver().failed());
}

TEST_F(FormsMsgBoxDriven, EndingTheSessionDropsQueueAndFailure) {
    driver().queueAnswer({forms::vbYes});
    // Style 0 has just an OK button, so the queued vbYes puts the driver into its failed state,
    // which ending the session must clear.
    EXPECT_THROW(forms::MsgBox("x", 0, "t"), InteractionFailure);
    { auto moved = std::move(session_); }
    // The session was moved into a variable of the inner block, so its destruction at the closing
    // brace has ended the run by this point.
    EXPECT_FALSE(driver().active());
    EXPECT_FALSE(driver().failed());
    EXPECT_TRUE(driver().pending().empty());
    // The new session has to be held in a variable until the test ends, because destroying it
    // would end the run again.
    auto again = driver().activate();
    EXPECT_TRUE(driver().events().empty());
    driver().queueAnswer({forms::vbOK});
    EXPECT_EQ(forms::MsgBox("y", 0, "t"), forms::vbOK);
}

using FormsMsgBoxShown = QtTest;

// Presses the button captioned `caption` on the box once it is up.
void pressWhenShown(const QString& caption, QString* seenTitle, QMessageBox::Icon* seenIcon,
                    QString* seenDefault) {
    // The timer fires in the event loop that the modal box runs, so this must be set up before
    // MsgBox is called. The lambda copies the pointers, not what they point to: the caller's
    // variables must live until the box has closed.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *seenTitle = box->windowTitle();
        *seenIcon = box->icon();
        *seenDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == caption) return b->click();
        ADD_FAILURE() << "no button " << caption.toStdString();
        // Closing the box lets the blocked MsgBox return; without it a wrong caption would hang
        // the test instead of failing it.
        box->reject();
    });
}

TEST_F(FormsMsgBoxShown, ShowsTheStyleAndAnswersTheButtonPressed) {
    struct Case {
        int style;
        QString press;
        int answer;
        QMessageBox::Icon icon;
        QString defaultButton;
    };
    // The button pressed differs from the default one in the first and third cases, so an answer
    // taken from the default would be noticed. vbDefaultButton3 on Yes/No/Cancel makes "Cancelar"
    // the default; with no default bits it is the first button, as "Sim" for 36.
    const std::vector<Case> cases{
        {36, "Não", forms::vbNo, QMessageBox::Question, "Sim"},
        {forms::vbYesNoCancel | forms::vbDefaultButton3, "Cancelar", forms::vbCancel, QMessageBox::NoIcon,
         "Cancelar"},
        {forms::vbAbortRetryIgnore | forms::vbCritical | forms::vbDefaultButton2, "Ignorar", forms::vbIgnore,
         QMessageBox::Critical, "Repetir"},
        {forms::vbExclamation, "OK", forms::vbOK, QMessageBox::Warning, "OK"},
        {forms::vbOKCancel | forms::vbInformation, "OK", forms::vbOK, QMessageBox::Information, "OK"},
    };
    std::vector<forms::InteractionEvent> seen;
    // The boxes are really shown here, so the events are collected by an observer. The vector is
    // declared before it and therefore outlives it.
    auto observer = forms::Interaction::instance().observe([&](const auto& e) { seen.push_back(e); });
    for (const auto& c : cases) {
        QString title, defaultButton;
        QMessageBox::Icon icon{};
        pressWhenShown(c.press, &title, &icon, &defaultButton);
        EXPECT_EQ(forms::MsgBox("Texto\r\nsegunda linha", c.style, "Título"), c.answer)
            << "style " << c.style;
        EXPECT_EQ(title, "Título");
        EXPECT_EQ(icon, c.icon) << "style " << c.style;
        EXPECT_EQ(defaultButton, c.defaultButton) << "style " << c.style;
    }
    const auto boxes = eventsOf<event::MessageBox>(seen);
    ASSERT_EQ(boxes.size(), cases.size());
    EXPECT_EQ(boxes[0].answer, forms::vbNo);
    // The event keeps the text as the caller passed it, with its CR LF line break.
    EXPECT_EQ(boxes[0].text, "Texto\r\nsegunda linha");
}

}  // namespace
