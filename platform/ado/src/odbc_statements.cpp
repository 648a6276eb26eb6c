/*
 * Splits a text into statements and tells row-changing ones by their first word. splitStatements
 * feeds the significant tokens to TriggerBody, which says whether a ";" lies within a trigger's
 * body. The results are views into the caller's text, which must outlive them.
 */
#include "odbc_statements.h"

#include "ado/sql_tokenizer.h"

namespace ado::odbc {
namespace {

using sql::Token;

// Within CREATE TRIGGER, the ";" between BEGIN and END belong to its body.
class TriggerBody {
public:
    // In CREATE TRIGGER ... BEGIN ... CASE ... END; END; the depth runs 1, 2, 1, 0, so only the
    // last ";" closes the statement. CASE is counted because it has an END of its own.
    void see(const Token& t, bool firstOfStatement) {
        if (firstOfStatement) {
            creating_ = t.isWord("CREATE");
            trigger_ = false;
            depth_ = 0;
            return;
        }
        if (creating_ && !trigger_ && t.isWord("TRIGGER")) trigger_ = true;
        if (!trigger_) return;
        if (t.isWord("BEGIN") || t.isWord("CASE")) ++depth_;
        if (t.isWord("END") && depth_ > 0) --depth_;
    }
    bool inside() const { return depth_ > 0; }

private:
    bool creating_ = false;
    bool trigger_ = false;
    int depth_ = 0;
};

}  // namespace

std::vector<std::string_view> splitStatements(std::string_view text) {
    std::vector<std::string_view> statements;
    const char* start = nullptr;  // first significant character of the statement being read
    TriggerBody trigger;
    auto close = [&](const char* end) {
        if (start) statements.emplace_back(start, static_cast<std::size_t>(end - start));
        start = nullptr;
    };
    for (const Token& t : sql::tokenize(text)) {
        if (!t.isSignificant()) continue;
        if (t.isSymbol(";") && !trigger.inside()) {
            close(t.text.data());
            continue;
        }
        // Must run before start is set, since a null start marks the statement's first token.
        trigger.see(t, start == nullptr);
        if (!start) start = t.text.data();
    }
    // Ends a last statement that has no ";".
    close(text.data() + text.size());
    return statements;
}

bool changesRows(std::string_view statement) {
    for (const Token& t : sql::tokenize(statement)) {
        if (!t.isSignificant()) continue;
        return t.isWord("INSERT") || t.isWord("UPDATE") || t.isWord("DELETE") || t.isWord("REPLACE");
    }
    return false;
}

}  // namespace ado::odbc
