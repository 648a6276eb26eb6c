#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace lumarck {

// A text array indexed from 1 to count(), as the enumerations of cInifile fill it; an index out
// of that range raises error 9 (subscript out of range), as the array it replaces would.
class OneBasedStrings {
public:
    OneBasedStrings() = default;
    OneBasedStrings(std::initializer_list<std::string> items) : items_(items) {}

    std::size_t count() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const std::string& operator[](std::size_t index) const;

    void clear() { items_.clear(); }
    void append(std::string item) { items_.push_back(std::move(item)); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    bool operator==(const OneBasedStrings&) const = default;

private:
    std::vector<std::string> items_;
};

}  // namespace lumarck
