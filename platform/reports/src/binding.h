#pragma once
// The definition's items tied to the data: columns by index, sums and counts per group run,
// fonts built once.
#include <QFont>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "reports/layout.h"

namespace reports {

struct FieldRef {
    int table = -1;
    int column = -1;
    bool bound() const { return column >= 0; }
};

struct ItemBinding {
    FieldRef field;
    int aggregate = -1;
    int parameter = -1;
    int subreport = -1;
    int flags = 0;  // Qt alignment and wrapping
    QFont font;
};

// Where a page stands when its items are drawn.
struct PageContext {
    int32_t number = 1;
    int32_t count = 1;  // 0 while the pages are not all laid out
};

class Binding {
public:
    explicit Binding(const BoundReport& report);

    const ItemBinding& of(const Item& item) const { return items_.at(&item); }
    bool mayGrow(const Band& band) const;

    // Group levels count from 1 (the outermost group); level 0 is the whole report.
    std::size_t groupLevels() const { return groupColumns_.size(); }
    bool startsRun(std::size_t level, int32_t row) const;
    // Knows the row after `row`: the rows are read one further than asked about.
    bool endsRun(std::size_t level, int32_t row) const;
    // Takes in the rows read since: which run of each group they are in.
    void extendRuns();
    bool hasTotals() const { return !aggregates_.empty(); }

    automation::Variant value(const FieldRef& field, int32_t row) const;
    automation::Variant aggregate(int aggregateIndex, int32_t row) const;
    // The text an item shows for a record on a page ("" for lines, boxes and subreports).
    std::string text(const Item& item, int32_t row, const PageContext& page) const;

private:
    struct AggregateDef {
        ItemKind kind;
        FieldRef field;
        std::size_t level;
        bool currency;
    };

    void bindBand(const Band& band, std::size_t level);
    FieldRef resolve(const std::string& name, const Item* item) const;
    int addAggregate(const Item& item, std::size_t bandLevel);
    void computeTotals();
    std::size_t runOf(std::size_t level, int32_t row) const;

    const BoundReport& report_;
    std::unordered_map<const Item*, ItemBinding> items_;
    std::unordered_map<const Band*, bool> growing_;
    std::vector<int> groupColumns_;
    std::vector<std::vector<int32_t>> runOfRow_;  // per group level 1..G, the run each row is in
    std::size_t rowsInRuns_ = 0;
    std::vector<AggregateDef> aggregates_;
    std::vector<std::vector<automation::Variant>> totals_;  // per aggregate, per run
};

// A value as an item shows it: "" for Null and Empty, the pattern when there is one.
std::string display(const automation::Variant& value, const std::string& pattern);

}  // namespace reports
