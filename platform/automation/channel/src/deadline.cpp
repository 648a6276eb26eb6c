/*
 * Turns a stored point in time into a poll() timeout and reads the call limit from the
 * environment.
 */
#include "deadline.h"

#include <climits>
#include <cstdlib>

namespace automation::channel {

int Deadline::pollTimeout() const {
    if (!at_) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*at_ - Clock::now()).count();
    if (left <= 0) return 0;
    return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

std::chrono::milliseconds callTimeout() {
    constexpr std::chrono::milliseconds fallback{30000};
    const char* text = std::getenv("LUMARCK_CALL_TIMEOUT_MS");
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // Text such as "500ms" stops at the 'm' and gives the fallback, as do zero, negative numbers
    // and values past INT_MAX.
    if (*end != '\0' || value <= 0 || value > INT_MAX) return fallback;
    return std::chrono::milliseconds(value);
}

}  // namespace automation::channel
