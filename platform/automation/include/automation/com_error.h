#pragma once
// Errors travel as one exception type carrying what a VB error object carries.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace automation {

// VB's run-time error numbers that callers rely on.
inline constexpr int32_t errInvalidArgument = 5;
inline constexpr int32_t errOverflow = 6;
inline constexpr int32_t errSubscript = 9;
inline constexpr int32_t errTypeMismatch = 13;
inline constexpr int32_t errFileNotFound = 53;
inline constexpr int32_t errObjectNotSet = 91;
inline constexpr int32_t errInvalidNull = 94;
inline constexpr int32_t errObjectRequired = 424;
inline constexpr int32_t errCantCreate = 429;
inline constexpr int32_t errMemberNotFound = 438;
inline constexpr int32_t errWrongArguments = 450;
inline constexpr int32_t errDuplicateKey = 457;
// An error that came from outside the VB run-time (a std::exception, a driver).
inline constexpr int32_t errAutomation = 440;

class ComError : public std::exception {
public:
    ComError(int32_t number, std::string description, std::string source = {});

    int32_t number() const noexcept { return number_; }
    const std::string& description() const noexcept { return description_; }
    const std::string& source() const noexcept { return source_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    int32_t number_;
    std::string description_;
    std::string source_;
};

// VB's own text for a run-time error number ("" when it has none of its own).
std::string standardDescription(int32_t number);

// An empty description takes VB's standard text for the number.
[[noreturn]] void raise(int32_t number, std::string description = {}, std::string source = {});
// Same number and description under a new source: what a trapping procedure does.
[[noreturn]] void reraise(const ComError& error, std::string newSource);

// Runs f; any error leaves it under `source`, as a procedure with an error trap re-raises.
template <class F>
decltype(auto) withSource(std::string_view source, F&& f) {
    try {
        return std::forward<F>(f)();
    } catch (const ComError& e) {
        reraise(e, std::string(source));
    } catch (const std::exception& e) {
        raise(errAutomation, e.what(), std::string(source));
    }
}

}  // namespace automation
