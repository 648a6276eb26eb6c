/*
 * Checks that ListBox keeps its current item apart from its choices: listIndex and text follow the
 * one, selected follows the other. The tests fill a list on the fixture's window with addItem and
 * then read state back after each kind of change. Positions outside the list must raise a
 * ComError, numbered 380 for listIndex and 381 for calls that name an item.
 */
#include "controls/list_box.h"

#include "automation/com_error.h"
#include "controls_test_support.h"

namespace {

using controlstest::ControlsTest;

TEST_F(ControlsTest, ListBoxCurrentItemIsNotAChoice) {
    controls::ListBox list(window_.get());
    list.setMultiSelect(true);
    for (const char* t : {"ENC", "GR", "FT"}) list.addItem(t);
    EXPECT_EQ(list.listCount(), 3);
    // Adding items makes none of them current, so the index stays -1 and the text empty.
    EXPECT_EQ(list.listIndex(), -1);
    EXPECT_EQ(list.text(), "");
    list.setListIndex(0);
    EXPECT_EQ(list.listIndex(), 0);
    EXPECT_EQ(list.text(), "ENC");
    EXPECT_FALSE(list.selected(0));
    // With multiple choice on, choosing 1 after 2 keeps both, and the current item stays at 0.
    list.setSelected(2, true);
    list.setSelected(1, true);
    EXPECT_TRUE(list.selected(1));
    EXPECT_TRUE(list.selected(2));
    EXPECT_EQ(list.listIndex(), 0);
    list.setListIndex(2);
    EXPECT_EQ(list.text(), "FT");
    EXPECT_TRUE(list.selected(1));  // moving the current item keeps the choices
}

TEST_F(ControlsTest, ListBoxWithOneChoiceDropsTheFormerChoice) {
    controls::ListBox list(window_.get());
    for (const char* t : {"A", "B"}) list.addItem(t);
    list.setSelected(0, true);
    list.setSelected(1, true);
    EXPECT_FALSE(list.selected(0));
    EXPECT_TRUE(list.selected(1));
}

TEST_F(ControlsTest, ListBoxKeepsANumberWithEachItem) {
    controls::ListBox list(window_.get());
    for (const char* t : {"Lacado", "Anodizado"}) list.addItem(t);
    EXPECT_EQ(list.itemData(0), 0);
    // -70000 does not fit in 16 bits, so this also checks range and sign.
    list.setItemData(1, -70000);
    list.setItemData(0, 6);
    EXPECT_EQ(list.itemData(0), 6);
    EXPECT_EQ(list.itemData(1), -70000);
    EXPECT_EQ(list.itemText(1), "Anodizado");
}

TEST_F(ControlsTest, ListBoxRefusesPositionsItHasNot) {
    controls::ListBox list(window_.get());
    list.addItem("A");
    struct Case {
        const char* what;
        std::function<void()> action;
        int error;
    };
    // The value -1 is missing from the ListIndex cases because there it means no current item and
    // is accepted, as checked after the loop.
    const Case cases[] = {
        {"ListIndex 1 of one item", [&] { list.setListIndex(1); }, 380},
        {"ListIndex -2", [&] { list.setListIndex(-2); }, 380},
        {"Selected(1) of one item", [&] { list.selected(1); }, 381},
        {"Selected(-1)", [&] { list.setSelected(-1, true); }, 381},
        {"ItemData(1) of one item", [&] { list.itemData(1); }, 381},
        {"ItemData(-1) set", [&] { list.setItemData(-1, 3); }, 381},
    };
    for (const Case& c : cases) {
        try {
            c.action();
            ADD_FAILURE() << c.what;
        } catch (const automation::ComError& e) {
            EXPECT_EQ(e.number(), c.error) << c.what;
        }
    }
    list.setListIndex(-1);
    EXPECT_EQ(list.listIndex(), -1);
    list.clear();
    EXPECT_EQ(list.listCount(), 0);
}

}  // namespace
