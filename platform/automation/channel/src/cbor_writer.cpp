#include "cbor_writer.h"

#include <bit>
#include <cmath>
#include <limits>

namespace automation::channel {

template <class T>
void CborWriter::bigEndian(T value) {
    for (int shift = (sizeof(T) - 1) * 8; shift >= 0; shift -= 8) out_.push_back(static_cast<uint8_t>(value >> shift));
}

void CborWriter::head(uint8_t major, uint64_t value) {
    const auto type = static_cast<uint8_t>(major << 5);
    if (value < 24) {
        out_.push_back(static_cast<uint8_t>(type | value));
    } else if (value <= std::numeric_limits<uint8_t>::max()) {
        out_.push_back(type | 24);
        bigEndian(static_cast<uint8_t>(value));
    } else if (value <= std::numeric_limits<uint16_t>::max()) {
        out_.push_back(type | 25);
        bigEndian(static_cast<uint16_t>(value));
    } else if (value <= std::numeric_limits<uint32_t>::max()) {
        out_.push_back(type | 26);
        bigEndian(static_cast<uint32_t>(value));
    } else {
        out_.push_back(type | 27);
        bigEndian(value);
    }
}

void CborWriter::array(std::size_t size) { head(4, size); }

void CborWriter::natural(uint64_t value) { head(0, value); }

void CborWriter::integer(int64_t value) {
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
        out_.push_back(0xfa);
        bigEndian(std::bit_cast<uint32_t>(static_cast<float>(value)));
    } else {
        out_.push_back(0xfb);
        bigEndian(std::bit_cast<uint64_t>(value));
    }
}

void CborWriter::text(std::string_view value) {
    head(3, value.size());
    out_.insert(out_.end(), value.begin(), value.end());
}

void CborWriter::boolean(bool value) { out_.push_back(value ? 0xf5 : 0xf4); }

}  // namespace automation::channel
