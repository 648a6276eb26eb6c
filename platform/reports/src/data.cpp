/*
 * Turns JSON or CSV text into typed rows and collects rows into data sets. rowsFromFile picks
 * jsonRows or csvRows by extension; both read the whole text first, noting in one TypeVote per
 * column which kinds of value turn up. Once the last row is in, typedSource settles each column's
 * type, converts the cells and returns a source that hands the rows out one by one. On the
 * receiving side DataSet::read drains a source at once, while RowFeed pulls rows only as far as
 * asked.
 */
#include "reports/data.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>

#include "ado/types.h"
#include "automation/convert.h"
#include "automation/object.h"
#include "reports/errors.h"

namespace reports {

namespace {

using automation::Variant;

using ado::adBoolean;
using ado::adDBTimeStamp;
using ado::adDouble;
using ado::adInteger;
using ado::adVarWChar;

[[noreturn]] void badRows(std::string_view origin, const std::string& what) {
    fail(errBadRows, "The rows \"" + std::string(origin) + "\" cannot be read: " + what);
}

// Rows already in memory, handed out one by one.
class TableRowSource : public RowSource {
public:
    TableRowSource(std::vector<Column> columns, std::vector<std::vector<Variant>> rows)
        : columns_(std::move(columns)), rows_(std::move(rows)) {}
    const std::vector<Column>& columns() const override { return columns_; }
    // Rows are moved out, so the source can be read through once. At the end it returns false and
    // leaves row untouched.
    bool next(std::vector<Variant>& row) override {
        if (position_ >= rows_.size()) return false;
        row = std::move(rows_[position_++]);
        return true;
    }

private:
    std::vector<Column> columns_;
    std::vector<std::vector<Variant>> rows_;
    std::size_t position_ = 0;
};

// Accepts "yyyy-MM-dd" with or without " hh:mm:ss" and gives nullopt for other text. %n stores how
// many characters were consumed; comparing that with the length refuses trailing text, as in
// "2024-03-05x".
std::optional<automation::Date> isoDate(const std::string& t) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    bool full = std::sscanf(t.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) == 6 &&
                used == static_cast<int>(t.size());
    if (!full) {
        // A failed first scan may have filled some of the time fields: "2024-03-05 14" sets h to
        // 14. They go back to zero so that a plain date means midnight.
        h = mi = s = 0;
        if (std::sscanf(t.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &used) != 3 ||
            used != static_cast<int>(t.size()))
            return std::nullopt;
    }
    // The length test refuses short forms such as "2024-3-5", which the scan itself would take.
    if (t.size() < 10 || !automation::isValidDate(y, mo, d) || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    return automation::makeDate(y, mo, d, h, mi, s);
}

// The kinds a column's values were seen to hold, folded into one ADO type.
struct TypeVote {
    bool whole = false, fraction = false, boolean = false, date = false, text = false;
    int32_t longest = 0;

    int type() const {
        // Text wins over everything, and kinds with no common type fall back to text as well:
        // dates beside numbers, or true beside 1. Whole numbers beside fractions become Double, so
        // 1 and 2.5 share a Double column. A column of nulls casts no vote and ends as text.
        if (text || (date && (whole || fraction || boolean))) return adVarWChar;
        if (date) return adDBTimeStamp;
        if (boolean && !(whole || fraction)) return adBoolean;
        if (boolean) return adVarWChar;
        if (fraction) return adDouble;
        if (whole) return adInteger;
        return adVarWChar;
    }
};

// Counts code points by skipping UTF-8 continuation bytes (binary 10xxxxxx): "é" is two bytes but
// counts as one.
int32_t characterCount(const std::string& utf8) {
    int32_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Turns the raw cells of each column into values of the column's type.
Variant typed(const Variant& raw, int type) {
    if (raw.isNull()) return raw;
    switch (type) {
        case adDBTimeStamp:
            // The dereference relies on the vote: a column becomes adDBTimeStamp only when each of
            // its non-null cells has already passed isoDate in fromText.
            return Variant(*isoDate(raw.asString()));
        case adVarWChar:
            return raw.isString() ? raw : Variant(automation::CStr(raw));
        default:
            // Other cells stay as they were read, so a Double column can hold whole-number
            // variants beside doubles.
            return raw;
    }
}

// Needs the votes of all rows, since one late text cell changes the type of the whole column. Each
// row must have exactly one cell per name; both callers check that before they get here.
std::unique_ptr<RowSource> typedSource(std::vector<std::string> names, std::vector<TypeVote> votes,
                                       std::vector<std::vector<Variant>> rows) {
    std::vector<Column> columns;
    for (std::size_t c = 0; c < names.size(); ++c) {
        int type = votes[c].type();
        // Text columns get a length of at least 1, even when they hold only nulls; other types
        // carry 0.
        columns.push_back({names[c], type, type == adVarWChar ? std::max(votes[c].longest, 1) : 0});
        for (auto& row : rows) row[c] = typed(row[c], type);
    }
    return std::make_unique<TableRowSource>(std::move(columns), std::move(rows));
}

Variant fromText(const std::string& text, TypeVote& vote) {
    // The length is noted for dates too, because another cell may still turn the column into text.
    vote.longest = std::max(vote.longest, characterCount(text));
    if (isoDate(text))
        vote.date = true;
    else
        vote.text = true;
    // A date stays text here. Whether it becomes a date value depends on the rest of the column,
    // and typed decides that later.
    return Variant(text);
}

Variant jsonValue(const nlohmann::ordered_json& v, TypeVote& vote, std::string_view origin,
                  const std::string& key) {
    if (v.is_null()) return Variant::null();
    if (v.is_boolean()) {
        vote.boolean = true;
        return Variant(v.get<bool>());
    }
    if (v.is_number_integer()) {
        long long n = v.get<long long>();
        // Integers outside the 32-bit range are kept as doubles: 3000000000 votes fraction and
        // makes the column Double.
        if (n < INT32_MIN || n > INT32_MAX) {
            vote.fraction = true;
            return Variant(static_cast<double>(n));
        }
        vote.whole = true;
        return Variant(static_cast<int32_t>(n));
    }
    if (v.is_number()) {
        vote.fraction = true;
        return Variant(v.get<double>());
    }
    if (v.is_string()) return fromText(v.get<std::string>(), vote);
    badRows(origin, "the value of \"" + key + "\" is neither a text, a number, true/false nor null");
}

// CSV cells: numbers are written with "." as the decimal point, as data files are.
Variant csvValue(const std::string& cell, bool quoted, TypeVote& vote) {
    // An empty cell is null, whereas a quoted empty cell ("") is an empty text. Quoting also keeps
    // digits as text: "12" in quotes skips the number tests below.
    if (cell.empty() && !quoted) return Variant::null();
    if (!quoted) {
        char* end = nullptr;
        long long n = std::strtoll(cell.c_str(), &end, 10);
        // The whole cell must have been consumed: "1.5" stops at the point and goes on to strtod.
        // A number too large for strtoll is clamped to the long long limit, so it fails the range
        // test and is tried as a double.
        if (end && *end == '\0' && n >= INT32_MIN && n <= INT32_MAX) {
            vote.whole = true;
            return Variant(static_cast<int32_t>(n));
        }
        double d = std::strtod(cell.c_str(), &end);
        // strtod also takes words like "inf" and "nan" and hexadecimal such as "0x1F". The
        // character list keeps those as text, while "1e5" passes as 100000.
        if (end && *end == '\0' && cell.find_first_not_of("+-.0123456789eE") == std::string::npos) {
            vote.fraction = true;
            return Variant(d);
        }
    }
    return fromText(cell, vote);
}

struct CsvCell {
    std::string text;
    bool quoted = false;
};

// Splits CSV text into records of cells (quotes may hold separators and line breaks).
std::vector<std::vector<CsvCell>> splitCsv(std::string_view text, char separator, std::string_view origin) {
    // Starts with one record holding one empty cell, so that records.back().back() exists from the
    // first character on.
    std::vector<std::vector<CsvCell>> records(1);
    records.back().emplace_back();
    bool inQuotes = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        CsvCell& cell = records.back().back();
        if (inQuotes) {
            // Inside quotes a doubled quote stands for one, so "a;b""c" gives a;b"c. The pair is
            // tested before the closing quote, or the first of the two would end the value.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                cell.text += text[++i];
            else if (c == '"')
                inQuotes = false;
            else
                cell.text += c;
        } else if (c == '"' && cell.text.empty()) {
            // A quote opens a quoted value only while the cell is still empty; in 5"x it is an
            // ordinary character.
            inQuotes = cell.quoted = true;
        } else if (c == separator) {
            records.back().emplace_back();
        } else if (c == '\n' || c == '\r') {
            // Takes \r\n as one line break; otherwise each such line would be followed by an empty
            // record.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            records.emplace_back();
            records.back().emplace_back();
        } else {
            cell.text += c;
        }
    }
    if (inQuotes) badRows(origin, "a quoted value is not closed");
    // Drops empty lines at the end, including the record opened by the final line break. Empty
    // lines in the middle stay and reach csvRows as records of one cell. Empty text leaves no
    // records at all.
    while (!records.empty() && records.back().size() == 1 && records.back()[0].text.empty() &&
           !records.back()[0].quoted)
        records.pop_back();
    return records;
}

std::string_view withoutBom(std::string_view text) {
    return text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
}

}  // namespace

DataSet DataSet::read(RowSource& source) {
    DataSet set(source.columns());
    std::vector<Variant> row;
    while (source.next(row)) set.append(std::move(row));
    return set;
}

// Gives the first match when names repeat, and -1 when none matches.
int DataSet::find(std::string_view name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (automation::equalsText(columns_[i].name, name)) return static_cast<int>(i);
    return -1;
}

void DataSet::append(std::vector<Variant> row) {
    // Values lie in one flat list, row after row, so a row of the wrong length would shift all
    // cells after it. The check comes before the first push and leaves the set unchanged on
    // failure.
    if (row.size() != columns_.size())
        fail(errBadRows, "A row has " + std::to_string(row.size()) + " values for " +
                             std::to_string(columns_.size()) + " columns");
    for (Variant& v : row) values_.push_back(std::move(v));
}

// The source must not be null. Members are initialised in declaration order, so source_ has to be
// declared before rows_, which takes its columns from it.
RowFeed::RowFeed(std::unique_ptr<RowSource> source)
    : source_(std::move(source)), rows_(std::make_shared<DataSet>(source_->columns())) {}

// Makes at least count rows available, or all there are. The source is released at its end, which
// turns later calls into no-ops: with 10 rows, readTo(25) stops at 10.
void RowFeed::readTo(std::size_t count) {
    while (source_ && rows_->rowCount() < count) {
        if (!source_->next(row_)) {
            source_.reset();
            break;
        }
        rows_->append(std::move(row_));
        row_.clear();
    }
}

void RowFeed::readAll() { readTo(SIZE_MAX); }

std::unique_ptr<RowSource> jsonRows(std::string_view text, std::string_view origin) {
    nlohmann::ordered_json document;
    try {
        // ordered_json keeps the keys in file order, which gives the columns the order of row 1.
        document = nlohmann::ordered_json::parse(withoutBom(text));
    } catch (const nlohmann::json::parse_error& e) {
        badRows(origin, std::string("not valid JSON (") + e.what() + ")");
    }
    if (!document.is_array()) badRows(origin, "expected a list of rows");
    std::vector<std::string> names;
    // An empty list is accepted and yields a source without columns or rows.
    if (!document.empty()) {
        if (!document[0].is_object()) badRows(origin, "row 1 is not an object");
        for (const auto& [key, v] : document[0].items()) names.push_back(key);
    }
    std::vector<TypeVote> votes(names.size());
    std::vector<std::vector<Variant>> rows;
    for (std::size_t r = 0; r < document.size(); ++r) {
        const auto& object = document[r];
        std::string where = "row " + std::to_string(r + 1);
        if (!object.is_object()) badRows(origin, where + " is not an object");
        // The lookup by name below finds missing keys but not extra ones; the equal count covers
        // those. Later rows may list their keys in another order.
        if (object.size() != names.size()) badRows(origin, where + " does not have the columns of row 1");
        std::vector<Variant> row;
        for (std::size_t c = 0; c < names.size(); ++c) {
            auto it = object.find(names[c]);
            if (it == object.end()) badRows(origin, where + " has no \"" + names[c] + "\"");
            row.push_back(jsonValue(*it, votes[c], origin, names[c]));
        }
        rows.push_back(std::move(row));
    }
    return typedSource(std::move(names), std::move(votes), std::move(rows));
}

std::unique_ptr<RowSource> csvRows(std::string_view text, std::string_view origin) {
    text = withoutBom(text);
    std::string_view firstLine = text.substr(0, text.find_first_of("\r\n"));
    // A semicolon separates only if the first line has one and no comma: "name;price" splits at
    // ";", "name;a,b" at ",".
    char separator =
        firstLine.find(';') != std::string_view::npos && firstLine.find(',') == std::string_view::npos ? ';'
                                                                                                       : ',';
    auto records = splitCsv(text, separator, origin);
    if (records.empty()) badRows(origin, "there is no header line");
    std::vector<std::string> names;
    for (const CsvCell& cell : records[0]) {
        // Trimming serves the test only; the column keeps its name as written, spaces included.
        if (automation::trim(cell.text).empty()) badRows(origin, "the header line has an empty column name");
        names.push_back(cell.text);
    }
    std::vector<TypeVote> votes(names.size());
    std::vector<std::vector<Variant>> rows;
    for (std::size_t r = 1; r < records.size(); ++r) {
        if (records[r].size() != names.size())
            badRows(origin, "line " + std::to_string(r + 1) + " has " + std::to_string(records[r].size()) +
                                " values for " + std::to_string(names.size()) + " columns");
        std::vector<Variant> row;
        for (std::size_t c = 0; c < names.size(); ++c)
            row.push_back(csvValue(records[r][c].text, records[r][c].quoted, votes[c]));
        rows.push_back(std::move(row));
    }
    return typedSource(std::move(names), std::move(votes), std::move(rows));
}

std::unique_ptr<RowSource> rowsFromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Opening a directory as a stream succeeds on some platforms, hence the separate test.
    if (!in || std::filesystem::is_directory(file)) badRows(file.string(), "the file does not exist");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string extension = automation::toLowerText(file.extension().string());
    if (extension == ".json") return jsonRows(text, file.string());
    if (extension == ".csv") return csvRows(text, file.string());
    badRows(file.string(), "rows are read from .json or .csv files");
}

}  // namespace reports
