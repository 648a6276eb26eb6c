/*
 * Saves a book so that the target changes only once a complete workbook exists. saveBook resolves
 * the path and checks the folder before the costly work. An xlsx is then written to SaveFile's
 * temporary file and committed, while an xls starts as an xlsx in a scratch folder, is converted
 * there and has its bytes published over the target.
 */
#include "saving.h"

#include <automation/convert.h>
#include <automation/paths.h>
#include <automation/save_file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "errors.h"
#include "scratch_dir.h"
#include "xls_converter.h"
#include "xlsx_writer.h"

namespace excel {

namespace {

namespace fs = std::filesystem;

constexpr std::pair<int32_t, SaveFormat> fileFormats[] = {{51, SaveFormat::Xlsx}, {56, SaveFormat::Xls}};

[[noreturn]] void cannotSave(const fs::path& target, const std::string& reason) {
    fail("Cannot save the workbook as '" + target.string() + "': " + reason);
}

// Gives early, readable reasons; the folder can still change afterwards, so the later steps report
// their own errors.
void checkFolder(const fs::path& target) {
    const fs::path folder = target.parent_path();
    std::error_code ec;
    if (!fs::exists(folder, ec)) cannotSave(target, "the folder '" + folder.string() + "' does not exist");
    if (!fs::is_directory(folder, ec)) cannotSave(target, "'" + folder.string() + "' is not a folder");
    // The folder must be writable, not just the old file, since a new file takes the target's
    // place.
    if (::access(folder.c_str(), W_OK) != 0)
        cannotSave(target, "the folder '" + folder.string() + "' is not writable");
    if (fs::is_directory(target, ec)) cannotSave(target, "a folder of that name exists");
}

// A reader sees the old file or the whole new one.
void publish(const fs::path& produced, const fs::path& target) {
    std::ifstream in(produced, std::ios::binary);
    if (!in) cannotSave(target, "the finished workbook cannot be read back");
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) cannotSave(target, "the finished workbook cannot be read back");
    // An empty string from replace means success.
    const std::string error = automation::SaveFile::replace(target, bytes);
    if (!error.empty()) cannotSave(target, error);
}

fs::path targetPath(std::string_view fileName) {
    if (automation::trim(fileName).empty()) fail("Cannot save the workbook: no file name was given");
    std::error_code ec;
    const fs::path path = fs::absolute(automation::nativePath(fileName), ec);
    if (ec) fail("Cannot save the workbook as '" + std::string(fileName) + "': " + ec.message());
    // Works on the text alone, so the file need not exist: /a/x/../b.xlsx becomes /a/b.xlsx.
    return path.lexically_normal();
}

}  // namespace

SaveFormat saveFormatFor(const automation::Variant& fileFormat) {
    if (fileFormat.isMissing() || fileFormat.isEmpty()) return SaveFormat::Xlsx;
    // The code is converted before the lookup, so a Double 56 finds Xls just as a Long does.
    const int32_t code = automation::CLng(fileFormat);
    for (const auto& [number, format] : fileFormats)
        if (number == code) return format;
    fail("The file format " + std::to_string(code) + " is not supported");
}

void saveBook(const Book& book, std::string_view fileName, SaveFormat format) {
    const fs::path target = targetPath(fileName);
    checkFolder(target);
    const ScratchDir work("lumarck-excel");
    if (format == SaveFormat::Xls) {
        const fs::path xlsx = work.path() / "book.xlsx";
        writeXlsx(book, xlsx, work.path());
        // The scratch folder is removed only after publish has returned, so the converted file is
        // still there to be read.
        return publish(convertToXls(xlsx, work.path()), target);
    }
    // A workbook is written straight into the file that replaces the target, not copied there.
    automation::SaveFile file(target);
    if (!file.error().empty()) cannotSave(target, file.error());
    writeXlsx(book, file.tempPath(), work.path());
    if (!file.commit()) cannotSave(target, file.error());
}

}  // namespace excel
