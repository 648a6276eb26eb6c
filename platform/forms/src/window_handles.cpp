/*
 * Gives a window a number on first request and finds the window again by it. The number is kept
 * twice, as a property on the window and as a key in one table for the whole process, so asking
 * again returns the same one.
 */
#include "forms/window_handles.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <unordered_map>

namespace forms {
namespace {

constexpr const char* kHandleProperty = "forms.hWnd";

struct HandleTable {
    std::unordered_map<WindowHandle, QPointer<QWidget>> windows;
    // Odd-looking but plausible numbers, never 0, so a handle is never mistaken for "no window".
    WindowHandle next = 0x00020A14;
};

HandleTable& table() {
    static HandleTable handles;
    return handles;
}

}  // namespace

WindowHandle handleOf(QWidget& window) {
    const QVariant known = window.property(kHandleProperty);
    if (known.isValid()) return known.value<WindowHandle>();
    auto& handles = table();
    const WindowHandle handle = handles.next;
    handles.next += 4;
    handles.windows.emplace(handle, &window);
    window.setProperty(kHandleProperty, QVariant::fromValue(handle));
    return handle;
}

QWidget* windowFromHandle(WindowHandle handle) {
    auto& windows = table().windows;
    const auto it = windows.find(handle);
    if (it == windows.end()) return nullptr;
    // A destroyed window leaves a null QPointer behind; its entry is dropped at the next lookup.
    if (!it->second) {
        windows.erase(it);
        return nullptr;
    }
    return it->second.data();
}

}  // namespace forms
