/*
 * Decodes CBOR items one at a time by moving a single cursor, at_, through the payload towards
 * end_. The typed readers check an item's type and charge its cost to budget_; a mismatch, an
 * overrun or a spent budget ends in malformed(), with the cursor left wherever it stood. array()
 * yields just a count and adds a nesting level, so the caller must read that many items and then
 * call leave().
 */
#include "cbor_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace automation::channel {

namespace {

constexpr uint8_t kNatural = 0, kNegative = 1, kText = 3, kArray = 4;
constexpr uint8_t kTrue = 21, kHalf = 25, kSingle = 26;

// IEEE half precision, as CborWriter writes NaN and the infinities.
double fromHalf(uint16_t half) {
    const int exponent = (half >> 10) & 0x1f;
    const int mantissa = half & 0x3ff;
    double value = 0;
    // Exponent 0 holds zero and the subnormals, which lack the implied leading 1024: 0x0001 gives
    // 2^-24, while 0x3c00 has exponent 15 and gives 1024 * 2^-10 = 1.
    if (exponent == 0) value = std::ldexp(mantissa, -24);
    else if (exponent != 31) value = std::ldexp(mantissa + 1024, exponent - 25);
    else value = mantissa == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
    return (half & 0x8000) ? -value : value;
}

uint64_t bigEndian(const uint8_t* p, std::size_t bytes) {
    uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value = (value << 8) | p[i];
    return value;
}

}  // namespace

// The flat 1024 gives short frames some slack: 10 bytes get a budget of 1044. From 130560 bytes
// on, kMaxFrameCost is the limit.
CborReader::CborReader(std::span<const uint8_t> payload)
    : at_(payload.data()),
      end_(payload.data() + payload.size()),
      budget_(std::min(kMaxFrameCost, 1024 + 2 * payload.size())) {}

uint64_t CborReader::longArgument(uint8_t info) {
    if (info > 27) malformed("indefinite or reserved length");
    // info 24, 25, 26 and 27 announce 1, 2, 4 and 8 bytes, so 26 gives 1 << 2 = 4.
    const std::size_t bytes = std::size_t{1} << (info - 24);
    if (left() < bytes) malformed("message cut short");
    const uint64_t argument = bigEndian(at_, bytes);
    at_ += bytes;
    return argument;
}

std::size_t CborReader::array() {
    const Head h = head();
    if (h.major != kArray) malformed("array expected");
    // Every item takes a byte and costs one at least: a longer claim is a lie, refused before anything
    // is sized by it.
    if (h.argument > left() || h.argument > budget_) malformed("array longer than the message");
    if (++depth_ > kMaxDepth) malformed("nesting too deep");
    spend(4);
    return static_cast<std::size_t>(h.argument);
}

uint64_t CborReader::natural() {
    const Head h = head();
    if (h.major != kNatural) malformed("natural number expected");
    spend(1);
    return h.argument;
}

int64_t CborReader::integer(int64_t low, int64_t high) {
    const Head h = head();
    spend(1);
    if (h.major == kNatural && h.argument <= static_cast<uint64_t>(high)) return static_cast<int64_t>(h.argument);
    if (h.major == kNegative && h.argument <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        // CBOR stores a negative number as its distance below -1, so argument 0 is -1; the largest
        // argument let through, INT64_MAX, lands exactly on INT64_MIN without overflow.
        const int64_t value = -1 - static_cast<int64_t>(h.argument);
        if (value >= low && value <= high) return value;
    }
    if (h.major != kNatural && h.major != kNegative) malformed("integer expected");
    malformed("integer out of range");
}

double CborReader::number() {
    const Kind kind = peek();
    // peek() also guarantees that a Float has info 25, 26 or 27, so the last return can only meet
    // the 8-byte form.
    if (kind != Kind::Natural && kind != Kind::Negative && kind != Kind::Float) malformed("number expected");
    const Head h = head();
    spend(1);
    if (kind == Kind::Natural) return static_cast<double>(h.argument);
    if (kind == Kind::Negative) return -1.0 - static_cast<double>(h.argument);
    if (h.info == kHalf) return fromHalf(static_cast<uint16_t>(h.argument));
    if (h.info == kSingle) return std::bit_cast<float>(static_cast<uint32_t>(h.argument));
    return std::bit_cast<double>(h.argument);
}

std::string_view CborReader::text() {
    const Head h = head();
    if (h.major != kText) malformed("text expected");
    // Checked before the cast and the pointer move, so the view can't reach past end_.
    if (h.argument > left()) malformed("text longer than the message");
    spend(1);
    const std::string_view value(reinterpret_cast<const char*>(at_), static_cast<std::size_t>(h.argument));
    at_ += h.argument;
    return value;
}

bool CborReader::boolean() {
    if (peek() != Kind::Boolean) malformed("boolean expected");
    spend(1);
    return *at_++ == (0xe0 | kTrue);
}

void CborReader::skip() {
    switch (peek()) {
        case Kind::Natural:
        case Kind::Negative:
            head();
            spend(1);
            return;
        case Kind::Text: text(); return;
        case Kind::Boolean: boolean(); return;
        case Kind::Float: number(); return;
        case Kind::Array: {
            const std::size_t items = array();
            // The recursion is bounded, since array() refuses a level beyond kMaxDepth; skipped
            // items are charged like read ones.
            for (std::size_t i = 0; i < items; ++i) skip();
            leave();
            return;
        }
    }
}

void CborReader::finish() const {
    if (at_ != end_) malformed("bytes after the message");
}

}  // namespace automation::channel
