#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// Pieces of the SQL texts the query functions send. A value from a user or a document enters only
// as a literal: a text with its single quotes doubled, a number as decimal digits.
namespace lumarck::sqltext {

inline constexpr std::string_view kLineEnd = "\r\n";

// The body of a string literal: the text with every single quote doubled.
std::string body(std::string_view text);

// "'" + body + "'".
std::string literal(std::string_view text);

// Decimal digits, with a leading "-" when negative.
std::string number(std::int64_t value);

// A list joined by "," split at every "," (blanks kept); each piece becomes a quoted literal and
// the literals are joined by "," again. A trailing "," gives a last ''.
std::string literalList(std::string_view commaList);

// A list of whole numbers joined by ",", each piece converted as VB's CLng does, so that nothing
// but digits and signs reaches the SQL. A piece that is not a number raises the conversion error.
std::string wholeNumberList(std::string_view commaList);

// A text built line by line; every line, the last one too, is followed by CR LF.
class Lines {
public:
    template <class... Pieces>
    Lines& add(const Pieces&... pieces) {
        (text_.append(pieces), ...);
        text_.append(kLineEnd);
        return *this;
    }
    const std::string& text() const& { return text_; }
    std::string text() && { return std::move(text_); }

private:
    std::string text_;
};

}  // namespace lumarck::sqltext
