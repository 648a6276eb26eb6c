/*
 * Writes a report's records into a spreadsheet and turns a mail request into an xdg-email command.
 * For a workbook, the columns are settled first from the group headers and the detail band, then
 * captions and values are put into the sheet cell by cell, and the book is saved before it is
 * closed. For mail, one argument list serves both the process that is started and the command text
 * that is recorded and returned. The two exports share no state.
 */
#include "exports.h"

#include <QProcess>
#include <QStringList>
#include <algorithm>

#include "automation/convert.h"
#include "automation/registry.h"
#include "binding.h"
#include "forms/interaction.h"
#include "reports/errors.h"

namespace reports {

namespace {

using automation::ObjectRef;
using automation::Variant;

// The item is borrowed from the report's definition, which must outlive the column list.
struct SheetColumn {
    const Item* item;
    std::string caption;
};

// The page header's text that lies most over a field heads its column.
std::string captionFor(const Definition& d, const Item& field) {
    std::string caption = field.field;
    // Starting at zero means a text that only touches the field, or misses it, never wins. For a
    // field from 100 to 150, a text from 90 to 120 overlaps by 20 and one from 120 to 200 by 30,
    // so the second heads it. Of equal overlaps the first stays, and with none the field's name
    // does.
    Twips best = 0;
    if (!d.pageHeader) return caption;
    for (const Item& text : d.pageHeader->items) {
        if (text.kind != ItemKind::Text) continue;
        Twips overlap = std::min(text.rect.x + text.rect.width, field.rect.x + field.rect.width) -
                        std::max(text.rect.x, field.rect.x);
        if (overlap > best) {
            best = overlap;
            caption = text.text;
        }
    }
    return caption;
}

// Group fields are headed by their names: the page header's texts stand over the details.
void addFields(const Definition& d, const Band& band, bool detail, std::vector<SheetColumn>& columns) {
    std::vector<const Item*> fields;
    for (const Item& item : band.items)
        if (item.kind == ItemKind::Field) fields.push_back(&item);
    // Columns follow the fields from left to right; fields at the same x keep their order in the
    // band.
    std::stable_sort(fields.begin(), fields.end(),
                     [](const Item* a, const Item* b) { return a->rect.x < b->rect.x; });
    for (const Item* f : fields) columns.push_back({f, detail ? captionFor(d, *f) : f->field});
}

// Outer groups come first and the detail last, so each record's row repeats its group values ahead
// of its own.
std::vector<SheetColumn> sheetColumns(const Definition& d) {
    std::vector<SheetColumn> columns;
    for (const Group& g : d.groups)
        if (g.header) addFields(d, *g.header, false, columns);
    if (d.detail) addFields(d, *d.detail, true, columns);
    return columns;
}

ObjectRef cell(const ObjectRef& sheet, int32_t row, int32_t column) {
    return automation::get(sheet, "Cells", row, column).asObject();
}

void fillSheet(const Layout& layout, const ObjectRef& sheet) {
    layout.finish();  // every row, also of a report the viewer is still reading
    const BoundReport& report = layout.report();
    const Binding& binding = layout.binding();
    auto columns = sheetColumns(*report.definition);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        ObjectRef header = cell(sheet, 1, static_cast<int32_t>(c + 1));
        automation::let(header, "Value", Variant(columns[c].caption));
        automation::let(automation::get(header, "Font").asObject(), "Bold", Variant(true));
    }
    // Counted after finish() above, since rows may still be arriving until then.
    auto rows = static_cast<int32_t>(report.rows().rowCount());
    for (int32_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const Item& item = *columns[c].item;
            Variant value = binding.value(binding.of(item).field, r);
            // A null leaves its cell blank.
            if (value.isNull()) continue;
            // Sheet rows and columns count from 1 and row 1 holds the captions, so record 0 goes
            // to row 2.
            ObjectRef target = cell(sheet, r + 2, static_cast<int32_t>(c + 1));
            automation::let(target, "Value", value);
            if (!item.format.empty() && (value.isNumber() || value.isDate()))
                automation::let(target, "NumberFormat", Variant(item.format));
        }
    }
    // Widths are fitted last because AutoFit measures what the cells hold at that moment.
    for (std::size_t c = 0; c < columns.size(); ++c)
        automation::call(automation::get(sheet, "Columns", static_cast<int32_t>(c + 1)).asObject(),
                         "AutoFit");
}

std::vector<std::string> recipients(const std::string& list) {
    std::vector<std::string> out;
    std::string current;
    // The added ";" closes the last entry, so "a; b,," gives "a" and "b"; blank entries are
    // dropped.
    for (char c : list + ";") {
        if (c == ';' || c == ',') {
            if (!automation::trim(current).empty()) out.push_back(automation::trim(current));
            current.clear();
        } else {
            current += c;
        }
    }
    return out;
}

// For the command text only: the process gets its arguments as a list and needs no quoting. An
// empty argument shows as a pair of quotes, so that it stays visible.
std::string quotedForDisplay(const QString& argument) {
    std::string a = argument.toStdString();
    if (a.find_first_of(" \"'") == std::string::npos && !a.empty()) return a;
    std::string out = "\"";
    for (char c : a) out += c == '"' ? std::string("\\\"") : std::string(1, c);
    return out + "\"";
}

}  // namespace

void writeWorkbook(const Layout& layout, const std::filesystem::path& file) {
    ObjectRef excel = automation::createObject("Excel.Application");
    ObjectRef workbook = automation::call(automation::get(excel, "Workbooks").asObject(), "Add").asObject();
    fillSheet(layout, automation::get(workbook, "ActiveSheet").asObject());
    // Lower case lets ".XLSX" count as ".xlsx"; a name without an extension takes the other
    // branch.
    std::string extension = automation::toLowerText(file.extension().string());
    if (extension == ".xlsx")
        automation::call(workbook, "SaveAs", file.string());
    else
        automation::call(workbook, "SaveAs", file.string(), int32_t{56});
    // The false tells Excel to drop changes without asking, as the book has just been saved.
    automation::call(workbook, "Close", false);
    automation::call(excel, "Quit");
}

std::string sendMail(const MailRequest& request) {
    QStringList arguments;
    // Empty subjects and bodies are left out, option and all; the attachment is always passed.
    if (!request.subject.empty()) arguments << "--subject" << QString::fromStdString(request.subject);
    if (!request.body.empty()) arguments << "--body" << QString::fromStdString(request.body);
    arguments << "--attach" << QString::fromStdString(request.attachment.string());
    for (const auto& to : recipients(request.to)) arguments << QString::fromStdString(to);
    std::string command = "xdg-email";
    for (const QString& a : arguments) command += " " + quotedForDisplay(a);
    auto& driver = forms::Interaction::instance();
    bool recordedOnly = driver.active();
    // Success means that xdg-email was started, not that a message was sent.
    if (!recordedOnly && !QProcess::startDetached("xdg-email", arguments))
        fail(errExportFailed, "The desktop's mail client cannot be started (xdg-email)");
    // The flag is true when the process was really started, and false when the request was only
    // recorded.
    driver.record(forms::event::ShellOpen{command, !recordedOnly});
    return command;
}

}  // namespace reports
