#pragma once
// CBOR written straight from our values into a buffer, with no document built first. It writes
// what nlohmann::json::to_cbor writes for the same value (smallest heads; a float as float32 when
// that is exact; NaN and infinities as half floats): the bytes peers and tests rely on.
#include <cstdint>
#include <string_view>
#include <vector>

namespace automation::channel {

class CborWriter {
public:
    explicit CborWriter(std::vector<uint8_t>& out) : out_(out) {}
    void array(std::size_t size);
    void integer(int64_t value);
    void natural(uint64_t value);
    void number(double value);
    void text(std::string_view value);
    void boolean(bool value);

private:
    void head(uint8_t major, uint64_t value) {
        if (value < 24) out_.push_back(static_cast<uint8_t>((major << 5) | value));
        else longHead(major, value);
    }
    void longHead(uint8_t major, uint64_t value);
    // The initial byte `first`, then `value` in its `bytes` low bytes, big-endian.
    void put(uint8_t first, uint64_t value, std::size_t bytes);

    std::vector<uint8_t>& out_;
};

}  // namespace automation::channel
