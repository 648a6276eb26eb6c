#pragma once
// A small SQL tokenizer: enough structure to rewrite statements without ever touching the
// inside of a string literal or a bracketed name.
#include <string>
#include <string_view>
#include <vector>

namespace ado::sql {

enum class TokenKind : unsigned char {
    Space,       // blanks, tabs, line breaks
    Comment,     // -- to the end of the line, or /* ... */
    String,      // '...' with '' inside; N'...' too (national is set)
    QuotedName,  // [name] or "name"
    Number,      // 12, 1.5, .5, 1e3, 0x1F
    Word,        // keywords and plain names (letters, digits, _ @ # $ and any non-ASCII byte)
    Symbol,      // punctuation and operators: <> <= >= != || and single characters
};

struct Token {
    TokenKind kind;
    std::string_view text;  // the exact source text, prefix and quotes included
    bool national = false;  // String written N'...'

    bool isSignificant() const { return kind != TokenKind::Space && kind != TokenKind::Comment; }
    bool isSymbol(std::string_view s) const { return kind == TokenKind::Symbol && text == s; }
    // A plain word equal to `upper` without regard to ASCII case.
    bool isWord(std::string_view upper) const;
};

// Splits the whole text; concatenating the tokens' texts gives the text back unchanged.
// An unterminated string, name or comment runs to the end of the text.
std::vector<Token> tokenize(std::string_view sql);

// The value of a String token: quotes and N prefix removed, doubled quotes undone.
std::string stringValue(const Token& token);

// The name a Word or QuotedName token stands for: brackets or double quotes removed.
std::string nameOf(const Token& token);

// ASCII upper case, for comparing keywords and names.
std::string upperAscii(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);

}  // namespace ado::sql
