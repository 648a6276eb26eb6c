#include "ventrisk/interfaces.h"

namespace maker {

// Defined here so the interfaces' type information lives once, in this library, and a caller in
// another binary can always cast a created object to them.
VentriskLeitorConfiguracaoInterface::~VentriskLeitorConfiguracaoInterface() = default;
VentriskSessaoInterface::~VentriskSessaoInterface() = default;

}  // namespace maker
