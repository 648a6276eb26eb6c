#pragma once
// The folder of the shared library (or program) that holds a given symbol.
#include <filesystem>
#include <type_traits>

namespace forms {

// Empty when the address lies in no loaded file.
std::filesystem::path libraryFolder(const void* address);

template <class F>
requires std::is_function_v<F> std::filesystem::path libraryFolderOf(F* function) {
    return libraryFolder(reinterpret_cast<const void*>(function));
}

}  // namespace forms
