#pragma once
// A list of texts with the current item and, when it allows several, any number of chosen
// items. Item positions count from 0; -1 means none.
#include <QListWidget>
#include <cstdint>
#include <string>
#include <string_view>

namespace controls {

class ListBox : public QListWidget {
public:
    explicit ListBox(QWidget* parent = nullptr);

    // Several items chosen at once (each click turns an item on or off), or only one.
    void setMultiSelect(bool multiSelect);
    bool multiSelect() const;

    void addItem(std::string_view text);
    int listCount() const;
    // The current item; making an item current does not choose it.
    int listIndex() const;
    void setListIndex(int index);
    bool selected(int index) const;
    void setSelected(int index, bool selected);
    // The text of the current item; "" when there is none.
    std::string text() const;
    std::string itemText(int index) const;
    // A 32-bit number kept with each item (ItemData), 0 until set; 381 for an item it has not.
    std::int32_t itemData(int index) const;
    void setItemData(int index, std::int32_t data);
};

}  // namespace controls
