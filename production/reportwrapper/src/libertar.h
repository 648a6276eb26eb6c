#pragma once
// Releasing a reference from inside a window's own event: the window may hold the last
// reference to the object whose call is unloading it, so the release waits for the event loop.
#include <QCoreApplication>
#include <QTimer>
#include <memory>
#include <utility>

namespace lumarck {

template <class T>
void libertarDepois(std::shared_ptr<T> referencia) {
    if (!referencia || !QCoreApplication::instance()) return;
    QTimer::singleShot(0, QCoreApplication::instance(), [r = std::move(referencia)]() mutable { r.reset(); });
}

}  // namespace lumarck
