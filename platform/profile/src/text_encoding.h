#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Byte-level text helpers for profile files: UTF-8 inside, UTF-8 or Windows-1252 on disk.
namespace profile::detail {

bool isValidUtf8(std::string_view bytes);

std::string windows1252ToUtf8(std::string_view bytes);

// Nothing when the text is not valid UTF-8 or holds a character Windows-1252 lacks.
std::optional<std::string> utf8ToWindows1252(std::string_view text);

// Names compare like the Windows profile functions: ASCII and Latin-1 letters without case.
bool equalIgnoringCase(std::string_view a, std::string_view b);

// The first `count` characters (code points) of a UTF-8 text.
std::string firstChars(std::string_view text, std::size_t count);

std::size_t charCount(std::string_view text);

}  // namespace profile::detail
