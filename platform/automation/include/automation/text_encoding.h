#pragma once
// The byte-level codec of files the system shares with Windows programs: UTF-8 inside, UTF-8 or
// Windows-1252 on disk.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace automation {

struct Utf8Char {
    char32_t code;
    std::size_t length;  // 0 when the bytes at the position are not well-formed UTF-8
};

// The character starting at byte `at`; no overlong forms, surrogates or codes past U+10FFFF.
Utf8Char decodeUtf8(std::string_view text, std::size_t at);
void appendUtf8(std::string& out, char32_t code);
bool isValidUtf8(std::string_view bytes);

// Windows-1252 bytes as UTF-8; the five unassigned bytes become the C1 controls, as Windows does.
std::string windows1252ToUtf8(std::string_view bytes);
// Nothing when the text is not valid UTF-8 or holds a character Windows-1252 lacks.
std::optional<std::string> utf8ToWindows1252(std::string_view text);
// A text as read from a file: UTF-8 as it is, anything else taken as Windows-1252.
std::string textFromFile(std::string_view bytes);

}  // namespace automation
