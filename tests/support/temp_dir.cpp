/*
 * Makes uniquely named temporary folders and ties their removal to object lifetime.
 */
#include "testsupport/temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace testsupport {

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the X's in place, so `pattern` then holds the real name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // With `ec`, a failed removal doesn't throw out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

const std::filesystem::path& processRoot() {
    // Created on first call, removed at normal process exit.
    static TempDir root("lumarck-proc");
    return root.path();
}

}  // namespace testsupport
