/*
 * A QTabBar and a vector of page pointers share one index: tab i belongs to pages_[i]. Selecting
 * another tab, by click or through setSelectedItem, makes the bar emit currentChanged, which shows
 * the page and then raises SelectedChanged. Pages are shown, hidden and raised here but neither
 * reparented nor placed; clientRect gives the area left for them, in twips.
 */
#include "controls/tab_control.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <algorithm>

#include "automation/com_error.h"
#include "forms/twips.h"

namespace controls {

TabControl::TabControl(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)) {
    bar_->setObjectName("tabBar");
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    QObject::connect(bar_, &QTabBar::currentChanged, this, [this](int index) {
        showSelectedPage();
        events_.raise("SelectedChanged", static_cast<int32_t>(index));
    });
}

void TabControl::check(int index) const {
    if (index < 0 || index >= itemCount()) automation::raise(automation::errSubscript);
}

int TabControl::insertItem(int index, std::string_view caption, QWidget* page) {
    // An index out of range is clamped, not refused: -1 inserts in front, and 99 at the end of a
    // shorter bar.
    const int at = std::clamp(index, 0, itemCount());
    // The page goes in before the tab, because the first insertTab makes its tab current and emits
    // currentChanged, whose slot already reads pages_.
    pages_.insert(pages_.begin() + at, QPointer<QWidget>(page));
    bar_->insertTab(at, QString::fromStdString(std::string(caption)));
    bar_->adjustSize();
    showSelectedPage();
    return at;
}

int TabControl::itemCount() const { return bar_->count(); }

std::string TabControl::caption(int index) const {
    check(index);
    return bar_->tabText(index).toStdString();
}

void TabControl::setCaption(int index, std::string_view caption) {
    check(index);
    bar_->setTabText(index, QString::fromStdString(std::string(caption)));
    bar_->adjustSize();
}

QWidget* TabControl::page(int index) const {
    check(index);
    // Null if no page was given or its widget has been deleted, since pages_ holds QPointers.
    return pages_[static_cast<std::size_t>(index)];
}

void TabControl::setPage(int index, QWidget* page) {
    check(index);
    pages_[static_cast<std::size_t>(index)] = page;
    showSelectedPage();
}

int TabControl::selectedItem() const { return bar_->currentIndex(); }

void TabControl::setSelectedItem(int index) {
    check(index);
    bar_->setCurrentIndex(index);
}

TwipsRect TabControl::clientRect() const {
    const int top = bar_->sizeHint().height();
    const QRect inner = rect().adjusted(2, top + 2, -2, -2);
    // QRect::right() and bottom() name the last pixel inside, so 1 is added to get the edge: a
    // control 200 wide has right 197 and its edge at 198.
    return {forms::pixelsToTwips(inner.left()), forms::pixelsToTwips(inner.top()),
            forms::pixelsToTwips(inner.right() + 1), forms::pixelsToTwips(inner.bottom() + 1)};
}

void TabControl::showSelectedPage() {
    const int selected = selectedItem();
    for (int i = 0; i < static_cast<int>(pages_.size()); ++i)
        if (QWidget* p = pages_[static_cast<std::size_t>(i)]) {
            p->setVisible(i == selected);
            if (i == selected) p->raise();
        }
}

void TabControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    bar_->setGeometry(0, 0, std::min(width(), bar_->sizeHint().width()), bar_->sizeHint().height());
}

void TabControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame starts one pixel above the bar's lower edge, so the two overlap.
    frame.rect = rect().adjusted(0, bar_->sizeHint().height() - 1, 0, 0);
    frame.tabBarSize = bar_->sizeHint();
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

}  // namespace controls
