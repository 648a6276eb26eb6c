#pragma once
// The number of the error a call raises, 0 when it raises none: for tables of failing calls.
#include <cstdint>
#include <functional>

#include "automation/com_error.h"

namespace testsupport {

inline int32_t errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const automation::ComError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace testsupport
