/*
 * Keeps the tab order of a window in one QObject child of that window. setTabIndex creates the
 * child on first use, puts the control in its place and rebuilds Qt's focus chain; tabIndex merely
 * looks it up and gives -1 for a window or control without a number. The list holds QPointers, so
 * deleted controls turn null and are skipped when counting.
 */
#include "controls/tab_order.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace controls {
namespace {

// The numbered controls of one window, in tab order; it lives and dies with the window.
class TabOrder final : public QObject {
public:
    explicit TabOrder(QWidget& window) : QObject(&window) { setObjectName(kName); }

    static TabOrder& of(QWidget& window) {
        if (auto* order = window.findChild<TabOrder*>(kName, Qt::FindDirectChildrenOnly)) return *order;
        return *new TabOrder(window);
    }
    static const TabOrder* find(const QWidget& window) {
        return window.findChild<TabOrder*>(kName, Qt::FindDirectChildrenOnly);
    }

    // Taking the control out first prevents a second entry and drops the null ones, so the index
    // counts living controls: placing d at 1 in c, a, b gives c, d, a, b.
    void place(QWidget& control, int index) {
        forget(&control);
        const auto at =
            static_cast<std::size_t>(std::clamp<int>(index, 0, static_cast<int>(controls_.size())));
        controls_.insert(controls_.begin() + static_cast<std::ptrdiff_t>(at), &control);
        chain();
    }

    int indexOf(const QWidget& control) const {
        int index = 0;
        for (const auto& c : controls_) {
            if (!c) continue;
            if (c == &control) return index;
            ++index;
        }
        return -1;
    }

private:
    // TabOrder has no Q_OBJECT, so findChild cannot tell it from other QObject children; the name
    // does.
    static constexpr const char* kName = "controls.tabOrder";

    void forget(const QWidget* control) {
        std::erase_if(controls_, [control](const QPointer<QWidget>& c) { return !c || c == control; });
    }

    void chain() {
        QWidget* previous = nullptr;
        for (const auto& c : controls_) {
            if (!c) continue;
            if (previous) QWidget::setTabOrder(previous, c);
            previous = c;
        }
    }

    std::vector<QPointer<QWidget>> controls_;
};

}  // namespace

// The control must already be in its window, as window() decides which list takes it.
void setTabIndex(QWidget& control, int index) { TabOrder::of(*control.window()).place(control, index); }

int tabIndex(const QWidget& control) {
    const TabOrder* order = TabOrder::find(*control.window());
    return order ? order->indexOf(control) : -1;
}

}  // namespace controls
