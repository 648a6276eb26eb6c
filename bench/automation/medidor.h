// The measured object, built in its own translation unit: the direct call sees only the interface,
// so the compiler can neither inline nor devirtualise it and it stays a real indirect call.
#pragma once

#include <cstdint>
#include <string>

#include "automation/variant.h"

struct Direct {
    virtual ~Direct() = default;
    virtual int32_t medir(const std::string& text, int32_t extra) = 0;
};

// One object seen both ways; `direct` lives as long as `late`.
struct BenchMedidor {
    automation::ObjectRef late;
    Direct* direct = nullptr;
};

BenchMedidor makeMedidor();
