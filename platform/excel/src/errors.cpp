/*
 * Raises the model's two kinds of error under one common source name; neither function returns to
 * its caller.
 */
#include "errors.h"

#include <automation/com_error.h>

namespace excel {

namespace {
constexpr const char* source = "Excel";
}

void fail(std::string description) { automation::raise(errApplication, std::move(description), source); }

void disconnected() {
    automation::raise(errDisconnected, "The object invoked has disconnected from its clients.", source);
}

}  // namespace excel
