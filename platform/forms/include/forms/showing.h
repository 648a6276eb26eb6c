#pragma once
// Showing top-level windows the way forms are shown, so that every window is recorded and none
// waits for a person while the interaction driver is active.
class QWidget;

namespace forms {

// Shows the window without blocking. While the driver is active it is kept off the screen and the
// actions queued for its object name, if any, are applied.
void showModeless(QWidget& window);

// Shows the window modally and returns once it is hidden or destroyed. While the driver is active
// no loop runs: the actions queued for its object name are applied and must close it.
void runModal(QWidget& window);

// The most recently shown top-level window that is still visible; nullptr when none.
QWidget* topWindow();

}  // namespace forms
