/*
 * Turns an index that starts at 1 into a vector position, refusing 0 first.
 */
#include "lumarck/one_based_strings.h"

#include "automation/com_error.h"

namespace lumarck {

const std::string& OneBasedStrings::operator[](std::size_t index) const {
    if (index < 1 || index > items_.size()) automation::raise(automation::errSubscript);
    return items_[index - 1];
}

}  // namespace lumarck
