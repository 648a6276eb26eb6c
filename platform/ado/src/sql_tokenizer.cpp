/*
 * Cuts SQL text into tokens without losing a character: spaces and comments are tokens too, so
 * joining the texts in order gives the input back. Scanner picks the kind from the first character
 * or two and moves pos_ past the token. Token texts are views into the input, which must outlive
 * them. stringValue and nameOf undo the quoting of a token, and the last two functions give the
 * ASCII case folding that keyword and name comparisons rest on.
 */
#include "ado/sql_tokenizer.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace ado::sql {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordStart(char c) {
    auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as letters, so accented names in UTF-8 stay in one token.
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == '@' || u == '#' || u >= 0x80;
}
bool isWordChar(char c) { return isWordStart(c) || isDigit(c) || c == '$'; }
// Folds a to z alone, independent of the locale; other bytes pass unchanged.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

class Scanner {
public:
    explicit Scanner(std::string_view s) : s_(s) {}

    std::vector<Token> run() {
        std::vector<Token> out;
        while (pos_ < s_.size()) out.push_back(next());
        return out;
    }

private:
    // Each branch moves pos_ by at least one character, which is what ends the loop in run. The
    // order of the tests matters: comments come before symbols, and the N of N'...' before words.
    Token next() {
        const std::size_t start = pos_;
        const char c = s_[pos_];
        TokenKind kind = TokenKind::Symbol;
        bool national = false;
        if (isSpace(c)) {
            while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
            kind = TokenKind::Space;
        } else if (c == '-' && peek(1) == '-') {
            while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
            kind = TokenKind::Comment;
        } else if (c == '/' && peek(1) == '*') {
            const auto end = s_.find("*/", pos_ + 2);
            // A comment that is never closed runs to the end of the text.
            pos_ = end == std::string_view::npos ? s_.size() : end + 2;
            kind = TokenKind::Comment;
        } else if (c == '\'') {
            quoted('\'');
            kind = TokenKind::String;
        } else if ((c == 'N' || c == 'n') && peek(1) == '\'') {
            ++pos_;
            quoted('\'');
            kind = TokenKind::String;
            national = true;
        } else if (c == '[') {
            quoted(']');
            kind = TokenKind::QuotedName;
        } else if (c == '"') {
            quoted('"');
            kind = TokenKind::QuotedName;
        } else if (isDigit(c) || (c == '.' && isDigit(peek(1)))) {
            number();
            kind = TokenKind::Number;
        } else if (isWordStart(c)) {
            while (pos_ < s_.size() && isWordChar(s_[pos_])) ++pos_;
            kind = TokenKind::Word;
        } else {
            symbol();
        }
        return Token{kind, s_.substr(start, pos_ - start), national};
    }

    // Answers '\0' past the end, so callers can look ahead without a check of their own.
    char peek(std::size_t ahead) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0'; }

    // Opening character at pos_; a doubled closing character stands for itself.
    void quoted(char close) {
        ++pos_;
        while (pos_ < s_.size()) {
            if (s_[pos_] == close) {
                // In 'it''s' the quote after "it" is followed by another, so both are skipped and
                // the token ends at the last one. Without a closing character the token takes the
                // rest of the text.
                if (peek(1) == close) {
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return;
            }
            ++pos_;
        }
    }

    void number() {
        if (s_[pos_] == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
            pos_ += 2;
            while (pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
            return;
        }
        while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            // The exponent is taken when a digit follows it. "1e5" is one number; in "1e+x" the
            // number ends at "1" and "e" begins a word.
            std::size_t p = pos_ + 1;
            if (p < s_.size() && (s_[p] == '+' || s_[p] == '-')) ++p;
            if (p < s_.size() && isDigit(s_[p])) {
                pos_ = p;
                while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
            }
        }
    }

    void symbol() {
        static constexpr std::array<std::string_view, 7> pairs{"<>", "<=", ">=", "!=", "||", "!<", "!>"};
        // At the last character substr answers a single one, which matches no pair, so pos_ moves
        // by 1.
        const auto two = s_.substr(pos_, 2);
        pos_ += std::find(pairs.begin(), pairs.end(), two) != pairs.end() ? 2 : 1;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

}  // namespace

bool Token::isWord(std::string_view upperText) const {
    return kind == TokenKind::Word && equalsNoCase(text, upperText);
}

std::vector<Token> tokenize(std::string_view sql) { return Scanner(sql).run(); }

// Takes off the N, the opening quote and the closing quote in that order, then reads doubled
// quotes as one: N'it''s' gives it's.
std::string stringValue(const Token& token) {
    std::string_view t = token.text;
    if (token.national) t.remove_prefix(1);
    if (!t.empty()) t.remove_prefix(1);
    if (!t.empty() && t.back() == '\'') t.remove_suffix(1);
    std::string out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        out += t[i];
        if (t[i] == '\'' && i + 1 < t.size() && t[i + 1] == '\'') ++i;
    }
    return out;
}

std::string nameOf(const Token& token) {
    // Words are answered as written. The size test also ensures that body below has a last
    // character to look at.
    if (token.kind != TokenKind::QuotedName || token.text.size() < 2) return std::string(token.text);
    const char close = token.text.front() == '[' ? ']' : '"';
    std::string_view body = token.text.substr(1);
    if (body.back() == close) body.remove_suffix(1);
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        out += body[i];
        // Skips the second of a doubled closing character: [a]]b] gives a]b. An opening bracket
        // inside the name is not doubled and is copied.
        if (body[i] == close && i + 1 < body.size() && body[i + 1] == close) ++i;
    }
    return out;
}

std::string upperAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), upper);
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace ado::sql
