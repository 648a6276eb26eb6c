/*
 * Answers the default company folder, taken unchanged from automation's paths.
 */
#include <automation/paths.h>

#include "demo/company.h"

namespace demo {

std::filesystem::path defaultCompanyFolder() { return automation::companyFolder(); }

}  // namespace demo
