#pragma once
// The two ways the object model fails: an application error, or a call on an object that is gone.
#include <cstdint>
#include <string>

namespace excel {

inline constexpr int32_t errApplication = 1004;
// RPC_E_DISCONNECTED: what a caller holding an object of a quit application or closed workbook gets.
inline constexpr int32_t errDisconnected = -2147417848;

[[noreturn]] void fail(std::string description);
[[noreturn]] void disconnected();

}  // namespace excel
