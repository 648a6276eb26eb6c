#pragma once
// Starting a server program, detached from the client that needs it.
#include <string>
#include <string_view>

#include "deadline.h"

namespace automation::channel {

// Starts `program --channel=NAME --ready-fd=N` in a process group of its own (not a child of this
// process, so no zombie is left) and returns once it writes its readiness byte. Raises ComError
// errServerExecFailure when it cannot start, exits first, or misses the deadline (it is then killed).
void startServer(const std::string& program, std::string_view channel, Deadline deadline);

}  // namespace automation::channel
