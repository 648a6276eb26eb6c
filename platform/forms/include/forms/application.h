#pragma once
// A QApplication for code that may run without the host's (tests, scripts, tools).
#include <memory>

class QApplication;

namespace forms {

// Creates a QApplication when none exists and destroys it again with the guard; an existing
// application is used as it is.
class ApplicationGuard {
public:
    ApplicationGuard();
    ~ApplicationGuard();
    ApplicationGuard(const ApplicationGuard&) = delete;
    ApplicationGuard& operator=(const ApplicationGuard&) = delete;
    QApplication& application() const;

private:
    std::unique_ptr<QApplication> owned_;
};

// The running application, created for the rest of the process when there is none (and then
// never destroyed: the process's end takes it).
QApplication& ensureApplication();

// Delivers what was posted (key presses, queued calls) and deletes the windows whose deletion was
// deferred. Call it from outside any event handler, as a script runner does between steps.
void flushEvents();

}  // namespace forms
