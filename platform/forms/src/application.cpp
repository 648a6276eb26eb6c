#include "forms/application.h"

#include <QApplication>
#include <stdexcept>

namespace forms {
namespace {

// QApplication keeps references to these for its whole life.
int gArgc = 1;
char gProgram[] = "lumarck";
char* gArgv[] = {gProgram, nullptr};

}  // namespace

ApplicationGuard::ApplicationGuard() {
    if (!QCoreApplication::instance()) owned_ = std::make_unique<QApplication>(gArgc, gArgv);
}

ApplicationGuard::~ApplicationGuard() = default;

QApplication& ApplicationGuard::application() const {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) throw std::logic_error("the running application is no QApplication");
    return *app;
}

QApplication& ensureApplication() {
    // Kept to the end of the process on purpose: destroyed among the statics at exit, it would
    // outlive Qt's own lazily made ones (input devices, screens) and crash.
    if (!QCoreApplication::instance()) new QApplication(gArgc, gArgv);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) throw std::logic_error("the running application is no QApplication");
    return *app;
}

void flushEvents() {
    if (!QCoreApplication::instance()) return;
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace forms
