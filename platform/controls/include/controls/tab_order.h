#pragma once
// TabIndex: the place of a control in its window's tab order. Setting a place moves the control
// there and the controls from that place on move one further, as a form's designer numbers them.
class QWidget;

namespace controls {

void setTabIndex(QWidget& control, int index);
// -1 for a control that was never given a place.
int tabIndex(const QWidget& control);

}  // namespace controls
