#pragma once
// The open and save dialogs of the common dialog object ("MSComDlg.CommonDialog"), typed and late
// bound. While the interaction driver is active the dialog is a modal window named "CommonDialog":
// its actions set "FileName", choose a row of "Filter" (the filter index less one) and click
// "Save", "Open" or "Cancel".
#include <cstdint>
#include <string>

#include "automation/object.h"

namespace forms {

inline constexpr int32_t cdlOFNOverwritePrompt = 0x2;
inline constexpr int32_t cdlOFNHideReadOnly = 0x4;
inline constexpr int32_t cdlOFNPathMustExist = 0x800;
inline constexpr int32_t cdlOFNFileMustExist = 0x1000;
// The error a cancelled dialog raises when CancelError is set.
inline constexpr int32_t cdlCancel = 32755;

inline constexpr const char* kCommonDialogProgId = "MSComDlg.CommonDialog";
inline constexpr const char* kCommonDialogClsid = "{BAC96511-ECD7-40C8-AA06-68A40CB41A7F}";
inline constexpr const char* kCommonDialogWindow = "CommonDialog";

class CommonDialog : public automation::Dispatchable<CommonDialog> {
public:
    static const automation::MemberTable<CommonDialog>& members();
    std::string typeName() const override { return "CommonDialog"; }

    std::string dialogTitle;
    // Pairs of description and patterns, all joined by "|": "Excel (*.xls)|*.xls|Todos|*.*".
    std::string filter;
    int16_t filterIndex = 0;  // from 1; 0 takes the first
    std::string fileName;
    std::string initDir;
    std::string defaultExt;  // added to a chosen name without extension
    int32_t flags = 0;
    bool cancelError = false;

    // FileName takes the chosen file; a cancel leaves it as it was and raises 32755 when CancelError
    // is set. Both answer whether a file was chosen.
    bool showSave();
    bool showOpen();

private:
    bool run(bool save);
    bool runDriven(bool save);
    bool runDialog(bool save);
    bool finish(bool accepted, std::string chosen, int chosenFilter);
};

}  // namespace forms
