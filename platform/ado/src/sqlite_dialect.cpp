// T-SQL to SQLite. Works on tokens, never on raw text, so string literals and bracketed
// names pass through untouched unless a rule is about them.
#include "ado/sqlite_dialect.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include "ado/sql_tokenizer.h"
#include "errors.h"

namespace ado {
namespace {

using sql::Token;
using sql::TokenKind;

// Words that cannot be a bare name or alias, which is how the end of a table reference or an
// operand is noticed. LEFT and RIGHT are absent because they are functions as well as join words;
// tableReference and primary treat them apart.
constexpr std::string_view kReserved[] = {
    "SELECT", "FROM",   "WHERE",  "AND",   "OR",     "NOT",    "ON",      "AS",     "IN",
    "IS",     "LIKE",   "BETWEEN", "EXISTS", "THEN",  "ELSE",   "WHEN",    "END",    "CASE",
    "JOIN",   "INNER",  "OUTER",  "CROSS", "FULL",   "ORDER",  "GROUP",   "BY",     "HAVING",
    "UNION",  "ALL",    "DISTINCT", "TOP", "ASC",    "DESC",   "INTO",    "VALUES", "SET",
    "UPDATE", "DELETE", "INSERT", "WITH",  "ESCAPE", "COLLATE", "LIMIT",  "OFFSET", "EXCEPT",
    "FOR",    "OPTION", "USING",  "INTERSECT"};

// Functions whose answer is text whatever their arguments.
constexpr std::string_view kTextFunctions[] = {
    "LEFT",  "RIGHT", "SUBSTRING", "SUBSTR", "LTRIM",   "RTRIM", "TRIM",    "UPPER",   "LOWER", "REPLACE",
    "SPACE", "STR",   "REPLICATE", "CHAR",   "NCHAR",   "CONCAT", "STUFF",  "REVERSE", "QUOTENAME", "FORMAT"};

// Functions that answer one of their arguments: text when one of those is text.
constexpr std::string_view kPassThrough[] = {"ISNULL", "COALESCE", "IFNULL", "NULLIF", "MAX", "MIN"};

// Compares exactly, so the caller passes the name in upper case already.
template <std::size_t N>
bool contains(const std::string_view (&list)[N], std::string_view upper) {
    return std::find(std::begin(list), std::end(list), upper) != std::end(list);
}

bool isSpaceChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trim(std::string s) {
    auto notSpace = [](char c) { return !isSpaceChar(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

// Tests the shape 0000-00-00, not the calendar: "2024-13-45" passes too.
bool isDateOnly(std::string_view s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// Wraps the type in a nameless column, so that types in CAST and CONVERT follow the same rule as
// declared columns.
bool isTextType(std::string_view typeText) { return ColumnInfo{"", std::string(typeText), 0}.isText(); }

// Token indexes, with end one past the last token.
struct Range {
    std::size_t begin, end;
};

// Output with the position just after the last significant text, where a LIMIT goes.
struct Out {
    std::string text;
    std::size_t lastSignificant = 0;

    void significant(std::string_view s) {
        text += s;
        lastSignificant = text.size();
    }
    void plain(std::string_view s) { text += s; }
};

// A LIMIT waiting for the end of its statement (from TOP), with what closes after it.
struct PendingLimit {
    std::string count;
    std::string closing;

    // Inserts at lastSignificant rather than at the end, so trailing blanks and comments stay
    // behind it. In "SELECT TOP 5 a FROM t -- x" the LIMIT 5 lands before the "--"; appended, it
    // would become part of the comment. An empty count means nothing is waiting.
    void flush(Out& out) {
        if (count.empty()) return;
        const std::string piece = " LIMIT " + count + closing;
        out.text.insert(out.lastSignificant, piece);
        out.lastSignificant += piece.size();
        count.clear();
        closing.clear();
    }
};

// Rewrites one text in a single pass over its tokens. The constructor pairs brackets and collects
// table names; emit then walks a range, asks plan which "+" signs join strings, and lets emitOne
// write one construct at a time. Bracketed groups, CASE bodies and function arguments go through
// emit again as ranges of their own, each with its own plan and waiting LIMIT. The tokens are
// views into tsql, which must outlive the object.
class Rewriter {
public:
    Rewriter(std::string_view tsql, SchemaSource& schema) : toks_(sql::tokenize(tsql)), schema_(schema) {
        // Must run first: collectTables steps over derived tables by means of match_.
        matchGroups();
        collectTables();
    }

    std::string run() { return emit(0, toks_.size()); }

private:
    // ---- structure ----------------------------------------------------------------------

    void matchGroups() {
        // toks_.size() stands for "no partner", which isGroupStart tests for.
        match_.assign(toks_.size(), toks_.size());
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < toks_.size(); ++i) {
            const Token& t = toks_[i];
            // CASE ... END is paired like brackets, so the code below can step over either in one
            // jump.
            if (t.isSymbol("(") || t.isWord("CASE")) {
                open.push_back(i);
            } else if (t.isSymbol(")")) {
                while (!open.empty() && !toks_[open.back()].isSymbol("(")) open.pop_back();
                if (!open.empty()) {
                    match_[open.back()] = i;
                    open.pop_back();
                }
            } else if (t.isWord("END") && !open.empty() && toks_[open.back()].isWord("CASE")) {
                // An END counts when the innermost open group is a CASE; others are left unpaired.
                match_[open.back()] = i;
                open.pop_back();
            }
        }
    }

    std::size_t nextSignificant(std::size_t i, std::size_t e) const {
        while (i < e && !toks_[i].isSignificant()) ++i;
        return i;
    }

    // True for groups that are closed, so match_[i] may then be used as an index. Callers working
    // in a range still compare it with their own end.
    bool isGroupStart(std::size_t i) const {
        return (toks_[i].isSymbol("(") || toks_[i].isWord("CASE")) && match_[i] < toks_.size();
    }

    bool isReserved(const Token& t) const {
        return t.kind == TokenKind::Word && contains(kReserved, sql::upperAscii(t.text));
    }

    bool isName(const Token& t) const {
        return (t.kind == TokenKind::Word && !isReserved(t)) || t.kind == TokenKind::QuotedName;
    }

    // Asks for a name after the dot, so a column that is itself called dbo is kept. Both
    // dbo.Orders and [dbo].[Orders] qualify.
    bool isDboPrefix(std::size_t i, std::size_t e) const {
        const Token& t = toks_[i];
        const bool dbo = (t.kind == TokenKind::Word || t.kind == TokenKind::QuotedName) &&
                         sql::equalsNoCase(sql::nameOf(t), "dbo");
        return dbo && i + 2 < e && toks_[i + 1].isSymbol(".") && isName(toks_[i + 2]);
    }

    // Dotted name starting at i: [a].b.c; answers one past its last part.
    std::size_t nameEnd(std::size_t i, std::size_t e, std::vector<std::string>* parts = nullptr) const {
        std::size_t end = i + 1;
        if (parts) parts->push_back(sql::nameOf(toks_[i]));
        // The dots must touch the names: with blanks around them the name ends at its first part.
        while (end + 1 < e && toks_[end].isSymbol(".") && isName(toks_[end + 1])) {
            if (parts) parts->push_back(sql::nameOf(toks_[end + 1]));
            end += 2;
        }
        return end;
    }

    std::vector<Range> splitArguments(std::size_t b, std::size_t e) const {
        std::vector<Range> args;
        // A blank range has no arguments rather than one empty one, which is how GETDATE() is told
        // apart.
        if (nextSignificant(b, e) == e) return args;
        std::size_t start = b;
        for (std::size_t i = b; i < e; ++i) {
            if (isGroupStart(i)) {
                // Jumps to the closing token, so commas inside a group do not split: "a, f(b, c)"
                // gives two ranges.
                i = match_[i];
            } else if (toks_[i].isSymbol(",")) {
                args.push_back({start, i});
                start = i + 1;
            }
        }
        args.push_back({start, e});
        return args;
    }

    // ---- tables and aliases of the statement -------------------------------------------

    void collectTables() {
        for (std::size_t i = 0; i < toks_.size(); ++i) {
            const Token& t = toks_[i];
            if (t.isWord("FROM") || t.isWord("JOIN") || t.isWord("UPDATE") || t.isWord("INTO")) {
                std::size_t k = tableReference(i + 1);
                // FROM alone takes a comma list; after INTO, UPDATE or JOIN a comma does not begin
                // another table.
                while (t.isWord("FROM") && k < toks_.size() && toks_[k].isSymbol(","))
                    k = tableReference(k + 1);
            }
        }
    }

    // Reads "name [AS] [alias]" and answers the index of the next significant token.
    std::size_t tableReference(std::size_t i) {
        const std::size_t e = toks_.size();
        i = nextSignificant(i, e);
        if (i == e) return e;
        std::string table;
        if (isGroupStart(i)) {
            // A derived table is stepped over here; the loop in collectTables still reaches the
            // FROM inside it. Its alias is skipped without being recorded, since table stays
            // empty.
            i = match_[i] + 1;
        } else if (isName(toks_[i])) {
            std::vector<std::string> parts;
            i = nameEnd(i, e, &parts);
            // The last part is the table itself: dbo.Orders is recorded as Orders.
            table = parts.back();
            tables_.push_back(table);
        } else {
            return i;
        }
        std::size_t k = nextSignificant(i, e);
        if (k < e && toks_[k].isWord("AS")) k = nextSignificant(k + 1, e);
        // In "FROM a LEFT JOIN b" LEFT would otherwise pass for an alias of a.
        if (k < e && isName(toks_[k]) && !toks_[k].isWord("LEFT") && !toks_[k].isWord("RIGHT")) {
            if (!table.empty()) aliases_[sql::upperAscii(sql::nameOf(toks_[k]))] = table;
            k = nextSignificant(k + 1, e);
        }
        return k;
    }

    // A qualifier that is no alias is taken for the table name itself.
    std::string tableOf(const std::string& qualifier) const {
        auto it = aliases_.find(sql::upperAscii(qualifier));
        return it == aliases_.end() ? qualifier : it->second;
    }

    bool columnIsText(const std::vector<std::string>& parts) const {
        const std::string& column = parts.back();
        if (parts.size() >= 2) {
            // In o.Name, or dbo.Orders.Name, the part just before the column is looked up. An
            // unknown table or column counts as not text, so its "+" stays a sum unless another
            // operand is text.
            const TableInfo* table = schema_.table(tableOf(parts[parts.size() - 2]));
            const ColumnInfo* c = table ? table->find(column) : nullptr;
            return c && c->isText();
        }
        for (const auto& name : tables_) {
            const TableInfo* table = schema_.table(name);
            // Without a qualifier, the first table in the list that has the column decides.
            if (const ColumnInfo* c = table ? table->find(column) : nullptr) return c->isText();
        }
        return false;
    }

    // ---- expression typing ---------------------------------------------------------------

    // An operand's shape is found first; whether it is text is asked only of the operands of
    // a "+", so a query without one never looks at the schema.
    struct Primary {
        enum class Kind { Text, Other, Group, Case, Call, Column } kind;
        std::size_t begin, end;  // its first significant token, one past its last token
    };

    // Reads one operand from i and answers nothing where none can begin, such as at a keyword or a
    // comma. The end it reports is where the caller goes on looking for an operator.
    std::optional<Primary> primary(std::size_t i, std::size_t e) const {
        i = nextSignificant(i, e);
        if (i == e) return std::nullopt;
        const Token& t = toks_[i];
        using Kind = Primary::Kind;
        // A signed operand is a number whatever follows the sign. Reading the sign here also keeps
        // the "-" of "a + -b" from being taken as a binary one.
        if (t.isSymbol("+") || t.isSymbol("-")) {
            auto operand = primary(i + 1, e);
            if (!operand) return std::nullopt;
            return Primary{Kind::Other, i, operand->end};
        }
        if (isGroupStart(i)) {
            const std::size_t j = match_[i];
            if (j >= e) return std::nullopt;
            return Primary{t.isWord("CASE") ? Kind::Case : Kind::Group, i, j + 1};
        }
        if (t.kind == TokenKind::String) return Primary{Kind::Text, i, i + 1};
        if (t.kind == TokenKind::Number || t.isWord("NULL")) return Primary{Kind::Other, i, i + 1};
        if (t.kind == TokenKind::Word) {
            const std::size_t k = nextSignificant(i + 1, e);
            const bool leftOrRight = t.isWord("LEFT") || t.isWord("RIGHT");
            const bool call = k < e && toks_[k].isSymbol("(") && match_[k] < e;
            // LEFT and RIGHT are functions only in front of a bracket; without one they belong to
            // a join and end the expression.
            if (call && (leftOrRight || !isReserved(t))) return Primary{Kind::Call, i, match_[k] + 1};
            if (isReserved(t) || leftOrRight) return std::nullopt;
        }
        if (isName(t)) return Primary{Kind::Column, i, nameEnd(i, e)};
        return std::nullopt;
    }

    struct Term {
        std::size_t begin, end;  // first significant token, one past the last token
        // Enough to type the term: without * / % the first factor is the whole term, and with them
        // the term is a number.
        Primary first;
        bool multiplicative;     // holds * / % at its own level
    };

    bool isText(const Primary& p) const {
        switch (p.kind) {
            case Primary::Kind::Text: return true;
            case Primary::Kind::Other: return false;
            case Primary::Kind::Group: return expressionIsText(p.begin + 1, p.end - 1);
            case Primary::Kind::Case: return caseIsText(p.begin + 1, p.end - 1);
            case Primary::Kind::Call: {
                // Blanks may stand between name and bracket, so the bracket is looked for; the
                // range passed on excludes both brackets.
                const std::size_t open = nextSignificant(p.begin + 1, p.end);
                return functionIsText(sql::upperAscii(toks_[p.begin].text), open + 1, p.end - 1);
            }
            case Primary::Kind::Column: {
                std::vector<std::string> parts;
                nameEnd(p.begin, p.end, &parts);
                return columnIsText(parts);
            }
        }
        return false;
    }

    std::optional<Term> term(std::size_t i, std::size_t e) const {
        auto first = primary(i, e);
        if (!first) return std::nullopt;
        Term result{first->begin, first->end, *first, false};
        for (;;) {
            const std::size_t k = nextSignificant(result.end, e);
            if (k == e || !(toks_[k].isSymbol("*") || toks_[k].isSymbol("/") || toks_[k].isSymbol("%"))) break;
            // An operator with no operand after it is left outside the term.
            auto next = primary(k + 1, e);
            if (!next) break;
            result.end = next->end;
            result.multiplicative = true;
        }
        return result;
    }

    // A product is a number whatever its factors.
    bool isText(const Term& t) const { return !t.multiplicative && isText(t.first); }

    struct Chain {
        std::vector<Term> terms;
        // Minus signs are not listed, but their terms stay in the chain and count when it is
        // typed.
        std::vector<std::size_t> plusSigns;  // indexes of the binary "+" tokens
    };

    // One text term is enough: in 'No ' + Id the literal decides, even when Id is a number.
    bool isText(const Chain& c) const {
        return std::any_of(c.terms.begin(), c.terms.end(), [this](const Term& t) { return isText(t); });
    }

    // Stops at the first token that is neither + nor -, so in "a = b + 'x'" the comparison
    // separates two chains, and a alone is not drawn into the concatenation.
    std::optional<Chain> chain(std::size_t i, std::size_t e) const {
        auto first = term(i, e);
        if (!first) return std::nullopt;
        Chain c{{*first}, {}};
        for (;;) {
            const std::size_t k = nextSignificant(c.terms.back().end, e);
            if (k == e || !(toks_[k].isSymbol("+") || toks_[k].isSymbol("-"))) break;
            auto next = term(k + 1, e);
            if (!next) break;
            if (toks_[k].isSymbol("+")) c.plusSigns.push_back(k);
            c.terms.push_back(*next);
        }
        return c;
    }

    bool expressionIsText(std::size_t b, std::size_t e) const {
        const std::size_t i = nextSignificant(b, e);
        // A subquery's type is not worked out; it counts as not text.
        if (i == e || toks_[i].isWord("SELECT")) return false;
        auto c = chain(i, e);
        return c && isText(*c);
    }

    bool caseIsText(std::size_t b, std::size_t e) const {
        for (std::size_t i = b; i < e; ++i) {
            if (isGroupStart(i)) {
                // Steps over nested groups, so the THEN of an inner CASE is not taken for one of
                // this CASE.
                i = match_[i];
            } else if ((toks_[i].isWord("THEN") || toks_[i].isWord("ELSE"))) {
                // Results alone are typed. The conditions after WHEN may compare texts without
                // making the answer one.
                auto c = chain(i + 1, e);
                if (c && isText(*c)) return true;
            }
        }
        return false;
    }

    bool functionIsText(const std::string& name, std::size_t b, std::size_t e) const {
        if (contains(kTextFunctions, name)) return true;
        const auto args = splitArguments(b, e);
        // The type comes first in CONVERT: for CONVERT(varchar(10), d) the first argument is
        // "varchar(10)", which holds CHAR.
        if (name == "CONVERT") return !args.empty() && isTextType(textOf(args[0]));
        if (name == "CAST") {
            for (std::size_t i = b; i < e; ++i) {
                // Groups are skipped so that the AS found belongs to this CAST and not to one
                // nested in its argument.
                if (isGroupStart(i)) i = match_[i];
                else if (toks_[i].isWord("AS")) return isTextType(textOf({i + 1, e}));
            }
            return false;
        }
        if (contains(kPassThrough, name))
            return std::any_of(args.begin(), args.end(),
                               [&](const Range& a) { return expressionIsText(a.begin, a.end); });
        return false;
    }

    std::string textOf(Range r) const {
        std::string s;
        for (std::size_t i = r.begin; i < r.end; ++i) s += toks_[i].text;
        return s;
    }

    // ---- rewriting ------------------------------------------------------------------------

    // Which "+" of this level join strings, and which terms need brackets because SQLite's
    // "||" binds tighter than "*".
    struct Plan {
        // The vectors below are indexed by token number minus this.
        std::size_t base;  // index of the range's first token
        std::vector<bool> concat;
        std::vector<unsigned char> opens, closes;
    };

    Plan plan(std::size_t b, std::size_t e) const {
        // One entry more than there are tokens, because a term that ends the range closes at e.
        Plan p{b, std::vector<bool>(e - b + 1), std::vector<unsigned char>(e - b + 1),
               std::vector<unsigned char>(e - b + 1)};
        for (std::size_t i = nextSignificant(b, e); i < e; i = nextSignificant(i, e)) {
            auto c = chain(i, e);
            if (!c) {
                // Where no expression begins, goes one token on, or past a whole group; the inside
                // of the group is planned when emit is called for it.
                i = isGroupStart(i) && match_[i] < e ? match_[i] + 1 : i + 1;
                continue;
            }
            // Chains that are not text keep their "+" as addition, so Price + 1 is left alone.
            if (!c->plusSigns.empty() && isText(*c)) {
                for (std::size_t k : c->plusSigns) p.concat[k - b] = true;
                for (const Term& t : c->terms) {
                    if (!t.multiplicative) continue;
                    // 'n' + a * 2 becomes 'n' || (a * 2); without the brackets SQLite would join
                    // 'n' and a first and multiply the result.
                    ++p.opens[t.begin - b];
                    ++p.closes[t.end - b];
                }
            }
            i = c->terms.back().end;
        }
        return p;
    }

    std::string emit(std::size_t b, std::size_t e) {
        const Plan p = plan(b, e);
        Out out;
        // One for each call of emit, so the LIMIT of a subquery's TOP lands inside that subquery's
        // brackets and not at the end of the outer statement.
        PendingLimit pending;
        std::size_t i = b;
        while (i < e) {
            out.plain(std::string(p.opens[i - b], '('));
            const std::size_t next = emitOne(i, e, p, out, pending);
            // Brackets close at the index after the term's last token, which is the index emitOne
            // answers once that token is written.
            if (p.closes[next - b]) out.significant(std::string(p.closes[next - b], ')'));
            i = next;
        }
        pending.flush(out);
        return out.text;
    }

    // Writes the construct at i and answers the index to go on from, which is always beyond i.
    // Functions and groups are consumed whole.
    std::size_t emitOne(std::size_t i, std::size_t e, const Plan& p, Out& out, PendingLimit& pending) {
        const Token& t = toks_[i];
        if (!t.isSignificant()) {
            out.plain(t.text);
            return i + 1;
        }
        // Drops the prefix and its dot; the name itself comes in the next round, so dbo.Orders
        // becomes Orders.
        if (isDboPrefix(i, e)) return i + 2;
        switch (t.kind) {
            case TokenKind::String:
                // Two literals side by side ('x'N'y') stay two: without the N they would read as one.
                if (!out.text.empty() && out.text.back() == '\'') out.plain(" ");
                out.significant(stringText(t));
                return i + 1;
            case TokenKind::Word: return emitWord(i, e, out, pending);
            case TokenKind::Symbol: break;
            default: out.significant(t.text); return i + 1;
        }
        if (isGroupStart(i) && match_[i] < e) {
            const std::size_t j = match_[i];
            out.significant("(" + emit(i + 1, j) + ")");
            return j + 1;
        }
        // Flushed before the semicolon is written, so the LIMIT stays within the statement its TOP
        // belongs to.
        if (t.isSymbol(";")) pending.flush(out);
        out.significant(t.isSymbol("+") && p.concat[i - p.base] ? "||" : t.text);
        return i + 1;
    }

    std::string stringText(const Token& t) const {
        const std::string value = sql::stringValue(t);
        // A bare date gets a midnight time: '2024-01-31' becomes '2024-01-31 00:00:00'. Dates
        // stored as text compare character by character, so both sides need the same form.
        if (isDateOnly(value)) return "'" + value + " 00:00:00'";
        return std::string(t.national ? t.text.substr(1) : t.text);
    }

    std::size_t emitWord(std::size_t i, std::size_t e, Out& out, PendingLimit& pending) {
        const Token& t = toks_[i];
        const std::size_t k = nextSignificant(i + 1, e);
        if (t.isWord("CASE") && isGroupStart(i) && match_[i] < e) {
            const std::size_t j = match_[i];
            // The body has its own call of emit because the outer plan treats the whole CASE as
            // one operand and decides nothing about the "+" signs within it.
            out.significant(std::string(t.text) + emit(i + 1, j) + std::string(toks_[j].text));
            return j + 1;
        }
        if (t.isWord("WITH") && isNolock(k, e)) {
            // Takes away the blanks already written before the hint, so "FROM t WITH (NOLOCK)
            // WHERE" becomes "FROM t WHERE".
            out.text.erase(std::find_if(out.text.rbegin(), out.text.rend(), [](char c) { return !isSpaceChar(c); }).base(),
                           out.text.end());
            return match_[k] + 1;
        }
        if (t.isWord("SELECT")) return emitSelect(i, e, out, pending);
        if (t.isWord("DELETE")) return emitDelete(i, e, out, pending);
        if (k < e && toks_[k].isSymbol("(") && match_[k] < e) {
            // When function has no rule, the name alone is written below and the next round
            // handles the bracket as a group, so the arguments are still rewritten.
            if (auto rewritten = function(sql::upperAscii(t.text), k + 1, match_[k])) {
                out.significant(*rewritten);
                return match_[k] + 1;
            }
        }
        out.significant(t.text);
        return i + 1;
    }

    bool isNolock(std::size_t k, std::size_t e) const {
        if (k >= e || !toks_[k].isSymbol("(") || match_[k] >= e) return false;
        const std::size_t inner = nextSignificant(k + 1, e);
        // NOLOCK must be the sole hint in the brackets; other lists and a WITH that begins a
        // common table expression are passed on.
        return inner < match_[k] && toks_[inner].isWord("NOLOCK") && nextSignificant(inner + 1, e) == match_[k];
    }

    struct TopClause {
        std::size_t begin, end;  // the TOP word, one past the count
        std::string count;
    };

    // Accepts TOP 5 and TOP (expression). Anything else answers nothing, and the callers then
    // write the words through as they stand.
    std::optional<TopClause> top(std::size_t i, std::size_t e) {
        if (i >= e || !toks_[i].isWord("TOP")) return std::nullopt;
        const std::size_t c = nextSignificant(i + 1, e);
        if (c == e) return std::nullopt;
        TopClause clause{i, c + 1, std::string(toks_[c].text)};
        if (isGroupStart(c) && toks_[c].isSymbol("(") && match_[c] < e) {
            // The count is itself rewritten, so it may hold functions that need translating; trim
            // takes off the blanks inside the brackets.
            clause.count = trim(emit(c + 1, match_[c]));
            clause.end = match_[c] + 1;
        } else if (toks_[c].kind != TokenKind::Number) {
            return std::nullopt;
        }
        const std::size_t after = nextSignificant(clause.end, e);
        if (after < e && (toks_[after].isWord("PERCENT") ||
                          (toks_[after].isWord("WITH") && nextSignificant(after + 1, e) < e &&
                           toks_[nextSignificant(after + 1, e)].isWord("TIES"))))
            return std::nullopt;  // no SQLite form; left for the database to refuse
        return clause;
    }

    std::size_t emitSelect(std::size_t i, std::size_t e, Out& out, PendingLimit& pending) {
        std::size_t k = nextSignificant(i + 1, e);
        // DISTINCT or ALL may stand before TOP; both stay in the output as part of head.
        if (k < e && (toks_[k].isWord("DISTINCT") || toks_[k].isWord("ALL"))) k = nextSignificant(k + 1, e);
        auto clause = top(k, e);
        if (!clause) {
            out.significant(toks_[i].text);
            return i + 1;
        }
        std::string head;
        for (std::size_t j = i; j < clause->begin; ++j) head += toks_[j].text;
        const std::size_t end = memberEnd(clause->end, e);
        if (!inCompound(i, end, e)) {
            out.significant(head);
            // The rest of the statement is written by the loop in emit, which puts the LIMIT in at
            // the next ";" or at the end of the range.
            pending.count = clause->count;
            return clause->end;
        }
        // A LIMIT would bind the whole compound: the member keeps its own as a subquery.
        if (end == e || !isCompoundWord(toks_[end])) refuseTrailingOrderBy(clause->end, end);
        std::string member = head + emit(clause->end, end);
        const std::size_t kept = member.find_last_not_of(" \t\r\n");
        const std::string trailing = member.substr(kept + 1);
        member.erase(kept + 1);
        // "SELECT TOP 1 a FROM t UNION SELECT b FROM u" gets SELECT * FROM (SELECT a FROM t LIMIT
        // 1) as its first member, and the UNION follows unchanged.
        out.significant("SELECT * FROM (" + member + " LIMIT " + clause->count + ")");
        out.plain(trailing);
        return end;
    }

    static bool isCompoundWord(const Token& t) {
        return t.isWord("UNION") || t.isWord("EXCEPT") || t.isWord("INTERSECT");
    }

    // Where a member of a compound statement ends: its UNION, EXCEPT or INTERSECT, its ";", or `e`.
    std::size_t memberEnd(std::size_t i, std::size_t e) const {
        for (i = nextSignificant(i, e); i < e; i = nextSignificant(i, e)) {
            if (isCompoundWord(toks_[i]) || toks_[i].isSymbol(";")) return i;
            // Groups are stepped over, so a UNION inside a subquery does not end this member.
            i = isGroupStart(i) && match_[i] < e ? match_[i] + 1 : i + 1;
        }
        return e;
    }

    // Whether the member from `begin` to `end` is joined to another at its own level.
    bool inCompound(std::size_t begin, std::size_t end, std::size_t e) const {
        if (end < e && isCompoundWord(toks_[end])) return true;
        std::size_t j = begin;
        while (j > 0) {
            --j;
            if (!toks_[j].isSignificant()) continue;
            // Goes back past the ALL of UNION ALL to the word that joins. The walk may leave the
            // range being written, but an opening bracket ends it with false, so a subquery is not
            // counted as part of an outer compound.
            if (toks_[j].isWord("ALL") || toks_[j].isWord("DISTINCT")) continue;
            return isCompoundWord(toks_[j]);
        }
        return false;
    }

    // In the last member an ORDER BY sorts the whole compound, which a subquery cannot keep.
    void refuseTrailingOrderBy(std::size_t i, std::size_t e) const {
        for (i = nextSignificant(i, e); i < e; i = nextSignificant(i, e)) {
            if (toks_[i].isWord("ORDER"))
                err::raise(err::kCommandFailed,
                           "TOP in the last member of a UNION, EXCEPT or INTERSECT followed by ORDER BY has no "
                           "SQLite form");
            // An ORDER inside brackets, as in a window function or a subquery, is stepped over and
            // allowed.
            i = isGroupStart(i) && match_[i] < e ? match_[i] + 1 : i + 1;
        }
    }

    // DELETE TOP (n) FROM t WHERE c  ->  DELETE FROM t WHERE rowid IN (SELECT rowid FROM t WHERE c LIMIT n)
    std::size_t emitDelete(std::size_t i, std::size_t e, Out& out, PendingLimit& pending) {
        auto clause = top(nextSignificant(i + 1, e), e);
        // Setting m to e when there is no TOP lets the single test below cover both cases; a plain
        // DELETE is written through.
        std::size_t m = clause ? nextSignificant(clause->end, e) : e;
        if (m < e && toks_[m].isWord("FROM")) m = nextSignificant(m + 1, e);
        if (!clause || m == e || !isName(toks_[m])) {
            out.significant(toks_[i].text);
            return i + 1;
        }
        const std::size_t tableEnd = nameEnd(m, e);
        // Written once and used twice, already without its dbo prefix. The condition that follows
        // in the source then falls inside the subquery.
        const std::string table = emit(m, tableEnd);
        out.significant("DELETE FROM " + table + " WHERE rowid IN (SELECT rowid FROM " + table);
        pending.count = clause->count;
        // Written after the LIMIT by flush, closing the IN list at the end of the statement.
        pending.closing = ")";
        return tableEnd;
    }

    std::optional<std::string> function(const std::string& name, std::size_t b, std::size_t e) {
        const auto args = splitArguments(b, e);
        // Runs when a rule matches, so arguments are rewritten just for the forms handled here.
        // The argument count is part of each test: CONVERT with a style, or CHARINDEX with a
        // start, is left as it is.
        auto arg = [&](std::size_t n) { return trim(emit(args[n].begin, args[n].end)); };
        // The order turns round: CONVERT(int, x) becomes CAST(x AS int).
        if (name == "CONVERT" && args.size() == 2) return "CAST(" + arg(1) + " AS " + arg(0) + ")";
        if (name == "LEFT" && args.size() == 2) return "substr(" + arg(0) + ", 1, " + arg(1) + ")";
        if (name == "RIGHT" && args.size() == 2) return right(arg(0), args[1]);
        // LEN does not count trailing blanks but length does, hence the rtrim.
        if (name == "LEN" && args.size() == 1) return "length(rtrim(" + arg(0) + "))";
        if (name == "ISNULL" && args.size() == 2) return "ifnull(" + arg(0) + ", " + arg(1) + ")";
        // CHARINDEX names the text sought first and instr names it second.
        if (name == "CHARINDEX" && args.size() == 2) return "instr(" + arg(1) + ", " + arg(0) + ")";
        if (name == "GETDATE" && args.empty()) return std::string("datetime('now', 'localtime')");
        return std::nullopt;
    }

    std::string right(const std::string& x, Range countRange) {
        const std::string count = trim(emit(countRange.begin, countRange.end));
        const std::size_t c = nextSignificant(countRange.begin, countRange.end);
        // A literal is a single number token with nothing significant after it; "2 + 1" is not one
        // and needs the brackets around it below.
        const bool literal = c < countRange.end && toks_[c].kind == TokenKind::Number &&
                             nextSignificant(c + 1, countRange.end) == countRange.end;
        // RIGHT(x, 0) is empty, but a start of -0 would make substr answer the whole text, so a
        // count of zeros gets a length of 0.
        if (literal && count.find_first_not_of('0') == std::string::npos) return "substr(" + x + ", 1, 0)";
        // RIGHT(code, 3) becomes substr(code, -3), counting from the end, and RIGHT(code, n + 1)
        // becomes substr(code, -(n + 1)).
        return "substr(" + x + ", " + (literal ? "-" + count : "-(" + count + ")") + ")";
    }

    std::vector<Token> toks_;
    // For each opening bracket or CASE the index of its partner, otherwise toks_.size().
    std::vector<std::size_t> match_;
    SchemaSource& schema_;
    std::vector<std::string> tables_;
    // From the alias in upper case to the table name as written.
    std::map<std::string, std::string> aliases_;
};

}  // namespace

std::string rewriteForSqlite(std::string_view tsql, SchemaSource& schema) { return Rewriter(tsql, schema).run(); }

}  // namespace ado
