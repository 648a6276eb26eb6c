/*
 * Moves ODBC result sets into a recordset, or into plain strings for the catalog. fillRows takes
 * the driver's account of each column from describeColumns, has planColumn choose a reader for it,
 * then fetches row by row and lets readCell turn each value into a Cell. Values come through
 * SQLGetData rather than bound buffers, so a text of unknown length can be read in pieces by one
 * ValueReader, whose buffer serves the whole result set. Columns are read left to right, the order
 * every driver accepts. A failure midway is raised and leaves the rows already appended.
 */
#include "odbc_fill.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

namespace ado::odbc {
namespace {

// Values that fit take one call; a longer one makes the buffer grow, and the growth is kept for
// later cells.
constexpr std::size_t kFirstBufferSize = 512;

// One value read in pieces as long as the driver has more of it.
class ValueReader {
public:
    // Both references are borrowed, so the statement and the context have to outlive the reader.
    ValueReader(const Statement& statement, const ErrorContext& context)
        : statement_(statement), context_(context) {}

    // Null answers nothing; texts come without their terminating NUL.
    std::optional<std::string_view> read(SQLUSMALLINT column, SQLSMALLINT cType) {
        // The view answered points into the shared buffer and holds only until the next read. A
        // text of 1000 characters: the first call has room for 512, stores 511 and a NUL, and
        // reports 1000; 489 are left, the buffer grows to 1024, and the second call writes them
        // from offset 511, over that NUL.
        const std::size_t terminator = cType == SQL_C_CHAR ? 1 : 0;
        std::size_t have = 0;
        for (;;) {
            const std::size_t room = buffer_.size() - have;
            SQLLEN indicator = 0;
            const SQLRETURN rc = SQLGetData(statement_.get(), column, cType, buffer_.data() + have,
                                            static_cast<SQLLEN>(room), &indicator);
            // The pieces read so far were already all of it, as can happen after SQL_NO_TOTAL.
            if (rc == SQL_NO_DATA) break;
            statement_.check(rc, context_);
            if (indicator == SQL_NULL_DATA) return std::nullopt;
            // The terminator has to fit too: 511 characters fill 512 bytes exactly, 512 are cut
            // short. Bytes have no terminator, so 512 of them are whole.
            const bool whole =
                indicator != SQL_NO_TOTAL && static_cast<std::size_t>(indicator) + terminator <= room;
            if (whole) {
                have += static_cast<std::size_t>(indicator);
                break;
            }
            // Cut short: the indicator counted what was left before this piece.
            const std::size_t copied = room - terminator;
            // With no total to go by, as much again as the buffer holds is assumed to be left.
            const std::size_t left =
                indicator == SQL_NO_TOTAL ? buffer_.size() : static_cast<std::size_t>(indicator) - copied;
            have += copied;
            buffer_.resize(std::max(buffer_.size() * 2, have + left + terminator));
        }
        return std::string_view(buffer_.data(), have);
    }

    // For values of fixed size. ODBC ignores the buffer length for such C types, hence the 0
    // below; T has to match cType, or the driver writes more or less than the value holds.
    template <class T>
    std::optional<T> fixed(SQLUSMALLINT column, SQLSMALLINT cType) {
        T value{};
        SQLLEN indicator = 0;
        statement_.check(SQLGetData(statement_.get(), column, cType, &value, 0, &indicator), context_);
        if (indicator == SQL_NULL_DATA) return std::nullopt;
        return value;
    }

private:
    const Statement& statement_;
    const ErrorContext& context_;
    std::vector<char> buffer_ = std::vector<char>(kFirstBufferSize);
};

// from_chars stops at the first character it cannot use, so the end is compared as well: "12abc"
// is refused, and so is "1.5" for a whole number. A number out of range fails through ec.
template <class T>
bool parsesWhole(std::string_view text, T& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// As SQLite writes a number: a digit first (after a minus), no leading zero but for "0" or
// "0.x"; a text such as "007" or "+5" was stored as a text.
bool writtenAsNumber(std::string_view text) {
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return false;
    // "0" passes by its length and "-0.5" by its point, while "00" is refused.
    return digits.size() == 1 || digits[0] != '0' || digits[1] == '.';
}

// SQLite writes whole numbers without a point and reals with one, so the text tells them apart.
Cell parsedCell(RecordData& rows, std::size_t column, std::string_view text) {
    // Whole numbers are tried first: "42" becomes an integer, "1.0" stops at the point and becomes
    // a real, and 9223372036854775808, one past the largest int64_t, becomes a real too. What
    // neither accepts stays a text.
    int64_t whole = 0;
    double real = 0;
    if (writtenAsNumber(text) && parsesWhole(text, whole)) return Cell::integer(whole);
    if (writtenAsNumber(text) && parsesWhole(text, real)) return Cell::real(real);
    Cell cell = Cell::null();
    rows.putText(cell, column, text);
    return cell;
}

Cell readCell(ValueReader& reader, CellReader kind, RecordData& rows, std::size_t column) {
    // ODBC counts columns from 1, the recordset from 0.
    const auto number = static_cast<SQLUSMALLINT>(column + 1);
    switch (kind) {
        case CellReader::Whole: {
            const auto v = reader.fixed<SQLBIGINT>(number, SQL_C_SBIGINT);
            return v ? Cell::integer(*v) : Cell::null();
        }
        case CellReader::Real: {
            const auto v = reader.fixed<double>(number, SQL_C_DOUBLE);
            return v ? Cell::real(*v) : Cell::null();
        }
        case CellReader::Binary: {
            const auto v = reader.read(number, SQL_C_BINARY);
            return v ? Cell::text(rows.storeText(*v, column)) : Cell::null();
        }
        case CellReader::Parsed: {
            const auto v = reader.read(number, SQL_C_CHAR);
            return v ? parsedCell(rows, column, *v) : Cell::null();
        }
        // Hinted differs from Text only in fillRows, which may replace it after the first row.
        case CellReader::Text:
        case CellReader::Hinted:
            break;
    }
    const auto v = reader.read(number, SQL_C_CHAR);
    if (!v) return Cell::null();
    Cell cell = Cell::null();
    rows.putText(cell, column, *v);
    return cell;
}

}  // namespace

std::vector<ColumnInfo> describeColumns(const Statement& st, bool withBaseTables,
                                        const ErrorContext& context) {
    const SQLSMALLINT count = st.columnCount(context);
    std::vector<ColumnInfo> columns;
    columns.reserve(static_cast<std::size_t>(count));
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
        ColumnInfo c;
        SQLSMALLINT nameLength = 0, nullable = 0;
        // One byte is enough, as the name is fetched in full below; the cut is reported as
        // SQL_SUCCESS_WITH_INFO, which check accepts.
        SQLCHAR ignored[1];
        st.check(SQLDescribeCol(st.get(), i, ignored, sizeof ignored, &nameLength, &c.sqlType, &c.size,
                                &c.digits, &nullable),
                 context);
        c.name = st.columnText(i, SQL_DESC_LABEL, context);  // the SQLite ODBC driver cuts names at a "."
        c.typeName = st.columnText(i, SQL_DESC_TYPE_NAME, context);
        if (withBaseTables) c.baseTable = st.columnText(i, SQL_DESC_BASE_TABLE_NAME, context);
        columns.push_back(std::move(c));
    }
    return columns;
}

void fillRows(const Statement& st, bool sqliteDatabase, RecordData& rows, const ErrorContext& context) {
    std::vector<ColumnDesc> descs;
    std::vector<CellReader> readers;
    for (const ColumnInfo& c : describeColumns(st, sqliteDatabase, context)) {
        ColumnPlan plan = planColumn(c, sqliteDatabase);
        descs.push_back(std::move(plan.desc));
        readers.push_back(plan.reader);
    }
    rows.defineColumns(descs);
    ValueReader reader(st, context);
    for (;;) {
        const SQLRETURN rc = SQLFetch(st.get());
        if (rc == SQL_NO_DATA) break;
        st.check(rc, context);
        // Has to be asked before appendRow, which makes the count non-zero.
        const bool first = rows.rowCount() == 0;
        const std::size_t r = rows.appendRow();
        for (std::size_t i = 0; i < readers.size(); ++i) {
            const Cell cell = readCell(reader, readers[i], rows, i);
            rows.set(r, i, cell);
            // The Null just stored needs no second reading, since both readers answer Null alike.
            // From the second row on, "12" in this column becomes an integer instead of a text.
            if (first && readers[i] == CellReader::Hinted && cell.kind == CellKind::Null)
                readers[i] = CellReader::Parsed;
        }
    }
    rows.finishFill();
}

std::vector<std::vector<std::string>> readAllAsText(const Statement& st, const ErrorContext& context) {
    const auto width = static_cast<SQLUSMALLINT>(st.columnCount(context));
    ValueReader reader(st, context);
    std::vector<std::vector<std::string>> table;
    for (;;) {
        const SQLRETURN rc = SQLFetch(st.get());
        if (rc == SQL_NO_DATA) break;
        st.check(rc, context);
        // Each value is copied into its own string at once, because the next read reuses the
        // buffer.
        auto& row = table.emplace_back();
        for (SQLUSMALLINT i = 1; i <= width; ++i)
            row.emplace_back(reader.read(i, SQL_C_CHAR).value_or(std::string_view()));
    }
    return table;
}

}  // namespace ado::odbc
