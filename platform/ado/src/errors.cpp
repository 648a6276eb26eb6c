/*
 * Turns an error number and its text into a raised automation error that names kSource as its
 * source. The helpers bind a number to its fixed text and go through raise, so control does not
 * come back to the caller.
 */
#include "errors.h"

#include <automation/com_error.h>

namespace ado::err {

void raise(long number, const std::string& description) {
    // The negative numbers, such as -2147217887, fit 32 bits, so the narrowing keeps their value.
    automation::raise(static_cast<int32_t>(number), description, kSource);
}

void itemNotFound() {
    raise(kItemNotFound, "Item cannot be found in the collection corresponding to the requested name or ordinal.");
}

void noCurrentRecord() {
    raise(kNoCurrentRecord,
          "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current "
          "record.");
}

void objectClosed() { raise(kNotAllowedClosed, "Operation is not allowed when the object is closed."); }

void objectOpen() { raise(kNotAllowedOpen, "Operation is not allowed when the object is open."); }

void badArguments() {
    raise(kBadArguments,
          "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.");
}

void notAllowedInContext() { raise(kNotAllowedInContext, "Operation is not allowed in this context."); }

}  // namespace ado::err
