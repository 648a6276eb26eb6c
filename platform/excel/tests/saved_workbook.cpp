/*
 * Reads a saved .xlsx back by extracting its XML members with the unzip tool and picking values
 * out with regular expressions instead of an XML parser. The constructor does all the reading, and
 * the lookups afterwards only search what it stored. Shared strings and styles are loaded before
 * the cells, because a text cell holds just an index into the strings, which is resolved on the
 * spot. A cell's style stays an index until it is asked for. A missing first sheet throws, while
 * other absent members read as empty text.
 */
#include "saved_workbook.h"

#include <cstdio>
#include <memory>
#include <regex>
#include <stdexcept>

namespace exceltest {

namespace {

// A stream from popen must be closed with pclose, which also waits for the child process; fclose
// would not.
struct PipeClose {
    void operator()(FILE* f) const { pclose(f); }
};

// The ampersand comes last in the table so that nothing is decoded twice: "&amp;lt;" becomes the
// text "&lt;" and not "<".
std::string unescape(std::string s) {
    static const std::pair<std::string, std::string> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    // Each search resumes behind the inserted character, so "&amp;amp;" gives "&amp;" and not "&".
    for (const auto& [from, to] : entities)
        for (auto pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
            s.replace(pos, from.size(), to);
    return s;
}

// The word boundary keeps a short name such as "s" from matching the end of a longer one. An
// absent attribute and an empty one both answer "".
std::string attribute(const std::string& attributes, const std::string& name) {
    const std::regex re("\\b" + name + "=\"([^\"]*)\"");
    std::smatch m;
    return std::regex_search(attributes, m, re) ? unescape(m[1]) : "";
}

template <class F>
void eachMatch(const std::string& text, const std::regex& re, F f) {
    // The matches point into text, which must therefore outlive the loop; callers copy a captured
    // part to a string before searching it again.
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) f(*it);
}

std::vector<std::string> sharedStrings(const std::string& xml) {
    std::vector<std::string> out;
    // Every matched item adds an entry, even one without text, because cells refer to the strings
    // by position. Formatted text is split into runs, and these are joined: "Ab" and "c" become
    // "Abc".
    eachMatch(xml, std::regex("<si>([\\s\\S]*?)</si>"), [&](const std::smatch& si) {
        std::string text;
        const std::string inner = si[1];
        eachMatch(inner, std::regex("<t[^>]*>([\\s\\S]*?)</t>"),
                  [&](const std::smatch& t) { text += unescape(t[1]); });
        out.push_back(text);
    });
    return out;
}

// Narrows a search to one element. The styles part also has xf entries under cellStyleXfs, which
// would shift the indexes if they were counted with those of cellXfs.
std::string section(const std::string& xml, const std::string& tag) {
    std::smatch m;
    return std::regex_search(xml, m, std::regex("<" + tag + "[^>]*>([\\s\\S]*?)</" + tag + ">"))
               ? std::string(m[1])
               : "";
}

std::vector<SavedStyle> cellStyles(const std::string& xml) {
    // Built-in formats are not spelled out in the file, so these two are given here. Another
    // built-in one, say 14, is reported as "numFmt 14".
    std::map<std::string, std::string> formats = {{"0", "General"}, {"49", "@"}};
    eachMatch(xml, std::regex("<numFmt ([^>]*)/>"), [&](const std::smatch& m) {
        formats[attribute(m[1], "numFmtId")] = attribute(m[1], "formatCode");
    });
    std::vector<bool> boldFonts;
    eachMatch(section(xml, "fonts"), std::regex("<font>([\\s\\S]*?)</font>"), [&](const std::smatch& m) {
        boldFonts.push_back(std::string(m[1]).find("<b/>") != std::string::npos);
    });
    std::vector<SavedStyle> out;
    // An xf either closes itself or has a body. In the first case the third group is empty, and so
    // is the alignment read from it.
    eachMatch(section(xml, "cellXfs"), std::regex("<xf ([^>]*?)(/>|>([\\s\\S]*?)</xf>)"),
              [&](const std::smatch& m) {
                  SavedStyle s;
                  const auto id = attribute(m[1], "numFmtId");
                  s.numberFormat = formats.count(id) ? formats[id] : "numFmt " + id;
                  s.bold = boldFonts.at(std::stoul(attribute(m[1], "fontId")));
                  s.horizontal = attribute(m[3], "horizontal");
                  out.push_back(s);
              });
    return out;
}

// An omitted style attribute means style 0, hence 0 for empty text.
int toInt(const std::string& s) { return s.empty() ? 0 : std::stoi(s); }

}  // namespace

std::string zipEntry(const std::filesystem::path& file, const std::string& entry) {
    const std::string command = "unzip -p '" + file.string() + "' '" + entry + "' 2>/dev/null";
    std::unique_ptr<FILE, PipeClose> pipe(popen(command.c_str(), "r"));
    if (!pipe) throw std::runtime_error("cannot run unzip");
    std::string out;
    char buf[4096];
    // Appends by count, so zero bytes in a member are kept.
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe.get())) > 0;) out.append(buf, n);
    return out;
}

SavedWorkbook::SavedWorkbook(const std::filesystem::path& file) {
    const std::string sheet = zipEntry(file, "xl/worksheets/sheet1.xml");
    // unzip's messages are discarded, so an unreadable or missing archive also shows up here, as
    // an empty sheet.
    if (sheet.empty()) throw std::runtime_error("no first sheet in " + file.string());
    const auto strings = sharedStrings(zipEntry(file, "xl/sharedStrings.xml"));
    styles_ = cellStyles(zipEntry(file, "xl/styles.xml"));
    eachMatch(sheet, std::regex("<c r=\"([A-Z]+[0-9]+)\"([^>]*?)(/>|>([\\s\\S]*?)</c>)"),
              [&](const std::smatch& m) {
                  SavedCell c;
                  const std::string attrs = m[2];
                  c.styleIndex = toInt(attribute(attrs, "s"));
                  c.type = attribute(attrs, "t");
                  // The format leaves the type out for numbers.
                  if (c.type.empty()) c.type = "n";
                  std::smatch v;
                  const std::string body = m[4];
                  if (std::regex_search(body, v, std::regex("<v>([\\s\\S]*?)</v>"))) c.value = unescape(v[1]);
                  // For text the value is still an index: 0 is replaced by the first shared
                  // string. An index beyond the list throws.
                  if (c.type == "s" && !c.value.empty()) c.value = strings.at(std::stoul(c.value));
                  cells_[m[1]] = c;
              });
    eachMatch(sheet, std::regex("<col ([^>]*)/>"), [&](const std::smatch& m) {
        const SavedColumn col{std::stod(attribute(m[1], "width")), toInt(attribute(m[1], "style"))};
        // One col element can cover a range: min 2 and max 4 store the same width and style for
        // columns 2, 3 and 4.
        for (int n = toInt(attribute(m[1], "min")); n <= toInt(attribute(m[1], "max")); ++n)
            columns_[n] = col;
    });
    std::smatch sel;
    if (std::regex_search(sheet, sel, std::regex("<selection ([^>]*)/>")))
        activeCell_ = attribute(sel[1], "activeCell");
    std::smatch name;
    const std::string book = zipEntry(file, "xl/workbook.xml");
    if (std::regex_search(book, name, std::regex("<sheet ([^>]*)/>")))
        sheetName_ = attribute(name[1], "name");
}

// The pointer leads into this object and is valid only as long as it lives; null means the sheet
// has no such cell.
const SavedCell* SavedWorkbook::cell(const std::string& ref) const {
    const auto it = cells_.find(ref);
    return it == cells_.end() ? nullptr : &it->second;
}

// Throws for an absent cell, so that it is not mistaken for one with the default style.
SavedStyle SavedWorkbook::cellStyle(const std::string& ref) const {
    const SavedCell* c = cell(ref);
    if (!c) throw std::runtime_error("no cell " + ref);
    return style(c->styleIndex);
}

// No value means that no col element covers the column.
std::optional<SavedColumn> SavedWorkbook::column(int number) const {
    const auto it = columns_.find(number);
    if (it == columns_.end()) return std::nullopt;
    return it->second;
}

}  // namespace exceltest
