/*
 * Shows windows modeless or modal and records their showing and hiding. With the interaction
 * driver active, a window stays off the screen and its queued actions are applied at once;
 * otherwise a modal window runs an event loop until it is hidden or destroyed. A single
 * WindowWatch per application keeps the showing order, from which topWindow picks the parent for
 * message boxes and a target for keys.
 */
#include "forms/showing.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "forms/interaction.h"
#include "text.h"

namespace forms {
namespace {

// Keeps the shown windows in showing order and records each one's hiding.
class WindowWatch final : public QObject {
public:
    using QObject::QObject;

    void watch(QWidget& window) {
        if (window.property(kWatched).toBool()) return;
        window.setProperty(kWatched, true);
        window.installEventFilter(this);
    }

    // Removing the window first moves it to the end when it is shown again, instead of listing it
    // twice.
    void shown(QWidget& window) {
        forget(&window);
        shown_.emplace_back(&window);
    }

    // Searches from the latest showing back, passing over windows that are destroyed or not
    // visible.
    QWidget* top() const {
        for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
            if (*it && (*it)->isVisible()) return it->data();
        return nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Spontaneous hides come from the window system, for instance on minimizing, and don't
        // count as closing. Returning false lets the window handle the event as usual.
        if (event->type() == QEvent::Hide && !event->spontaneous()) hidden(static_cast<QWidget*>(watched));
        return false;
    }

private:
    static constexpr const char* kWatched = "forms.watched";

    bool forget(QWidget* window) {
        const auto before = shown_.size();
        std::erase_if(shown_, [window](const QPointer<QWidget>& w) { return !w || w == window; });
        return shown_.size() != before;
    }

    void hidden(QWidget* window) {
        if (!window->isWindow() || !forget(window)) return;
        Interaction::instance().record(
            event::WindowHidden{fromQt(window->objectName()), fromQt(window->windowTitle())});
    }

    std::vector<QPointer<QWidget>> shown_;
};

WindowWatch& windowWatch() {
    // Lives with the application, so a later application gets a watch of its own.
    static QPointer<WindowWatch> watch;
    if (!watch) watch = new WindowWatch(QCoreApplication::instance());
    return *watch;
}

// Ends a modal loop when its window is hidden or destroyed.
class LoopCloser final : public QObject {
public:
    LoopCloser(QWidget& window, QEventLoop& loop) : loop_(loop) {
        window.installEventFilter(this);
        // Covers a window that is deleted while open, as the loop would otherwise have nothing
        // left to end it.
        connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && !event->spontaneous()) loop_.quit();
        return false;
    }

private:
    QEventLoop& loop_;
};

// Records the showing; while the driver is active the window stays off the screen.
void prepare(QWidget& window, bool modal) {
    const bool driven = Interaction::instance().active();
    // Has to be set before the window is shown. Passing the flag's value also clears the
    // attribute, so a window once driven appears normally in a later showing without the driver.
    if (!window.isVisible()) window.setAttribute(Qt::WA_DontShowOnScreen, driven);
    auto& watch = windowWatch();
    watch.watch(window);
    watch.shown(window);
    // Recorded before show() is called, so events caused by the window's own show handler come
    // after this one.
    Interaction::instance().record(
        event::WindowShown{fromQt(window.objectName()), fromQt(window.windowTitle()), modal});
}

void bringForward(QWidget& window) {
    window.raise();
    window.activateWindow();
}

void runLoop(QWidget& window) {
    // The window may be deleted while its loop runs, so it is touched afterwards through this
    // guard.
    QPointer<QWidget> guard(&window);
    const Qt::WindowModality previous = window.windowModality();
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    bringForward(window);
    // A show handler may already have closed the window. Its Hide event would then be past, and a
    // loop started now would not be ended by it.
    if (window.isVisible()) {
        QEventLoop loop;
        // Declared after the loop it refers to, so it is destroyed first.
        LoopCloser closer(window, loop);
        loop.exec(QEventLoop::DialogExec);
    }
    // Restored once the window is hidden, since a change of modality takes no effect on a visible
    // one.
    if (guard && !guard->isVisible()) guard->setWindowModality(previous);
}

void drive(QWidget& window) {
    QPointer<QWidget> guard(&window);
    window.show();
    // Lets the window's show handling and anything it posted finish before the first action.
    QCoreApplication::processEvents();
    try {
        WidgetTarget target(window);
        Interaction::instance().driveModal(fromQt(window.objectName()), target);
    } catch (...) {
        // A failed run leaves no modal window behind.
        if (guard) guard->hide();
        throw;
    }
}

}  // namespace

// For a window already visible this just brings it to the front: no event is recorded and no
// queued actions are taken. With the driver active, the call returns after the queued actions have
// been applied.
void showModeless(QWidget& window) {
    auto& driver = Interaction::instance();
    if (driver.active()) driver.checkNotFailed();
    if (window.isVisible()) {
        bringForward(window);
        return;
    }
    prepare(window, false);
    window.show();
    if (!driver.active()) {
        bringForward(window);
        return;
    }
    WidgetTarget target(window);
    driver.driveModeless(fromQt(window.objectName()), target);
}

void runModal(QWidget& window) {
    auto& driver = Interaction::instance();
    // Stops a failed run before another window is shown or recorded.
    if (driver.active()) driver.checkNotFailed();
    prepare(window, true);
    if (driver.active())
        drive(window);
    else
        runLoop(window);
}

QWidget* topWindow() {
    // The watch is a child of the application, so without one there is nothing to ask.
    if (!QCoreApplication::instance()) return nullptr;
    return windowWatch().top();
}

}  // namespace forms
