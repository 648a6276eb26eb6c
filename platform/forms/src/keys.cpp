/*
 * Parses a SendKeys string into key strokes and sends them to the focused widget as Qt key events.
 * KeyParser reads the whole string first, so a malformed one raises an error before a single key
 * is sent. The strokes are then queued on the application and delivered when its event loop next
 * runs, after SendKeys has returned.
 */
#include "forms/keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "automation/com_error.h"
#include "forms/showing.h"
#include "text.h"

namespace forms {
namespace {

struct Stroke {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

struct NamedKey {
    std::string_view name;
    int key;
};

constexpr std::array<NamedKey, 18> kNamedKeys{{
    {"TAB", Qt::Key_Tab},
    {"ENTER", Qt::Key_Return},
    {"ESC", Qt::Key_Escape},
    {"BACKSPACE", Qt::Key_Backspace},
    {"BS", Qt::Key_Backspace},
    {"BKSP", Qt::Key_Backspace},
    {"DELETE", Qt::Key_Delete},
    {"DEL", Qt::Key_Delete},
    {"INSERT", Qt::Key_Insert},
    {"INS", Qt::Key_Insert},
    {"HOME", Qt::Key_Home},
    {"END", Qt::Key_End},
    {"PGUP", Qt::Key_PageUp},
    {"PGDN", Qt::Key_PageDown},
    {"LEFT", Qt::Key_Left},
    {"RIGHT", Qt::Key_Right},
    {"UP", Qt::Key_Up},
    {"DOWN", Qt::Key_Down},
}};

// Names match in either case. Function keys are counted from F1, whose Qt codes are consecutive:
// F12 gives n = 12 and so Key_F1 + 11. F0 and F17 are outside the range and count as unknown.
std::optional<int> namedKey(const QString& name) {
    const std::string upper = fromQt(name.toUpper());
    for (const auto& named : kNamedKeys)
        if (named.name == upper) return named.key;
    // F1 to F16
    if (upper.size() >= 2 && upper[0] == 'F') {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 16) return Qt::Key_F1 + (n - 1);
    }
    return std::nullopt;
}

// Qt's codes for letter keys are those of the capitals, so the code is upper case even when the
// text is not. For "a" the code is 65 and the text "a"; for "+a" the text becomes "A". With Ctrl
// or Alt the text stays empty, so the stroke isn't taken as typing.
Stroke characterStroke(QChar c, Qt::KeyboardModifiers modifiers) {
    const bool typed = !(modifiers & (Qt::ControlModifier | Qt::AltModifier));
    const QChar shown = (modifiers & Qt::ShiftModifier) ? c.toUpper() : c;
    return {static_cast<int>(c.toUpper().unicode()), modifiers, typed ? QString(shown) : QString()};
}

Stroke keyStroke(int key, Qt::KeyboardModifiers modifiers) {
    // Shift+Tab arrives as Backtab, as a keyboard sends it.
    if (key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier)) key = Qt::Key_Backtab;
    return {key, modifiers, {}};
}

[[noreturn]] void invalidKeys() { automation::raise(automation::errInvalidArgument); }

// A modifier sign waits in pending_ for the next stroke or group; a group's modifiers stay in
// group_ until its closing parenthesis. So "+(ab)c" gives Shift+A, Shift+B and a plain c. parse()
// moves the strokes out, so a parser serves for one call.
class KeyParser {
public:
    explicit KeyParser(QString keys) : keys_(std::move(keys)) {}

    std::vector<Stroke> parse() {
        while (at_ < keys_.size()) step();
        if (inGroup_) invalidKeys();
        return std::move(strokes_);
    }

private:
    void step() {
        const QChar c = keys_[at_++];
        if (c == '+')
            pending_ |= Qt::ShiftModifier;
        else if (c == '^')
            pending_ |= Qt::ControlModifier;
        else if (c == '%')
            pending_ |= Qt::AltModifier;
        else if (c == '(')
            openGroup();
        else if (c == ')')
            closeGroup();
        else if (c == '~')
            add(keyStroke(Qt::Key_Return, modifiers()));
        else if (c == '{')
            braces();
        else if (c == '}')
            invalidKeys();
        else
            add(characterStroke(c, modifiers()));
    }

    Qt::KeyboardModifiers modifiers() const { return pending_ | group_; }

    // Clears the pending modifiers after the repeats, so they hold for all of them but not for the
    // next key.
    void add(Stroke stroke, int count = 1) {
        for (int i = 0; i < count; ++i) strokes_.push_back(stroke);
        pending_ = {};
    }

    // Groups don't nest, since group_ has room for one set of modifiers.
    void openGroup() {
        if (inGroup_) invalidKeys();
        inGroup_ = true;
        group_ = pending_;
        pending_ = {};
    }

    void closeGroup() {
        if (!inGroup_) invalidKeys();
        inGroup_ = false;
        group_ = {};
        pending_ = {};
    }

    // "{NAME}", "{NAME count}", or one character such as "{+}" or "{}}".
    void braces() {
        // The search skips one character, so "{}}" yields a closing brace and "{}" alone is
        // refused.
        qsizetype end = keys_.indexOf('}', at_ + 1);
        if (end < 0) invalidKeys();
        QString inside = keys_.mid(at_, end - at_);
        at_ = end + 1;
        int count = 1;
        const qsizetype blank = inside.lastIndexOf(' ');
        // A blank in first place is the key itself, as in "{ }". In "{LEFT 3}" the blank is at 4,
        // so the count is 3 and the name LEFT. A count of 0 adds no stroke.
        if (blank > 0) {
            bool ok = false;
            count = inside.mid(blank + 1).toInt(&ok);
            if (!ok || count < 0) invalidKeys();
            inside = inside.left(blank);
        }
        if (inside.size() == 1) return add(characterStroke(inside[0], modifiers()), count);
        const auto key = namedKey(inside);
        if (!key) invalidKeys();
        add(keyStroke(*key, modifiers()), count);
    }

    QString keys_;
    qsizetype at_ = 0;
    Qt::KeyboardModifiers pending_;
    Qt::KeyboardModifiers group_;
    bool inGroup_ = false;
    std::vector<Stroke> strokes_;
};

// The control with the focus, or, in a window not active (kept off the screen, for one), the
// control that would have it.
QWidget* keyTarget() {
    if (QWidget* focused = QApplication::focusWidget()) return focused;
    QWidget* window = QApplication::activeWindow();
    if (!window) window = topWindow();
    if (!window) return nullptr;
    return window->focusWidget() ? window->focusWidget() : window;
}

// The target is looked up anew for each event, because a key press may move the focus or close the
// window. The release can therefore reach another widget than the press.
void send(QEvent::Type type, const Stroke& stroke) {
    QPointer<QWidget> target = keyTarget();
    if (!target) return;
    QKeyEvent event(type, stroke.key, stroke.modifiers, stroke.text);
    QApplication::sendEvent(target.data(), &event);
}

// Events are sent synchronously: if a press opens a modal window, the remaining strokes wait until
// that window's loop ends.
void deliver(const std::vector<Stroke>& strokes) {
    for (const auto& stroke : strokes) {
        send(QEvent::KeyPress, stroke);
        send(QEvent::KeyRelease, stroke);
    }
}

}  // namespace

void SendKeys(std::string_view keys) {
    auto strokes = KeyParser(toQt(keys)).parse();
    if (!QCoreApplication::instance() || strokes.empty()) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [strokes = std::move(strokes)] { deliver(strokes); },
        Qt::QueuedConnection);
}

}  // namespace forms
