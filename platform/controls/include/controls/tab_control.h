#pragma once
// The tab control: tabs with captions, each keeping the page it shows. Pages are the form's own
// controls; the form places the selected one over the client area (clientRect, in twips relative
// to the tab control), and the control shows only the selected tab's page. Changing the selected
// tab, by the user or by code, raises "SelectedChanged" with the new tab's index.
#include <QPointer>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

#include "automation/object.h"

class QTabBar;

namespace controls {

struct TwipsRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

class TabControl : public QWidget {
public:
    explicit TabControl(QWidget* parent = nullptr);

    // Inserts a tab before `index` (at the end when past it) and answers its index.
    int insertItem(int index, std::string_view caption, QWidget* page = nullptr);
    int itemCount() const;
    std::string caption(int index) const;  // 9 when out of range
    void setCaption(int index, std::string_view caption);
    QWidget* page(int index) const;
    void setPage(int index, QWidget* page);

    int selectedItem() const;  // -1 without tabs
    void setSelectedItem(int index);
    TwipsRect clientRect() const;

    automation::EventSource& events() { return events_; }
    QTabBar& tabBar() const { return *bar_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void check(int index) const;
    void showSelectedPage();
    QTabBar* bar_;
    std::vector<QPointer<QWidget>> pages_;
    automation::EventSource events_;
};

}  // namespace controls
