#pragma once
// The interaction driver: tests and scenario scripts answer message boxes and drive modal windows
// instead of a person. While it is active no box or modal window waits for anyone: a box takes a
// queued answer, a modal window gets its queued actions applied to its controls (found by object
// name) and must be closed by them. Anything unanswered fails the run at once.
//
// Every box, window shown or hidden, action and failure is also handed to the observers as an
// event, whether the driver is active or not (the host's transcript writer is one observer).
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "automation/object.h"

class QWidget;

namespace forms {

// One thing a person would do in a window.
struct WindowAction {
    // The grid's own: SetCell and ChooseEntry (a cell's value typed, or taken from its in-place
    // list), SelectRow, DoubleClickRow, Expand and Collapse (a row by its place among the shown rows).
    // Close closes the window itself, as its close box does (its control is not looked at).
    enum class Kind { SetText, Check, Uncheck, ChooseRows, Click, Close, SetCell, ChooseEntry, SelectRow,
                      DoubleClickRow, Expand, Collapse };
    Kind kind = Kind::Click;
    std::string control;                // object name of the control within the window
    std::string text;                   // SetText, SetCell, ChooseEntry
    std::vector<int> rows;              // ChooseRows: row numbers from 0
    std::vector<std::string> rowTexts;  // ChooseRows: rows holding these texts (first column first)
    int row = 0;                        // grid actions: the shown row, from 0
    int column = -1;                    // SetCell, ChooseEntry, DoubleClickRow: the column's item index

    static WindowAction setText(std::string control, std::string text);
    static WindowAction check(std::string control);
    static WindowAction uncheck(std::string control);
    static WindowAction chooseRows(std::string control, std::vector<int> rows);
    static WindowAction chooseRowsByText(std::string control, std::vector<std::string> texts);
    static WindowAction click(std::string control);
    static WindowAction close();
    static WindowAction setCell(std::string control, int row, int column, std::string text);
    static WindowAction chooseEntry(std::string control, int row, int column, std::string text);
    static WindowAction selectRow(std::string control, int row);
    static WindowAction doubleClickRow(std::string control, int row, int column = -1);
    static WindowAction expand(std::string control, int row);
    static WindowAction collapse(std::string control, int row);
    bool isGridAction() const { return kind >= Kind::SetCell; }
};

// A control that performs the grid actions itself (failing through Interaction::fail).
class DrivenControl {
public:
    virtual ~DrivenControl();
    virtual void drive(const WindowAction& action) = 0;
};

// A queued answer for a message box. With a filter it only answers a box that passes it: the title
// must be equal, the text must contain the given text.
struct BoxAnswer {
    BoxAnswer(int answer, std::optional<std::string> title = std::nullopt,
              std::optional<std::string> text = std::nullopt)
        : answer(answer), title(std::move(title)), text(std::move(text)) {}
    int answer;  // vbOK .. vbNo
    std::optional<std::string> title;
    std::optional<std::string> text;
};

namespace event {
struct MessageBox {
    int style = 0;
    std::string title;
    std::string text;
    int answer = 0;
};
struct WindowShown {
    std::string window;  // object name
    std::string caption;
    bool modal = false;
};
struct WindowHidden {
    std::string window;
    std::string caption;
};
struct Action {
    std::string window;
    WindowAction action;
};
struct ShellOpen {
    std::string target;
    bool executed = false;  // false while the driver is active: recorded only
};
struct Failure {
    std::string message;
};
}  // namespace event

using InteractionEvent = std::variant<event::MessageBox, event::WindowShown, event::WindowHidden,
                                      event::Action, event::ShellOpen, event::Failure>;

// Thrown when the driver cannot go on (nothing queued, a control missing, a window left open). It is
// no ComError on purpose: the system's error traps must not turn it into one more message box.
class InteractionFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What queued actions can drive: a window of widgets, or a dialog the runtime draws itself.
class ActionTarget {
public:
    virtual ~ActionTarget() = default;
    virtual void apply(const WindowAction& action) = 0;  // fails through Interaction::fail
    virtual bool closed() const = 0;
    // A control whose text must never be recorded (a password field).
    virtual bool isSecret(const std::string& /*control*/) const { return false; }
};

class Interaction {
public:
    // One per process, shared by the host, the extension and the stand-ins.
    static Interaction& instance();

    // Active while the session lives; ending it drops what is still queued and the failure state.
    class Session {
    public:
        Session(Session&& other) noexcept;
        Session& operator=(Session&&) = delete;
        Session(const Session&) = delete;
        ~Session();

    private:
        friend class Interaction;
        explicit Session(Interaction* owner) : owner_(owner) {}
        Interaction* owner_;
    };
    [[nodiscard]] Session activate();
    bool active() const { return active_; }

    void queueAnswer(BoxAnswer answer);
    void queueActions(std::string window, std::vector<WindowAction> actions);
    // Queued answers and action lists not taken yet, described for a report.
    std::vector<std::string> pending() const;

    using Observer = std::function<void(const InteractionEvent&)>;
    [[nodiscard]] automation::Connection observe(Observer observer);
    // The events since the session began (empty while inactive).
    const std::vector<InteractionEvent>& events() const { return events_; }

    bool failed() const { return failure_.has_value(); }
    const std::string& failureMessage() const;

    // Applies actions at once to a visible top-level window (a modeless one that is already open).
    void perform(std::string_view window, const std::vector<WindowAction>& actions);

    // --- used by the runtime ---
    void record(InteractionEvent event);
    // Takes the answer for a box (driver active); records the box with it.
    int answerBox(int style, std::string_view title, std::string_view text);
    // Records the failure, keeps the run failed and throws.
    [[noreturn]] void fail(std::string message);
    // Throws when the run has failed already.
    void checkNotFailed() const;
    std::optional<std::vector<WindowAction>> takeActions(std::string_view window);
    // Applies a modal window's queued actions; the window must be closed by them.
    void driveModal(std::string_view window, ActionTarget& target);
    // Applies a modeless window's queued actions, when any were queued.
    void driveModeless(std::string_view window, ActionTarget& target);

private:
    Interaction() = default;
    void deactivate();
    void applyAll(std::string_view window, const std::vector<WindowAction>& actions, ActionTarget& target);

    struct QueuedWindow {
        std::string window;
        std::vector<WindowAction> actions;
    };
    struct ObserverSlot {
        int id;
        Observer observer;
    };

    bool active_ = false;
    std::deque<BoxAnswer> answers_;
    std::deque<QueuedWindow> windows_;
    std::vector<InteractionEvent> events_;
    std::vector<ObserverSlot> observers_;
    int nextObserverId_ = 0;
    std::optional<std::string> failure_;
};

// Drives a window of widgets: controls are found by object name among its children.
class WidgetTarget : public ActionTarget {
public:
    explicit WidgetTarget(QWidget& window);
    ~WidgetTarget() override;
    void apply(const WindowAction& action) override;
    bool closed() const override;
    bool isSecret(const std::string& control) const override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Describes an action for messages ("click cmdOk", "set txtSerie to \"1\"").
std::string describe(const WindowAction& action);

}  // namespace forms
