/*
 * Declares the whole-file read, whose status keeps an absent file apart from an unreadable one.
 */
#pragma once
#include <filesystem>
#include <string>

namespace profile::detail {

enum class ReadStatus { Ok, Missing, Unreadable };

struct FileContents {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
};

FileContents readFile(const std::filesystem::path& file);

}  // namespace profile::detail
