#pragma once
// CBOR read straight from a frame's payload, item by item, with no document built first. It reads
// what CborWriter writes: integers, text, arrays of known length, booleans and floats (half, single,
// double). Anything else — maps, byte strings, tags, null, indefinite lengths, a length beyond the
// payload, nesting deeper than any message has — throws ChannelBroken(Malformed).
//
// What one frame may cost in memory is bounded: every item counts one and an array four (it
// allocates), against a budget of twice the payload's bytes with a fixed ceiling, so a frame of
// nothing but empty arrays or of millions of tiny values is refused before it is built.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "frame.h"

namespace automation::channel {

// Each Variant level is two CBOR levels; values this deep come only from a hostile peer, and the
// decoder recurses per level.
inline constexpr std::size_t kMaxDepth = 128;
// The most one frame may spend on its values: a few tens of megabytes at worst.
inline constexpr std::size_t kMaxFrameCost = std::size_t{1} << 18;

class CborReader {
public:
    enum class Kind { Natural, Negative, Text, Array, Boolean, Float };

    explicit CborReader(std::span<const uint8_t> payload);

    // The kind of the next item, without reading it.
    Kind peek() const {
        if (at_ == end_) malformed("message cut short");
        const uint8_t major = *at_ >> 5, info = *at_ & 0x1f;
        if (major < kKinds.size() && kKinds[major] != Kind::Float) return kKinds[major];
        if (major == 7 && (info == 20 || info == 21)) return Kind::Boolean;
        if (major == 7 && info >= 25 && info <= 27) return Kind::Float;  // half, single, double
        malformed("value of a kind no message has");
    }
    // An array's length; its items follow, then leave() once they are read.
    std::size_t array();
    void leave() { --depth_; }
    uint64_t natural();
    // An integer within [low, high]; high is never negative here.
    int64_t integer(int64_t low, int64_t high);
    // A float, or an integer read as one.
    double number();
    std::string_view text();  // valid while the payload is
    bool boolean();
    // Reads over the next item, whatever its kind.
    void skip();
    // The payload must end with the last item.
    void finish() const;

private:
    // By major type; Float marks the types no message has (byte strings, maps, tags).
    static constexpr std::array<Kind, 7> kKinds = {Kind::Natural, Kind::Negative, Kind::Float, Kind::Text,
                                                   Kind::Array,   Kind::Float,    Kind::Float};
    struct Head {
        uint8_t major;
        uint8_t info;
        uint64_t argument;
    };
    Head head() {
        if (at_ == end_) malformed("message cut short");
        const uint8_t initial = *at_++;
        Head h{static_cast<uint8_t>(initial >> 5), static_cast<uint8_t>(initial & 0x1f), initial & 0x1fu};
        if (h.info >= 24) h.argument = longArgument(h.info);
        return h;
    }
    uint64_t longArgument(uint8_t info);
    void spend(std::size_t cost) {
        if (cost > budget_) malformed("message too costly");
        budget_ -= cost;
    }
    std::size_t left() const { return static_cast<std::size_t>(end_ - at_); }

    const uint8_t* at_;
    const uint8_t* end_;
    std::size_t budget_;
    std::size_t depth_ = 0;
};

}  // namespace automation::channel
