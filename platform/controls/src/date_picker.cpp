/*
 * A date and time editor whose value goes in and out as an automation Date. Both directions pass
 * through calendar parts, year down to second, so whole seconds are the finest step that value()
 * reports.
 */
#include "controls/date_picker.h"

#include "automation/convert.h"

namespace controls {

QDateTime toQDateTime(automation::Date date) {
    const automation::DateParts p = automation::toParts(date);
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
}

// Milliseconds are dropped: 10:15:30.750 in the editor reads as 10:15:30.
automation::Date fromQDateTime(const QDateTime& dateTime) {
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    return automation::makeDate(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

DatePicker::DatePicker(QWidget* parent) : QDateTimeEdit(parent) {
    setDisplayFormat("dd-MM-yyyy");
    setCalendarPopup(true);
    // The calendar covers what the automation dates cover; the default range stops at 1752.
    setDateTimeRange(QDateTime(QDate(100, 1, 1), QTime(0, 0)),
                     QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
    setDateTime(QDateTime::currentDateTime());
}

automation::Date DatePicker::value() const { return fromQDateTime(dateTime()); }

void DatePicker::setValue(automation::Date value) { setDateTime(toQDateTime(value)); }

void DatePicker::setValue(const automation::Variant& value) { setValue(automation::CDate(value)); }

int DatePicker::year() const { return date().year(); }
int DatePicker::month() const { return date().month(); }
int DatePicker::day() const { return date().day(); }

// QDateTimeEdit would use Tab to step through day, month and year; going straight to QWidget makes
// Tab leave the control at once.
bool DatePicker::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

}  // namespace controls
