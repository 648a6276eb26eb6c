/*
 * Appends each value to the caller's buffer as one CBOR item. Head values below 24 fit in a single
 * byte, larger ones go through longHead() to put(). array() writes nothing but a count, so the
 * caller must follow it with exactly that many items.
 */
#include "cbor_writer.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace automation::channel {

void CborWriter::put(uint8_t first, uint64_t value, std::size_t bytes) {
    uint8_t item[9] = {first};
    // Fills from the end backwards: 0x1234 in 2 bytes puts 0x34 in item[2], then 0x12 in item[1].
    for (std::size_t i = 0; i < bytes; ++i) item[bytes - i] = static_cast<uint8_t>(value >> (8 * i));
    out_.insert(out_.end(), item, item + 1 + bytes);
}

void CborWriter::longHead(uint8_t major, uint64_t value) {
    const auto type = static_cast<uint8_t>(major << 5);
    if (value <= std::numeric_limits<uint8_t>::max()) put(type | 24, value, 1);
    else if (value <= std::numeric_limits<uint16_t>::max()) put(type | 25, value, 2);
    else if (value <= std::numeric_limits<uint32_t>::max()) put(type | 26, value, 4);
    else put(type | 27, value, 8);
}

void CborWriter::array(std::size_t size) { head(4, size); }

void CborWriter::natural(uint64_t value) { head(0, value); }

void CborWriter::integer(int64_t value) {
    // Adding 1 before negating keeps INT64_MIN from overflowing; -500 is stored as 499.
    if (value >= 0) head(0, static_cast<uint64_t>(value));
    else head(1, static_cast<uint64_t>(-(value + 1)));
}

void CborWriter::number(double value) {
    if (std::isnan(value)) {
        out_.insert(out_.end(), {0xf9, 0x7e, 0x00});
    } else if (std::isinf(value)) {
        out_.insert(out_.end(), {0xf9, static_cast<uint8_t>(value > 0 ? 0x7c : 0xfc), 0x00});
    } else if (value >= std::numeric_limits<float>::lowest() && value <= std::numeric_limits<float>::max() &&
               static_cast<double>(static_cast<float>(value)) == value) {
        put(0xfa, std::bit_cast<uint32_t>(static_cast<float>(value)), 4);
    } else {
        put(0xfb, std::bit_cast<uint64_t>(value), 8);
    }
}

void CborWriter::text(std::string_view value) {
    head(3, value.size());
    const std::size_t at = out_.size();
    out_.resize(at + value.size());
    if (!value.empty()) std::memcpy(out_.data() + at, value.data(), value.size());
}

void CborWriter::boolean(bool value) { out_.push_back(value ? 0xf5 : 0xf4); }

}  // namespace automation::channel
