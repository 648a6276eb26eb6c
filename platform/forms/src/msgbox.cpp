/*
 * Shows Visual Basic style message boxes, or lets the interaction driver answer them while it is
 * active. The style number is a set of bit fields that choose the buttons, the icon and the
 * default button. buttonsOf serves both the real box and canAnswer, so a queued answer is held to
 * the same buttons a user would see. Either way the box and its answer are recorded as an event.
 */
#include "forms/msgbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "forms/application.h"
#include "forms/interaction.h"
#include "forms/showing.h"
#include "text.h"

namespace forms {
namespace {

// The order in these arrays is the order in which buttons are added, and the default button is an
// index into it.
constexpr std::array<int, 1> kOk{vbOK};
constexpr std::array<int, 2> kOkCancel{vbOK, vbCancel};
constexpr std::array<int, 3> kAbortRetryIgnore{vbAbort, vbRetry, vbIgnore};
constexpr std::array<int, 3> kYesNoCancel{vbYes, vbNo, vbCancel};
constexpr std::array<int, 2> kYesNo{vbYes, vbNo};
constexpr std::array<int, 2> kRetryCancel{vbRetry, vbCancel};

struct ResultInfo {
    int result;
    std::string_view name;
    QMessageBox::StandardButton button;
    const char* caption;  // the buttons speak the users' language
};

// The name is for messages and for resultFromName; the caption is what the user sees. A result
// that buttonsOf can return needs an entry here, because showBox uses infoOf's pointer without a
// test.
constexpr std::array<ResultInfo, 7> kResults{{
    {vbOK, "OK", QMessageBox::Ok, "OK"},
    {vbCancel, "Cancel", QMessageBox::Cancel, "Cancelar"},
    {vbAbort, "Abort", QMessageBox::Abort, "Abortar"},
    {vbRetry, "Retry", QMessageBox::Retry, "Repetir"},
    {vbIgnore, "Ignore", QMessageBox::Ignore, "Ignorar"},
    {vbYes, "Yes", QMessageBox::Yes, "Sim"},
    {vbNo, "No", QMessageBox::No, "Não"},
}};

const ResultInfo* infoOf(int result) {
    for (const auto& info : kResults)
        if (info.result == result) return &info;
    return nullptr;
}

QMessageBox::Icon iconOf(int style) {
    switch (style & 0x70) {
        case vbCritical:
            return QMessageBox::Critical;
        case vbQuestion:
            return QMessageBox::Question;
        case vbExclamation:
            return QMessageBox::Warning;
        case vbInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// Moves the field down to an index from 0: 0x100 gives 1, the second button.
std::size_t defaultButtonOf(int style) { return static_cast<std::size_t>((style & 0x300) >> 8); }

int showBox(std::string_view prompt, int style, std::string_view title) {
    ensureApplication();
    QMessageBox box(iconOf(style), title.empty() ? QApplication::applicationDisplayName() : toQt(title),
                    toQt(withLineFeeds(prompt)), QMessageBox::NoButton, topWindow());
    box.setObjectName("MsgBox");
    // Keeps a prompt that contains markup from being shown as rich text.
    box.setTextFormat(Qt::PlainText);
    const auto buttons = buttonsOf(style);
    std::vector<std::pair<QAbstractButton*, int>> added;
    for (int result : buttons) {
        const ResultInfo* info = infoOf(result);
        QPushButton* button = box.addButton(info->button);
        // Set after the button is added, since a standard button comes with a text of its own.
        button->setText(QString::fromUtf8(info->caption));
        added.emplace_back(button, result);
    }
    // An index past the last button falls back to the first: 0x200 on an OK and Cancel box gives
    // 2, which is not below the size 2, so OK becomes the default.
    const std::size_t preferred = defaultButtonOf(style);
    box.setDefaultButton(static_cast<QPushButton*>(added[preferred < added.size() ? preferred : 0].first));
    box.exec();
    for (const auto& [button, result] : added)
        if (box.clickedButton() == button) return result;
    // Closed without a button (Escape on a box that has no Cancel): VB answers the only button.
    return buttons.size() == 1 ? buttons.front() : vbCancel;
}

}  // namespace

// The lowest three bits choose the buttons, and values not listed give OK alone. The spans point
// into constants of static lifetime, so callers may keep them.
std::span<const int> buttonsOf(int style) {
    switch (style & 7) {
        case vbOKCancel:
            return kOkCancel;
        case vbAbortRetryIgnore:
            return kAbortRetryIgnore;
        case vbYesNoCancel:
            return kYesNoCancel;
        case vbYesNo:
            return kYesNo;
        case vbRetryCancel:
            return kRetryCancel;
        default:
            return kOk;
    }
}

bool canAnswer(int style, int result) {
    for (int r : buttonsOf(style))
        if (r == result) return true;
    return false;
}

// An unknown result gives an empty view, not an error.
std::string_view resultName(int result) {
    const ResultInfo* info = infoOf(result);
    return info ? info->name : std::string_view{};
}

std::optional<int> resultFromName(std::string_view name) {
    for (const auto& info : kResults)
        if (equalsAscii(info.name, name)) return info.result;
    return std::nullopt;
}

// In a session no box appears: answerBox finds the answer and records the event itself. Otherwise
// the event is recorded here, once the user has answered. The title is recorded as given, even
// where the box shows the application's name in place of an empty one.
int MsgBox(std::string_view prompt, int style, std::string_view title) {
    auto& driver = Interaction::instance();
    if (driver.active()) return driver.answerBox(style, title, prompt);
    const int answer = showBox(prompt, style, title);
    driver.record(event::MessageBox{style, std::string(title), std::string(prompt), answer});
    return answer;
}

}  // namespace forms
