/*
 * Reads a report definition from JSON into a Definition and refuses files with unknown keys, wrong
 * types or names that lead nowhere. loadDefinition fetches the file's text, parseDefinition parses
 * it and wraps the root object in a Node, and readDefinition walks down from there, calling itself
 * for subreports. The reader functions take their keys from a Node and then call finish(), which
 * rejects what was not taken, so a new key must be read before that call. References between the
 * parts are checked once the whole definition is filled. Errors end in malformed, which names the
 * place by its path.
 */
#include "reports/definition_reader.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <utility>

#include "automation/convert.h"
#include "reports/errors.h"

namespace reports {

namespace {

using nlohmann::json;

// where is a path such as "bands.detail.items[2].width"; it is empty for the root object, and the
// prefix is then left out.
[[noreturn]] void malformed(std::string_view origin, const std::string& where, const std::string& what) {
    fail(errBadDefinition, "The report definition \"" + std::string(origin) +
                               "\" is malformed: " + (where.empty() ? std::string() : where + ": ") + what);
}

template <class E>
using Choices = std::vector<std::pair<std::string_view, E>>;

// One JSON object being read: it remembers the keys taken, so that a misspelt key is refused.
class Node {
public:
    // Keeps a reference to the value and a view of the origin, so the parsed document and the
    // origin text must outlive the node and the nodes made from it.
    Node(const json& value, std::string path, std::string_view origin)
        : value_(value), path_(std::move(path)), origin_(origin) {
        if (!value_.is_object()) fail("expected an object");
    }

    const std::string& path() const { return path_; }
    [[noreturn]] void fail(const std::string& what) const { malformed(origin_, path_, what); }

    // Only looks. A key that is tested here but not read afterwards still counts as unknown in
    // finish().
    bool has(std::string_view key) const { return value_.contains(key); }

    // The fallback is for an absent key only; an explicit null is present and fails as not being a
    // text.
    std::string text(std::string_view key, std::string fallback = {}) {
        const json* v = take(key);
        if (!v) return fallback;
        if (!v->is_string()) failAt(key, "expected a text");
        return v->get<std::string>();
    }
    std::string requiredText(std::string_view key) {
        if (!has(key)) failAt(key, "is required");
        std::string t = text(key);
        // A text of blanks counts as empty, but an accepted text is returned untrimmed.
        if (automation::trim(t).empty()) failAt(key, "must not be empty");
        return t;
    }
    // Keeps an absent key (nullopt) apart from an empty text, which text() alone cannot do.
    std::optional<std::string> optionalText(std::string_view key) {
        if (!has(key)) return std::nullopt;
        return text(key);
    }

    long long whole(std::string_view key, long long fallback, long long min, long long max) {
        const json* v = take(key);
        if (!v) return fallback;
        // JSON written as 12.0 is a floating-point number and is refused here. Both limits are
        // inclusive.
        if (!v->is_number_integer()) failAt(key, "expected a whole number");
        long long n = v->get<long long>();
        if (n < min || n > max)
            failAt(key, "must lie between " + std::to_string(min) + " and " + std::to_string(max));
        return n;
    }
    // Lengths run from 0 to 1,000,000 twips; at 1440 twips to the inch that is about 694 inches.
    // Negative positions and sizes are refused.
    Twips twips(std::string_view key, Twips fallback) {
        return static_cast<Twips>(whole(key, fallback, 0, 1'000'000));
    }
    Twips requiredTwips(std::string_view key) {
        if (!has(key)) failAt(key, "is required");
        return twips(key, 0);
    }

    double number(std::string_view key, double fallback, double min, double max) {
        const json* v = take(key);
        if (!v) return fallback;
        // Takes whole numbers as well as fractions, so a size may be written 10 or 10.5.
        if (!v->is_number()) failAt(key, "expected a number");
        double d = v->get<double>();
        if (d < min || d > max) failAt(key, "is out of range");
        return d;
    }

    bool flag(std::string_view key, bool fallback) {
        const json* v = take(key);
        if (!v) return fallback;
        if (!v->is_boolean()) failAt(key, "expected true or false");
        return v->get<bool>();
    }

    template <class E>
    E choice(std::string_view key, const Choices<E>& choices, E fallback) {
        if (!has(key)) return fallback;
        std::string t = text(key);
        // Names must match exactly, including case: "a4" is refused, and the message lists the
        // accepted names in table order.
        for (const auto& [name, value] : choices)
            if (name == t) return value;
        std::string names;
        for (const auto& c : choices) names += (names.empty() ? "" : ", ") + std::string(c.first);
        failAt(key, "\"" + t + "\" is not one of " + names);
    }

    // The child has its own set of taken keys. The parent's finish() does not look into it, so
    // whoever asks for the child must also see that it is finished.
    std::optional<Node> object(std::string_view key) {
        const json* v = take(key);
        if (!v) return std::nullopt;
        return Node(*v, join(key), origin_);
    }

    // An absent key and an empty list both give an empty vector. Each element carries its index in
    // its path, as in "groups[0]", so that errors point at the right one.
    std::vector<Node> objects(std::string_view key) {
        std::vector<Node> out;
        const json* v = take(key);
        if (!v) return out;
        if (!v->is_array()) failAt(key, "expected a list");
        for (std::size_t i = 0; i < v->size(); ++i)
            out.emplace_back((*v)[i], join(key) + "[" + std::to_string(i) + "]", origin_);
        return out;
    }

    // Marks the key as taken but checks nothing; the caller has to test the value's type.
    const json* raw(std::string_view key) { return take(key); }

    // Every key must have been read: anything left over is a mistake in the file.
    void finish() const {
        for (const auto& [key, v] : value_.items())
            if (!taken_.count(key)) failAt(key, "is not a known key");
    }

    [[noreturn]] void failAt(std::string_view key, const std::string& what) const {
        malformed(origin_, join(key), what);
    }

private:
    std::string join(std::string_view key) const {
        return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    }
    // Marks only keys that exist. The pointer leads into the parsed document, and null means the
    // key is absent.
    const json* take(std::string_view key) {
        auto it = value_.find(key);
        if (it == value_.end()) return nullptr;
        taken_.insert(std::string(key));
        return &*it;
    }

    const json& value_;
    std::string path_;
    std::string_view origin_;
    std::set<std::string, std::less<>> taken_;
};

// "custom" is the one entry without a size in paperDimensions, which is how readPage knows to ask
// for width and height.
const Choices<PaperSize> paperChoices = {
    {"A4", PaperSize::A4},         {"A3", PaperSize::A3},       {"A5", PaperSize::A5},
    {"Letter", PaperSize::Letter}, {"Legal", PaperSize::Legal}, {"custom", PaperSize::User},
};

const Choices<Orientation> orientationChoices = {
    {"portrait", Orientation::Portrait},
    {"landscape", Orientation::Landscape},
};

const Choices<ValueType> valueTypeChoices = {
    {"string", ValueType::String},   {"number", ValueType::Number}, {"currency", ValueType::Currency},
    {"boolean", ValueType::Boolean}, {"date", ValueType::Date},     {"datetime", ValueType::DateTime},
};

const Choices<ItemKind> itemKindChoices = {
    {"text", ItemKind::Text},
    {"field", ItemKind::Field},
    {"sum", ItemKind::Sum},
    {"count", ItemKind::Count},
    {"pageNumber", ItemKind::PageNumber},
    {"pageCount", ItemKind::PageCount},
    {"printDate", ItemKind::PrintDate},
    {"parameter", ItemKind::Parameter},
    {"line", ItemKind::Line},
    {"box", ItemKind::Box},
    {"subreport", ItemKind::Subreport},
};

const Choices<Align> alignChoices = {
    {"left", Align::Left},
    {"center", Align::Center},
    {"right", Align::Right},
};

const Choices<Scope> scopeChoices = {
    {"group", Scope::Group},
    {"report", Scope::Report},
};

// Default object names follow the kind: Text1, Field2, Box1 ...
std::string_view kindPrefix(ItemKind kind) {
    static const std::vector<std::pair<ItemKind, std::string_view>> prefixes = {
        {ItemKind::Text, "Text"},
        {ItemKind::Field, "Field"},
        {ItemKind::Sum, "Sum"},
        {ItemKind::Count, "Count"},
        {ItemKind::PageNumber, "PageNumber"},
        {ItemKind::PageCount, "Pages"},
        {ItemKind::PrintDate, "PrintDate"},
        {ItemKind::Parameter, "Parameter"},
        {ItemKind::Line, "Line"},
        {ItemKind::Box, "Box"},
        {ItemKind::Subreport, "Subreport"},
    };
    for (const auto& [k, p] : prefixes)
        if (k == kind) return p;
    return "Object";
}

Rgb readColor(Node& node, std::string_view key, Rgb fallback) {
    if (!node.has(key)) return fallback;
    std::string t = node.text(key);
    unsigned value = 0;
    int used = 0;
    // The count starts after the "#", so six hex digits give used == 6. "#ff8000" becomes
    // 0xff8000; the short form "#f80" fails on its length.
    if (t.size() != 7 || t[0] != '#' || std::sscanf(t.c_str() + 1, "%6x%n", &value, &used) != 1 || used != 6)
        node.failAt(key, "expected a colour as #rrggbb");
    return value;
}

Font readFont(Node& node, const Font& base) {
    // Starts from the base font and replaces only what the node names: {"bold": true} keeps the
    // family and size of the base.
    Font f = base;
    f.family = node.text("family", f.family);
    f.size = node.number("size", f.size, 1, 200);
    f.bold = node.flag("bold", f.bold);
    f.italic = node.flag("italic", f.italic);
    f.underline = node.flag("underline", f.underline);
    node.finish();
    return f;
}

bool parseIsoDate(const std::string& t, bool withTime, automation::Date& out) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    bool ok = withTime
                  ? std::sscanf(t.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) == 6
                  : std::sscanf(t.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &used) == 3;
    // The scan must reach the end of the text, so a date with a time is refused when withTime is
    // false, and a bare date when it is true. out is written only on success.
    if (!ok || used != static_cast<int>(t.size()) || !automation::isValidDate(y, mo, d)) return false;
    if (h > 23 || mi > 59 || s > 59) return false;
    out = automation::makeDate(y, mo, d, h, mi, s);
    return true;
}

automation::Variant readDefault(const Node& node, const json& v, ValueType type) {
    using automation::Variant;
    // A value of the wrong JSON type, null included, leaves the switch and meets the general error
    // below; the date types fail with their own message showing the expected form.
    switch (type) {
        case ValueType::Number:
            if (v.is_number()) return Variant(v.get<double>());
            break;
        case ValueType::Currency:
            if (v.is_number()) return Variant(automation::Currency::fromDouble(v.get<double>()));
            break;
        case ValueType::Boolean:
            if (v.is_boolean()) return Variant(v.get<bool>());
            break;
        case ValueType::Date:
        case ValueType::DateTime: {
            automation::Date d;
            if (v.is_string() && parseIsoDate(v.get<std::string>(), type == ValueType::DateTime, d))
                return Variant(d);
            node.failAt("defaults", type == ValueType::Date ? "expected dates as \"yyyy-MM-dd\""
                                                            : "expected dates as \"yyyy-MM-dd hh:mm:ss\"");
        }
        case ValueType::String:
            if (v.is_string()) return Variant(v.get<std::string>());
            break;
    }
    node.failAt("defaults", "a default value does not match the parameter's type");
}

ParameterDef readParameter(Node& node) {
    ParameterDef p;
    p.name = node.requiredText("name");
    p.prompt = node.text("prompt", p.name);
    // The type has to be known before the defaults are read, because readDefault checks each of
    // them against it.
    p.type = node.choice("type", valueTypeChoices, ValueType::String);
    p.multipleValues = node.flag("multipleValues", false);
    if (const json* defaults = node.raw("defaults")) {
        if (!defaults->is_array()) node.failAt("defaults", "expected a list");
        for (const json& v : *defaults) p.defaults.push_back(readDefault(node, v, p.type));
    }
    node.finish();
    return p;
}

TableDef readTable(Node& node) {
    TableDef t;
    t.name = node.requiredText("name");
    t.sql = node.optionalText("sql");
    node.finish();
    return t;
}

// Shared by all bands of one definition, so default names are numbered across bands. It holds
// references to locals of readDefinition and must not outlive them.
struct ItemContext {
    const Font& font;
    std::vector<int>& counters;  // per kind, for default names
};

Item readItem(Node& node, ItemContext& context) {
    Item item;
    // Checked separately because choice() would quietly turn a missing type into Text.
    if (!node.has("type")) node.failAt("type", "is required");
    item.kind = node.choice("type", itemKindChoices, ItemKind::Text);
    int& counter = context.counters[static_cast<std::size_t>(item.kind)];
    // The counter advances even when a name is given: after a text item named "Title", the next
    // unnamed one is Text2.
    item.name = node.text("name", std::string(kindPrefix(item.kind)) + std::to_string(++counter));
    item.rect = {node.twips("x", 0), node.twips("y", 0), node.twips("width", 0), node.twips("height", 0)};
    item.font = context.font;
    if (auto f = node.object("font")) item.font = readFont(*f, context.font);
    item.align = node.choice("align", alignChoices, Align::Left);
    item.canGrow = node.flag("canGrow", false);
    item.color = readColor(node, "color", 0x000000);
    // Without the key the item has no fill, which differs from a white one.
    if (node.has("fill")) item.fill = readColor(node, "fill", 0xffffff);
    item.thickness = node.twips("thickness", 15);
    item.format = node.text("format", item.kind == ItemKind::PrintDate ? "dd-MM-yyyy" : "");
    item.scope = node.choice("over", scopeChoices, Scope::Group);
    item.group = node.text("group");
    // Keys that belong to one kind are read only for that kind. A "field" on a line therefore
    // stays untaken, and finish() refuses it.
    switch (item.kind) {
        case ItemKind::Text:
            item.text = node.text("text");
            break;
        case ItemKind::Field:
        case ItemKind::Sum:
            item.field = node.requiredText("field");
            break;
        case ItemKind::Count:
            // A count may go without a field, unlike Field and Sum.
            item.field = node.text("field");
            break;
        case ItemKind::Parameter:
            item.parameter = node.requiredText("parameter");
            break;
        case ItemKind::Subreport:
            item.subreport = node.requiredText("report");
            break;
        default:
            break;
    }
    node.finish();
    return item;
}

std::optional<Band> readBand(std::optional<Node> node, ItemContext& context) {
    if (!node) return std::nullopt;
    Band band;
    band.height = node->requiredTwips("height");
    for (Node& itemNode : node->objects("items")) {
        band.items.push_back(readItem(itemNode, context));
        const Item& item = band.items.back();
        bool flat = item.kind == ItemKind::Line;
        // A line only needs its y within the band; its bottom is not held against it. Other items
        // must end at or above the band's height.
        if (item.rect.bottom() > band.height && !(flat && item.rect.y <= band.height))
            itemNode.fail("lies below the bottom of its band (" + std::to_string(band.height) + " twips)");
    }
    node->finish();
    return band;
}

struct Reading {
    std::string_view origin;
    bool subreport = false;
};

void readPage(Node& node, PageSetup& page) {
    page.paper = node.choice("paper", paperChoices, PaperSize::A4);
    if (auto dims = paperDimensions(page.paper)) {
        page.paperWidth = dims->width;
        page.paperHeight = dims->height;
        // A named paper brings its own size, so width and height are refused even if they would
        // agree with it.
        if (node.has("width") || node.has("height"))
            node.failAt("width", "is only given with paper \"custom\"");
    } else {
        page.paperWidth = node.requiredTwips("width");
        page.paperHeight = node.requiredTwips("height");
    }
    page.orientation = node.choice("orientation", orientationChoices, Orientation::Portrait);
    // Sides that are not given keep the margins PageSetup starts with.
    if (auto m = node.object("margins")) {
        page.margins.top = m->twips("top", page.margins.top);
        page.margins.bottom = m->twips("bottom", page.margins.bottom);
        page.margins.left = m->twips("left", page.margins.left);
        page.margins.right = m->twips("right", page.margins.right);
        m->finish();
    }
    if (auto l = node.object("labels")) {
        LabelGrid g;
        g.columns = static_cast<int>(l->whole("columns", 1, 1, 100));
        g.rows = static_cast<int>(l->whole("rows", 1, 1, 200));
        g.width = l->requiredTwips("width");
        g.height = l->requiredTwips("height");
        g.columnGap = l->twips("columnGap", 0);
        g.rowGap = l->twips("rowGap", 0);
        l->finish();
        // Gaps lie only between labels, hence one fewer than the columns: 3 columns of 3600 with
        // gaps of 100 take 10800 + 200 = 11000 twips. The limits on counts and lengths keep the
        // largest results, 199,000,000 across and 399,000,000 down, within 32 bits.
        Twips across = g.columns * g.width + (g.columns - 1) * g.columnGap;
        Twips down = g.rows * g.height + (g.rows - 1) * g.rowGap;
        if (across > page.width() - page.margins.left - page.margins.right ||
            down > page.height() - page.margins.top - page.margins.bottom)
            l->fail("the label grid does not fit inside the margins of the page");
        page.labels = g;
    }
    // Margins that add up to exactly the page size are refused too, since nothing would remain
    // between them.
    if (page.margins.left + page.margins.right >= page.width() ||
        page.margins.top + page.margins.bottom >= page.height())
        node.fail("the margins leave no room on the page");
    node.finish();
}

std::shared_ptr<Definition> readDefinition(Node& root, const Reading& reading);

// The order of the calls fixes the numbers in default names: report header, page header, groups,
// detail, then the two footers.
void readBands(Node& node, Definition& d, ItemContext& context, const Reading& reading) {
    d.reportHeader = readBand(node.object("reportHeader"), context);
    d.pageHeader = readBand(node.object("pageHeader"), context);
    for (Node& g : node.objects("groups")) {
        Group group;
        group.field = g.requiredText("field");
        group.header = readBand(g.object("header"), context);
        group.footer = readBand(g.object("footer"), context);
        g.finish();
        d.groups.push_back(std::move(group));
    }
    d.detail = readBand(node.object("detail"), context);
    d.pageFooter = readBand(node.object("pageFooter"), context);
    d.reportFooter = readBand(node.object("reportFooter"), context);
    // Tested on the bands as read, so an error inside such a band is reported before this one.
    if (reading.subreport && (d.pageHeader || d.pageFooter))
        node.fail("a subreport has no page header or footer");
    node.finish();
}

template <class F>
void forEachBand(const Definition& d, F f) {
    // Visits the bands that are present. A band added to Definition must be listed here as well,
    // or its items escape the checks in checkReferences.
    for (const auto* band : {&d.reportHeader, &d.pageHeader, &d.detail, &d.pageFooter, &d.reportFooter})
        if (*band) f(**band);
    for (const Group& g : d.groups) {
        if (g.header) f(*g.header);
        if (g.footer) f(*g.footer);
    }
}

// What the file's parts say of each other: names that must exist, shapes that must agree.
void checkReferences(Node& root, const Definition& d) {
    // Group fields are compared exactly, case included, with the group an item names.
    std::set<std::string, std::less<>> groupFields;
    for (const Group& g : d.groups) groupFields.insert(g.field);
    if (d.page.labels) {
        // The missing detail band is refused first because the height comparison below
        // dereferences it.
        if (!d.detail) root.fail("a label report needs a detail band: it is the label");
        if (d.reportHeader || d.pageHeader || d.pageFooter || d.reportFooter || !d.groups.empty())
            root.fail("a label report has only a detail band");
        if (d.detail->height > d.page.labels->height) root.fail("the detail band is taller than the label");
    }
    // The width items may use: that of one label, or what the side margins leave of the page. An
    // A4 width of 11906 with margins of 1000 leaves 9906, so an item at x 9000 that is 1000 wide
    // is refused.
    Twips width =
        d.page.labels ? d.page.labels->width : d.page.width() - d.page.margins.left - d.page.margins.right;
    forEachBand(d, [&](const Band& band) {
        for (const Item& item : band.items) {
            auto where = "item \"" + item.name + "\"";
            if (item.kind != ItemKind::Line && item.rect.x + item.rect.width > width)
                root.fail(where + " lies beyond the right edge (" + std::to_string(width) + " twips)");
            if (item.kind == ItemKind::Parameter && d.parameterIndex(item.parameter) < 0)
                root.fail(where + " names the parameter \"" + item.parameter + "\", which is not defined");
            if (item.kind == ItemKind::Subreport && !d.findSubreport(item.subreport))
                root.fail(where + " names the subreport \"" + item.subreport + "\", which is not defined");
            // An item without a group is left alone here.
            if (!item.group.empty() && !groupFields.count(item.group))
                root.fail(where + " sums over the group \"" + item.group + "\", which is not defined");
        }
    });
    std::set<std::string, std::less<>> names;
    for (const ParameterDef& p : d.parameters)
        if (!names.insert(automation::toLowerText(p.name)).second)
            root.fail("the parameter \"" + p.name + "\" is defined twice");
}

std::shared_ptr<Definition> readDefinition(Node& root, const Reading& reading) {
    auto d = std::make_shared<Definition>();
    d->title = root.text("title");
    if (reading.subreport) {
        // Asked first so that the message gives the reason; a "page" left to finish() would only
        // be called an unknown key. Refusing "subreports" here also ends the recursion after one
        // level.
        if (root.has("page") || root.has("printer") || root.has("subreports") || root.has("parameters"))
            root.fail("a subreport takes its page, printer and parameters from its main report");
    } else {
        if (auto page = root.object("page")) readPage(*page, d->page);
        if (auto printer = root.object("printer")) {
            d->printer = PrinterChoice{printer->text("driver"), printer->requiredText("device"),
                                       printer->text("port")};
            printer->finish();
        }
        for (Node& p : root.objects("parameters")) d->parameters.push_back(readParameter(p));
    }
    for (Node& t : root.objects("tables")) d->tables.push_back(readTable(t));
    for (Node& s : root.objects("subreports")) {
        // The name must be taken before readDefinition gets the same node, because that call ends
        // in finish() and would refuse an untaken "name".
        std::string name = s.requiredText("name");
        // Looks only at the subreports read so far, so the second of two equal names is the one
        // reported.
        if (d->findSubreport(name)) s.fail("the subreport \"" + name + "\" is defined twice");
        d->subreports.push_back({name, readDefinition(s, {reading.origin, true})});
    }
    // Items copy this font, so it is read before the bands. A subreport starts again from the
    // plain Font defaults and does not inherit the main report's font.
    Font font;
    if (auto f = root.object("font")) font = readFont(*f, font);
    // One counter per kind, indexed by the enum's value. Subreport must stay the highest ItemKind,
    // or readItem would index past the end.
    std::vector<int> counters(static_cast<std::size_t>(ItemKind::Subreport) + 1, 0);
    ItemContext context{font, counters};
    if (auto bands = root.object("bands"))
        readBands(*bands, *d, context, reading);
    else
        root.fail("the bands are missing");
    // Runs last because items may name parameters, groups and subreports from elsewhere in the
    // file.
    checkReferences(root, *d);
    root.finish();
    return d;
}

}  // namespace

// Portrait sizes in twips: Letter is 8.5 by 11 inches, so 8.5 × 1440 = 12240 and 11 × 1440 =
// 15840. A paper without a fixed size gives nullopt.
std::optional<PaperDimensions> paperDimensions(PaperSize paper) {
    static const std::vector<std::pair<PaperSize, PaperDimensions>> sizes = {
        {PaperSize::A4, {11906, 16838}},    {PaperSize::A3, {16838, 23811}},
        {PaperSize::A5, {8391, 11906}},     {PaperSize::Letter, {12240, 15840}},
        {PaperSize::Legal, {12240, 20160}},
    };
    for (const auto& [p, dims] : sizes)
        if (p == paper) return dims;
    return std::nullopt;
}

// The pointer leads into the subreports vector and becomes invalid when that vector grows. Null
// means there is no such name.
const Subreport* Definition::findSubreport(std::string_view name) const {
    for (const Subreport& s : subreports)
        if (automation::equalsText(s.name, name)) return &s;
    return nullptr;
}

int Definition::parameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (automation::equalsText(parameters[i].name, name)) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const Definition> parseDefinition(std::string_view text, std::string_view origin) {
    json document;
    try {
        document = json::parse(text);
    } catch (const json::exception& e) {
        // Syntax errors and numbers beyond double range alike.
        malformed(origin, "", std::string("not valid JSON (") + e.what() + ")");
    }
    try {
        // document is declared outside the try block and lives until the function returns, as the
        // nodes refer into it.
        Node root(document, "", origin);
        // The library's own exceptions while values are read are caught below and reported as a
        // malformed definition, like syntax errors.
        return readDefinition(root, {origin, false});
    } catch (const json::exception& e) {
        malformed(origin, "", e.what());
    }
}

std::shared_ptr<const Definition> loadDefinition(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A directory can open as a stream on some platforms, so it is ruled out by name.
    if (!in || std::filesystem::is_directory(file))
        fail(errReportFileNotFound, "The report file \"" + file.string() + "\" does not exist");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseDefinition(text, file.string());
}

}  // namespace reports
