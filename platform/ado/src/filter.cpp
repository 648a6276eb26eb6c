/*
 * Compiles a criteria text into a tree of comparisons and sifts row numbers through it. Parser
 * resolves field names to column indexes and turns each literal into a typed Cell; prepare then
 * settles which test a comparison needs. CompiledFilter takes over the tree together with the
 * texts its cells point into, and runs it against the raw kinds and values of the record blocks. A
 * null cell passes only a test for NULL.
 */
#include "filter.h"

#include <automation/com_error.h>
#include <automation/convert.h>

#include <bit>
#include <cctype>
#include <charconv>
#include <deque>

#include "datetime.h"
#include "errors.h"
#include "values.h"
#include "ado/sql_tokenizer.h"

namespace ado {
namespace {

enum class Op { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Like };

// What a comparison tests, worked out once from its literal so that a row costs a typed
// comparison and no conversion.
enum class Test : uint8_t { IsNull, NotNull, Number, Text, Like };

// And and Or nodes use only children; a Compare node has no children and uses the other members.
// prepare must run once op and literal are set, since test, wholeLiteral and number derive from
// them.
struct Node {
    enum class Kind { And, Or, Compare } kind = Kind::Compare;
    std::vector<std::unique_ptr<Node>> children;
    std::size_t field = 0;
    Op op = Op::Equal;
    Cell literal = Cell::null();
    std::string pattern;  // LIKE, folded to lower case
    Test test = Test::IsNull;
    bool wholeLiteral = false;  // a whole number: whole cells compare exactly
    double number = 0;          // the literal as numbers and dates are ordered
};

void prepare(Node& n) {
    // LIKE is settled first because its node carries an empty text literal, which would otherwise
    // select the plain text test.
    if (n.op == Op::Like) n.test = Test::Like;
    else if (n.literal.kind == CellKind::Null) n.test = n.op == Op::Equal ? Test::IsNull : Test::NotNull;
    else if (n.literal.kind == CellKind::Text) n.test = Test::Text;
    else n.test = Test::Number;
    // Whole numbers beyond 2^53 lose digits as doubles: 9007199254740993 would equal
    // 9007199254740992. Comparing them as integers keeps them apart.
    n.wholeLiteral = n.literal.kind == CellKind::Integer;
    if (n.test == Test::Number) n.number = orderNumber(n.literal);
}

std::unique_ptr<Node> makeNode(Node::Kind kind) {
    auto n = std::make_unique<Node>();
    n->kind = kind;
    return n;
}

// Both texts must already be folded to one case. When a character fails, the last wildcard takes
// in one more character and matching resumes behind it. With "abcb" and "*b", the b at index 1
// matches first, but text is left over, so the wildcard grows until the final b ends both.
bool likeMatch(std::string_view text, std::string_view pattern) {
    // Iterative glob with backtracking to the last wildcard.
    std::size_t t = 0, p = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '%')) {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '%')) ++p;
    // Text is used up here; the match holds only if nothing but wildcards was left in the pattern.
    return p == pattern.size();
}

// The text LIKE sees for a cell of any kind. Nulls must be sorted out by the caller, as compares
// does, because they have no branch here.
std::string cellText(const Cell& c) {
    if (c.kind == CellKind::Text) return std::string(c.textView());
    if (c.kind == CellKind::Date) return dt::formatSerial(c.d);
    if (c.kind == CellKind::Integer || c.kind == CellKind::Boolean) return std::to_string(c.i);
    char buffer[32];
    // Currency holds ten-thousandths as an integer, so 12500 becomes "1.25".
    std::snprintf(buffer, sizeof buffer, "%.15g", c.kind == CellKind::Currency ? static_cast<double>(c.i) / 10000 : c.d);
    return buffer;
}

template <typename T>
int order(T a, T b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

bool passes(Op op, int c) {
    switch (op) {
        case Op::Equal: return c == 0;
        case Op::NotEqual: return c != 0;
        case Op::Less: return c < 0;
        case Op::Greater: return c > 0;
        case Op::LessEqual: return c <= 0;
        case Op::GreaterEqual: return c >= 0;
        // LIKE has no ordering result; compares evaluates it through likeMatch.
        case Op::Like: break;
    }
    return false;
}

bool isNullish(CellKind k) { return k == CellKind::Null || k == CellKind::Empty; }

// As compareCells(value, literal) orders them, for a number or date literal.
int orderAgainstNumber(const Node& n, CellKind kind, uint64_t raw) {
    switch (kind) {
        case CellKind::Integer: {
            const auto v = static_cast<int64_t>(raw);
            // With a fractional literal both sides become doubles: 2 against 2.5 gives -1.
            return n.wholeLiteral ? order(v, n.literal.i) : order(static_cast<double>(v), n.number);
        }
        case CellKind::Real:
        // The raw value holds the bits of a double for these kinds, so no Cell has to be built.
        case CellKind::Date: return order(std::bit_cast<double>(raw), n.number);
        case CellKind::Text: return 1;  // texts order after numbers
        default: return order(orderNumber(RecordData::decode(kind, raw)), n.number);
    }
}

bool compares(const Node& n, CellKind kind, uint64_t raw) {
    switch (n.test) {
        case Test::IsNull: return isNullish(kind);
        case Test::NotNull: return !isNullish(kind);
        // The null check comes first, so "QTY <> 5" drops rows where QTY is null; they are not
        // counted as different.
        case Test::Number: return !isNullish(kind) && passes(n.op, orderAgainstNumber(n, kind, raw));
        case Test::Text: {
            if (isNullish(kind)) return false;
            if (kind != CellKind::Text) return passes(n.op, -1);  // numbers order before texts
            return passes(n.op, automation::compareText(RecordData::decode(kind, raw).textView(), n.literal.textView()));
        }
        case Test::Like:
            return !isNullish(kind) &&
                   likeMatch(automation::toLowerText(cellText(RecordData::decode(kind, raw))), n.pattern);
    }
    return false;
}

// Evaluates one row recursively. And stops at the first child that fails, Or at the first that
// passes.
bool holds(const Node& n, const RecordData& data, std::size_t r) {
    switch (n.kind) {
        case Node::Kind::And:
            for (const auto& c : n.children)
                if (!holds(*c, data, r)) return false;
            return true;
        case Node::Kind::Or:
            for (const auto& c : n.children)
                if (holds(*c, data, r)) return true;
            return false;
        case Node::Kind::Compare: break;
    }
    // A row number splits into a block and a place within it; the slice holds one column of that
    // block.
    const auto slice = data.slice(r / RecordData::kRowsPerBlock, n.field);
    const std::size_t at = r % RecordData::kRowsPerBlock;
    return compares(n, slice.kinds[at], slice.values[at]);
}

// Recursive descent over the criteria, with pos_ as the only cursor. OR calls AND, AND calls
// operand, so AND binds tighter: "A=1 OR B=2 AND C=3" becomes Or(A, And(B, C)). One Parser serves
// one run, and the criteria and field list must live until it ends.
class Parser {
public:
    Parser(std::string_view s, const std::vector<FieldMeta>& fields) : s_(s), fields_(fields) {}

    std::unique_ptr<Node> run() {
        auto root = orExpression();
        skipBlanks();
        // Leftover text, such as an unmatched ")" or a second comparison without AND or OR, raises
        // 3001.
        if (pos_ != s_.size()) err::badArguments();
        return root;
    }

    // A deque keeps its elements in place as it grows and when it is moved, so the cells' views
    // stay valid; a vector would relocate its strings.
    std::deque<std::string> texts;  // literal texts the cells point into

private:
    std::unique_ptr<Node> orExpression() { return chain(Node::Kind::Or, "OR", &Parser::andExpression); }
    std::unique_ptr<Node> andExpression() { return chain(Node::Kind::And, "AND", &Parser::operand); }

    std::unique_ptr<Node> chain(Node::Kind kind, std::string_view word, std::unique_ptr<Node> (Parser::*next)()) {
        auto first = (this->*next)();
        // A lone operand is returned unwrapped, which lets a single comparison reach the faster
        // loop in keep.
        if (!keyword(word)) return first;
        auto node = makeNode(kind);
        node->children.push_back(std::move(first));
        do node->children.push_back((this->*next)());
        while (keyword(word));
        return node;
    }

    std::unique_ptr<Node> operand() {
        skipBlanks();
        if (peek() == '(') {
            ++pos_;
            auto inner = orExpression();
            skipBlanks();
            if (peek() != ')') err::badArguments();
            ++pos_;
            return inner;
        }
        return comparison();
    }

    std::unique_ptr<Node> comparison() {
        auto node = makeNode(Node::Kind::Compare);
        // The name is resolved before the operator is read, so an unknown field raises 3265 even
        // if the rest is malformed.
        node->field = fieldIndex(fieldName());
        node->op = oper();
        skipBlanks();
        const FieldMeta& field = fields_[node->field];
        if (node->op == Op::Like) {
            if (peek() != '\'') err::badArguments();
            // The pattern is folded once here; compares folds each cell's text to match.
            node->pattern = automation::toLowerText(quoted('\''));
            node->literal = Cell::text({});
            prepare(*node);
            return node;
        }
        node->literal = literal(field);
        // NULL has no order, so it is accepted only with = and <>.
        if (node->literal.kind == CellKind::Null && node->op != Op::Equal && node->op != Op::NotEqual)
            err::badArguments();
        prepare(*node);
        return node;
    }

    std::string fieldName() {
        skipBlanks();
        // Brackets allow blanks and signs in a name, and a doubled "]" stands for one: [Unit]]s]
        // names Unit]s.
        if (peek() == '[') return quoted(']');
        const std::size_t start = pos_;
        while (pos_ < s_.size() && isNameChar(s_[pos_])) ++pos_;
        if (pos_ == start) err::badArguments();
        return std::string(s_.substr(start, pos_ - start));
    }

    std::size_t fieldIndex(const std::string& name) const {
        // The first column wins when several share the name.
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (automation::equalsText(fields_[i].name, name)) return i;
        err::itemNotFound();
    }

    Op oper() {
        skipBlanks();
        // Two-character operators stand first; otherwise "<=" would be read as "<" and leave "="
        // in front of the literal.
        static constexpr std::pair<std::string_view, Op> ops[] = {
            {"<>", Op::NotEqual}, {"<=", Op::LessEqual}, {">=", Op::GreaterEqual},
            {"=", Op::Equal},     {"<", Op::Less},       {">", Op::Greater}};
        for (const auto& [text, op] : ops) {
            if (s_.substr(pos_, text.size()) == text) {
                pos_ += text.size();
                return op;
            }
        }
        if (keyword("LIKE")) return Op::Like;
        err::badArguments();
    }

    Cell literal(const FieldMeta& field) {
        const char c = peek();
        if (c == '\'') return textLiteral(quoted('\''), field);
        if (c == '#') {
            ++pos_;
            const auto end = s_.find('#', pos_);
            if (end == std::string_view::npos) err::badArguments();
            const std::string text(s_.substr(pos_, end - pos_));
            pos_ = end + 1;
            return dateLiteral(text);
        }
        if (keyword("NULL")) return Cell::null();
        if (keyword("TRUE")) return Cell::boolean(true);
        if (keyword("FALSE")) return Cell::boolean(false);
        const std::size_t start = pos_;
        const Cell number = numberLiteral();
        // An unquoted number against a text column keeps its spelling: CODE = 007 compares with
        // "007", not "7".
        if (typeGroup(field.type.type) == TypeGroup::Text) {
            texts.emplace_back(s_.substr(start, pos_ - start));
            return Cell::text(texts.back());
        }
        // Any nonzero number counts as true for a Boolean column.
        if (typeGroup(field.type.type) == TypeGroup::Boolean) return Cell::boolean(number.kind == CellKind::Integer ? number.i != 0 : number.d != 0);
        return number;
    }

    // A quoted text compares as the field's own kind of value.
    Cell textLiteral(const std::string& text, const FieldMeta& field) {
        const TypeGroup group = typeGroup(field.type.type);
        if (group == TypeGroup::Date) return dateLiteral(text);
        if (group == TypeGroup::Boolean) {
            try {
                return Cell::boolean(automation::CBool(automation::Variant(text)));
            } catch (const automation::ComError&) {
                err::badArguments();
            }
        }
        // A quoted number becomes a real, so '12' compares as a double even with a whole column.
        if (group == TypeGroup::Whole || group == TypeGroup::Decimal) {
            double d = 0;
            if (!automation::parseNumber(text, d)) err::badArguments();
            return Cell::real(d);
        }
        texts.push_back(text);
        return Cell::text(texts.back());
    }

    // #yyyy-mm-dd [hh:mm:ss]# or, as ADO writes them, #mm/dd/yyyy [hh:mm:ss]#.
    static Cell dateLiteral(const std::string& text) {
        // The year-first form is tried before the month-first one. #1/2/1900 12:00:00# fails the
        // first and is read as 2 January, serial 3.5.
        if (auto serial = dt::parseSerial(text)) return Cell::date(*serial);
        int m = 0, d = 0, y = 0, h = 0, mi = 0, sec = 0;
        const int n = std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d", &m, &d, &y, &h, &mi, &sec);
        // The three date parts are required; missing time parts stay 0.
        if (n < 3 || m < 1 || m > 12 || d < 1 || d > 31) err::badArguments();
        return Cell::date(dt::serialOf(y, m, d, h, mi, sec));
    }

    // Takes a sign, digits and points but no exponent. A missing value raises 3001 here, since no
    // characters are collected.
    Cell numberLiteral() {
        const std::size_t start = pos_;
        if (peek() == '-' || peek() == '+') ++pos_;
        while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.')) ++pos_;
        const std::string text(s_.substr(start, pos_ - start));
        if (text.empty() || text == "-" || text == "+") err::badArguments();
        if (text.find('.') == std::string::npos) {
            int64_t v = 0;
            // from_chars accepts "-" but not "+", so a plus sign is stepped over.
            const char* first = text.data() + (text[0] == '+');
            auto [p, ec] = std::from_chars(first, text.data() + text.size(), v);
            // A whole number too large for 64 bits falls through and becomes a real.
            if (ec == std::errc() && p == text.data() + text.size()) return Cell::integer(v);
        }
        try {
            std::size_t used = 0;
            const double d = std::stod(text, &used);
            // stod stops at the second point of "1.2.3", having used 3 of 5 characters, and the
            // text is refused.
            if (used != text.size()) err::badArguments();
            return Cell::real(d);
        } catch (const std::logic_error&) {
            err::badArguments();
        }
    }

    // Starts on the opening sign and ends behind the closing one. A doubled closing sign is kept
    // as one character: 'O''Brien' gives O'Brien. A text that never closes raises 3001.
    std::string quoted(char close) {
        ++pos_;
        std::string out;
        for (;;) {
            if (pos_ >= s_.size()) err::badArguments();
            const char c = s_[pos_++];
            if (c == close) {
                if (peek() != close) return out;
                ++pos_;
            }
            out += c;
        }
    }

    bool keyword(std::string_view word) {
        skipBlanks();
        if (!sql::equalsNoCase(s_.substr(pos_, word.size()), word)) return false;
        const std::size_t after = pos_ + word.size();
        // The word must end here, so "ORDERED" is not taken for OR. A failed match moves the
        // cursor past blanks only.
        if (after < s_.size() && isNameChar(s_[after])) return false;
        pos_ = after;
        return true;
    }

    static bool isNameChar(char c) {
        // Bytes from 0x80 count as letters, which keeps multibyte characters in a name together.
        // The casts matter because isalnum is undefined for negative values.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
    }
    char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
    void skipBlanks() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }

    std::string_view s_;
    const std::vector<FieldMeta>& fields_;
    std::size_t pos_ = 0;
};

class CompiledFilter final : public RowFilter {
public:
    CompiledFilter(std::unique_ptr<Node> root, std::deque<std::string> texts)
        : texts_(std::move(texts)), root_(std::move(root)) {}
    void keep(std::vector<uint32_t>& rows, const RecordData& data) const override {
        std::size_t kept = 0;
        if (root_->kind == Node::Kind::Compare) {
            // One comparison: its column's slice is found once per block, not once per row.
            std::size_t block = std::size_t(-1);
            RecordData::Slice slice{};
            for (const uint32_t r : rows) {
                if (r / RecordData::kRowsPerBlock != block) {
                    block = r / RecordData::kRowsPerBlock;
                    slice = data.slice(block, root_->field);
                }
                const std::size_t at = r % RecordData::kRowsPerBlock;
                // Each row is written first and kept only if the count advances. With 4, 7, 9 and
                // 7 failing, 9 overwrites 7 and the list shrinks to 4, 9. The count never passes
                // the reading position, so no unread row is lost.
                rows[kept] = r;
                kept += compares(*root_, slice.kinds[at], slice.values[at]);
            }
        } else {
            for (const uint32_t r : rows) {
                rows[kept] = r;
                kept += holds(*root_, data, r);
            }
        }
        rows.resize(kept);
    }

private:
    // Must live as long as the tree, whose text literals point into these strings.
    std::deque<std::string> texts_;
    std::unique_ptr<Node> root_;
};

}  // namespace

// Columns are stored by index, so the result fits only data with the same column order as fields.
// Blank criteria raise 3001, because a field name is required.
std::unique_ptr<RowFilter> RowFilter::compile(std::string_view criteria, const std::vector<FieldMeta>& fields) {
    Parser parser(criteria, fields);
    auto root = parser.run();
    return std::make_unique<CompiledFilter>(std::move(root), std::move(parser.texts));
}

}  // namespace ado
