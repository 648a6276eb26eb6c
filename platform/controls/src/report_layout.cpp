// The grid's layout as a short text, for a settings file whose reader keeps 254 characters:
//   L1|<columns>|<sort>|<groups>|.
// columns in the order shown, each "item:width" with "h" after a hidden one; sort and groups as
// "item" followed by "a" (ascending) or "d", all joined by ",". The final "." tells a whole text
// from a cut one; anything else that does not read changes nothing.
#include <QHeaderView>
#include <QTreeView>
#include <algorithm>
#include <charconv>
#include <optional>
#include <set>

#include "controls/prop_exchange.h"
#include "grid_view.h"

namespace controls {

namespace {

constexpr std::string_view kVersion = "L1";
constexpr std::string_view kEnd = ".";
// Item numbers are held to this limit too, not just the widths.
constexpr int kMaxWidth = 100000;

struct ColumnEntry {
    int item = 0;
    int width = 0;
    bool hidden = false;
};
struct OrderEntry {
    int item = 0;
    bool ascending = true;
};
// Filled completely before the grid is touched, so a text that fails halfway leaves no
// half-applied layout.
struct Layout {
    std::vector<ColumnEntry> columns;
    std::vector<OrderEntry> sort;
    std::vector<OrderEntry> groups;
};

// Keeps empty parts, which readLayout counts on: "L1|0:60|||." gives the five parts "L1", "0:60",
// "", "" and ".". The views point into the text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// A whole number of digits only, within [0, max].
std::optional<int> number(std::string_view text, int max) {
    // Six characters are enough for the largest limit, 100000, and cannot overflow an int.
    if (text.empty() || text.size() > 6) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so its end is compared with the end
    // of the text: "12x" would otherwise pass as 12.
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > max) return std::nullopt;
    return value;
}

// The "h" comes off first because number() refuses letters: "4:60h" gives item 4, width 60,
// hidden.
std::optional<ColumnEntry> columnEntry(std::string_view text) {
    ColumnEntry entry;
    if (!text.empty() && text.back() == 'h') {
        entry.hidden = true;
        text.remove_suffix(1);
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto item = number(text.substr(0, colon), kMaxWidth);
    const auto width = number(text.substr(colon + 1), kMaxWidth);
    if (!item || !width) return std::nullopt;
    entry.item = *item;
    entry.width = *width;
    return entry;
}

std::optional<OrderEntry> orderEntry(std::string_view text) {
    if (text.size() < 2 || (text.back() != 'a' && text.back() != 'd')) return std::nullopt;
    const auto item = number(text.substr(0, text.size() - 1), kMaxWidth);
    if (!item) return std::nullopt;
    return OrderEntry{*item, text.back() == 'a'};
}

// An empty text is a list without entries, while an empty part, as in "1a,,2d", fails in parse. An
// item named twice fails as well. On false, out may hold the entries read so far, so the caller
// must drop it.
template <class Entry, class Parse>
bool readList(std::string_view text, Parse parse, std::vector<Entry>& out) {
    if (text.empty()) return true;
    std::set<int> seen;
    for (std::string_view part : split(text, ',')) {
        const auto entry = parse(part);
        if (!entry || !seen.insert(entry->item).second) return false;
        out.push_back(*entry);
    }
    return true;
}

std::optional<Layout> readLayout(std::string_view text) {
    const auto parts = split(text, '|');
    // A text cut after "L1|0:60|0a|" has four parts, and one cut just before the final "." has
    // five with the last one empty; both are refused.
    if (parts.size() != 5 || parts[0] != kVersion || parts[4] != kEnd || parts[1].empty()) return std::nullopt;
    Layout layout;
    if (!readList(parts[1], columnEntry, layout.columns) || !readList(parts[2], orderEntry, layout.sort) ||
        !readList(parts[3], orderEntry, layout.groups))
        return std::nullopt;
    return layout;
}

std::string orderText(const ReportColumnOrder& order) {
    std::string out;
    for (const ReportColumn* column : order)
        out += (out.empty() ? "" : ",") + std::to_string(column->itemIndex()) + (column->sortAscending() ? "a" : "d");
    return out;
}

// The direction lives in the column, not in the order, so a column in both the sort and the groups
// keeps the one applied last. Items the grid lacks are passed over.
void applyOrder(ReportColumns& columns, const std::vector<OrderEntry>& entries, ReportColumnOrder& order) {
    order.clear();
    for (const OrderEntry& entry : entries)
        if (ReportColumn* column = columns.find(entry.item)) {
            column->setSortAscending(entry.ascending);
            order.add(*column);
        }
}

// Columns in the order shown.
std::vector<ReportColumn*> shownOrder(ReportColumns& columns) {
    std::vector<ReportColumn*> out;
    for (const auto& column : columns) out.push_back(column.get());
    std::ranges::stable_sort(out, [](const ReportColumn* a, const ReportColumn* b) {
        return a->visualIndex() < b->visualIndex();
    });
    return out;
}

}  // namespace

std::string ReportControl::layoutText() const {
    std::string columns;
    // The cast serves shownOrder, which takes a non-const collection; here the columns are just
    // read.
    for (const ReportColumn* column : shownOrder(const_cast<ReportColumns&>(columns_))) {
        if (!columns.empty()) columns += ",";
        columns += std::to_string(column->itemIndex()) + ":" + std::to_string(column->width());
        if (!column->visible()) columns += "h";
    }
    return std::string(kVersion) + "|" + columns + "|" + orderText(sortOrder_) + "|" + orderText(groupsOrder_) + "|" +
           std::string(kEnd);
}

bool ReportControl::setLayoutText(std::string_view text) {
    const auto layout = readLayout(text);
    if (!layout) return false;
    announceColumns();
    int place = 0;
    // Each column found moves to the next place from the left, and those not named end up behind.
    // With 0, 1, 2 shown and a text listing 2, 0, the first move gives 2, 0, 1 and the second
    // keeps 0 in place 1. An unknown item uses up no place.
    for (const ColumnEntry& entry : layout->columns) {
        ReportColumn* column = columns_.find(entry.item);
        if (!column) continue;  // a column this grid does not have now
        {
            // The block ends the CodeMove before columnChanged runs, so it covers the header move
            // alone.
            CodeMove sync(state_->headerSyncs);
            QHeaderView& header = *state_->view->header();
            header.moveSection(header.visualIndex(column->index()), place++);
        }
        // Both fields are written directly, so columnChanged runs once, with the new width and
        // visibility together.
        column->width_ = entry.width;
        column->visible_ = !entry.hidden;
        columnChanged(*column);
    }
    applyOrder(columns_, layout->sort, sortOrder_);
    applyOrder(columns_, layout->groups, groupsOrder_);
    populate();
    return true;
}

void ReportControl::doPropExchange(PropExchange& px) const {
    px.setValue("Layout", layoutText());
    PropExchange& columns = px.section("Columns");
    columns.setValue("Count", std::to_string(columns_.count()));
    // The sections follow the collection, not the order shown as the layout text does; Position
    // carries the place shown.
    for (const auto& column : columns_) {
        PropExchange& c = columns.addSection("Column");
        c.setValue("ItemIndex", std::to_string(column->itemIndex()));
        c.setValue("Caption", column->caption());
        c.setValue("Width", std::to_string(column->width()));
        c.setValue("Visible", column->visible() ? "1" : "0");
        c.setValue("Position", std::to_string(column->visualIndex()));
        c.setValue("Alignment", std::to_string(static_cast<int>(column->alignment())));
        c.setValue("SortAscending", column->sortAscending() ? "1" : "0");
    }
    // The sections stand in the order of the list. The direction is not repeated here: it is in
    // SortAscending under Columns.
    auto order = [&px](std::string_view name, const ReportColumnOrder& list) {
        PropExchange& section = px.section(name);
        for (const ReportColumn* column : list)
            section.addSection("Column").setValue("ItemIndex", std::to_string(column->itemIndex()));
    };
    order("GroupsOrder", groupsOrder_);
    order("SortOrder", sortOrder_);
}

}  // namespace controls
