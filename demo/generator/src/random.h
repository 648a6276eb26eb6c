#pragma once
// The generator's one source of chance, seeded, so a seed gives the same company again.
#include <cstdint>
#include <iterator>
#include <random>

namespace demo::gen {

class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}

    // 0 .. n-1; n > 0.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(engine_() % n); }
    int between(int low, int high) {
        return low + static_cast<int>(below(static_cast<std::size_t>(high - low + 1)));
    }
    bool percent(int chance) { return below(100) < static_cast<std::size_t>(chance); }

    // One of a non-empty array's items.
    template <class Items>
    const auto& pick(const Items& items) {
        return items[below(std::size(items))];
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace demo::gen
