/*
 * Ties a form to a top-level Qt window that is made only when needed, and translates between the
 * two: twips and pixels, VB and Qt key codes, window states. load creates the window; changing the
 * form loads it first, while reading the caption or geometry of an unloaded form falls back to
 * stored values. Close, resize and key events travel back through the window's pointer to the
 * form, which is cut whenever the form lets go of the window. Code and the close box both unload
 * through unloadWith, where two hooks may refuse.
 */
#include "forms/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <utility>

#include "automation/com_error.h"
#include "forms/application.h"
#include "forms/showing.h"
#include "forms/twips.h"
#include "text.h"

namespace forms {

// The form's window; it hands the window's events to the form while the form holds it.
class FormWindow final : public QWidget {
public:
    explicit FormWindow(Form& form) : QWidget(nullptr, Qt::Window), form_(&form) {}
    // Must run before the window is hidden or disposed of: deletion may be deferred, and events
    // arriving until then must not reach the form. Without a form the window accepts any close and
    // ignores resizes and keys.
    void detach() { form_ = nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override {
        // The close box asks the form to unload, which it may refuse.
        event->setAccepted(!form_ || form_->unloadWith(UnloadMode::ControlMenu));
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (form_) form_->onResize();
    }

    // Installed on the application while the form previews keys.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter sees the events of every object in the application, so everything but key
        // events is turned away first.
        const bool press = event->type() == QEvent::KeyPress;
        if (!form_ || !form_->keyPreview_ || (!press && event->type() != QEvent::KeyRelease)) return false;
        // Only the first delivery, to the focused control, not its propagation to the parents.
        QWidget* first = focusWidget() ? focusWidget() : this;
        if (watched != first) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // A held key thus gives repeated onKeyDown calls but only one onKeyUp, when it is really
        // let go.
        if (!press && key->isAutoRepeat()) return false;
        int code = vbKeyCode(key->key());
        // Keys without a VB code go straight to the control; passing 0 on would look like a
        // swallowed key below.
        if (code == 0) return false;
        form_->keyEvent(press, code, vbShiftState(key->modifiers().toInt()));
        // A handler that sets the code to 0 swallows the key; any other change has no effect on
        // what the control receives. Only the local code is read here, since the handler may have
        // unloaded the form and cleared form_.
        return code == 0;
    }

private:
    Form* form_;
};

namespace {

// Minimized is tested first because Qt can report it together with maximized, for a window
// minimized from that state.
int stateOf(Qt::WindowStates states) {
    if (states & Qt::WindowMinimized) return vbMinimized;
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen)) return vbMaximized;
    return vbNormal;
}

Qt::WindowStates statesOf(int state) {
    switch (state) {
        case vbMinimized:
            return Qt::WindowMinimized;
        case vbMaximized:
            return Qt::WindowMaximized;
        default:
            return Qt::WindowNoState;
    }
}

// A window may be deleted from inside one of its own event handlers ("Unload Me" in a click).
void dispose(QWidget* window) {
    // Deferred deletion needs an application to carry it out; without one the window is deleted at
    // once.
    if (QCoreApplication::instance())
        window->deleteLater();
    else
        delete window;
}

// What the frame adds to the client area: a frame 816 pixels wide around a client of 800 gives 16.
int frameExtraWidth(const QWidget& w) { return w.frameGeometry().width() - w.width(); }
int frameExtraHeight(const QWidget& w) { return w.frameGeometry().height() - w.height(); }

struct KeyCode {
    int qt;
    int vb;
};

// Some Qt keys share a code: Tab and Backtab both give 9, so a handler tells them apart by the
// shift state.
constexpr std::array<KeyCode, 24> kKeyCodes{{
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},       {Qt::Key_Backtab, 9},  {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},    {Qt::Key_Shift, 16},    {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},    {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27},  {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},     {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},     {Qt::Key_Up, 38},       {Qt::Key_Right, 39},   {Qt::Key_Down, 40},
    {Qt::Key_Insert, 45},   {Qt::Key_Delete, 46},   {Qt::Key_Print, 44},   {Qt::Key_Help, 47},
}};

}  // namespace

// Digits, letters and function keys are contiguous in Qt, so an offset is enough: Key_C gives 67
// and Key_F5 gives 116. The rest are looked up in the table, and 0 means the key has no code.
int vbKeyCode(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 48 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F16) return 112 + (qtKey - Qt::Key_F1);
    for (const auto& code : kKeyCodes)
        if (code.qt == qtKey) return code.vb;
    return 0;
}

// The bits add up: Shift with Ctrl gives 3. Other modifiers, such as the keypad's, are ignored.
int vbShiftState(int qtModifiers) {
    int shift = 0;
    if (qtModifiers & Qt::ShiftModifier) shift |= 1;
    if (qtModifiers & Qt::ControlModifier) shift |= 2;
    if (qtModifiers & Qt::AltModifier) shift |= 4;
    return shift;
}

Form::Form(std::string objectName, std::string caption)
    : name_(std::move(objectName)), initialCaption_(std::move(caption)) {}

// Destroying a loaded form asks no unload hook, so it cannot be refused.
Form::~Form() {
    if (!window_) return;
    auto* window = static_cast<FormWindow*>(window_.data());
    window->detach();
    window->hide();
    dispose(window);
}

// The default hooks do nothing: cancel stays false, so an unload goes ahead, and the key code is
// unchanged, so the key goes on to the control.
void Form::build(QWidget&) {}
void Form::onQueryUnload(bool&, UnloadMode) {}
void Form::onUnload(bool&) {}
void Form::onKeyDown(int&, int) {}
void Form::onKeyUp(int&, int) {}

bool Form::isLoaded() const { return !window_.isNull(); }

void Form::load() {
    if (window_) return;
    ensureApplication();
    auto* window = new FormWindow(*this);
    window->setObjectName(toQt(name_));
    window->setWindowTitle(toQt(initialCaption_));
    // Set before build and onLoad run, so that a hook using window(), setCaption or move finds
    // this window instead of starting a second load.
    window_ = window;
    try {
        build(*window);
        onLoad();
    } catch (...) {
        // A failed load leaves the form unloaded, and the next load starts again with a new
        // window.
        window->detach();
        window_ = nullptr;
        delete window;
        throw;
    }
    // keyPreview_ may have been set before there was a window to install; setKeyPreview leaves
    // that case to this line.
    if (keyPreview_) qApp->installEventFilter(window);
}

bool Form::unload() { return unloadWith(UnloadMode::Code); }

// Answers whether the form is now unloaded, which is also true if it never was loaded.
// onQueryUnload is asked first and knows the mode; onUnload follows only if it did not cancel, and
// can still refuse.
bool Form::unloadWith(UnloadMode mode) {
    if (!window_) return true;
    bool cancel = false;
    onQueryUnload(cancel, mode);
    if (cancel) return false;
    onUnload(cancel);
    if (cancel) return false;
    if (!window_) return true;  // unloaded by its own unload event
    // Taken while window_ is still set, since currentGeometry reads the live window; the getters
    // answer with this copy until the next load.
    lastGeometry_ = currentGeometry();
    auto* window = static_cast<FormWindow*>(window_.data());
    // Cleared before hide, so code that runs as a modal show ends already finds the form unloaded.
    window_ = nullptr;
    window->detach();
    window->hide();  // ends a modal show
    dispose(window);
    return true;
}

void Form::show(Modality modality) { showWith(modality, nullptr); }
void Form::show(Modality modality, WindowHandle owner) { showWith(modality, windowFromHandle(owner)); }
void Form::show(Modality modality, QWidget* owner) { showWith(modality, owner); }
// Asking for the owner's window loads the owner if it is not loaded yet.
void Form::show(Modality modality, Form& owner) { showWith(modality, &owner.window()); }

void Form::showWith(Modality modality, QWidget* owner) {
    load();
    // Only a modal request is refused for a visible form; a modeless one may be repeated.
    if (modality == Modality::Modal && window_->isVisible())
        automation::raise(400, "Form already displayed; can't show modally");
    attachOwner(owner);
    if (modality == Modality::Modal)
        runModal(*window_);
    else
        showModeless(*window_);
}

// The owner keeps the form above it without owning the form's window.
void Form::attachOwner(QWidget* owner) {
    // A control may be given as owner: its top-level window is used. The form's own window counts
    // as no owner.
    QWidget* top = owner ? owner->window() : nullptr;
    if (top == window_) top = nullptr;
    owner_ = top;
    // With no owner and no native window there is no earlier link to remove, so none is created
    // just for this.
    if (!top && !window_->windowHandle()) return;
    // winId makes Qt create the native window; before that windowHandle may be null and there is
    // nothing to link. A null parent clears the previous owner.
    window_->winId();
    if (top) top->winId();
    if (QWindow* handle = window_->windowHandle())
        handle->setTransientParent(top ? top->windowHandle() : nullptr);
}

QWidget* Form::owner() const { return owner_.data(); }

void Form::hide() {
    if (window_) window_->hide();
}

std::string Form::caption() { return window_ ? fromQt(window_->windowTitle()) : initialCaption_; }

// initialCaption_ is not touched, so the caption set here is lost on unload and a reload starts
// with the initial one.
void Form::setCaption(std::string_view caption) {
    load();
    window_->setWindowTitle(toQt(caption));
}

// Position and size include the frame, the scale values only the client area: a frame 816 pixels
// wide around a client of 800 gives a width of 12240 and a scaleWidth of 12000.
Form::Geometry Form::currentGeometry() const {
    if (!window_) return lastGeometry_;
    const QRect frame = window_->frameGeometry();
    return {pixelsToTwips(frame.x()),       pixelsToTwips(frame.y()),        pixelsToTwips(frame.width()),
            pixelsToTwips(frame.height()),  pixelsToTwips(window_->width()), pixelsToTwips(window_->height()),
            stateOf(window_->windowState())};
}

int Form::left() const { return currentGeometry().left; }
int Form::top() const { return currentGeometry().top; }
int Form::width() const { return currentGeometry().width; }
int Form::height() const { return currentGeometry().height; }
int Form::scaleWidth() const { return currentGeometry().scaleWidth; }
int Form::scaleHeight() const { return currentGeometry().scaleHeight; }

// Each loads first, so the other three values are the window's own.
void Form::setLeft(int twips) {
    load();
    move(twips, top(), width(), height());
}
void Form::setTop(int twips) {
    load();
    move(left(), twips, width(), height());
}
void Form::setWidth(int twips) {
    load();
    move(left(), top(), twips, height());
}
void Form::setHeight(int twips) {
    load();
    move(left(), top(), width(), twips);
}

void Form::move(int left, int top, int width, int height) {
    load();
    window_->move(twipsToPixels(left), twipsToPixels(top));
    // Qt's resize sets the client area, so the frame is taken off: 12240 twips are 816 pixels,
    // less a frame of 16 leaves 800. A size smaller than the frame stops at 0.
    window_->resize(std::max(0, twipsToPixels(width) - frameExtraWidth(*window_)),
                    std::max(0, twipsToPixels(height) - frameExtraHeight(*window_)));
}

int Form::windowState() const { return currentGeometry().state; }

void Form::setWindowState(int state) {
    load();
    window_->setWindowState(statesOf(state));
}

bool Form::visible() const { return window_ && window_->isVisible(); }

void Form::setVisible(bool visible) {
    // Shows without an owner, so an owner given to an earlier show is dropped.
    if (visible)
        show(Modality::Modeless);
    else
        hide();
}

WindowHandle Form::hWnd() { return handleOf(window()); }

// The reference holds only until the form unloads; a later load makes a different window, with a
// handle of its own.
QWidget& Form::window() {
    load();
    return *window_;
}

void Form::setKeyPreview(bool on) {
    keyPreview_ = on;
    if (!window_) return;
    if (on)
        qApp->installEventFilter(window_);
    else
        qApp->removeEventFilter(window_);
}

void Form::keyEvent(bool press, int& keyCode, int shift) {
    if (press)
        onKeyDown(keyCode, shift);
    else
        onKeyUp(keyCode, shift);
}

}  // namespace forms
