/*
 * Runs a save or open file dialog and writes the outcome back into the object's own fields.
 * showSave and showOpen both go through run, which chooses between a real Qt dialog and, while the
 * interaction driver is active, a DrivenDialog operated by queued actions. Either path parses the
 * same filter string, clamps the same one-based filter index and ends in finish, the one place
 * here that changes fileName and filterIndex. The member table offers the fields and both methods
 * to automation callers by name.
 */
#include "forms/common_dialog.h"

#include <QFileDialog>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "forms/application.h"
#include "forms/interaction.h"
#include "forms/showing.h"
#include "text.h"

namespace forms {
namespace {

using automation::Args;
using automation::CallKind;
using automation::Variant;

struct FilterEntry {
    std::string description;
    std::string patterns;  // "*.xls;*.xlsx"
};

// Cuts the text at each bar and pairs the parts: "Excel|*.xls|All|*" gives two entries. A last
// part without a partner is dropped, so "Excel|*.xls|All" gives one.
std::vector<FilterEntry> parseFilter(std::string_view filter) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // An empty filter yields no parts at all. start may equal the size after a trailing bar;
    // substr then gives an empty last part, so "Excel|" still becomes an entry, with empty
    // patterns.
    while (start <= filter.size() && !filter.empty()) {
        const std::size_t bar = filter.find('|', start);
        parts.emplace_back(filter.substr(start, bar == std::string_view::npos ? filter.npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    std::vector<FilterEntry> entries;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) entries.push_back({parts[i], parts[i + 1]});
    return entries;
}

// Qt reads a filter's patterns from its trailing parentheses; add them unless the text shows them.
QString qtFilter(const FilterEntry& entry) {
    QString patterns = toQt(entry.patterns);
    // Qt separates patterns with blanks: "Excel" with "*.xls;*.xlsx" becomes "Excel (*.xls
    // *.xlsx)".
    patterns.replace(';', ' ');
    const QString description = toQt(entry.description).trimmed();
    if (description.endsWith("(" + patterns + ")")) return description;
    return description + " (" + patterns + ")";
}

// Brings the one-based index into 1..count: of two filters, 0 picks the first and 5 the second. A
// count of 0 is raised to 1 because std::clamp needs its lower bound not to exceed the upper; the
// answer is then 1.
int clampedIndex(int16_t filterIndex, std::size_t count) {
    return std::clamp<int>(filterIndex, 1, static_cast<int>(std::max<std::size_t>(count, 1)));
}

// The dialog as queued actions drive it.
class DrivenDialog final : public ActionTarget {
public:
    DrivenDialog(std::string fileName, int filterIndex, std::vector<FilterEntry> filters)
        : fileName_(std::move(fileName)), filterIndex_(filterIndex), filters_(std::move(filters)) {}

    void apply(const WindowAction& action) override {
        using Kind = WindowAction::Kind;
        // The control names here are the vocabulary a scenario can use on this dialog; any other
        // pairing of action and control ends in fail.
        const bool isFileName = equalsAscii(action.control, "FileName");
        const bool isFilter = equalsAscii(action.control, "Filter");
        if (action.kind == Kind::SetText && isFileName)
            fileName_ = action.text;
        else if (action.kind == Kind::ChooseRows && isFilter)
            chooseFilter(action);
        else if (action.kind == Kind::Click && isAccept(action.control))
            accept();
        else if (action.kind == Kind::Click && equalsAscii(action.control, "Cancel"))
            closed_ = true;
        else
            Interaction::instance().fail("the common dialog cannot " + describe(action));
    }
    bool closed() const override { return closed_; }

    bool accepted() const { return accepted_; }
    const std::string& fileName() const { return fileName_; }
    int filterIndex() const { return filterIndex_; }

private:
    static bool isAccept(std::string_view control) {
        return equalsAscii(control, "Save") || equalsAscii(control, "Open") || equalsAscii(control, "OK");
    }

    void accept() {
        if (fileName_.empty())
            Interaction::instance().fail("the common dialog was accepted without a file name");
        // Cancel sets closed_ alone, so a closed dialog with accepted_ still false was cancelled.
        accepted_ = closed_ = true;
    }

    // Takes exactly one choice, either a zero-based row or a description; a mix of both or several
    // rows leaves row at -1 and fails. The text must equal the description as parseFilter cut it,
    // without the patterns Qt's dialog appends.
    void chooseFilter(const WindowAction& action) {
        int row = action.rows.size() == 1 && action.rowTexts.empty() ? action.rows.front() : -1;
        if (action.rows.empty() && action.rowTexts.size() == 1) {
            const auto it = std::ranges::find_if(
                filters_, [&](const FilterEntry& e) { return e.description == action.rowTexts.front(); });
            if (it != filters_.end()) row = static_cast<int>(it - filters_.begin());
        }
        if (row < 0 || row >= static_cast<int>(filters_.size()))
            Interaction::instance().fail("the common dialog has no filter for: " + describe(action));
        // Back to the one-based numbering of filterIndex: row 0 is filter 1.
        filterIndex_ = row + 1;
    }

    std::string fileName_;
    int filterIndex_;
    std::vector<FilterEntry> filters_;
    bool accepted_ = false;
    bool closed_ = false;
};

// The bool of showSave or showOpen is not passed on, so an automation caller is told of a cancel
// only by the error that finish raises when cancelError is set.
Variant showThunk(CommonDialog& dialog, bool save) {
    if (save)
        dialog.showSave();
    else
        dialog.showOpen();
    return Variant();
}

}  // namespace

// Built on the first call and shared by every dialog; the entries hold member pointers, not
// values, so one table serves all objects.
const automation::MemberTable<CommonDialog>& CommonDialog::members() {
    static const automation::MemberTable<CommonDialog> table = [] {
        automation::MemberTable<CommonDialog> t;
        t.field("DialogTitle", &CommonDialog::dialogTitle);
        t.field("Filter", &CommonDialog::filter);
        t.field("FilterIndex", &CommonDialog::filterIndex);
        t.field("FileName", &CommonDialog::fileName);
        t.field("InitDir", &CommonDialog::initDir);
        t.field("DefaultExt", &CommonDialog::defaultExt);
        t.field("Flags", &CommonDialog::flags);
        t.field("CancelError", &CommonDialog::cancelError);
        t.raw("ShowSave", CallKind::Method, [](CommonDialog& d, Args&) { return showThunk(d, true); });
        t.raw("ShowOpen", CallKind::Method, [](CommonDialog& d, Args&) { return showThunk(d, false); });
        return t;
    }();
    return table;
}

bool CommonDialog::showSave() { return run(true); }
bool CommonDialog::showOpen() { return run(false); }

bool CommonDialog::run(bool save) {
    return Interaction::instance().active() ? runDriven(save) : runDialog(save);
}

bool CommonDialog::runDriven(bool save) {
    auto& driver = Interaction::instance();
    driver.checkNotFailed();
    const std::string caption = dialogTitle.empty() ? (save ? "Guardar como" : "Abrir") : dialogTitle;
    auto filters = parseFilter(filter);
    const int index = clampedIndex(filterIndex, filters.size());
    // Starts from the current fileName, so a queued click on "Save" without a set_text accepts the
    // name already there.
    DrivenDialog dialog(fileName, index, std::move(filters));
    driver.record(event::WindowShown{kCommonDialogWindow, caption, true});
    try {
        driver.driveModal(kCommonDialogWindow, dialog);
    } catch (...) {
        // The hidden event is recorded on failure too, so that each shown event in the transcript
        // has its partner; the exception then goes on to the caller.
        driver.record(event::WindowHidden{kCommonDialogWindow, caption});
        throw;
    }
    driver.record(event::WindowHidden{kCommonDialogWindow, caption});
    // Comes after the hidden event because finish may raise the cancel error.
    return finish(dialog.accepted(), dialog.fileName(), dialog.filterIndex());
}

bool CommonDialog::runDialog(bool save) {
    // A QApplication must exist before the first widget is constructed.
    ensureApplication();
    QFileDialog dialog(topWindow(), toQt(dialogTitle), toQt(initDir));
    dialog.setObjectName(kCommonDialogWindow);
    // Qt's own dialog: a desktop's native one would not be a widget the modal loop can watch.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a file that does not exist yet; opening may not.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Qt asks before overwriting by default, so the question is turned off unless the flag
    // requests it.
    if (save && !(flags & cdlOFNOverwritePrompt)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters;
    for (const auto& entry : parseFilter(filter)) filters << qtFilter(entry);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // Qt tidies the texts (blanks), so the filters are named as it keeps them.
        filters = dialog.nameFilters();
        dialog.selectNameFilter(filters[clampedIndex(filterIndex, filters.size()) - 1]);
    }
    if (!defaultExt.empty()) dialog.setDefaultSuffix(toQt(defaultExt));
    if (!fileName.empty()) dialog.selectFile(toQt(fileName));
    runModal(dialog);
    // The dialog is a local that runModal only hides, so its result and selection can still be
    // read here.
    const bool accepted = dialog.result() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    const std::string chosen = accepted ? fromQt(dialog.selectedFiles().front()) : std::string();
    // indexOf answers -1 when there are no filters or no match; adding 1 makes that 0, which
    // finish takes as "leave filterIndex alone".
    return finish(accepted, chosen, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1);
}

// A cancel leaves every field as it was and either raises or answers false, depending on
// cancelError.
bool CommonDialog::finish(bool accepted, std::string chosen, int chosenFilter) {
    if (!accepted) {
        if (cancelError) automation::raise(cdlCancel, "Cancel was selected.", "CommonDialog");
        return false;
    }
    // With defaultExt "xlsx", "report" becomes "report.xlsx", while "report.v2" already counts as
    // having an extension and stays.
    if (!defaultExt.empty() && !std::filesystem::path(chosen).has_extension()) chosen += "." + defaultExt;
    fileName = std::move(chosen);
    if (chosenFilter > 0) filterIndex = static_cast<int16_t>(chosenFilter);
    return true;
}

}  // namespace forms
