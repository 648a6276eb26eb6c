/*
 * Indexes the lines of an INI file and answers lookups and edits from that index. The constructor
 * settles encoding and line break once, then parse builds the lines and sections. Lookups find the
 * section first and the entry inside it; edits turn the index into byte offsets and end in splice,
 * which parses again. Any line reference, line number or Section taken before a splice is
 * therefore stale after it.
 */
#include "ini_document.h"

#include "text_encoding.h"

namespace profile::detail {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The line feed is left out because parse has already split the text on it.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::size_t skipBlanks(std::string_view s, std::size_t i, std::size_t end) {
    while (i < end && isBlank(s[i])) ++i;
    return i;
}

}  // namespace

IniDocument::IniDocument(std::string bytes) : bytes_(std::move(bytes)) {
    const std::string_view body = std::string_view(bytes_).substr(bytes_.starts_with(kBom) ? kBom.size() : 0);
    // Plain ASCII is valid UTF-8 and counts as such; a single invalid sequence makes the whole
    // file Windows-1252.
    encoding_ = isValidUtf8(body) ? Encoding::Utf8 : Encoding::Windows1252;
    // The first line break sets the style of lines added later. A file without one keeps the
    // default "\n".
    const auto firstBreak = bytes_.find('\n');
    if (firstBreak != std::string::npos && firstBreak > 0 && bytes_[firstBreak - 1] == '\r')
        lineBreak_ = "\r\n";
    parse();
}

// The line "a=1\r\n" at offset 0 has its line feed at 4, so next is 5 and end steps back over the
// carriage return to 3.
void IniDocument::parse() {
    lines_.clear();
    sections_.clear();
    std::size_t begin = bytes_.starts_with(kBom) ? kBom.size() : 0;
    while (begin < bytes_.size()) {
        const auto lf = bytes_.find('\n', begin);
        const std::size_t next = lf == std::string::npos ? bytes_.size() : lf + 1;
        std::size_t end = lf == std::string::npos ? bytes_.size() : lf;
        if (end > begin && bytes_[end - 1] == '\r') --end;
        lines_.push_back(parseLine(begin, end, next));
        begin = next;
    }
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind != Kind::Section) continue;
        // A section runs up to the next header, and the last one to the end of the file. Lines
        // before the first header belong to no section, so lookups never reach them.
        if (!sections_.empty()) sections_.back().end = i;
        sections_.push_back({i, lines_.size()});
    }
}

IniDocument::Line IniDocument::parseLine(std::size_t begin, std::size_t end, std::size_t next) const {
    Line line;
    line.begin = begin;
    line.end = end;
    line.next = next;
    const std::string_view text = std::string_view(bytes_).substr(begin, end - begin);
    const std::size_t first = skipBlanks(text, 0, text.size());
    if (first == text.size() || text[first] == ';') return line;
    if (text[first] == '[') {
        // Without a closing bracket the name is the rest of the line: "[Api" gives "Api".
        const auto close = text.find(']', first + 1);
        const auto inside =
            text.substr(first + 1, close == std::string_view::npos ? close : close - first - 1);
        line.kind = Kind::Section;
        line.name = decode(trim(inside));
        return line;
    }
    const auto equals = text.find('=');
    // A line without "=" or with nothing before it stays Other: it is neither listed nor found,
    // but its bytes remain in the file.
    if (equals == std::string_view::npos) return line;
    const std::string_view key = trim(text.substr(0, equals));
    if (key.empty()) return line;
    line.kind = Kind::Entry;
    line.name = decode(key);
    // A file offset, not one inside the line: for "  key = v" starting at byte 10 the key ends at
    // 15.
    line.nameEnd = begin + static_cast<std::size_t>(key.data() + key.size() - text.data());
    line.value = decode(trim(text.substr(equals + 1)));
    return line;
}

std::string IniDocument::decode(std::string_view raw) const {
    return encoding_ == Encoding::Utf8 ? std::string(raw) : windows1252ToUtf8(raw);
}

std::optional<std::string> IniDocument::encode(std::string_view text) const {
    if (encoding_ == Encoding::Windows1252) return utf8ToWindows1252(text);
    if (!isValidUtf8(text)) return std::nullopt;
    return std::string(text);
}

// Later sections of the same name are never searched, even for a key the first one lacks.
std::optional<IniDocument::Section> IniDocument::findSection(std::string_view name) const {
    for (const Section& section : sections_) {
        if (equalIgnoringCase(lines_[section.header].name, name)) return section;
    }
    return std::nullopt;
}

std::optional<std::size_t> IniDocument::findEntry(const Section& section, std::string_view key) const {
    for (std::size_t i = section.header + 1; i < section.end; ++i) {
        if (lines_[i].kind == Kind::Entry && equalIgnoringCase(lines_[i].name, key)) return i;
    }
    return std::nullopt;
}

std::vector<std::string> IniDocument::sectionNames() const {
    std::vector<std::string> names;
    for (const Section& section : sections_) names.push_back(lines_[section.header].name);
    return names;
}

std::optional<std::vector<std::string>> IniDocument::keyNames(std::string_view section) const {
    const auto found = findSection(section);
    if (!found) return std::nullopt;
    std::vector<std::string> names;
    for (std::size_t i = found->header + 1; i < found->end; ++i) {
        if (lines_[i].kind == Kind::Entry) names.push_back(lines_[i].name);
    }
    return names;
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const {
    const auto found = findSection(section);
    if (!found) return std::nullopt;
    const auto entry = findEntry(*found, key);
    if (!entry) return std::nullopt;
    return lines_[*entry].value;
}

// Each text is encoded before the splice that needs it, so a refusal leaves the bytes untouched.
bool IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    const auto encodedValue = encode(value);
    if (!encodedValue) return false;
    const auto found = findSection(section);
    if (const auto entry = found ? findEntry(*found, key) : std::nullopt) {
        // The key keeps its own spelling and indentation; only what follows it is rewritten.
        const Line& line = lines_[*entry];
        // Replaces from the end of the key to the end of the line, so "  key = old" becomes "
        // key=new" and its line break stays.
        splice(line.nameEnd, line.end - line.nameEnd, "=" + *encodedValue);
        return true;
    }
    const auto encodedKey = encode(key);
    if (!encodedKey) return false;
    const std::string entryText = *encodedKey + "=" + *encodedValue;
    if (found) {
        // After the section's last entry, so blank lines and comments before the next header stay there.
        std::size_t last = found->header;
        for (std::size_t i = found->header + 1; i < found->end; ++i) {
            if (lines_[i].kind == Kind::Entry) last = i;
        }
        const Line& line = lines_[last];
        // True for a last line with no line break. The break then goes in front of the new entry:
        // adding y=2 to "[A]\nx=1" gives "[A]\nx=1\ny=2".
        const bool unterminated = line.next == line.end;
        splice(line.next, 0, unterminated ? lineBreak_ + entryText : entryText + lineBreak_);
        return true;
    }
    const auto encodedSection = encode(section);
    if (!encodedSection) return false;
    // Keeps the new header from being glued to an unfinished last line; an empty file gets no
    // leading break.
    const bool needsBreak = !bytes_.empty() && bytes_.back() != '\n';
    splice(
        bytes_.size(), 0,
        (needsBreak ? lineBreak_ : "") + "[" + *encodedSection + "]" + lineBreak_ + entryText + lineBreak_);
    return true;
}

void IniDocument::deleteKey(std::string_view section, std::string_view key) {
    const auto found = findSection(section);
    const auto entry = found ? findEntry(*found, key) : std::nullopt;
    if (!entry) return;
    const Line& line = lines_[*entry];
    // Runs up to next, so the line break goes too and no empty line is left. A missing key or
    // section changes nothing.
    splice(line.begin, line.next - line.begin, {});
}

void IniDocument::deleteSection(std::string_view section) {
    const auto found = findSection(section);
    if (!found) return;
    const std::size_t begin = lines_[found->header].begin;
    // Everything up to the next header goes, including comments and blank lines just above it.
    const std::size_t end = found->end < lines_.size() ? lines_[found->end].begin : bytes_.size();
    splice(begin, end - begin, {});
}

void IniDocument::splice(std::size_t at, std::size_t length, std::string_view text) {
    bytes_.replace(at, length, text);
    // The edit shifts the offsets of the lines after it and may add or remove lines, so the index
    // is rebuilt whole.
    parse();
}

}  // namespace profile::detail
