/*
 * Keeps an ordered list of Variants, each with an optional text key, and offers it to late-bound
 * callers through a member table built once on first use. Late-bound Add, Item and Remove check
 * their argument count and then use the same code as C++ callers. Item and Remove both find their
 * entry through position(), so they accept the same arguments and raise the same errors.
 */
#include "automation/collection.h"

namespace automation {

const MemberTable<Collection>& Collection::members() {
    static const MemberTable<Collection> table = [] {
        MemberTable<Collection> t;
        t.raw("Add", CallKind::Method, [](Collection& c, Args& a) { return c.addLateBound(a); });
        t.raw("Item", CallKind::Get, [](Collection& c, Args& a) {
            if (a.size() != 1) raiseWrongArguments("Item");
            return c.item(a[0]);
        });
        t.raw("Count", CallKind::Get, [](Collection& c, Args&) { return Variant(c.count()); });
        t.raw("Remove", CallKind::Method, [](Collection& c, Args& a) {
            if (a.size() != 1) raiseWrongArguments("Remove");
            c.remove(a[0]);
            return Variant();
        });
        t.defaultMember("Item");
        return t;
    }();
    return table;
}

// The duplicate check runs before the push, so a refused key leaves the list as it was. Entries
// without a key never clash.
void Collection::add(Variant item, std::optional<std::string> key) {
    if (key) {
        for (const auto& e : items_)
            if (e.key && equalsText(*e.key, *key)) raise(errDuplicateKey);
    }
    items_.push_back({std::move(item), std::move(key)});
}

Variant Collection::addLateBound(Args& args) {
    if (args.empty() || args.size() > 4) raiseWrongArguments("Add");
    std::optional<std::string> key;
    if (args.size() > 1 && !args[1].isMissing()) key = CStr(args[1]);
    const bool hasBefore = args.size() > 2 && !args[2].isMissing();
    const bool hasAfter = args.size() > 3 && !args[3].isMissing();
    if (hasBefore && hasAfter) raise(errInvalidArgument);
    add(args[0], key);
    if (hasBefore || hasAfter) {
        // Move the new entry into place, in front of `before` or behind `after`.
        Entry entry = std::move(items_.back());
        items_.pop_back();
        std::size_t at = position(hasBefore ? args[2] : args[3]) + (hasAfter ? 1 : 0);
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    }
    return Variant();
}

std::size_t Collection::position(const Variant& indexOrKey) const {
    if (indexOrKey.isString()) {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].key && equalsText(*items_[i].key, indexOrKey.asString())) return i;
        raise(errInvalidArgument);
    }
    const int32_t index = CLng(indexOrKey);
    if (index < 1 || index > count()) raise(errSubscript);
    return static_cast<std::size_t>(index - 1);
}

const Variant& Collection::item(const Variant& indexOrKey) const { return items_[position(indexOrKey)].value; }

const Variant& Collection::item(int32_t index) const { return item(Variant(index)); }

void Collection::remove(const Variant& indexOrKey) {
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position(indexOrKey)));
}

std::vector<Variant> Collection::values() const {
    std::vector<Variant> out;
    out.reserve(items_.size());
    for (const auto& e : items_) out.push_back(e.value);
    return out;
}

}  // namespace automation
