/*
 * Builds a new control from a pattern control and raises the errors that belong to control arrays.
 * Each cloneControl overload creates the widget under the given parent, copies what is particular
 * to its kind and ends in made, which copies the properties all kinds share. The result comes back
 * hidden, so the caller has to show it. The parent owns the element in the usual Qt way; without a
 * parent the caller does.
 */
#include "controls/control_array.h"

#include "automation/com_error.h"
#include "controls/geometry.h"

namespace controls {
namespace {

// What every kind of control takes from its pattern.
void copyCommon(const QWidget& pattern, QWidget& element) {
    copyPlace(pattern, element);
    // Font and palette are copied only where the pattern has its own. Setting them regardless
    // would pin the element to the present values, and it would stop following its parent's.
    if (pattern.testAttribute(Qt::WA_SetFont)) element.setFont(pattern.font());
    if (pattern.testAttribute(Qt::WA_SetPalette)) element.setPalette(pattern.palette());
    element.setStyleSheet(pattern.styleSheet());
    element.setToolTip(pattern.toolTip());
    element.setEnabled(pattern.isEnabled());
    element.setFocusPolicy(pattern.focusPolicy());
    element.setSizePolicy(pattern.sizePolicy());
    element.setMinimumSize(pattern.minimumSize());
    element.setMaximumSize(pattern.maximumSize());
    setTag(element, tag(pattern));
    // An explicit hide is needed: a child that was never hidden would appear by itself when its
    // parent is first shown.
    element.hide();
}

// Keeps the concrete type W, so each overload can finish with the shared copying and return its
// own pointer type in one statement.
template <class W>
W* made(const W& pattern, W* element) {
    copyCommon(pattern, *element);
    return element;
}

// The checked state is left out on purpose for the callers to decide: the check box copies it
// afterwards, while radio and push buttons start unchecked.
void copyButton(const QAbstractButton& pattern, QAbstractButton& element) {
    element.setText(pattern.text());
    element.setIcon(pattern.icon());
    element.setIconSize(pattern.iconSize());
    element.setCheckable(pattern.isCheckable());
}

}  // namespace

// Array "cmd" with index 3 gives "cmd(3)".
std::string elementName(const std::string& arrayName, int index) {
    return arrayName + "(" + std::to_string(index) + ")";
}

namespace detail {

// The error's source is the bare array name, as there is no element to name.
void raiseNoSuchElement(const std::string& arrayName, int index) {
    automation::raise(errNoSuchElement, "Control array element '" + std::to_string(index) + "' doesn't exist",
                      arrayName);
}

void raiseAlreadyLoaded(const std::string& arrayName, int index) {
    automation::raise(errAlreadyLoaded, "Object already loaded", elementName(arrayName, index));
}

void raiseDesignTimeElement(const std::string& arrayName) {
    automation::raise(errDesignTimeElement, "Can't unload controls created at design time",
                      elementName(arrayName, 0));
}

}  // namespace detail

QLabel* cloneControl(const QLabel& pattern, QWidget* parent) {
    auto* element = new QLabel(pattern.text(), parent);
    element->setAlignment(pattern.alignment());
    element->setWordWrap(pattern.wordWrap());
    element->setFrameStyle(pattern.frameStyle());
    return made(pattern, element);
}

QLineEdit* cloneControl(const QLineEdit& pattern, QWidget* parent) {
    auto* element = new QLineEdit(pattern.text(), parent);
    element->setMaxLength(pattern.maxLength());
    element->setAlignment(pattern.alignment());
    element->setReadOnly(pattern.isReadOnly());
    element->setEchoMode(pattern.echoMode());
    return made(pattern, element);
}

QCheckBox* cloneControl(const QCheckBox& pattern, QWidget* parent) {
    auto* element = new QCheckBox(parent);
    copyButton(pattern, *element);
    element->setTristate(pattern.isTristate());
    element->setCheckState(pattern.checkState());
    return made(pattern, element);
}

// A loaded option button starts unchosen: choosing it would take the choice from its pattern.
QRadioButton* cloneControl(const QRadioButton& pattern, QWidget* parent) {
    auto* element = new QRadioButton(parent);
    copyButton(pattern, *element);
    return made(pattern, element);
}

QPushButton* cloneControl(const QPushButton& pattern, QWidget* parent) {
    auto* element = new QPushButton(parent);
    copyButton(pattern, *element);
    // Until it is set, autoDefault() depends on whether the button sits in a dialog; from here on
    // the element has a fixed answer.
    element->setAutoDefault(pattern.autoDefault());
    element->setFlat(pattern.isFlat());
    return made(pattern, element);
}

// The entries and the current text are not copied: the element starts with an empty list.
QComboBox* cloneControl(const QComboBox& pattern, QWidget* parent) {
    auto* element = new QComboBox(parent);
    element->setEditable(pattern.isEditable());
    element->setMaxVisibleItems(pattern.maxVisibleItems());
    element->setSizeAdjustPolicy(pattern.sizeAdjustPolicy());
    return made(pattern, element);
}

ListBox* cloneControl(const ListBox& pattern, QWidget* parent) {
    auto* element = new ListBox(parent);
    element->setMultiSelect(pattern.multiSelect());
    return made(pattern, element);
}

DatePicker* cloneControl(const DatePicker& pattern, QWidget* parent) {
    auto* element = new DatePicker(parent);
    element->setDisplayFormat(pattern.displayFormat());
    element->setCalendarPopup(pattern.calendarPopup());
    // The range goes in before the value, because the editor keeps its value inside the range in
    // force at that moment.
    element->setDateTimeRange(pattern.minimumDateTime(), pattern.maximumDateTime());
    element->setDateTime(pattern.dateTime());
    return made(pattern, element);
}

}  // namespace controls
