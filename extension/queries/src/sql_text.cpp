/*
 * Turns values into pieces of SQL text; the two list functions share joinPieces, which converts
 * each piece that forEachPiece cuts off and puts the commas back.
 */
#include "lumarck/queries/sql_text.h"

#include <automation/convert.h>
#include <automation/variant.h>

namespace lumarck::sqltext {
namespace {

template <class Each>
void forEachPiece(std::string_view list, Each each) {
    for (;;) {
        const auto comma = list.find(',');
        // Without a further comma the position is npos and substr takes the whole rest, so the
        // last piece is handed over before the return. An empty list still gives one empty piece.
        each(list.substr(0, comma));
        if (comma == std::string_view::npos) return;
        list.remove_prefix(comma + 1);
    }
}

template <class Convert>
std::string joinPieces(std::string_view list, Convert convert) {
    std::string joined;
    bool first = true;
    forEachPiece(list, [&](std::string_view piece) {
        if (!first) joined += ',';
        first = false;
        joined += convert(piece);
    });
    return joined;
}

}  // namespace

std::string body(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

std::string literal(std::string_view text) { return "'" + body(text) + "'"; }

std::string number(std::int64_t value) { return std::to_string(value); }

std::string literalList(std::string_view commaList) {
    // "a,,b" becomes 'a','','b': empty pieces are kept.
    return joinPieces(commaList, [](std::string_view piece) { return literal(piece); });
}

std::string wholeNumberList(std::string_view commaList) {
    return joinPieces(commaList, [](std::string_view piece) {
        // What enters the SQL is the converted number written out again, not the caller's text.
        return number(automation::CLng(automation::Variant(std::string(piece))));
    });
}

}  // namespace lumarck::sqltext
