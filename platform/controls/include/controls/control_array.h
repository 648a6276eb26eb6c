#pragma once
// Control arrays: controls of one kind under one name, told apart by an index. Element 0 is laid
// out by the form's designer and is the pattern of the elements loaded at run time: a loaded
// element stands where element 0 stands, looks like it, carries its Tag and is hidden until
// shown. Elements are named "name(index)", by which the interaction driver finds them. As the
// elements of an array share their event handlers, the form hands the array what connects a
// new element's signals to them (whenLoaded), with the element's index.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <map>
#include <string>

#include "controls/date_picker.h"
#include "controls/list_box.h"

namespace controls {

// VB's errors of control arrays.
inline constexpr int errNoSuchElement = 340;
inline constexpr int errAlreadyLoaded = 360;
inline constexpr int errDesignTimeElement = 362;

// A new control in `parent` made like `pattern`, hidden.
QLabel* cloneControl(const QLabel& pattern, QWidget* parent);
QLineEdit* cloneControl(const QLineEdit& pattern, QWidget* parent);
QCheckBox* cloneControl(const QCheckBox& pattern, QWidget* parent);
QRadioButton* cloneControl(const QRadioButton& pattern, QWidget* parent);
QPushButton* cloneControl(const QPushButton& pattern, QWidget* parent);
QComboBox* cloneControl(const QComboBox& pattern, QWidget* parent);
ListBox* cloneControl(const ListBox& pattern, QWidget* parent);
DatePicker* cloneControl(const DatePicker& pattern, QWidget* parent);

std::string elementName(const std::string& arrayName, int index);

namespace detail {
[[noreturn]] void raiseNoSuchElement(const std::string& arrayName, int index);
[[noreturn]] void raiseAlreadyLoaded(const std::string& arrayName, int index);
[[noreturn]] void raiseDesignTimeElement(const std::string& arrayName);
}  // namespace detail

template <class W>
class ControlArray {
public:
    ControlArray() = default;
    // `element0` belongs to its parent widget, which every loaded element shares.
    ControlArray(std::string name, W& element0) : name_(std::move(name)) {
        element0.setObjectName(QString::fromStdString(elementName(name_, 0)));
        elements_[0] = &element0;
    }

    const std::string& name() const { return name_; }

    using Connect = std::function<void(W& element, int index)>;
    void whenLoaded(Connect connect) { whenLoaded_ = std::move(connect); }

    W& operator()(int index) const {
        auto it = elements_.find(index);
        if (it == elements_.end() || !it->second) detail::raiseNoSuchElement(name_, index);
        return *it->second;
    }

    bool exists(int index) const {
        auto it = elements_.find(index);
        return it != elements_.end() && it->second;
    }

    W& load(int index) {
        if (exists(index)) detail::raiseAlreadyLoaded(name_, index);
        W& pattern = (*this)(0);
        W* element = cloneControl(pattern, pattern.parentWidget());
        element->setObjectName(QString::fromStdString(elementName(name_, index)));
        elements_[index] = element;
        if (whenLoaded_) whenLoaded_(*element, index);
        return *element;
    }

    void unload(int index) {
        if (index == 0) detail::raiseDesignTimeElement(name_);
        W& element = (*this)(index);
        elements_.erase(index);
        element.hide();
        element.deleteLater();
    }

    int lbound() const { return elements_.empty() ? 0 : elements_.begin()->first; }
    int ubound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }
    int count() const { return static_cast<int>(elements_.size()); }

private:
    std::string name_;
    std::map<int, QPointer<W>> elements_;
    Connect whenLoaded_;
};

}  // namespace controls
