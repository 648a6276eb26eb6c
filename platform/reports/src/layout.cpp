#include "reports/layout.h"

#include <algorithm>
#include <cmath>

#include "automation/convert.h"
#include "binding.h"
#include "reports/errors.h"
#include "text_fit.h"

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
    int header = -1;  // the group level (from 0, outermost) whose header this is
    int footer = -1;  // the group level whose footer this is
    bool keepWithNext() const { return header >= 0; }
};

// Where the pagination stands between two bands.
struct Layout::Paginator {
    std::vector<Occurrence> sequence;  // the bands known so far, in the order the report reads
    std::size_t next = 0;              // the first not placed yet
    int32_t rowsDone = 0;              // the rows whose bands are in the sequence
    bool allKnown = false;             // every row's bands and the report footer are in
    Twips y = 0;
    Twips footerTop = 0;
    bool bodyOnPage = false;
    int headerIndex = -1;
    int32_t lastRow = -1;
    // Per group level, the header of the run being printed; null once its footer is placed.
    std::vector<const Band*> openHeaders;
};

namespace {

bool showsTotals(const Definition& d) {
    auto has = [](const std::optional<Band>& band) {
        return band && std::any_of(band->items.begin(), band->items.end(), [](const Item& item) {
                   return item.kind == ItemKind::Sum || item.kind == ItemKind::Count;
               });
    };
    bool groups = std::any_of(d.groups.begin(), d.groups.end(),
                              [&](const Group& g) { return has(g.header) || has(g.footer); });
    return groups || has(d.reportHeader) || has(d.pageHeader) || has(d.detail) || has(d.pageFooter) ||
           has(d.reportFooter);
}

constexpr std::size_t kAllRows = SIZE_MAX;

}  // namespace

Layout::Layout(std::shared_ptr<const BoundReport> report, Mode mode)
    : report_(std::move(report)), mode_(mode) {}

Layout::~Layout() = default;

std::shared_ptr<const Layout> Layout::paginate(std::shared_ptr<const BoundReport> report) {
    auto layout = paginateLazily(std::move(report));
    layout->finish();
    return layout;
}

std::shared_ptr<const Layout> Layout::paginateLazily(std::shared_ptr<const BoundReport> report) {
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
    // Sums and counts are printed before the rows they run over (a group's in its header, the
    // report's on its first page), so a report with any reads its rows whole first.
    if (report_->feed && (mode_ == Mode::Flow || showsTotals(*report_->definition))) report_->feed->readAll();
    binding_ = std::make_unique<Binding>(*report_);
    for (const auto& sub : report_->subreports) subreports_.push_back(sub ? flow(sub) : nullptr);
    if (mode_ == Mode::Labels) return;  // labels are placed by arithmetic when a page is asked for
    if (mode_ == Mode::Flow) return stackBands(occurrences());
    paginator_ = std::make_unique<Paginator>();
    startPages();
    while (!complete() && pagesLaidOut() < 1) advance(1);
}

void Layout::readRows(std::size_t count) const {
    if (!report_->feed) return;
    report_->feed->readTo(count);
    binding_->extendRuns();
}

void Layout::appendOccurrences(int32_t r, std::vector<Occurrence>& out) const {
    const Definition& d = *report_->definition;
    std::size_t levels = d.groups.size();
    for (std::size_t g = 0; g < levels; ++g)
        if (d.groups[g].header && binding_->startsRun(g + 1, r))
            out.push_back({&*d.groups[g].header, r, static_cast<int>(g)});
    if (d.detail) out.push_back({&*d.detail, r});
    for (std::size_t g = levels; g-- > 0;)
        if (d.groups[g].footer && binding_->endsRun(g + 1, r))
            out.push_back({&*d.groups[g].footer, r, -1, static_cast<int>(g)});
}

std::vector<Layout::Occurrence> Layout::occurrences() const {
    const Definition& d = *report_->definition;
    auto n = static_cast<int32_t>(report_->rows().rowCount());
    std::vector<Occurrence> out;
    if (d.reportHeader) out.push_back({&*d.reportHeader, n > 0 ? 0 : -1});
    for (int32_t r = 0; r < n; ++r) appendOccurrences(r, out);
    if (d.reportFooter) out.push_back({&*d.reportFooter, n > 0 ? n - 1 : -1});
    return out;
}

// A band's height for a record: items that can grow take the room their text needs, and the
// items below them move down by as much.
PlacedBand Layout::measure(const Band& band, int32_t row) const {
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
            needed = std::max(needed, static_cast<Twips>(std::ceil(wrappedHeight(b.font, item.rect.width, text))));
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

// Bands go down the page; one that does not fit starts the next page. A group header goes with
// the headers nested in it and the first band under them, and a page that continues a group
// begins with that group's header again (and those of the groups it is nested in), so that no
// page shows lines without saying whose they are. The bands of a record are known once the
// record after it is read (a footer closes a run only where the next record starts another).
void Layout::startPages() const {
    const Definition& d = *report_->definition;
    Paginator& s = *paginator_;
    const PageSetup& page = report_->page;
    s.footerTop = page.height() - page.margins.bottom - (d.pageFooter ? d.pageFooter->height : 0);
    s.openHeaders.assign(d.groups.size(), nullptr);
    readRows(1);
    openPage();
    if (d.reportHeader) {
        int32_t first = report_->rows().rowCount() > 0 ? 0 : -1;
        s.sequence.push_back({&*d.reportHeader, first});
        placeBand(measure(*d.reportHeader, first));
        s.next = 1;
    }
    if (d.pageHeader) {
        s.headerIndex = static_cast<int>(pages_.back().size());
        placeBand(measure(*d.pageHeader, -1));
    }
}

bool Layout::generateMore() const {
    Paginator& s = *paginator_;
    if (s.allKnown) return false;
    readRows(static_cast<std::size_t>(s.rowsDone) + 2);
    auto n = static_cast<int32_t>(report_->rows().rowCount());
    if (s.rowsDone < n) {
        appendOccurrences(s.rowsDone++, s.sequence);
        return true;
    }
    const Definition& d = *report_->definition;
    if (d.reportFooter) s.sequence.push_back({&*d.reportFooter, n > 0 ? n - 1 : -1});
    s.allKnown = true;
    return true;
}

// A header is placed only with the bands it keeps with: known up to the first that is no header.
bool Layout::keptBandsKnown(std::size_t index) const {
    const auto& sequence = paginator_->sequence;
    for (std::size_t j = index; j < sequence.size(); ++j)
        if (!sequence[j].keepWithNext()) return true;
    return false;
}

void Layout::placeBand(PlacedBand band) const {
    Paginator& s = *paginator_;
    band.x = report_->page.margins.left;
    band.y = s.y;
    s.y += band.height;
    pages_.back().push_back(band);
}

void Layout::openPage() const {
    Paginator& s = *paginator_;
    pages_.emplace_back();
    s.y = report_->page.margins.top;
    s.bodyOnPage = false;
    s.headerIndex = -1;
}

void Layout::closePage() const {
    const Definition& d = *report_->definition;
    if (!d.pageFooter) return;
    paginator_->y = paginator_->footerTop;
    placeBand(measure(*d.pageFooter, paginator_->lastRow));
}

// The headers a page that starts at `o` repeats: the open groups outside the one it starts.
void Layout::repeatHeaders(const Occurrence& o) const {
    const Definition& d = *report_->definition;
    const auto& openHeaders = paginator_->openHeaders;
    std::size_t levels = 0;  // the report footer continues no group
    if (o.header >= 0)
        levels = static_cast<std::size_t>(o.header);
    else if (o.footer >= 0)
        levels = static_cast<std::size_t>(o.footer) + 1;
    else if (d.detail && o.band == &*d.detail)
        levels = openHeaders.size();
    for (std::size_t g = 0; g < levels; ++g)
        if (openHeaders[g]) placeBand(measure(*openHeaders[g], o.row));
}

// A header's height with the headers nested under it and the first band after them.
Twips Layout::heightKeptTogether(std::size_t i, const PlacedBand& first) const {
    const auto& sequence = paginator_->sequence;
    Twips needed = first.height;
    for (std::size_t j = i; sequence[j].keepWithNext() && j + 1 < sequence.size(); ++j)
        needed += measure(*sequence[j + 1].band, sequence[j + 1].row).height;
    return needed;
}

// Places the next band; false when there is none left.
bool Layout::placeNext() const {
    Paginator& s = *paginator_;
    while (!keptBandsKnown(s.next) && generateMore()) {
    }
    if (s.next >= s.sequence.size()) return false;
    const Definition& d = *report_->definition;
    const Occurrence o = s.sequence[s.next];
    PlacedBand band = measure(*o.band, o.row);
    const Twips needed = o.keepWithNext() ? heightKeptTogether(s.next, band) : band.height;
    if (s.bodyOnPage && s.y + needed > s.footerTop) {
        closePage();
        openPage();
        if (d.pageHeader) {
            s.headerIndex = static_cast<int>(pages_.back().size());
            placeBand(measure(*d.pageHeader, -1));
        }
        repeatHeaders(o);
    }
    placeBand(band);
    if (s.headerIndex >= 0 && !s.bodyOnPage && o.row >= 0)
        pages_.back()[static_cast<std::size_t>(s.headerIndex)].row = o.row;
    s.bodyOnPage = true;
    if (o.row >= 0) s.lastRow = o.row;
    // A header starts its run and every run nested in it; a footer ends them.
    const int from = std::max(o.header, o.footer);
    if (from >= 0) std::fill(s.openHeaders.begin() + from, s.openHeaders.end(), nullptr);
    if (o.header >= 0) s.openHeaders[static_cast<std::size_t>(o.header)] = o.band;
    ++s.next;
    return true;
}

void Layout::finishPages() const {
    Paginator& s = *paginator_;
    if (s.headerIndex >= 0 && !s.bodyOnPage)
        pages_.back()[static_cast<std::size_t>(s.headerIndex)].row = s.lastRow;
    closePage();
    paginator_.reset();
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

int Layout::labelsPerPage() const { return report_->page.labels->perPage(); }

bool Layout::complete() const {
    if (mode_ == Mode::Labels) return !report_->feed || report_->feed->done();
    return !paginator_;
}

bool Layout::advance(int steps) const {
    for (int i = 0; i < steps && !complete(); ++i) {
        if (mode_ == Mode::Labels)
            readRows(report_->rows().rowCount() + 1);
        else if (!placeNext())
            finishPages();
    }
    return complete();
}

void Layout::finish() const {
    if (mode_ == Mode::Labels) return readRows(kAllRows);
    while (!advance(256)) {
    }
}

int Layout::pagesLaidOut() const {
    if (mode_ == Mode::Labels) {
        if (complete()) return pageCount();
        return static_cast<int>(report_->rows().rowCount() / static_cast<std::size_t>(labelsPerPage()));
    }
    return static_cast<int>(pages_.size()) - (complete() ? 0 : 1);
}

int Layout::pageCount() const {
    finish();
    if (mode_ != Mode::Labels) return static_cast<int>(pages_.size());
    auto perPage = static_cast<std::size_t>(labelsPerPage());
    std::size_t n = report_->rows().rowCount();
    return std::max<int>(1, static_cast<int>((n + perPage - 1) / perPage));
}

std::vector<PlacedBand> Layout::page(int index) const {
    if (index < 0) return {};
    if (mode_ == Mode::Labels) {
        // One more than the page holds: whether the page is the last is known with it.
        readRows((static_cast<std::size_t>(index) + 1) * static_cast<std::size_t>(labelsPerPage()) + 1);
    } else {
        while (!complete() && pagesLaidOut() <= index) advance(1);
    }
    if (index >= pagesLaidOut()) return {};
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

bool Layout::showsPageCount() const {
    const Definition& d = *report_->definition;
    auto has = [](const std::optional<Band>& band) {
        return band && std::any_of(band->items.begin(), band->items.end(),
                                   [](const Item& item) { return item.kind == ItemKind::PageCount; });
    };
    bool groups = std::any_of(d.groups.begin(), d.groups.end(),
                              [&](const Group& g) { return has(g.header) || has(g.footer); });
    return groups || has(d.reportHeader) || has(d.pageHeader) || has(d.detail) || has(d.pageFooter) ||
           has(d.reportFooter);
}

const ItemPlace& Layout::place(const PlacedBand& band, std::size_t item) const {
    return places_[static_cast<std::size_t>(band.places) + item];
}

const Layout* Layout::subreport(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= subreports_.size()) return nullptr;
    return subreports_[static_cast<std::size_t>(index)].get();
}

}  // namespace reports
