/*
 * Checks the file dialog in two ways: with an active driver, whose queued actions fill in and
 * close a window named "CommonDialog", and as the real Qt dialog, worked from a timer. The tests
 * set the properties, show the dialog, then read the file name and filter index back. Actions must
 * be queued before showSave() or showOpen(), which return only once the dialog is closed.
 */
#include "forms/common_dialog.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include "automation/registry.h"
#include "forms_test_support.h"
#include "testsupport/temp_dir.h"

namespace {

using forms::CommonDialog;
using forms::WindowAction;
using formstest::eventsOf;
namespace event = forms::event;

using FormsCommonDialogDriven = formstest::DrivenTest;

TEST_F(FormsCommonDialogDriven, SaveTakesTheFileNameAndAddsTheDefaultExtension) {
    CommonDialog dialog;
    dialog.dialogTitle = "Exportar";
    dialog.filter = "Ficheiros de excel (*.xlsx)|*.xlsx|Ficheiros de excel (*.xls)|*.xls";
    dialog.filterIndex = 1;
    dialog.defaultExt = "xlsx";
    // Rows count from 0 but filterIndex from 1, so row 1 comes back as 2. The name gets its "xlsx"
    // from defaultExt, although the filter chosen is *.xls.
    driver().queueActions("CommonDialog",
                          {WindowAction::setText("FileName", "/tmp/mapa"),
                           WindowAction::chooseRows("Filter", {1}), WindowAction::click("Save")});
    EXPECT_TRUE(dialog.showSave());
    EXPECT_EQ(dialog.fileName, "/tmp/mapa.xlsx");
    EXPECT_EQ(dialog.filterIndex, 2);
    const auto shown = eventsOf<event::WindowShown>(driver().events());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].window, "CommonDialog");
    EXPECT_EQ(shown[0].caption, "Exportar");
    EXPECT_TRUE(shown[0].modal);
    EXPECT_EQ(eventsOf<event::WindowHidden>(driver().events()).size(), 1u);
}

TEST_F(FormsCommonDialogDriven, CancelLeavesTheNameOrRaises32755) {
    CommonDialog dialog;
    dialog.fileName = "antes.pdf";
    driver().queueActions("CommonDialog",
                          {WindowAction::setText("FileName", "depois.pdf"), WindowAction::click("Cancel")});
    EXPECT_FALSE(dialog.showSave());
    EXPECT_EQ(dialog.fileName, "antes.pdf");

    // The same Cancel that gave false above must now raise an error; FAIL() is reached only if it
    // does not.
    dialog.cancelError = true;
    driver().queueActions("CommonDialog", {WindowAction::click("Cancel")});
    try {
        dialog.showOpen();
        FAIL() << "no error";
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.number(), forms::cdlCancel);
    }
}

TEST_F(FormsCommonDialogDriven, MistakesFailTheRun) {
    CommonDialog dialog;
    driver().queueActions("CommonDialog", {WindowAction::click("Save")});  // no name to save under
    EXPECT_THROW(dialog.showSave(), forms::InteractionFailure);
    // The dialog is closed even when the run fails, so its hiding is recorded.
    EXPECT_EQ(eventsOf<event::WindowHidden>(driver().events()).size(), 1u);
}

TEST_F(FormsCommonDialogDriven, IsCreatedByProgIdAndDrivenLateBound) {
    auto dialog = automation::createObject("MSComDlg.CommonDialog");
    ASSERT_NE(dialog, nullptr);
    automation::let(dialog, "CancelError", true);
    automation::let(dialog, "Flags", int32_t{4});
    automation::let(dialog, "Filter", "Ficheiro PDF  (*.pdf)|*.pdf");
    automation::let(dialog, "FilterIndex", int16_t{0});
    driver().queueActions("CommonDialog",
                          {WindowAction::setText("FileName", "/tmp/mapa.pdf"), WindowAction::click("Save")});
    automation::call(dialog, "ShowSave");
    EXPECT_EQ(automation::CStr(automation::get(dialog, "fileName")), "/tmp/mapa.pdf");
    // Set to 0 before the showing, it reads 1 afterwards, the number of the first filter.
    EXPECT_EQ(automation::CLng(automation::get(dialog, "FilterIndex")), 1);
}

using FormsCommonDialogShown = formstest::QtTest;

TEST_F(FormsCommonDialogShown, TheSaveDialogIsQtsFileDialog) {
    testsupport::TempDir folder("forms-dialog");
    CommonDialog dialog;
    dialog.dialogTitle = "Guardar";
    dialog.initDir = folder.path().string();
    dialog.filter = "Ficheiro PDF  (*.pdf)|*.pdf|Todos|*.*";
    dialog.filterIndex = 2;
    dialog.flags = forms::cdlOFNHideReadOnly;
    QStringList seenFilters;
    QString seenSelected;
    // showSave() blocks, so the timer is set before it and fires inside the dialog's own event
    // loop.
    QTimer::singleShot(0, [&] {
        auto* file = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(file, nullptr);
        seenFilters = file->nameFilters();
        seenSelected = file->selectedNameFilter();
        file->selectNameFilter(seenFilters.front());
        file->findChild<QLineEdit*>("fileNameEdit")->setText("mapa.pdf");
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(file, "accept");
    });
    EXPECT_TRUE(dialog.showSave());
    EXPECT_EQ(seenFilters, (QStringList{"Ficheiro PDF (*.pdf)", "Todos (*.*)"}));
    EXPECT_EQ(seenSelected, "Todos (*.*)");
    // The temporary folder may be reached through a symbolic link, so the expected path is
    // resolved first.
    EXPECT_EQ(std::filesystem::path(dialog.fileName), std::filesystem::canonical(folder.path()) / "mapa.pdf");
    EXPECT_EQ(dialog.filterIndex, 1);
}

}  // namespace
