/*
 * Turns calls on a workbook or worksheet into model objects, ranges and saves. Row, column and
 * address arguments are checked here first, so a Range is built only from converted positions.
 * Workbook and Worksheet objects are found again through a handle kept in the model, whereas each
 * request for cells or columns makes a new Range sharing the book.
 */
#include <automation/convert.h>

#include "address.h"
#include "objects.h"
#include "saving.h"

namespace excel {

namespace {

// The handle is weak: the object owns its model, so a strong handle would form a cycle and neither
// would be freed. Once the last caller lets go, the next request makes a new object.
template <class W, class M, class... A>
std::shared_ptr<W> cachedObject(M& model, A&&... a) {
    // The static cast holds only while a model type is always paired with the same W: Book with
    // Workbook, Sheet with Worksheet. When an object is found, the other arguments are ignored.
    if (auto existing = std::static_pointer_cast<W>(model.handle.lock())) return existing;
    auto made = std::make_shared<W>(std::forward<A>(a)...);
    model.handle = made;
    return made;
}

int rowArgument(const Variant& v) {
    const int32_t row = automation::CLng(v);
    // Rows count from 1, so 0 and negative numbers fail along with those above maxRows.
    if (row < 1 || row > maxRows)
        fail("Application-defined or object-defined error: row " + std::to_string(row));
    return row;
}

// A column by number or by its letters.
int columnArgument(const Variant& v) {
    // Text is read as column letters, never converted to a number: "B" gives 2.
    if (v.isString()) {
        const auto col = columnNumber(v.asString());
        if (!col) fail("Application-defined or object-defined error: column " + v.asString());
        return *col;
    }
    const int32_t col = automation::CLng(v);
    if (col < 1 || col > maxColumns)
        fail("Application-defined or object-defined error: column " + std::to_string(col));
    return col;
}

}  // namespace

ObjectRef workbookObject(const std::shared_ptr<Session>& session, const std::shared_ptr<Book>& book) {
    return cachedObject<Workbook>(*book, session, book);
}

ObjectRef worksheetObject(const std::shared_ptr<Book>& book, const std::shared_ptr<Sheet>& sheet) {
    return cachedObject<Worksheet>(*sheet, book, sheet);
}

const automation::MemberTable<Workbook>& Workbook::members() {
    static const automation::MemberTable<Workbook> table = [] {
        automation::MemberTable<Workbook> t;
        t.get("ActiveSheet", &Workbook::activeSheet);
        t.method("SaveAs", &Workbook::saveAs);
        t.method("Close", &Workbook::close);
        return t;
    }();
    return table;
}

ObjectRef Workbook::activeSheet() { return worksheetObject(book_, book_->active()); }

void Workbook::saveAs(const std::string& fileName, const Variant& fileFormat) {
    // The format is settled before saveBook starts, so an unsupported code fails with no file
    // touched.
    saveBook(*book_, fileName, saveFormatFor(fileFormat));
}

// Closing never asks: a book not saved by then is dropped.
void Workbook::close(const Variant& saveChanges) {
    // Only a true value is refused; false or an omitted argument closes the book.
    if (!saveChanges.isMissing() && automation::CBool(saveChanges))
        fail("Workbook.Close: saving on close is not supported; save with SaveAs first");
    session_->close(*book_);
}

const automation::MemberTable<Worksheet>& Worksheet::members() {
    static const automation::MemberTable<Worksheet> table = [] {
        automation::MemberTable<Worksheet> t;
        t.get("Cells", &Worksheet::cells);
        t.get("Columns", &Worksheet::columns);
        t.get("Range", &Worksheet::range);
        return t;
    }();
    return table;
}

Variant Worksheet::invoke(std::string_view member, CallKind kind, Args& args) {
    if (kind == CallKind::Get && args.size() == 2 && isMember(member, "Cells")) {
        // The shortcut skips the base class, so the open check is repeated before a range is made.
        if (!book_->open) disconnected();
        return cells(args[0], args[1]);
    }
    return BookObject::invoke(member, kind, args);
}

// Without arguments: every cell of the sheet.
ObjectRef Worksheet::cells(const Variant& row, const Variant& col) {
    if (row.isMissing() && col.isMissing())
        return std::make_shared<Range>(book_, *sheet_, Area::columns(1, maxColumns));
    const CellRef ref{rowArgument(row), columnArgument(col)};
    return std::make_shared<Range>(book_, *sheet_, Area::cell(ref));
}

// Without an argument: every column.
ObjectRef Worksheet::columns(const Variant& col) {
    if (col.isMissing()) return std::make_shared<Range>(book_, *sheet_, Area::columns(1, maxColumns));
    const int c = columnArgument(col);
    return std::make_shared<Range>(book_, *sheet_, Area::columns(c, c));
}

ObjectRef Worksheet::range(const Variant& address) {
    const std::string text = automation::CStr(address);
    const auto ref = parseCellAddress(text);
    if (!ref) fail("Method 'Range' failed: '" + text + "' is not a cell address");
    // The area is a single cell, so the Value of the result can be read and set.
    return std::make_shared<Range>(book_, *sheet_, Area::cell(*ref));
}

}  // namespace excel
