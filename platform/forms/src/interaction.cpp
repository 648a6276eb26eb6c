/*
 * Stands in for the user: answers for message boxes and actions for windows are queued in advance
 * and taken out as the boxes and windows appear. A session made by activate() turns this on, and
 * its end turns it off and empties both queues. answerBox, driveModal, driveModeless and perform
 * refuse to go on once a failure is noted, while record collects the events and passes them to
 * observers. Answers and window actions wait in separate queues, so their order relative to each
 * other is not checked.
 */
#include "forms/interaction.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "forms/msgbox.h"
#include "text.h"

namespace forms {
namespace {

// An answer's title has to equal the box's title, while its text need only occur somewhere in the
// box's text. A condition left unset matches anything, so an answer with neither fits the next box
// whatever it says.
bool fits(const BoxAnswer& answer, std::string_view title, std::string_view text) {
    if (answer.title && *answer.title != title) return false;
    if (answer.text && text.find(*answer.text) == std::string_view::npos) return false;
    return true;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string describeAnswer(const BoxAnswer& answer) {
    std::string out = "answer " + std::string(resultName(answer.answer));
    if (answer.title) out += " for the box titled " + quoted(*answer.title);
    if (answer.text) out += " for a box saying " + quoted(*answer.text);
    return out;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) out += (out.empty() ? "" : ", ") + part;
    return out;
}

std::string cellOf(const WindowAction& action) {
    return "row " + std::to_string(action.row) + " column " + std::to_string(action.column) + " of " + action.control;
}

// The first match among the visible windows wins. Hidden ones are passed over, so a form that was
// closed but kept in memory is not found.
QWidget* visibleWindowNamed(std::string_view name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && fromQt(w->objectName()) == name) return w;
    return nullptr;
}

}  // namespace

// The braces fill the fields by position: kind, control, text, rows, row texts, row, column. The
// builders pass row 0 and column -1 where an action has none, and a field added in the middle
// would shift the values in all of them.
WindowAction WindowAction::setText(std::string control, std::string text) {
    return {Kind::SetText, std::move(control), std::move(text), {}, {}, 0, -1};
}
WindowAction WindowAction::close() { return {Kind::Close, {}, {}, {}, {}, 0, -1}; }
WindowAction WindowAction::check(std::string control) {
    return {Kind::Check, std::move(control), {}, {}, {}, 0, -1};
}
WindowAction WindowAction::uncheck(std::string control) {
    return {Kind::Uncheck, std::move(control), {}, {}, {}, 0, -1};
}
WindowAction WindowAction::chooseRows(std::string control, std::vector<int> rows) {
    return {Kind::ChooseRows, std::move(control), {}, std::move(rows), {}, 0, -1};
}
WindowAction WindowAction::chooseRowsByText(std::string control, std::vector<std::string> texts) {
    return {Kind::ChooseRows, std::move(control), {}, {}, std::move(texts), 0, -1};
}
WindowAction WindowAction::click(std::string control) {
    return {Kind::Click, std::move(control), {}, {}, {}, 0, -1};
}
WindowAction WindowAction::setCell(std::string control, int row, int column, std::string text) {
    return {Kind::SetCell, std::move(control), std::move(text), {}, {}, row, column};
}
WindowAction WindowAction::chooseEntry(std::string control, int row, int column, std::string text) {
    return {Kind::ChooseEntry, std::move(control), std::move(text), {}, {}, row, column};
}
WindowAction WindowAction::selectRow(std::string control, int row) {
    return {Kind::SelectRow, std::move(control), {}, {}, {}, row, -1};
}
// A negative column is left out when the action is written as JSON, and describe() names the row
// alone.
WindowAction WindowAction::doubleClickRow(std::string control, int row, int column) {
    return {Kind::DoubleClickRow, std::move(control), {}, {}, {}, row, column};
}
WindowAction WindowAction::expand(std::string control, int row) {
    return {Kind::Expand, std::move(control), {}, {}, {}, row, -1};
}
WindowAction WindowAction::collapse(std::string control, int row) {
    return {Kind::Collapse, std::move(control), {}, {}, {}, row, -1};
}

DrivenControl::~DrivenControl() = default;

// Text goes into the result as it is, so applyAll masks a password before it calls this. Rows
// given by number come before rows given by text: rows 1 and 3 with the text Total read as choose
// rows 1, 3, "Total".
std::string describe(const WindowAction& action) {
    switch (action.kind) {
        case WindowAction::Kind::SetText:
            return "set " + action.control + " to " + quoted(action.text);
        case WindowAction::Kind::Check:
            return "check " + action.control;
        case WindowAction::Kind::Uncheck:
            return "uncheck " + action.control;
        case WindowAction::Kind::Click:
            return "click " + action.control;
        case WindowAction::Kind::Close:
            return "close the window";
        case WindowAction::Kind::ChooseRows: {
            std::vector<std::string> rows;
            for (int row : action.rows) rows.push_back(std::to_string(row));
            for (const auto& text : action.rowTexts) rows.push_back(quoted(text));
            return "choose rows " + joined(rows) + " of " + action.control;
        }
        case WindowAction::Kind::SetCell:
            return "set " + cellOf(action) + " to " + quoted(action.text);
        case WindowAction::Kind::ChooseEntry:
            return "choose " + quoted(action.text) + " in " + cellOf(action);
        case WindowAction::Kind::SelectRow:
            return "select row " + std::to_string(action.row) + " of " + action.control;
        case WindowAction::Kind::DoubleClickRow:
            return "double-click row " + std::to_string(action.row) + " of " + action.control;
        case WindowAction::Kind::Expand:
            return "expand row " + std::to_string(action.row) + " of " + action.control;
        case WindowAction::Kind::Collapse:
            return "collapse row " + std::to_string(action.row) + " of " + action.control;
    }
    return {};
}

Interaction& Interaction::instance() {
    static Interaction driver;
    return driver;
}

// The moved-from session gives up its owner, so its destructor does nothing and the driver is
// deactivated once, by the last holder.
Interaction::Session::Session(Session&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}

Interaction::Session::~Session() {
    if (owner_) owner_->deactivate();
}

// Two sessions at once would share the queues, and the first to end would switch off the other,
// hence the exception. Events of the previous session stay until this point. The queues are left
// alone, so what was queued before activation still counts.
Interaction::Session Interaction::activate() {
    if (active_) throw std::logic_error("the interaction driver is active already");
    active_ = true;
    events_.clear();
    failure_.reset();
    return Session(this);
}

// Leftover answers and actions are dropped here, so pending() has to be asked before the session
// ends.
void Interaction::deactivate() {
    active_ = false;
    answers_.clear();
    windows_.clear();
    failure_.reset();
}

void Interaction::queueAnswer(BoxAnswer answer) { answers_.push_back(std::move(answer)); }

void Interaction::queueActions(std::string window, std::vector<WindowAction> actions) {
    windows_.push_back({std::move(window), std::move(actions)});
}

std::vector<std::string> Interaction::pending() const {
    std::vector<std::string> out;
    for (const auto& answer : answers_) out.push_back(describeAnswer(answer));
    for (const auto& queued : windows_) out.push_back("actions for window " + quoted(queued.window));
    return out;
}

// The slot is looked up again by its id when disconnecting, since positions in the vector shift as
// other observers are removed.
automation::Connection Interaction::observe(Observer observer) {
    const int id = nextObserverId_++;
    observers_.push_back({id, std::move(observer)});
    return automation::Connection(
        [this, id] { std::erase_if(observers_, [id](const ObserverSlot& slot) { return slot.id == id; }); });
}

// The result is a reference, so the case without a failure needs a string that outlives the call.
const std::string& Interaction::failureMessage() const {
    static const std::string none;
    return failure_ ? *failure_ : none;
}

// Events are kept during a session only, but observers hear of them with or without one. An
// observer removed by another during the loop still gets this event.
void Interaction::record(InteractionEvent event) {
    if (active_) events_.push_back(event);
    // A copy: an observer may connect or disconnect others while it is told.
    const auto observers = observers_;
    for (const auto& slot : observers) slot.observer(event);
}

// The first message is kept as the cause of the failed run, though later failures are recorded
// too. Recording comes before the throw, so observers learn of the failure even if a caller
// swallows the exception.
void Interaction::fail(std::string message) {
    if (!failure_) failure_ = message;
    record(event::Failure{message});
    throw InteractionFailure(message);
}

// Code between the driver and its caller may catch InteractionFailure. Throwing again at the next
// step, with the first message, keeps such a run from carrying on.
void Interaction::checkNotFailed() const {
    if (failure_) throw InteractionFailure("the run has failed already: " + *failure_);
}

// Answers are searched in queue order and the first that fits is taken, not the most specific.
// With an unconditional Yes queued before a No for the title Delete, a box titled Delete gets Yes.
int Interaction::answerBox(int style, std::string_view title, std::string_view text) {
    checkNotFailed();
    auto it = std::ranges::find_if(answers_, [&](const BoxAnswer& a) { return fits(a, title, text); });
    if (it == answers_.end())
        fail("no queued answer for the message box " + quoted(title) + ": " + quoted(text));
    // Copied before the erase, which would leave a reference dangling. The answer is used up even
    // if the box turns out to have no such button.
    const BoxAnswer answer = *it;
    answers_.erase(it);
    if (!canAnswer(style, answer.answer))
        fail("the message box " + quoted(title) + " (style " + std::to_string(style) +
             ") has no button for the " + describeAnswer(answer));
    record(event::MessageBox{style, std::string(title), std::string(text), answer.answer});
    return answer.answer;
}

// Several entries may name the same window, and the oldest is taken. It leaves the queue before
// its actions run, so an action that shows the same window again gets the next entry.
std::optional<std::vector<WindowAction>> Interaction::takeActions(std::string_view window) {
    auto it = std::ranges::find_if(windows_, [&](const QueuedWindow& q) { return q.window == window; });
    // No entry differs from an entry with an empty list: driveModal fails at once for the first
    // and goes on to its closed check for the second.
    if (it == windows_.end()) return std::nullopt;
    auto actions = std::move(it->actions);
    windows_.erase(it);
    return actions;
}

void Interaction::applyAll(std::string_view window, const std::vector<WindowAction>& actions,
                           ActionTarget& target) {
    for (const auto& action : actions) {
        // What a password field is given is recorded masked, so no event or message holds it.
        WindowAction shown = action;
        if (action.kind == WindowAction::Kind::SetText && target.isSecret(action.control)) shown.text = "********";
        // Tested before each action, so the last one may close the window but none may follow it.
        if (target.closed())
            fail("the window " + quoted(window) + " closed before its action: " + describe(shown));
        // Recorded before it is applied, so the events an action causes come after it in the list.
        record(event::Action{std::string(window), shown});
        target.apply(action);
        // What the action posted (keys sent, queued calls) happens before the next one.
        QCoreApplication::processEvents();
    }
}

// A modal window holds up the code that showed it, so its queued actions have to close it. Having
// no entry, or being still open after the last action, ends the run with a failure instead of a
// wait for a user.
void Interaction::driveModal(std::string_view window, ActionTarget& target) {
    checkNotFailed();
    auto actions = takeActions(window);
    if (!actions) fail("no queued actions for the modal window " + quoted(window));
    applyAll(window, *actions, target);
    if (!target.closed())
        fail("the modal window " + quoted(window) + " is still open after its queued actions");
}

// Unlike a modal window, this one may have nothing queued and may stay open after its actions.
void Interaction::driveModeless(std::string_view window, ActionTarget& target) {
    checkNotFailed();
    if (auto actions = takeActions(window)) applyAll(window, *actions, target);
}

// Acts at once on a window that is already open, without touching the queue.
void Interaction::perform(std::string_view window, const std::vector<WindowAction>& actions) {
    checkNotFailed();
    QWidget* found = visibleWindowNamed(window);
    if (!found) fail("no open window " + quoted(window));
    WidgetTarget target(*found);
    applyAll(window, actions, target);
}

}  // namespace forms
