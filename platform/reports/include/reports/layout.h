#pragma once
// Pagination: which band shows which record where, on which page. Whole before a PDF or a
// printout; for the viewer as far as the pages it is asked for, the rows read as they are needed.
// The painting of a page happens only when it is asked for.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "automation/variant.h"
#include "reports/data.h"
#include "reports/definition.h"

namespace reports {

// Current values of the parameters, in the definition's order.
using ParameterValues = std::vector<std::vector<automation::Variant>>;

// A value as the parameter's type holds it; errParameterValue when it does not convert.
automation::Variant convertParameterValue(const ParameterDef& parameter, const automation::Variant& value);
// The values a rendering shows: the current ones, else the defaults (the first, unless the
// parameter takes multiple values).
ParameterValues effectiveParameterValues(const Definition& definition, const ParameterValues& current);

// Everything one rendering reads.
struct BoundReport {
    std::shared_ptr<const Definition> definition;
    std::string file;
    std::string title;
    PageSetup page;
    std::vector<std::shared_ptr<const DataSet>> tables;          // one per table of the definition
    ParameterValues parameters;                                  // as effectiveParameterValues gives them
    std::vector<std::shared_ptr<const BoundReport>> subreports;  // by the definition's subreports
    automation::Date printDate;
    // Table 1's rows while they are still being read (tables' first is its table); null when read.
    std::shared_ptr<RowFeed> feed;

    const DataSet& rows() const;  // table 1's rows (none when the definition has no table)
};

// An item moved down or grown inside its band by the items above it that grew.
struct ItemPlace {
    Twips y = 0;
    Twips height = 0;
};

struct PlacedBand {
    const Band* band = nullptr;
    int32_t row = -1;  // the record the band shows; -1 for none
    Twips x = 0;
    Twips y = 0;
    Twips height = 0;
    int32_t places = -1;  // where its items' places start in the layout, -1 when none moved
};

class Binding;

// The layout grows as it is asked for more: laying out further is not a change of what it
// shows, so the asking members are const and the pages laid out so far are kept as they are.
class Layout {
public:
    // Binds the items to the columns (errFieldNotFound names a missing field) and paginates.
    static std::shared_ptr<const Layout> paginate(std::shared_ptr<const BoundReport> report);
    // Binds and lays out the first page only; the others come as they are asked for or by advance.
    static std::shared_ptr<const Layout> paginateLazily(std::shared_ptr<const BoundReport> report);
    // A subreport's bands stacked without pages, for the band that holds it.
    static std::shared_ptr<const Layout> flow(std::shared_ptr<const BoundReport> report);

    ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    int pageCount() const;                          // all of them: the rest is laid out first
    std::vector<PlacedBand> page(int index) const;  // 0-based; laid out up to it first
    // The pages laid out whole so far, and whether that is all of them.
    int pagesLaidOut() const;
    bool complete() const;
    // Lays out about `steps` more bands (or reads as many label rows); true once complete.
    bool advance(int steps) const;
    void finish() const;
    // Whether a page shows the number of pages, which a page drawn before the end cannot know.
    bool showsPageCount() const;
    Twips flowHeight() const { return flowHeight_; }

    const BoundReport& report() const { return *report_; }
    const Binding& binding() const { return *binding_; }
    const ItemPlace& place(const PlacedBand& band, std::size_t item) const;
    const Layout* subreport(int index) const;  // by the definition's subreports

private:
    enum class Mode { Pages, Labels, Flow };
    struct Occurrence;
    struct Paginator;

    explicit Layout(std::shared_ptr<const BoundReport> report, Mode mode);
    void build();
    void readRows(std::size_t count) const;
    void appendOccurrences(int32_t row, std::vector<Occurrence>& out) const;
    std::vector<Occurrence> occurrences() const;
    PlacedBand measure(const Band& band, int32_t row) const;
    void stackBands(const std::vector<Occurrence>& sequence);
    // Pagination, one band at a time.
    void startPages() const;
    bool generateMore() const;
    bool keptBandsKnown(std::size_t index) const;
    bool placeNext() const;
    void placeBand(PlacedBand band) const;
    void openPage() const;
    void closePage() const;
    void repeatHeaders(const Occurrence& o) const;
    Twips heightKeptTogether(std::size_t index, const PlacedBand& first) const;
    void finishPages() const;
    int labelsPerPage() const;

    std::shared_ptr<const BoundReport> report_;
    Mode mode_;
    std::unique_ptr<Binding> binding_;
    std::vector<std::shared_ptr<const Layout>> subreports_;
    mutable std::unique_ptr<Paginator> paginator_;  // null once the pages are all laid out
    mutable std::vector<std::vector<PlacedBand>> pages_;
    mutable std::vector<ItemPlace> places_;
    Twips flowHeight_ = 0;
};

}  // namespace reports
