/*
 * Builds and throws ComError, the exception that carries an error number, a description and a
 * source, with a standard text for the common numbers when the caller gives none.
 */
#include "automation/com_error.h"

#include <unordered_map>

namespace automation {

ComError::ComError(int32_t number, std::string description, std::string source)
    : number_(number), description_(std::move(description)), source_(std::move(source)) {}

std::string standardDescription(int32_t number) {
    static const std::unordered_map<int32_t, std::string> texts = {
        {errInvalidArgument, "Invalid procedure call or argument"},
        {errOverflow, "Overflow"},
        {errSubscript, "Subscript out of range"},
        {errTypeMismatch, "Type mismatch"},
        {errFileNotFound, "File not found"},
        {errObjectNotSet, "Object variable or With block variable not set"},
        {errInvalidNull, "Invalid use of Null"},
        {errObjectRequired, "Object required"},
        {errCantCreate, "ActiveX component can't create object"},
        {errMemberNotFound, "Object doesn't support this property or method"},
        {errWrongArguments, "Wrong number of arguments or invalid property assignment"},
        {errDuplicateKey, "This key is already associated with an element of this collection"},
        {errAutomation, "Automation error"},
    };
    // A number outside the table gives "" and no error, so raise() then throws with an empty
    // description.
    auto it = texts.find(number);
    return it == texts.end() ? std::string() : it->second;
}

void raise(int32_t number, std::string description, std::string source) {
    // A description from the caller wins over the standard text.
    if (description.empty()) description = standardDescription(number);
    throw ComError(number, std::move(description), std::move(source));
}

// Throws a new ComError with the same number and description; only the source changes. An empty
// description stays empty, since the standard texts are not consulted here.
void reraise(const ComError& error, std::string newSource) {
    throw ComError(error.number(), error.description(), std::move(newSource));
}

}  // namespace automation
