/*
 * Reads and writes values and formatting over an area of a sheet for late-bound callers. A call
 * enters through invoke, which answers one-argument assignments to Value and NumberFormat itself
 * and hands the rest to the member table; both ways end in the same setters. A value passes
 * through cellValueOf going in and AsVariant coming out, and belongs to one cell, while formatting
 * may cover the whole area. Range and Font hold a plain sheet pointer, which stays valid because
 * they also share ownership of the book.
 */
#include <automation/com_error.h>
#include <automation/convert.h>

#include "cell_text.h"
#include "objects.h"

namespace excel {

namespace {

// HorizontalAlignment's codes: general, left, centre, right.
constexpr std::pair<int32_t, HAlign> alignmentCodes[] = {
    {1, HAlign::General}, {-4131, HAlign::Left}, {-4108, HAlign::Center}, {-4152, HAlign::Right}};

// The way back from cellValueOf: std::visit picks the overload by what the cell holds, and a blank
// cell becomes a default Variant.
struct AsVariant {
    Variant operator()(std::monostate) const { return {}; }
    Variant operator()(double d) const { return d; }
    Variant operator()(const std::string& s) const { return s; }
    Variant operator()(bool b) const { return b; }
    Variant operator()(automation::Date d) const { return d; }
};

// A Variant as the cell keeps it: every number kind is a number; objects and arrays are no value.
CellValue cellValueOf(const Variant& v) {
    using automation::VarType;
    switch (v.type()) {
        case VarType::Empty:
        case VarType::Null:
            return std::monostate{};
        case VarType::Boolean:
            return v.asBoolean();
        case VarType::Integer:
        case VarType::Long:
        case VarType::Single:
        case VarType::Double:
        case VarType::Currency:
            // The number's own kind is lost here: an Integer 5 is stored as the double 5.0 and
            // reads back as a Double.
            return automation::CDbl(v);
        case VarType::Date:
            return automation::CDate(v);
        case VarType::String:
            return v.asString();
        default:
            automation::raise(automation::errTypeMismatch);
    }
}

}  // namespace

const automation::MemberTable<Range>& Range::members() {
    static const automation::MemberTable<Range> table = [] {
        automation::MemberTable<Range> t;
        t.get("Value", &Range::value);
        // The value is read where the caller left it: a text is copied once, into the cell.
        t.raw("Value", CallKind::Let, [](Range& self, Args& args) {
            // A Let without arguments is passed on as a missing value, so setValue decides what
            // becomes of it; more than one argument is refused here.
            if (args.size() > 1) automation::raiseWrongArguments("Value");
            self.setValue(args.empty() ? Variant::missing() : args.front());
            return Variant();
        });
        // An assignment to the object that names no member goes to Value.
        t.defaultMember("Value");
        t.property("NumberFormat", &Range::numberFormat, &Range::setNumberFormat);
        t.property("HorizontalAlignment", &Range::horizontalAlignment, &Range::setHorizontalAlignment);
        t.get("Font", &Range::font);
        t.get("EntireColumn", &Range::entireColumn);
        t.method("AutoFit", &Range::autoFit);
        t.method("Select", &Range::select);
        return t;
    }();
    return table;
}

Variant Range::invoke(std::string_view member, CallKind kind, Args& args) {
    if (kind == CallKind::Let && oneArgument(args)) {
        // This path does not reach BookObject::invoke unless it falls through, so it has to make
        // the open check itself before touching the sheet.
        if (!book_->open) disconnected();
        if (isMember(member, "Value")) {
            setValue(args.front());
            return {};
        }
        if (isMember(member, "NumberFormat")) {
            // Text is bound by reference and used as it is; another type, such as a number, is
            // first turned into text by CStr.
            const Variant& format = args.front();
            setNumberFormat(format.isString() ? format.asString() : automation::CStr(format));
            return {};
        }
    }
    return BookObject::invoke(member, kind, args);
}

Variant Range::value() {
    if (!area_.singleCell()) fail("Value of a range of several cells is not supported");
    // A null result means the sheet has no such cell, which reads as Empty rather than as an
    // error.
    const Cell* cell = sheet_->findCell(area_.first);
    return cell ? std::visit(AsVariant{}, cell->value) : Variant();
}

void Range::setValue(const Variant& value) {
    if (!area_.singleCell()) fail("Value of a range of several cells is not supported");
    // Converted before the cell is fetched, so a value that raises a type mismatch leaves the
    // sheet as it was.
    CellValue stored = cellValueOf(value);
    Cell& cell = sheet_->cell(area_.first);
    // A date written where no format is set shows as a date, not as its serial number.
    if (const auto* date = std::get_if<automation::Date>(&stored);
        date && isGeneralFormat(sheet_->style(cell.style).numberFormat)) {
        // Changes a copy and interns it, because other cells may refer to the same style; bold and
        // alignment carry over, and a format already set by the caller is not replaced.
        Style dated = sheet_->style(cell.style);
        dated.numberFormat = defaultDateFormat(*date);
        cell.style = sheet_->intern(dated);
    }
    cell.value = std::move(stored);
}

// The first cell answers for the whole area, even where other cells differ.
std::string Range::numberFormat() { return sheet_->styleAt(area_.first).numberFormat; }

void Range::setNumberFormat(const std::string& format) {
    static const std::string general = "General";
    // An empty format means General, so the stored code is never empty.
    const std::string& code = format.empty() ? general : format;
    // One cell needs no walk over an area: its style is swapped for the one with the new code.
    if (area_.singleCell()) {
        Cell& cell = sheet_->cell(area_.first);
        cell.style = sheet_->withNumberFormat(cell.style, code);
        return;
    }
    sheet_->restyle(area_, [&](Style& s) { s.numberFormat = code; });
}

int32_t Range::horizontalAlignment() {
    const HAlign align = sheet_->styleAt(area_.first).align;
    for (const auto& [code, a] : alignmentCodes)
        if (a == align) return code;
    return 1;
}

void Range::setHorizontalAlignment(int32_t code) {
    for (const auto& [c, align] : alignmentCodes) {
        if (c != code) continue;
        // The init capture is needed because C++17 does not let a lambda capture a structured
        // binding by name. For -4108 the loop stops at the third pair and sets Center; an unlisted
        // code changes nothing and fails below.
        sheet_->restyle(area_, [align = align](Style& s) { s.align = align; });
        return;
    }
    fail("Unable to set the HorizontalAlignment property: " + std::to_string(code) + " is not supported");
}

ObjectRef Range::font() { return std::make_shared<Font>(book_, *sheet_, area_); }

ObjectRef Range::entireColumn() {
    // Keeps the columns and drops the row limits: from cell B2 this gives column 2 to column 2,
    // which autoFit accepts.
    return std::make_shared<Range>(book_, *sheet_, Area::columns(area_.first.col, area_.last.col));
}

void Range::autoFit() {
    if (!area_.entireColumns()) fail("AutoFit method failed: it fits whole columns only");
    sheet_->autoFit(area_.first.col, area_.last.col);
}

void Range::select() { sheet_->select(area_); }

const automation::MemberTable<Font>& Font::members() {
    static const automation::MemberTable<Font> table = [] {
        automation::MemberTable<Font> t;
        t.property("Bold", &Font::bold, &Font::setBold);
        return t;
    }();
    return table;
}

bool Font::bold() { return sheet_->styleAt(area_.first).bold; }

void Font::setBold(bool bold) {
    sheet_->restyle(area_, [bold](Style& s) { s.bold = bold; });
}

}  // namespace excel
