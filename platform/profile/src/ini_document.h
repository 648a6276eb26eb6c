#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An INI file held as its bytes plus a line index over them. Edits splice the bytes, so every
// line they do not touch stays as it was, line breaks and encoding included.
namespace profile::detail {

enum class Encoding { Utf8, Windows1252 };

class IniDocument {
public:
    explicit IniDocument(std::string bytes = {});

    const std::string& bytes() const { return bytes_; }
    Encoding encoding() const { return encoding_; }

    std::vector<std::string> sectionNames() const;
    // Nothing when the section is not there; the first of equal names wins.
    std::optional<std::vector<std::string>> keyNames(std::string_view section) const;
    // The value as written, blanks around it removed; quotes are the reader's business.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // False when a text cannot be written in the file's encoding; the document is then unchanged.
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    void deleteKey(std::string_view section, std::string_view key);
    void deleteSection(std::string_view section);

private:
    enum class Kind { Other, Section, Entry };
    struct Line {
        std::size_t begin = 0;    // first byte
        std::size_t end = 0;      // one past the last byte before the line break
        std::size_t next = 0;     // first byte of the following line
        std::size_t nameEnd = 0;  // an entry's key ends here (blanks before "=" excluded)
        Kind kind = Kind::Other;
        std::string name;   // section or key, UTF-8, trimmed
        std::string value;  // entry value, UTF-8, trimmed
    };
    struct Section {
        std::size_t header;  // line index of "[name]"
        std::size_t end;     // one past its last line
    };

    void parse();
    Line parseLine(std::size_t begin, std::size_t end, std::size_t next) const;
    std::string decode(std::string_view raw) const;
    std::optional<std::string> encode(std::string_view text) const;
    std::optional<Section> findSection(std::string_view name) const;
    std::optional<std::size_t> findEntry(const Section& section, std::string_view key) const;
    void splice(std::size_t at, std::size_t length, std::string_view text);

    std::string bytes_;
    Encoding encoding_ = Encoding::Utf8;
    std::string lineBreak_ = "\n";
    std::vector<Line> lines_;
    std::vector<Section> sections_;
};

}  // namespace profile::detail
