#pragma once
#include <automation/text_encoding.h>

#include <cstddef>
#include <string>
#include <string_view>

// Character-level text helpers for profile files; the codec itself is automation's.
namespace profile::detail {

using automation::isValidUtf8;
using automation::utf8ToWindows1252;
using automation::windows1252ToUtf8;

// Names compare like the Windows profile functions: ASCII and Latin-1 letters without case.
bool equalIgnoringCase(std::string_view a, std::string_view b);

// The first `count` characters (code points) of a UTF-8 text.
std::string firstChars(std::string_view text, std::size_t count);

std::size_t charCount(std::string_view text);

}  // namespace profile::detail
