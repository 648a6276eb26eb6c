#pragma once
// The numbers a caller of a local server sees when the call itself could not be made: COM's own,
// so code written against COM's failures recognises them.
#include <cstdint>

namespace automation::channel {

// The server died, or nothing answers where it should listen.
inline constexpr int32_t errServerUnavailable = -2147023174;  // 0x800706BA
// The call outlived LUMARCK_CALL_TIMEOUT_MS, or its answer could not be read.
inline constexpr int32_t errCallFailed = -2147023170;  // 0x800706BE
// A proxy whose connection broke on an earlier call.
inline constexpr int32_t errDisconnected = -2147417848;  // 0x80010108
// The server program could not be started or did not signal that it listens.
inline constexpr int32_t errServerExecFailure = -2146959355;  // 0x80080005
// The process behind the socket belongs to another user.
inline constexpr int32_t errAccessDenied = -2147024891;  // 0x80070005

}  // namespace automation::channel
