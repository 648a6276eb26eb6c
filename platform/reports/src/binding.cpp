/*
 * Ties a report's items to its data before layout: finds the table and column behind each field an
 * item names, prepares fonts and alignment, numbers the runs of equal group values and adds up the
 * totals. The constructor does this in a fixed order, because the totals need both the run numbers
 * and the aggregates collected while the bands are bound. After that, layout and painting ask for
 * an item's text by record. When more records arrive, extendRuns must number them before their
 * runs are asked about.
 */
#include "binding.h"

#include <cmath>

#include "automation/convert.h"
#include "reports/errors.h"

namespace reports {

namespace {

using automation::Variant;

// Decides which columns a sum accepts; addAggregate refuses a type that is not listed here. Counts
// are not held to it.
bool numericType(int adoType) {
    static const int numeric[] = {2, 3, 4, 5, 6, 14, 16, 17, 18, 19, 20, 21, 131, 139};
    for (int t : numeric)
        if (t == adoType) return true;
    return false;
}

int alignmentFlags(const Item& item) {
    int flags = Qt::AlignTop;
    switch (item.align) {
        case Align::Left:
            flags |= Qt::AlignLeft;
            break;
        case Align::Center:
            flags |= Qt::AlignHCenter;
            break;
        case Align::Right:
            flags |= Qt::AlignRight;
            break;
    }
    // An item that can grow wraps at words, so its text may need more height; the others stay on
    // one line, line breaks in the text included.
    return flags | (item.canGrow ? Qt::TextWordWrap : Qt::TextSingleLine);
}

// Fonts are sized in twips, the unit every painter draws in, so text measures the same on
// the screen, in a PDF and on a printer.
QFont makeFont(const Font& f) {
    QFont font(QString::fromStdString(f.family));
    // A point is 20 twips, so a size of 9.5 gives 190. The floor of 1 is there because Qt does not
    // accept a pixel size of zero or less.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(f.size * 20))));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    // Hinting would fit glyphs to the device's pixel grid and make text widths differ between
    // devices.
    font.setHintingPreference(QFont::PreferNoHinting);
    // No shaping means no ligatures: "fi" stays two letters, so a PDF's text searches and copies as printed.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

std::string joinValues(const std::vector<Variant>& values, const std::string& pattern) {
    std::string out;
    for (const Variant& v : values) out += (out.empty() ? "" : ", ") + display(v, pattern);
    return out;
}

}  // namespace

std::string display(const Variant& value, const std::string& pattern) {
    // Null and empty values show as blank, whatever the pattern.
    if (value.isNull() || value.isEmpty()) return {};
    return pattern.empty() ? automation::CStr(value) : automation::Format(value, pattern);
}

Binding::Binding(const BoundReport& report) : report_(report) {
    const Definition& d = *report.definition;
    for (const Group& g : d.groups) {
        FieldRef ref = resolve(g.field, nullptr);
        // Runs are numbered over the records of table 1, so a group field found in another table
        // cannot be used.
        if (ref.table != 0)
            fail(errFieldNotFound, "The group field \"" + g.field + "\" is not in the rows of the report");
        groupColumns_.push_back(ref.column);
    }
    // One list of run numbers per group has to exist before extendRuns, which only lengthens the
    // lists it finds.
    runOfRow_.resize(groupColumns_.size());
    extendRuns();
    std::size_t levels = groupColumns_.size();
    for (const auto* band : {&d.reportHeader, &d.pageHeader, &d.pageFooter, &d.reportFooter})
        if (*band) bindBand(**band, 0);
    for (std::size_t g = 0; g < d.groups.size(); ++g) {
        // Level 0 is the whole report and level g + 1 is group g, the outermost being 1. A band's
        // level is the default range of the totals in it.
        if (d.groups[g].header) bindBand(*d.groups[g].header, g + 1);
        if (d.groups[g].footer) bindBand(*d.groups[g].footer, g + 1);
    }
    // Detail items belong to the innermost group, or to the whole report when there are no groups.
    if (d.detail) bindBand(*d.detail, levels);
    computeTotals();
}

// A name is split at its first dot, so "A.B.C" looks for column "B.C" in table A. If that finds
// nothing, the whole name, dot included, is tried as a column of table 1. The item only serves to
// make the error message more precise.
FieldRef Binding::resolve(const std::string& name, const Item* item) const {
    const auto& tables = report_.tables;
    auto dot = name.find('.');
    if (dot != std::string::npos) {
        std::string tableName = name.substr(0, dot);
        const auto& defs = report_.definition->tables;
        for (std::size_t t = 0; t < defs.size() && t < tables.size(); ++t) {
            if (!automation::equalsText(defs[t].name, tableName)) continue;
            int column = tables[t]->find(name.substr(dot + 1));
            if (column >= 0) return {static_cast<int>(t), column};
        }
    }
    int column = report_.rows().find(name);
    if (column >= 0) return {0, column};
    std::string table =
        report_.definition->tables.empty() ? std::string("(none)") : report_.definition->tables[0].name;
    std::string by = item ? " named by the item \"" + item->name + "\"" : std::string();
    fail(errFieldNotFound, "The field \"" + name + "\"" + by + " is not in the data of the table \"" + table +
                               "\" of the report \"" + report_.file + "\"");
}

void Binding::bindBand(const Band& band, std::size_t level) {
    bool grows = false;
    for (const Item& item : band.items) {
        ItemBinding b;
        b.flags = alignmentFlags(item);
        b.font = makeFont(item.font);
        switch (item.kind) {
            case ItemKind::Field:
                b.field = resolve(item.field, &item);
                break;
            case ItemKind::Sum:
            case ItemKind::Count:
                // A count without a field is allowed and counts records.
                if (!item.field.empty()) b.field = resolve(item.field, &item);
                if (b.field.bound() && b.field.table != 0)
                    fail(errFieldNotFound,
                         "The item \"" + item.name + "\" sums a field that is not in the rows");
                // Stored before the call because addAggregate looks the item up again. The
                // continue then keeps the assignment after the switch from overwriting the
                // aggregate index.
                items_[&item] = b;
                items_[&item].aggregate = addAggregate(item, level);
                continue;
            case ItemKind::Parameter:
                b.parameter = report_.definition->parameterIndex(item.parameter);
                break;
            case ItemKind::Subreport: {
                const auto& subs = report_.definition->subreports;
                for (std::size_t s = 0; s < subs.size(); ++s)
                    if (automation::equalsText(subs[s].name, item.subreport))
                        b.subreport = static_cast<int>(s);
                // A subreport makes its band growing even when the item itself is not marked as
                // able to grow.
                grows = true;
                break;
            }
            default:
                break;
        }
        grows = grows || item.canGrow;
        // The key is the item's address, so the definition's items must stay where they are while
        // the binding is in use.
        items_[&item] = b;
    }
    growing_[&band] = grows;
}

// Chooses the range of a total: the whole report, the group the item names, or else the level of
// its band. With groups Region and Customer, a sum in the Customer footer that names Region gets
// level 1 instead of 2. The index returned also finds its totals, since computeTotals keeps the
// same order.
int Binding::addAggregate(const Item& item, std::size_t bandLevel) {
    std::size_t level = item.scope == Scope::Report ? 0 : bandLevel;
    if (item.scope == Scope::Group && !item.group.empty()) {
        const auto& groups = report_.definition->groups;
        for (std::size_t g = 0; g < groups.size(); ++g)
            if (automation::equalsText(groups[g].field, item.group)) level = g + 1;
    }
    const ItemBinding& b = items_.at(&item);
    bool currency = false;
    if (item.kind == ItemKind::Sum) {
        const Column& column = report_.rows().columns()[static_cast<std::size_t>(b.field.column)];
        if (!numericType(column.type))
            fail(errFieldNotFound, "The item \"" + item.name + "\" sums the field \"" + column.name +
                                       "\", which does not hold numbers");
        currency = column.type == 6;
    }
    aggregates_.push_back({item.kind, b.field, level, currency});
    return static_cast<int>(aggregates_.size() - 1);
}

// Numbers only the records added since the last call, so those already numbered must not change. A
// run is a stretch of neighbouring records: a group value that comes back later starts a new one.
void Binding::extendRuns() {
    const DataSet& rows = report_.rows();
    std::size_t n = rows.rowCount();
    if (groupColumns_.empty()) return;
    for (auto& runs : runOfRow_) runs.resize(n, 0);
    // Starts at 1 at the earliest, as each record is compared with the one before; record 0 is in
    // run 0 at each level.
    for (std::size_t r = std::max<std::size_t>(rowsInRuns_, 1); r < n; ++r) {
        bool changed = false;
        for (std::size_t g = 0; g < groupColumns_.size(); ++g) {
            auto c = static_cast<std::size_t>(groupColumns_[g]);
            // A change in an outer group also breaks the inner ones. For the records (East, A),
            // (East, B), (West, B) the outer runs are 0, 0, 1 and the inner ones 0, 1, 2; without
            // the carry, the last two would share an inner run.
            changed = changed || !(rows.value(r, c) == rows.value(r - 1, c));
            runOfRow_[g][r] = runOfRow_[g][r - 1] + (changed ? 1 : 0);
        }
    }
    rowsInRuns_ = n;
}

// Above level 0 the record must exist and already be numbered.
std::size_t Binding::runOf(std::size_t level, int32_t row) const {
    if (level == 0) return 0;
    return static_cast<std::size_t>(runOfRow_[level - 1][static_cast<std::size_t>(row)]);
}

bool Binding::startsRun(std::size_t level, int32_t row) const {
    return row == 0 || runOf(level, row) != runOf(level, row - 1);
}

// The last record read so far ends its run at each level, an answer that can change once more
// records are added.
bool Binding::endsRun(std::size_t level, int32_t row) const {
    auto last = static_cast<int32_t>(report_.rows().rowCount()) - 1;
    return row == last || runOf(level, row) != runOf(level, row + 1);
}

void Binding::computeTotals() {
    const DataSet& rows = report_.rows();
    auto n = static_cast<int32_t>(rows.rowCount());
    for (const AggregateDef& aggregate : aggregates_) {
        // Without records there is still one run, so a report total shows zero.
        std::size_t runs = n == 0 ? 1 : runOf(aggregate.level, n - 1) + 1;
        std::vector<double> sums(runs, 0);
        std::vector<int32_t> counts(runs, 0);
        for (int32_t r = 0; r < n; ++r) {
            std::size_t run = runOf(aggregate.level, r);
            if (!aggregate.field.bound()) {
                ++counts[run];
                continue;
            }
            const Variant& v =
                rows.value(static_cast<std::size_t>(r), static_cast<std::size_t>(aggregate.field.column));
            // Blank values are neither counted nor added: 10, null and 5 give a sum of 15 and a
            // count of 2.
            if (v.isNull() || v.isEmpty()) continue;
            ++counts[run];
            if (aggregate.kind == ItemKind::Sum) sums[run] += automation::CDbl(v);
        }
        std::vector<Variant> totals;
        for (std::size_t run = 0; run < runs; ++run) {
            if (aggregate.kind == ItemKind::Count)
                totals.emplace_back(counts[run]);
            else if (aggregate.currency)
                totals.emplace_back(automation::Currency::fromDouble(sums[run]));
            else
                totals.emplace_back(sums[run]);
        }
        totals_.push_back(std::move(totals));
    }
}

bool Binding::mayGrow(const Band& band) const {
    auto it = growing_.find(&band);
    return it != growing_.end() && it->second;
}

Variant Binding::value(const FieldRef& field, int32_t row) const {
    if (!field.bound()) return Variant::null();
    const DataSet& table = *report_.tables[static_cast<std::size_t>(field.table)];
    // Only table 1 follows the record shown; a field of another table shows that table's first
    // record throughout.
    std::size_t r = field.table == 0 ? static_cast<std::size_t>(row) : 0;
    if (row < 0 && field.table == 0) return Variant::null();
    if (r >= table.rowCount()) return Variant::null();
    return table.value(r, static_cast<std::size_t>(field.column));
}

Variant Binding::aggregate(int aggregateIndex, int32_t row) const {
    const AggregateDef& s = aggregates_[static_cast<std::size_t>(aggregateIndex)];
    // A group total means nothing without a record to tell the run. A report total does not depend
    // on the record, so -1 is raised to 0 below.
    if (s.level > 0 && row < 0) return Variant::null();
    return totals_[static_cast<std::size_t>(aggregateIndex)][runOf(s.level, std::max(row, 0))];
}

std::string Binding::text(const Item& item, int32_t row, const PageContext& page) const {
    const ItemBinding& b = of(item);
    switch (item.kind) {
        case ItemKind::Text:
            return item.text;
        case ItemKind::Field:
            return display(value(b.field, row), item.format);
        case ItemKind::Sum:
        case ItemKind::Count:
            return display(aggregate(b.aggregate, row), item.format);
        case ItemKind::PageNumber:
            return display(Variant(page.number), item.format);
        case ItemKind::PageCount:  // not known yet on a page drawn before the last is laid out
            return page.count > 0 ? display(Variant(page.count), item.format) : "?";
        case ItemKind::PrintDate:
            return display(Variant(report_.printDate), item.format);
        case ItemKind::Parameter:
            // A parameter with several values shows them in one text, such as "2, 5".
            return joinValues(report_.parameters[static_cast<std::size_t>(b.parameter)], item.format);
        default:
            return {};
    }
}

}  // namespace reports
