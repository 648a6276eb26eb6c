#pragma once
// The date picker: a date and time of day shown as a day, picked from a calendar.
#include <QDateTimeEdit>

#include "automation/variant.h"

namespace controls {

class DatePicker : public QDateTimeEdit {
public:
    explicit DatePicker(QWidget* parent = nullptr);

    automation::Date value() const;
    void setValue(automation::Date value);
    // A date, or a text read as one by the regional settings (13 when it is none).
    void setValue(const automation::Variant& value);

    int year() const;
    int month() const;
    int day() const;

protected:
    // Tab leaves the picker for the next control, as the platform's picker does; the arrow keys
    // move between day, month and year.
    bool focusNextPrevChild(bool next) override;
};

// The same instant in both calendars; the time of day is kept to the second.
QDateTime toQDateTime(automation::Date date);
automation::Date fromQDateTime(const QDateTime& dateTime);

}  // namespace controls
