#pragma once
#include <chrono>
#include <optional>

namespace automation::channel {

using Clock = std::chrono::steady_clock;

// A point in time a wait must not pass, or none.
class Deadline {
public:
    static Deadline never() { return Deadline(); }
    static Deadline after(std::chrono::milliseconds span) { return Deadline(Clock::now() + span); }

    bool bounded() const { return at_.has_value(); }
    bool passed() const { return at_ && Clock::now() >= *at_; }
    // The time itself; the far future when unbounded.
    Clock::time_point at() const { return at_.value_or(Clock::time_point::max()); }
    // The wait left for poll(): -1 when unbounded, rounded up so a wait never ends early.
    int pollTimeout() const;

private:
    Deadline() = default;
    explicit Deadline(Clock::time_point at) : at_(at) {}
    std::optional<Clock::time_point> at_;
};

// LUMARCK_CALL_TIMEOUT_MS, default 30000: the longest a cross-process call or a server's start may take.
std::chrono::milliseconds callTimeout();

}  // namespace automation::channel
