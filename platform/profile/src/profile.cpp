#include "profile/profile.h"

#include <automation/file_lock.h>
#include <automation/save_file.h>

#include <vector>

#include "file_replace.h"
#include "ini_document.h"
#include "text_encoding.h"

namespace profile {
namespace {

using detail::IniDocument;

// The Windows functions take C strings: a text ends at its first NUL.
std::string_view cString(std::string_view text) { return text.substr(0, text.find('\0')); }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimmedName(std::string_view name) {
    name = cString(name);
    while (!name.empty() && isBlank(name.front())) name.remove_prefix(1);
    while (!name.empty() && isBlank(name.back())) name.remove_suffix(1);
    return name;
}

std::size_t valueRoom(std::size_t bufferSize) { return bufferSize ? bufferSize - 1 : 0; }

std::string answerDefault(std::string_view defaultValue, std::size_t bufferSize) {
    defaultValue = cString(defaultValue);
    while (!defaultValue.empty() && defaultValue.back() == ' ') defaultValue.remove_suffix(1);
    return detail::firstChars(defaultValue, valueRoom(bufferSize));
}

std::string answerValue(std::string_view value, std::size_t bufferSize) {
    const bool quoted =
        value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    if (quoted) value = value.substr(1, value.size() - 2);
    return detail::firstChars(value, valueRoom(bufferSize));
}

std::string answerList(const std::vector<std::string>& names, std::size_t bufferSize) {
    std::string list;
    for (const auto& name : names) {
        list += name;
        list += '\0';
    }
    if (detail::charCount(list) <= valueRoom(bufferSize)) return list;
    return detail::firstChars(list, bufferSize >= 2 ? bufferSize - 2 : 0);
}

// A line break inside a name or value would write lines of its own into the file.
bool holdsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Names the file could hold but never give back: a key read as a section line ("[") or a comment
// (";"), a key cut at its "=", a section cut at its "]".
bool unreadableName(std::string_view section, std::optional<std::string_view> key) {
    if (section.find(']') != std::string_view::npos) return true;
    if (!key || key->empty()) return false;
    return key->front() == '[' || key->front() == ';' || key->find('=') != std::string_view::npos;
}

// Writes go through a symbolic link to the file it names, so the link survives the rename.
std::filesystem::path writeTarget(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(file, ec)) return file;
    auto target = std::filesystem::weakly_canonical(file, ec);
    return ec ? file : target;
}

void applyEdit(IniDocument& document, std::string_view section, std::optional<std::string_view> key,
               std::optional<std::string_view> value, bool& encodable) {
    if (!key) {
        document.deleteSection(section);
    } else if (!value) {
        document.deleteKey(section, *key);
    } else {
        encodable = document.setValue(section, *key, *value);
    }
}

}  // namespace

std::string readString(const std::filesystem::path& file, std::optional<std::string_view> section,
                       std::optional<std::string_view> key, std::string_view defaultValue,
                       std::size_t bufferSize) {
    auto contents = detail::readFile(file);
    if (contents.status != detail::ReadStatus::Ok) return answerDefault(defaultValue, bufferSize);
    const IniDocument document(std::move(contents.bytes));
    if (!section) return answerList(document.sectionNames(), bufferSize);
    if (!key) {
        const auto keys = document.keyNames(trimmedName(*section));
        if (!keys || keys->empty()) return answerDefault(defaultValue, bufferSize);
        return answerList(*keys, bufferSize);
    }
    const auto value = document.value(trimmedName(*section), trimmedName(*key));
    return value ? answerValue(*value, bufferSize) : answerDefault(defaultValue, bufferSize);
}

bool writeString(const std::filesystem::path& file, std::string_view section,
                 std::optional<std::string_view> key, std::optional<std::string_view> value) {
    section = trimmedName(section);
    if (key) key = trimmedName(*key);
    if (value) value = cString(*value);
    if (holdsLineBreak(section) || (key && holdsLineBreak(*key)) || (value && holdsLineBreak(*value))) {
        return false;
    }
    // "=value" could never be read back, and each write would add one more such line.
    if (key && key->empty() && value) return false;
    if (unreadableName(section, key)) return false;
    const auto target = writeTarget(file);
    const auto lock = automation::FileLock::acquire(automation::FileLock::beside(target));
    if (!lock) return false;
    auto contents = detail::readFile(target);
    if (contents.status == detail::ReadStatus::Unreadable) return false;
    IniDocument document(std::move(contents.bytes));
    const std::string before = document.bytes();
    bool encodable = true;
    applyEdit(document, section, key, value, encodable);
    if (!encodable) return false;
    // Nothing changed (a missing file stays missing): no rewrite.
    if (document.bytes() == before) return true;
    return automation::SaveFile::replace(target, document.bytes()).empty();
}

}  // namespace profile
