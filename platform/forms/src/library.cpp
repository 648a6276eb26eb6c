/*
 * Finds the folder of the loaded library or program that contains an address, with symbolic links
 * resolved; a failed lookup gives an empty path.
 */
#include "forms/library.h"

#include <dlfcn.h>

namespace forms {

std::filesystem::path libraryFolder(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname || !*info.dli_fname) return {};
    std::error_code ec;
    auto file = std::filesystem::weakly_canonical(std::filesystem::absolute(info.dli_fname, ec), ec);
    if (ec) return {};
    return file.parent_path();
}

}  // namespace forms
