/*
 * Loads a whole file into memory with a status for the outcome, and passes a test's hook on to the
 * shared save code.
 */
#include "file_replace.h"

#include <automation/save_file.h>

#include <fstream>
#include <iterator>

#include "profile/testing.h"

namespace profile::detail {

FileContents readFile(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (status.type() == std::filesystem::file_type::not_found) return {ReadStatus::Missing, {}};
    // A folder, or a file whose status cannot be read, is not Missing: writeString starts a new
    // document for a missing file but gives up on an unreadable one.
    if (status.type() != std::filesystem::file_type::regular) return {ReadStatus::Unreadable, {}};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {ReadStatus::Unreadable, {}};
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return {ReadStatus::Unreadable, {}};
    return {ReadStatus::Ok, std::move(bytes)};
}

}  // namespace profile::detail

namespace profile::testing {

void setBeforeReplaceHook(std::function<void(const std::filesystem::path& tempFile)> hook) {
    automation::testing::setBeforeCommitHook(std::move(hook));
}

}  // namespace profile::testing
