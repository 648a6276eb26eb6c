/*
 * Checks that a FieldChooser lists the hidden columns of the grid it is attached to and that drag
 * and drop hides or shows them. The fixture builds six columns, three of them hidden, and a
 * chooser not yet attached. Drops are made by sending the drag events straight to a viewport, with
 * mime data from columnMimeData or from the chooser's own model.
 */
#include "controls/field_chooser.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QTreeView>

#include "controls/report_control.h"
#include "report_test_support.h"

namespace {

using controls::FieldChooser;
using controls::ReportControl;
using controlstest::GridTest;

class FieldChooserTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        ReportControl& g = grid();
        const char* captions[] = {"Tipo Id", "Tipo", "Artigo ou Descritor", "Arm.", "Stock", "Anulada"};
        // Items 1, 2 and 3 stay visible; 0, 4 and 5 are hidden and make up the first list.
        for (int i = 0; i < 6; ++i) g.columns().add(i, captions[i], 60).setVisible(i != 0 && i != 4 && i != 5);
        g.populate();
        chooser_ = new FieldChooser(window_.get());
        chooser_->setObjectName("wndFieldChooser");
    }

    // What a drop of `column`'s drag data onto `target` at `at` does.
    // The application hands a drop only to the widget that took the drag's entry.
    bool drop(QWidget& target, const QMimeData* data, QPoint at) {
        QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent event(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &event);
        return event.isAccepted();
    }

    FieldChooser* chooser_ = nullptr;
};

TEST_F(FieldChooserTest, ListsTheHiddenColumnsAndFollowsTheGrid) {
    ReportControl& g = grid();
    EXPECT_TRUE(chooser_->listedColumns().empty());
    chooser_->attach(&g);
    EXPECT_EQ(chooser_->listedColumns(), (std::vector<int>{0, 4, 5}));
    // The 1 counts in the chooser's list, not in the grid: its second entry is column 4.
    EXPECT_EQ(chooser_->item(1)->text().toStdString(), "Stock");
    g.columns().at(3).setVisible(false);
    g.columns().at(0).setVisible(true);
    // The list follows both changes without a second attach, and column 3 comes before 4 by item,
    // not by when it was hidden.
    EXPECT_EQ(chooser_->listedColumns(), (std::vector<int>{3, 4, 5}));
    chooser_->attach(nullptr);
    EXPECT_EQ(chooser_->count(), 0);
}

TEST_F(FieldChooserTest, ColumnsMoveBetweenTheHeaderAndTheChooser) {
    ReportControl& g = grid();
    chooser_->attach(&g);
    QHeaderView& header = *g.view().header();

    // From the header into the chooser: the column hides.
    std::unique_ptr<QMimeData> artigo(controls::columnMimeData(g, g.columns().at(2)));
    EXPECT_TRUE(drop(*chooser_->viewport(), artigo.get(), {5, 5}));
    EXPECT_FALSE(g.columns().at(2).visible());
    EXPECT_EQ(chooser_->listedColumns(), (std::vector<int>{0, 2, 4, 5}));

    // From the chooser onto the header: shown where it is dropped, before "Arm.".
    QListWidgetItem* stock = chooser_->item(2);
    // The drag below takes the same entry by row 2, so a different order must stop the test here.
    ASSERT_EQ(stock->text().toStdString(), "Stock");
    std::unique_ptr<QMimeData> dragged(chooser_->model()->mimeData({chooser_->model()->index(2, 0)}));
    ASSERT_NE(dragged, nullptr);
    // Measured after column 2 is hidden, which shifts the sections. Two pixels inside the left
    // edge of column 3 asks for a place before it.
    const int armX = header.sectionViewportPosition(3) + 2;
    EXPECT_TRUE(drop(*header.viewport(), dragged.get(), {armX, 5}));
    EXPECT_TRUE(g.columns().at(4).visible());
    EXPECT_EQ(g.columns().at(4).visualIndex() + 1, g.columns().at(3).visualIndex());
    EXPECT_EQ(chooser_->listedColumns(), (std::vector<int>{0, 2, 5}));
    // Hidden columns keep their places in the text, and column 4 now stands before 3. The first 30
    // characters end just after "3:60,".
    EXPECT_EQ(g.layoutText().substr(0, 30), "L1|0:60h,1:60,2:60h,4:60,3:60,");

    // Another grid's column is no drop for this one.
    ReportControl other(window_.get());
    // Item 0 exists in both grids, so a drop judged by the number alone would show column 0 of the
    // first grid.
    other.columns().add(0, "Outra", 40);
    std::unique_ptr<QMimeData> foreign(controls::columnMimeData(other, other.columns().at(0)));
    EXPECT_FALSE(drop(*header.viewport(), foreign.get(), {armX, 5}));
    EXPECT_FALSE(drop(*chooser_->viewport(), foreign.get(), {5, 5}));
    EXPECT_FALSE(g.columns().at(0).visible());
}

}  // namespace
