#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Profile (INI) files read and written with the semantics of the Windows profile-string
// functions. Texts are UTF-8; a file on disk is UTF-8 or, when it already is, Windows-1252.
namespace profile {

// Answers what the Windows reader would leave in a buffer of `bufferSize` characters, cut at the
// count it reports:
// - section and key given: the key's value (blanks around it removed, matching quotes around it
//   dropped), or `defaultValue` (trailing blanks dropped) when the file, section or key is missing;
//   cut to bufferSize-1 characters.
// - no key: the section's key names, each followed by a NUL; no section: the section names, each
//   followed by a NUL. A list that does not fit in bufferSize-1 characters is cut to bufferSize-2.
//   A missing file, or a missing or empty section, answers `defaultValue` instead.
// Names compare without regard to case (Latin-1 letters included); the first match wins.
// A file that cannot be read counts as missing.
std::string readString(const std::filesystem::path& file, std::optional<std::string_view> section,
                       std::optional<std::string_view> key, std::string_view defaultValue,
                       std::size_t bufferSize);

// Sets a key (a new key goes at the end of its section, a new section at the end of the file),
// deletes the key when `value` is nothing, or deletes the whole section when `key` is nothing.
// Every other line stays byte for byte. The file is replaced atomically under a lock on
// "<file>.lock"; a missing file is created, a missing folder is a failure. False, with the old
// file whole, when the file cannot be read or written, when a text holds a line break, when a
// value is given for an empty key name, or when a text cannot be written in the file's encoding.
bool writeString(const std::filesystem::path& file, std::string_view section,
                 std::optional<std::string_view> key, std::optional<std::string_view> value);

}  // namespace profile
