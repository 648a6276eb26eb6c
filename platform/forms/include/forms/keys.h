#pragma once
// The key sender: key strings in SendKeys notation delivered to the focused control.
#include <string_view>

namespace forms {

// Posts the keys; they reach the control that has the focus once control returns to the event loop
// (or at flushEvents()). "{TAB}" and "+{TAB}" move the focus on and back in the window's tab order;
// "+", "^" and "%" are Shift, Ctrl and Alt for the next key or "(...)" group; "~" is Enter; braces
// name keys ("{ENTER}", "{F4}", "{LEFT 3}") or escape the special characters ("{+}"). An unknown
// key name raises error 5.
void SendKeys(std::string_view keys);

}  // namespace forms
