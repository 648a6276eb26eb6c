// erp-sql --settings FILE "SQL": for administrators and tests.
#include <iostream>
#include <span>

#include "erp_sql.h"

int main(int argc, char** argv) {
    const std::span<const char* const> args(argv + 1, static_cast<std::size_t>(argc - 1));
    return erpsql::runTool(args, std::cout, std::cerr);
}
