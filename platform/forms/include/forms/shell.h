#pragma once
// Opening a file or address with the desktop's default application.
#include <string_view>

namespace forms {

// Records the request; while the interaction driver is active nothing is opened and the answer is
// true. Otherwise the answer is whether the desktop took the request.
bool shellOpen(std::string_view target);

}  // namespace forms
