/*
 * Turns the pending rows of a recordset into parameterised INSERT, UPDATE and DELETE statements
 * and runs them in one transaction. The table's name is read from the tokens of the SELECT and
 * looked up through the connection; Writer then pairs fields with columns and settles which fields
 * identify a row. The statements are built in full before the transaction begins, so an unknown
 * table or an unusable field list raises before any row is written. Execution follows row order
 * and stops at the first error, which leaves the uncommitted transaction to its destructor.
 */
#include "batch_save.h"

#include <optional>
#include <vector>

#include "ado/connection.h"
#include "ado/sql_tokenizer.h"
#include "ado/transaction.h"
#include "driver.h"
#include "errors.h"
#include "values.h"

namespace ado {
namespace {

using sql::Token;

// The pointers refer into toks, which must outlive the result. In "SELECT (SELECT 1 FROM b) FROM
// a" only SELECT, the two brackets, FROM and a remain, so the inner FROM cannot be mistaken for
// the outer one.
std::vector<const Token*> topLevel(const std::vector<Token>& toks) {
    std::vector<const Token*> out;
    int depth = 0;
    // Brackets of the top level stay in, so a derived table shows as "(".
    for (const auto& t : toks) {
        if (!t.isSignificant()) continue;
        // Closing before the test and opening after it keeps both brackets in while their contents
        // drop out.
        if (t.isSymbol(")")) --depth;
        if (depth == 0) out.push_back(&t);
        if (t.isSymbol("(")) ++depth;
    }
    return out;
}

bool endsTableReference(const Token* t) {
    static constexpr std::string_view words[] = {"WHERE", "ORDER", "GROUP", "HAVING", "WITH", "OPTION"};
    for (auto w : words)
        if (t->isWord(w)) return true;
    return t->isSymbol(";");
}

bool isName(const Token* t) { return t->kind == sql::TokenKind::Word || t->kind == sql::TokenKind::QuotedName; }

// A quoted name counts whatever it says, even [LEFT]; a plain word counts only when it neither
// belongs to a join nor ends the table reference.
bool isAlias(const Token* t) {
    if (t->kind == sql::TokenKind::QuotedName) return true;
    static constexpr std::string_view joins[] = {"JOIN", "LEFT", "RIGHT", "INNER", "CROSS", "FULL", "OUTER"};
    for (auto w : joins)
        if (t->isWord(w)) return false;
    return t->kind == sql::TokenKind::Word && !endsTableReference(t);
}

// A "]" in the name is doubled so it cannot end the bracket early: a]b becomes [a]]b].
std::string bracketed(std::string_view name) {
    std::string out = "[";
    for (char c : name) {
        out += c;
        if (c == ']') out += ']';
    }
    return out + "]";
}

[[noreturn]] void noBaseTable() {
    err::raise(err::kNoBaseTable, "Insufficient base table information for updating or refreshing.");
}

struct Statement {
    std::string sql;
    std::vector<driver::Param> params;
    // Set for UPDATE and DELETE, where any count but one means the row was missing or not unique.
    bool mustTouchOneRow;
};

// Keeps a reference to the data and pointers into the table's columns, so both have to outlive it.
class Writer {
public:
    Writer(const TableInfo& table, const RecordData& data) : data_(data), table_(bracketed(table.name)) {
        for (const auto& f : data.fields()) columns_.push_back(table.find(f.name));
        const auto key = table.primaryKey();
        bool keyComplete = !key.empty();
        // The key serves only when the recordset holds every part of it. With the key (OrderId,
        // Line) and only OrderId selected, `field` stays at columns_.size() for Line and the whole
        // key is given up, since half of it could match several rows.
        for (const ColumnInfo* k : key) {
            std::size_t field = columns_.size();
            for (std::size_t i = 0; i < columns_.size(); ++i)
                if (columns_[i] == k) field = i;
            if (field == columns_.size()) keyComplete = false;
            else keyFields_.push_back(field);
        }
        if (!keyComplete) {
            keyFields_.clear();
            for (std::size_t i = 0; i < columns_.size(); ++i)
                if (columns_[i]) keyFields_.push_back(i);
        }
        // With no field to search by, where() would answer an empty text and a DELETE would reach
        // the whole table.
        if (keyFields_.empty()) noBaseTable();
    }

    std::vector<Statement> statements() const {
        std::vector<Statement> out;
        for (std::size_t r = 0; r < data_.rowCount(); ++r) {
            switch (data_.status(r)) {
                case RowStatus::New: out.push_back(insert(data_.cells(r).data())); break;
                case RowStatus::Modified:
                    if (auto s = update(data_.cells(r).data(), data_.original(r))) out.push_back(std::move(*s));
                    break;
                case RowStatus::Deleted: {
                    const Cell* original = data_.original(r);
                    // A deleted row without kept originals is searched by its current cells.
                    out.push_back(remove(original ? original : data_.cells(r).data()));
                    break;
                }
                default: break;
            }
        }
        return out;
    }

private:
    std::string column(std::size_t field) const { return bracketed(columns_[field]->name); }

    Statement insert(const Cell* row) const {
        Statement s{"", {}, false};
        std::string names, marks;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (!columns_[i] || row[i].kind == CellKind::Empty) continue;  // never set: the table's default
            names += (names.empty() ? "" : ", ") + column(i);
            marks += marks.empty() ? "?" : ", ?";
            s.params.push_back(toParam(row[i]));
        }
        // An empty column list is not valid SQL, so a row with nothing set takes this form.
        s.sql = names.empty() ? "INSERT INTO " + table_ + " DEFAULT VALUES"
                              : "INSERT INTO " + table_ + " (" + names + ") VALUES (" + marks + ")";
        return s;
    }

    // `original` must not be null. Parameters are bound by position: the SET values go in first,
    // then where() adds its own, matching the order of the "?" marks. The search uses original
    // values, so a row whose key was edited is still found.
    std::optional<Statement> update(const Cell* row, const Cell* original) const {
        Statement s{"", {}, true};
        std::string sets;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (!columns_[i] || row[i].sameAs(original[i])) continue;
            sets += (sets.empty() ? "" : ", ") + column(i) + " = ?";
            s.params.push_back(toParam(row[i].kind == CellKind::Empty ? Cell::null() : row[i]));
        }
        if (sets.empty()) return std::nullopt;
        s.sql = "UPDATE " + table_ + " SET " + sets + where(original, s.params);
        return s;
    }

    Statement remove(const Cell* original) const {
        Statement s{"", {}, true};
        s.sql = "DELETE FROM " + table_ + where(original, s.params);
        return s;
    }

    std::string where(const Cell* original, std::vector<driver::Param>& params) const {
        std::string w;
        for (std::size_t k : keyFields_) {
            w += w.empty() ? " WHERE " : " AND ";
            // "= NULL" is never true in SQL, so a null original gets its own test and binds no
            // parameter.
            if (original[k].isNullish()) {
                w += column(k) + " IS NULL";
            } else {
                w += column(k) + " = ?";
                params.push_back(toParam(original[k]));
            }
        }
        return w;
    }

    const RecordData& data_;
    std::string table_;
    std::vector<const ColumnInfo*> columns_;  // per field; null when the table has no such column
    std::vector<std::size_t> keyFields_;
};

}  // namespace

std::string baseTableOf(std::string_view selectSql) {
    const auto toks = sql::tokenize(selectSql);
    const auto top = topLevel(toks);
    if (top.empty() || !top.front()->isWord("SELECT")) return {};
    for (const Token* t : top)
        if (t->isWord("UNION") || t->isWord("EXCEPT") || t->isWord("INTERSECT")) return {};
    std::size_t i = 0;
    while (i < top.size() && !top[i]->isWord("FROM")) ++i;
    if (++i >= top.size() || !isName(top[i])) return {};
    std::string table = sql::nameOf(*top[i]);
    // Only the last part of a dotted name is kept: dbo.Orders gives Orders.
    while (i + 2 < top.size() && top[i + 1]->isSymbol(".") && isName(top[i + 2])) {
        i += 2;
        table = sql::nameOf(*top[i]);
    }
    ++i;
    if (i < top.size() && top[i]->isWord("AS")) ++i;
    if (i < top.size() && isAlias(top[i])) ++i;
    // Anything else left over, such as a comma or JOIN, brings in another table, and the answer is
    // then "".
    return i == top.size() || endsTableReference(top[i]) ? table : std::string();
}

void saveBatch(Connection& connection, std::string_view selectSql, const RecordData& data) {
    const std::string tableName = baseTableOf(selectSql);
    const TableInfo* table = tableName.empty() ? nullptr : connection.table(tableName);
    if (!table) noBaseTable();
    const auto statements = Writer(*table, data).statements();
    if (statements.empty()) return;

    Transaction transaction(connection);
    for (const auto& s : statements) {
        const long long touched = connection.written(s.sql, s.params);
        // Zero means the row is gone or changed; two can happen when identical rows are searched
        // without a key. Raising here skips the commit, so the rows already written are undone
        // too.
        if (s.mustTouchOneRow && touched != 1)
            err::raise(err::kRowNotLocated,
                       "Row cannot be located for updating. Some values may have been changed since it was last read.");
    }
    transaction.commit();
}

}  // namespace ado
