/*
 * Holds values and their optional keys together in one vector, serving typed C++ callers directly
 * and late-bound callers by member name through Dispatchable.
 */
#pragma once
// VB's Collection: 1-based, items with optional unique keys (case-insensitive).
#include <optional>
#include <string>
#include <vector>

#include "automation/object.h"

namespace automation {

class Collection : public Dispatchable<Collection> {
public:
    static const MemberTable<Collection>& members();
    std::string typeName() const override { return "Collection"; }

    void add(Variant item, std::optional<std::string> key = std::nullopt);
    // Index from 1, or a key text.
    const Variant& item(const Variant& indexOrKey) const;
    // Lets C++ code pass a plain int32_t index without wrapping it in a Variant.
    const Variant& item(int32_t index) const;
    int32_t count() const { return static_cast<int32_t>(items_.size()); }
    void remove(const Variant& indexOrKey);
    void clear() { items_.clear(); }

    // Iteration yields Entry, so loops read value and key. Adding or removing items can invalidate
    // the iterators.
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    std::vector<Variant> values() const;

    struct Entry {
        Variant value;
        std::optional<std::string> key;
    };

private:
    // Late-bound Add(item, [key], [before], [after]).
    Variant addLateBound(Args& args);
    std::size_t position(const Variant& indexOrKey) const;

    std::vector<Entry> items_;

public:
    using const_iterator = std::vector<Entry>::const_iterator;
};

}  // namespace automation
