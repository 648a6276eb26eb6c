#pragma once
// A report definition as read from its file: everything typed, positions and sizes in twips.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/variant.h"

namespace reports {

using Twips = int32_t;

// The runtime's paper codes (the Windows paper numbers).
enum class PaperSize : int16_t {
    Default = 0,
    Letter = 1,
    Legal = 5,
    A3 = 8,
    A4 = 9,
    A5 = 11,
    User = 256,
};

enum class Orientation : int16_t { Default = 0, Portrait = 1, Landscape = 2 };

struct Margins {
    Twips top = 360;
    Twips bottom = 360;
    Twips left = 360;
    Twips right = 360;
};

// Labels fill the grid across, then down, one per record, from the top left margin corner.
struct LabelGrid {
    int columns = 1;
    int rows = 1;
    Twips width = 0;
    Twips height = 0;
    Twips columnGap = 0;
    Twips rowGap = 0;
    int perPage() const { return columns * rows; }
};

struct PageSetup {
    PaperSize paper = PaperSize::A4;
    Twips paperWidth = 11906;  // the sheet as fed (portrait)
    Twips paperHeight = 16838;
    Orientation orientation = Orientation::Portrait;
    int16_t paperSource = 7;  // automatic
    Margins margins;
    std::optional<LabelGrid> labels;

    // The page as printed: landscape turns the sheet.
    Twips width() const { return orientation == Orientation::Landscape ? paperHeight : paperWidth; }
    Twips height() const { return orientation == Orientation::Landscape ? paperWidth : paperHeight; }
};

// The sheet size of a standard paper code, portrait; nullopt for User and Default.
struct PaperDimensions {
    Twips width;
    Twips height;
};
std::optional<PaperDimensions> paperDimensions(PaperSize paper);

struct PrinterChoice {
    std::string driver;
    std::string device;
    std::string port;
};

// The runtime's parameter value types.
enum class ValueType : int16_t {
    Number = 7,
    Currency = 8,
    Boolean = 9,
    Date = 10,
    String = 12,
    DateTime = 16,
};

struct ParameterDef {
    std::string name;
    std::string prompt;
    ValueType type = ValueType::String;
    bool multipleValues = false;
    std::vector<automation::Variant> defaults;  // typed by `type`
};

// Table 1 is bound to a recordset unless it names SQL; SQL tables read through their log-on.
struct TableDef {
    std::string name;
    std::optional<std::string> sql;
};

struct Font {
    std::string family = "DejaVu Sans";
    double size = 9;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

enum class Align { Left, Center, Right };

enum class ItemKind {
    Text,
    Field,
    Sum,
    Count,
    PageNumber,
    PageCount,
    PrintDate,
    Parameter,
    Line,
    Box,
    Subreport,
};

// Sums and counts run over the rows of a group or of the whole report.
enum class Scope { Group, Report };

struct Rect {
    Twips x = 0;
    Twips y = 0;
    Twips width = 0;
    Twips height = 0;
    Twips bottom() const { return y + height; }
};

using Rgb = uint32_t;  // 0xRRGGBB

struct Item {
    ItemKind kind = ItemKind::Text;
    std::string name;
    Rect rect;
    Font font;
    Align align = Align::Left;
    bool canGrow = false;
    Rgb color = 0x000000;
    std::optional<Rgb> fill;  // boxes
    Twips thickness = 15;     // lines and boxes
    std::string text;         // Text
    std::string field;        // Field, Sum, Count (empty: rows)
    std::string format;       // a VB format pattern
    Scope scope = Scope::Group;
    std::string group;      // the group field a sum or count runs over; empty: the band's own group
    std::string parameter;  // Parameter
    std::string subreport;  // Subreport
};

struct Band {
    Twips height = 0;
    std::vector<Item> items;
};

struct Group {
    std::string field;
    std::optional<Band> header;
    std::optional<Band> footer;
};

struct Definition;

struct Subreport {
    std::string name;
    std::shared_ptr<const Definition> definition;
};

struct Definition {
    std::string title;
    PageSetup page;
    std::optional<PrinterChoice> printer;
    std::vector<ParameterDef> parameters;
    std::vector<TableDef> tables;
    std::vector<Subreport> subreports;
    std::optional<Band> reportHeader;
    std::optional<Band> pageHeader;
    std::vector<Group> groups;  // outermost first
    std::optional<Band> detail;
    std::optional<Band> pageFooter;
    std::optional<Band> reportFooter;

    const Subreport* findSubreport(std::string_view name) const;
    int parameterIndex(std::string_view name) const;  // -1 when absent
};

}  // namespace reports
