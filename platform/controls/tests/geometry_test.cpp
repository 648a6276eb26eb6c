/*
 * Checks the twips geometry, visibility, tab index and tag that the controls functions add to
 * plain Qt widgets. Values set in twips must read back exactly although Qt holds rounded pixels,
 * and visibility must be known while the window is hidden. Tab indexes are also compared with Qt's
 * own focus chain.
 */
#include "controls/geometry.h"

#include <QLineEdit>
#include <QPushButton>

#include "controls/tab_order.h"
#include "controls_test_support.h"

namespace {

using controlstest::ControlsTest;

TEST_F(ControlsTest, TwipsSetReadBackAsSetAndPixelsFollowAt15PerPixel) {
    auto* edit = new QLineEdit(window_.get());
    struct Case {
        int left, top, width, height;
    };
    // 400 twips are 26.7 pixels: the pixels round, the twips read back unchanged.
    const Case cases[] = {{120, 400, 2400, 315}, {0, 0, 15, 15}, {2640, 1250, 3000, 945}};
    for (const Case& c : cases) {
        controls::move(*edit, c.left, c.top, c.width, c.height);
        EXPECT_EQ(controls::left(*edit), c.left);
        EXPECT_EQ(controls::top(*edit), c.top);
        EXPECT_EQ(controls::width(*edit), c.width);
        EXPECT_EQ(controls::height(*edit), c.height);
        // Adding 7 before the integer division rounds to the nearest pixel: 400 gives 407 / 15 =
        // 27, and 1250 gives 1257 / 15 = 83.
        EXPECT_EQ(edit->y(), (c.top + 7) / 15);
    }
    controls::setTop(*edit, 805);
    EXPECT_EQ(controls::top(*edit), 805);
    // Setting the top alone leaves the left from the last case as it was.
    EXPECT_EQ(controls::left(*edit), 2640);
    // Moved in pixels by someone else: the twips follow the pixels.
    edit->move(10, 20);
    // 10 and 20 pixels times 15; the 2640 and 805 set earlier no longer hold.
    EXPECT_EQ(controls::left(*edit), 150);
    EXPECT_EQ(controls::top(*edit), 300);
}

TEST_F(ControlsTest, VisibleIsWhatTheControlWasToldWhileItsWindowIsHidden) {
    auto* edit = new QLineEdit(window_.get());
    edit->show();
    // Qt counts a child as visible only while its window is shown, so isVisible() stays false
    // after show().
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(controls::visible(*edit));
    edit->hide();
    EXPECT_FALSE(controls::visible(*edit));
}

TEST_F(ControlsTest, TabIndexPlacesControlsAndMovesTheOthersOn) {
    auto* a = new QLineEdit(window_.get());
    auto* b = new QLineEdit(window_.get());
    auto* c = new QPushButton(window_.get());
    auto* d = new QLineEdit(window_.get());
    for (auto* w : std::initializer_list<QWidget*>{a, b, c, d}) w->setFocusPolicy(Qt::StrongFocus);
    // No control of this window has been given a number yet.
    EXPECT_EQ(controls::tabIndex(*a), -1);
    // The list grows to c, then c, a, then c, a, b, before d is put in at 1.
    controls::setTabIndex(*c, 0);
    controls::setTabIndex(*a, 1);
    controls::setTabIndex(*b, 2);
    controls::setTabIndex(*d, 1);  // d goes before a; a and b move on
    EXPECT_EQ(controls::tabIndex(*c), 0);
    EXPECT_EQ(controls::tabIndex(*d), 1);
    EXPECT_EQ(controls::tabIndex(*a), 2);
    EXPECT_EQ(controls::tabIndex(*b), 3);
    // Qt's focus chain follows the same order.
    EXPECT_EQ(c->nextInFocusChain(), d);
    EXPECT_EQ(d->nextInFocusChain(), a);
    EXPECT_EQ(a->nextInFocusChain(), b);

    delete d;  // a control that is gone leaves its place
    // The order c, d, a, b loses d, so a drops from 2 to 1.
    EXPECT_EQ(controls::tabIndex(*a), 1);
}

TEST_F(ControlsTest, EveryControlCarriesATag) {
    auto* button = new QPushButton(window_.get());
    EXPECT_EQ(controls::tag(*button), "");
    controls::setTag(*button, "SELECT COD FROM T");
    EXPECT_EQ(controls::tag(*button), "SELECT COD FROM T");
}

}  // namespace
