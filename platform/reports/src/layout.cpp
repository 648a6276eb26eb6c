#include "reports/layout.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "automation/convert.h"
#include "binding.h"
#include "reports/errors.h"

namespace reports {

namespace {

using automation::Variant;

Variant asParameterType(ValueType type, const Variant& value) {
    using namespace automation;
    switch (type) {
        case ValueType::Number:
            return Variant(CDbl(value));
        case ValueType::Currency:
            return Variant(CCur(value));
        case ValueType::Boolean:
            return Variant(CBool(value));
        case ValueType::Date: {
            Date d = CDate(value);
            return Variant(makeDate(Year(d), Month(d), Day(d)));
        }
        case ValueType::DateTime:
            return Variant(CDate(value));
        case ValueType::String:
            return Variant(CStr(value));
    }
    return value;
}

const DataSet& noRows() {
    static const DataSet empty;
    return empty;
}

}  // namespace

Variant convertParameterValue(const ParameterDef& parameter, const Variant& value) {
    if (value.isNull() || value.isEmpty() || value.isMissing() || value.isObject())
        fail(errParameterValue, "The parameter \"" + parameter.name + "\" cannot take this value");
    try {
        return asParameterType(parameter.type, value);
    } catch (const automation::ComError& e) {
        fail(errParameterValue, "The value \"" + automation::CStr(value) +
                                    "\" does not suit the parameter \"" + parameter.name + "\" (" +
                                    e.description() + ")");
    }
}

ParameterValues effectiveParameterValues(const Definition& definition, const ParameterValues& current) {
    ParameterValues out;
    for (std::size_t i = 0; i < definition.parameters.size(); ++i) {
        const ParameterDef& p = definition.parameters[i];
        if (i < current.size() && !current[i].empty())
            out.push_back(current[i]);
        else if (p.multipleValues || p.defaults.empty())
            out.push_back(p.defaults);
        else
            out.push_back({p.defaults.front()});
    }
    return out;
}

const DataSet& BoundReport::rows() const {
    return tables.empty() || !tables.front() ? noRows() : *tables.front();
}

// One band to be shown for one record, in the order the report reads.
struct Layout::Occurrence {
    const Band* band;
    int32_t row;
    bool keepWithNext;
};

Layout::Layout(std::shared_ptr<const BoundReport> report, Mode mode)
    : report_(std::move(report)), mode_(mode) {}

Layout::~Layout() = default;

std::shared_ptr<const Layout> Layout::paginate(std::shared_ptr<const BoundReport> report) {
    Mode mode = report->definition->page.labels ? Mode::Labels : Mode::Pages;
    std::shared_ptr<Layout> layout(new Layout(std::move(report), mode));
    layout->build();
    return layout;
}

std::shared_ptr<const Layout> Layout::flow(std::shared_ptr<const BoundReport> report) {
    std::shared_ptr<Layout> layout(new Layout(std::move(report), Mode::Flow));
    layout->build();
    return layout;
}

void Layout::build() {
    binding_ = std::make_unique<Binding>(*report_);
    for (const auto& sub : report_->subreports) subreports_.push_back(sub ? flow(sub) : nullptr);
    if (mode_ == Mode::Labels) return;  // labels are placed by arithmetic when a page is asked for
    auto sequence = occurrences();
    if (mode_ == Mode::Flow)
        stackBands(sequence);
    else
        paginateBands(sequence);
}

std::vector<Layout::Occurrence> Layout::occurrences() const {
    const Definition& d = *report_->definition;
    auto n = static_cast<int32_t>(report_->rows().rowCount());
    std::vector<Occurrence> out;
    if (d.reportHeader) out.push_back({&*d.reportHeader, n > 0 ? 0 : -1, false});
    std::size_t levels = d.groups.size();
    for (int32_t r = 0; r < n; ++r) {
        for (std::size_t g = 0; g < levels; ++g)
            if (d.groups[g].header && binding_->startsRun(g + 1, r))
                out.push_back({&*d.groups[g].header, r, true});
        if (d.detail) out.push_back({&*d.detail, r, false});
        for (std::size_t g = levels; g-- > 0;)
            if (d.groups[g].footer && binding_->endsRun(g + 1, r))
                out.push_back({&*d.groups[g].footer, r, false});
    }
    if (d.reportFooter) out.push_back({&*d.reportFooter, n > 0 ? n - 1 : -1, false});
    return out;
}

// A band's height for a record: items that can grow take the room their text needs, and the
// items below them move down by as much.
PlacedBand Layout::measure(const Band& band, int32_t row) {
    PlacedBand placed{&band, row, 0, 0, band.height, -1};
    if (!binding_->mayGrow(band)) return placed;
    std::vector<Twips> grow(band.items.size(), 0);
    for (std::size_t i = 0; i < band.items.size(); ++i) {
        const Item& item = band.items[i];
        const ItemBinding& b = binding_->of(item);
        Twips needed = item.rect.height;
        if (item.kind == ItemKind::Subreport) {
            if (const Layout* sub = subreport(b.subreport)) needed = std::max(needed, sub->flowHeight());
        } else if (item.canGrow) {
            QString text = QString::fromStdString(binding_->text(item, row, {}));
            QRectF box(0, 0, item.rect.width, 1e7);
            needed = std::max(needed, static_cast<Twips>(std::ceil(
                                          QFontMetricsF(b.font).boundingRect(box, b.flags, text).height())));
        }
        grow[i] = needed - item.rect.height;
    }
    placed.places = static_cast<int32_t>(places_.size());
    Twips extra = 0;
    for (std::size_t j = 0; j < band.items.size(); ++j) {
        const Item& item = band.items[j];
        Twips shift = 0;
        for (std::size_t i = 0; i < band.items.size(); ++i)
            if (grow[i] > 0 && band.items[i].rect.bottom() <= item.rect.y) shift = std::max(shift, grow[i]);
        places_.push_back({item.rect.y + shift, item.rect.height + grow[j]});
        extra = std::max(extra, shift + grow[j]);
    }
    placed.height = band.height + extra;
    return placed;
}

void Layout::paginateBands(const std::vector<Occurrence>& sequence) {
    const Definition& d = *report_->definition;
    const PageSetup& page = report_->page;
    Twips left = page.margins.left;
    Twips footerTop = page.height() - page.margins.bottom - (d.pageFooter ? d.pageFooter->height : 0);
    Twips y = 0;
    bool bodyOnPage = false;
    int headerIndex = -1;
    int32_t lastRow = -1;

    auto place = [&](PlacedBand band) {
        band.x = left;
        band.y = y;
        y += band.height;
        pages_.back().push_back(band);
    };
    auto closePage = [&] {
        if (d.pageFooter) {
            y = footerTop;
            place(measure(*d.pageFooter, lastRow));
        }
    };
    auto openPage = [&](bool reportHeaderFirst, std::size_t index) {
        pages_.emplace_back();
        y = page.margins.top;
        bodyOnPage = false;
        headerIndex = -1;
        if (reportHeaderFirst) {
            place(measure(*sequence[index].band, sequence[index].row));
        }
        if (d.pageHeader) {
            headerIndex = static_cast<int>(pages_.back().size());
            place(measure(*d.pageHeader, -1));
        }
    };

    bool startsWithHeader = !sequence.empty() && d.reportHeader && sequence.front().band == &*d.reportHeader;
    openPage(startsWithHeader, 0);
    for (std::size_t i = startsWithHeader ? 1 : 0; i < sequence.size(); ++i) {
        const Occurrence& o = sequence[i];
        PlacedBand band = measure(*o.band, o.row);
        Twips needed = band.height;
        // A group header stays with the band that follows it.
        if (o.keepWithNext && i + 1 < sequence.size()) needed += sequence[i + 1].band->height;
        if (bodyOnPage && y + needed > footerTop) {
            closePage();
            openPage(false, i);
        }
        place(band);
        if (headerIndex >= 0 && !bodyOnPage && o.row >= 0)
            pages_.back()[static_cast<std::size_t>(headerIndex)].row = o.row;
        bodyOnPage = true;
        if (o.row >= 0) lastRow = o.row;
    }
    if (headerIndex >= 0 && !bodyOnPage) pages_.back()[static_cast<std::size_t>(headerIndex)].row = lastRow;
    closePage();
}

void Layout::stackBands(const std::vector<Occurrence>& sequence) {
    pages_.emplace_back();
    Twips y = 0;
    for (const Occurrence& o : sequence) {
        PlacedBand band = measure(*o.band, o.row);
        band.y = y;
        y += band.height;
        pages_.back().push_back(band);
    }
    flowHeight_ = y;
}

int Layout::pageCount() const {
    if (mode_ != Mode::Labels) return static_cast<int>(pages_.size());
    auto perPage = static_cast<std::size_t>(report_->page.labels->perPage());
    std::size_t n = report_->rows().rowCount();
    return std::max<int>(1, static_cast<int>((n + perPage - 1) / perPage));
}

std::vector<PlacedBand> Layout::page(int index) const {
    if (index < 0 || index >= pageCount()) return {};
    if (mode_ != Mode::Labels) return pages_[static_cast<std::size_t>(index)];
    const PageSetup& page = report_->page;
    const LabelGrid& grid = *page.labels;
    const Band& label = *report_->definition->detail;
    auto perPage = static_cast<std::size_t>(grid.perPage());
    std::size_t first = static_cast<std::size_t>(index) * perPage;
    std::size_t end = std::min(report_->rows().rowCount(), first + perPage);
    std::vector<PlacedBand> out;
    for (std::size_t r = first; r < end; ++r) {
        auto k = static_cast<int>(r - first);
        Twips x = page.margins.left + (k % grid.columns) * (grid.width + grid.columnGap);
        Twips y = page.margins.top + (k / grid.columns) * (grid.height + grid.rowGap);
        out.push_back({&label, static_cast<int32_t>(r), x, y, label.height, -1});
    }
    return out;
}

const ItemPlace& Layout::place(const PlacedBand& band, std::size_t item) const {
    return places_[static_cast<std::size_t>(band.places) + item];
}

const Layout* Layout::subreport(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= subreports_.size()) return nullptr;
    return subreports_[static_cast<std::size_t>(index)].get();
}

}  // namespace reports
