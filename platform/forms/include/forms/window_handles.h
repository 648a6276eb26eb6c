#pragma once
// Window handles: the 32-bit numbers by which the ERP and the system name windows (an hWnd).
#include <cstdint>

class QWidget;

namespace forms {

using WindowHandle = std::int32_t;

// The window's handle, given on first use and kept while the window lives.
WindowHandle handleOf(QWidget& window);
// The window of a handle; nullptr for 0, an unknown handle or a window that is gone.
QWidget* windowFromHandle(WindowHandle handle);

}  // namespace forms
