/*
 * Writes a book to disk through libxlsxwriter in a single pass. For each sheet, writeSheet adds a
 * worksheet, sets its column widths and formats, writes its cells row by row and then stores the
 * selection. XlsxBuilder owns the library's workbook and turns the model's style numbers into
 * library formats, with one cache for the current sheet and one shared by the whole book. Library
 * errors that go through check end in fail. The workbook is put together on disk only by finish,
 * which must therefore come last and run once.
 */
#include "xlsx_writer.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cell_text.h"
#include "errors.h"

namespace excel {

namespace {

// A workbook that never reached workbook_close is freed without writing anything.
struct WorkbookFree {
    void operator()(lxw_workbook* book) const { lxw_workbook_free(book); }
};
using WorkbookPtr = std::unique_ptr<lxw_workbook, WorkbookFree>;

// Wraps library calls that answer an error code, so that a failed write stops with the library's
// own text instead of being passed over.
void check(lxw_error error) {
    if (error != LXW_NO_ERROR) fail(std::string("Cannot write the workbook: ") + lxw_strerror(error));
}

constexpr std::pair<HAlign, lxw_format_alignments> alignments[] = {
    {HAlign::Left, LXW_ALIGN_LEFT},
    {HAlign::Center, LXW_ALIGN_CENTER},
    {HAlign::Right, LXW_ALIGN_RIGHT},
};

// Formats the file format numbers itself; any other is written as its code.
constexpr std::pair<std::string_view, uint8_t> builtInFormats[] = {{"@", 49}};

// A General format leaves the library format untouched. "@" is found in the table and set by its
// number 49, while a code such as "#.00" is not there and is passed on as text.
void setNumberFormat(lxw_format* format, const std::string& code) {
    if (isGeneralFormat(code)) return;
    for (const auto& [text, index] : builtInFormats)
        if (text == code) return format_set_num_format_index(format, index);
    format_set_num_format(format, code.c_str());
}

// An alignment missing from the table sets nothing, so the cell keeps the default alignment.
void setAlignment(lxw_format* format, HAlign align) {
    for (const auto& [ours, theirs] : alignments)
        if (ours == align) format_set_align(format, theirs);
}

class XlsxBuilder {
public:
    // Both paths are kept as member strings because the library takes plain char pointers, and
    // tmpdir a non-const one. They are declared before book_, so they outlive it on destruction.
    XlsxBuilder(const std::filesystem::path& file, const std::filesystem::path& tmpDir)
        : file_(file.string()), tmpDir_(tmpDir.string()) {
        lxw_workbook_options options{};
        options.tmpdir = tmpDir_.data();
        book_.reset(workbook_new_opt(file_.c_str(), &options));
        if (!book_) fail("Cannot create the workbook " + file_);
    }

    lxw_worksheet* addSheet(const std::string& name) {
        lxw_worksheet* sheet = workbook_add_worksheet(book_.get(), name.c_str());
        if (!sheet) fail("Cannot add the worksheet " + name);
        return sheet;
    }

    // One format per distinct style of the book, made when first used; the plain style needs none.
    // A sheet's style numbers are its own: each sheet starts with none known.
    void startSheet() { bySheetStyle_.clear(); }
    // The id must be below styles.size(). A first call with id 3 and a table of 5 styles grows the
    // cache to 5 unknown entries and fills only entry 3. The separate flag is needed because a
    // null format is a valid answer, the one for the plain style.
    lxw_format* format(const StyleTable& styles, StyleId id) {
        if (id >= bySheetStyle_.size()) bySheetStyle_.resize(styles.size());
        auto& [format, known] = bySheetStyle_[id];
        if (!known) {
            format = styleFormat(styles[id]);
            known = true;
        }
        return format;
    }

    // workbook_close frees the workbook even when it fails, so ownership is released first;
    // otherwise the destructor would free it a second time.
    void finish() { check(workbook_close(book_.release())); }

private:
    // The null placeholder goes into the map first and is replaced only if the style was new, so
    // equal styles from different sheets share one library format.
    lxw_format* styleFormat(const Style& style) {
        if (style == Style{}) return nullptr;
        auto [it, added] = formats_.try_emplace(style, nullptr);
        if (added) it->second = makeFormat(style);
        return it->second;
    }

    lxw_format* makeFormat(const Style& style) {
        lxw_format* f = workbook_add_format(book_.get());
        if (!f) fail("Cannot add a cell format");
        setNumberFormat(f, style.numberFormat);
        setAlignment(f, style.align);
        if (style.bold) format_set_bold(f);
        return f;
    }

    std::string file_;
    std::string tmpDir_;
    WorkbookPtr book_;
    std::map<Style, lxw_format*> formats_;
    std::vector<std::pair<lxw_format*, bool>> bySheetStyle_;  // the format, and whether looked up
};

// Visitor that writes one cell value by its kind. Row and column are zero-based here, and a null
// format means the plain style.
struct CellWriter {
    lxw_worksheet* sheet;
    lxw_row_t row;
    lxw_col_t col;
    lxw_format* format;

    // An empty value is written only to carry a format; without one the cell is left out of the
    // file.
    lxw_error operator()(std::monostate) const {
        return format ? worksheet_write_blank(sheet, row, col, format) : LXW_NO_ERROR;
    }
    lxw_error operator()(double d) const { return worksheet_write_number(sheet, row, col, d, format); }
    lxw_error operator()(const std::string& s) const {
        return worksheet_write_string(sheet, row, col, s.c_str(), format);
    }
    lxw_error operator()(bool b) const { return worksheet_write_boolean(sheet, row, col, b, format); }
    // The file has no date kind of its own here: the serial goes out as a number, and only the
    // cell's format makes it show as a date.
    lxw_error operator()(automation::Date d) const {
        return worksheet_write_number(sheet, row, col, d.serial, format);
    }
};

// Columns count from 1 in the model and from 0 in the library. One library call sets both width
// and format, so a column with a format but no width gets the default width, and a column with
// neither is not written at all.
void writeColumnFormat(XlsxBuilder& builder, lxw_worksheet* ws, const Sheet& sheet, int number, const Column& column) {
    const auto col = static_cast<lxw_col_t>(number - 1);
    lxw_format* columnFormat = builder.format(sheet.styles(), column.style);
    if (column.width || columnFormat)
        check(worksheet_set_column(ws, col, col, column.width.value_or(LXW_DEF_COL_WIDTH), columnFormat));
}

// Row by row, as the writer keeps its rows: a row it has just seen is found at once. Blocks of rows
// no column has are passed over whole.
void writeCells(XlsxBuilder& builder, lxw_worksheet* ws, const Sheet& sheet) {
    // Points into the sheet's own columns, so the sheet must stay unchanged while its cells are
    // written.
    struct Written {
        lxw_col_t col;
        const ColumnCells* cells;
    };
    std::vector<Written> columns;
    std::size_t blocks = 0;
    // Columns without cells drop out here, and the column with the most blocks sets how far down
    // the loop below runs.
    for (const auto& [number, column] : sheet.columns())
        if (!column.cells.empty()) {
            columns.push_back({static_cast<lxw_col_t>(number - 1), &column.cells});
            blocks = std::max(blocks, column.cells.blockCount());
        }
    std::vector<Written> inBlock;
    for (std::size_t b = 0; b < blocks; ++b) {
        inBlock.clear();
        for (const Written& w : columns)
            if (w.cells->hasBlock(b)) inBlock.push_back(w);
        for (int offset = 0; !inBlock.empty() && offset < ColumnCells::blockRows; ++offset) {
            // Zero-based row: offset 5 in block 2 is row 2 * blockRows + 5.
            const auto row = static_cast<lxw_row_t>(b * ColumnCells::blockRows + static_cast<std::size_t>(offset));
            for (const Written& w : inBlock) {
                const Cell* cell = w.cells->inBlock(b, offset);
                if (!cell) continue;
                check(std::visit(CellWriter{ws, row, w.col, builder.format(sheet.styles(), cell->style)}, cell->value));
            }
        }
    }
}

// The per-sheet cache must be cleared before the first format is asked for, or style numbers of
// the previous sheet would pick its formats here.
void writeSheet(XlsxBuilder& builder, const Sheet& sheet, bool active) {
    lxw_worksheet* ws = builder.addSheet(sheet.name());
    builder.startSheet();
    for (const auto& [number, column] : sheet.columns()) writeColumnFormat(builder, ws, sheet, number, column);
    writeCells(builder, ws, sheet);
    const Area& sel = sheet.selection();
    // From 1-based to 0-based: a selection of C4 alone, row 4 and column 3, is passed as row 3 and
    // column 2 for both corners.
    worksheet_set_selection(
        ws, static_cast<lxw_row_t>(sel.first.row - 1), static_cast<lxw_col_t>(sel.first.col - 1),
        static_cast<lxw_row_t>(sel.last.row - 1), static_cast<lxw_col_t>(sel.last.col - 1));
    if (active) worksheet_activate(ws);
}

}  // namespace

void writeXlsx(const Book& book, const std::filesystem::path& file, const std::filesystem::path& tmpDir) {
    XlsxBuilder builder(file, tmpDir);
    for (std::size_t i = 0; i < book.sheets.size(); ++i)
        writeSheet(builder, *book.sheets[i], i == book.activeSheet);
    builder.finish();
}

}  // namespace excel
