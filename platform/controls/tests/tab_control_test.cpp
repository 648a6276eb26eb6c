/*
 * Walks one tab control through adding three pages, switching the selection, measuring the client
 * area and asking for tabs that do not exist. The steps share the control and build on each other,
 * so the page moved near the end is the one selected earlier.
 */
#include "controls/tab_control.h"

#include <QLabel>
#include <QTabBar>

#include "automation/com_error.h"
#include "controls/geometry.h"
#include "controls_test_support.h"

namespace {

using controlstest::ControlsTest;

TEST_F(ControlsTest, TheSelectedTabShowsItsPageOverTheClientArea) {
    controls::TabControl tabs(window_.get());
    tabs.setObjectName("TabControl");
    controls::move(tabs, 0, 0, 9000, 6000);
    std::vector<QLabel*> pages;
    const char* captions[] = {"Documento", "Informação Documento", "Extensão Cabeçalho"};
    for (int i = 0; i < 3; ++i) {
        pages.push_back(new QLabel(captions[i], window_.get()));
        EXPECT_EQ(tabs.insertItem(i, captions[i], pages.back()), i);
    }
    // Qt reports a child as visible only while its window is shown, so the checks of isVisible
    // need this first.
    window_->show();
    std::vector<int> heard;
    // Connected after the pages are in, so the list starts with the selection made below.
    auto connection = tabs.events().connect(
        [&](std::string_view event, automation::Args& args) {
            if (event == "SelectedChanged") heard.push_back(automation::CLng(args[0]));
        });
    EXPECT_EQ(tabs.itemCount(), 3);
    EXPECT_EQ(tabs.caption(1), "Informação Documento");
    EXPECT_EQ(tabs.selectedItem(), 0);
    EXPECT_TRUE(pages[0]->isVisible());
    EXPECT_FALSE(pages[1]->isVisible());

    tabs.setSelectedItem(2);
    EXPECT_EQ(heard, (std::vector<int>{2}));
    EXPECT_FALSE(pages[0]->isVisible());
    EXPECT_TRUE(pages[2]->isVisible());
    EXPECT_EQ(tabs.page(2), pages[2]);

    // The client area lies below the tabs, inside the control, in twips of its own.
    const controls::TwipsRect area = tabs.clientRect();
    // At 15 twips to the pixel, a tab bar 20 pixels high asks for a top of at least 300.
    EXPECT_GE(area.top, tabs.tabBar().height() * 15);
    EXPECT_GT(area.left, 0);
    EXPECT_LE(area.right, 9000);
    EXPECT_LE(area.bottom, 6000);
    EXPECT_GT(area.height(), 5000);
    controls::move(*pages[2], controls::left(tabs) + area.left, controls::top(tabs) + area.top, area.width(),
                   area.height());
    EXPECT_EQ(controls::top(*pages[2]), area.top);
    // Three tabs have the indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_THROW(tabs.caption(3), automation::ComError);
    EXPECT_THROW(tabs.setSelectedItem(-1), automation::ComError);
}

}  // namespace
