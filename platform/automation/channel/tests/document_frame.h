#pragma once
// A frame built by nlohmann's own CBOR writer, independent of the channel's: tests send
// arbitrary documents with it, well-formed or not.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace channeltest {

inline std::vector<uint8_t> documentFrame(const nlohmann::json& document) {
    const std::vector<uint8_t> payload = nlohmann::json::to_cbor(document);
    const auto size = static_cast<uint32_t>(payload.size());
    std::vector<uint8_t> frame(4 + payload.size());
    for (int i = 0; i < 4; ++i) frame[i] = static_cast<uint8_t>(size >> (24 - 8 * i));
    std::copy(payload.begin(), payload.end(), frame.begin() + 4);
    return frame;
}

}  // namespace channeltest
