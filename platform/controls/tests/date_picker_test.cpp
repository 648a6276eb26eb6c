/*
 * Checks that DatePicker keeps a full date and time, reads dates from text by the regional
 * setting, and refuses a text that is no date without losing its value.
 */
#include "controls/date_picker.h"

#include "automation/com_error.h"
#include "automation/locale.h"
#include "controls_test_support.h"

namespace {

using controlstest::ControlsTest;

TEST_F(ControlsTest, DatePickerHoldsDateAndTimeAndAnswersItsParts) {
    controls::DatePicker picker(window_.get());
    picker.setValue(automation::makeDate(2028, 2, 29, 17, 45, 12));
    EXPECT_EQ(picker.value(), automation::makeDate(2028, 2, 29, 17, 45, 12));
    EXPECT_EQ(picker.year(), 2028);
    EXPECT_EQ(picker.month(), 2);
    EXPECT_EQ(picker.day(), 29);
    // The time is kept in the value but does not appear in the text.
    EXPECT_EQ(picker.text(), "29-02-2028");
}

TEST_F(ControlsTest, DatePickerReadsTextsByTheRegionalSettings) {
    // Set before the texts are read: under pt-PT "01-7-2026" is the first of July, day before
    // month.
    automation::setRegional("pt-PT");
    controls::DatePicker picker(window_.get());
    struct Case {
        const char* text;
        int year, month, day;
    };
    const Case cases[] = {{"01-7-2026", 2026, 7, 1},
                          {"15-03-2026", 2026, 3, 15},
                          {"2027-02-28", 2027, 2, 28},
                          {"31/12/2026", 2026, 12, 31}};
    for (const Case& c : cases) {
        picker.setValue(automation::Variant(c.text));
        EXPECT_EQ(picker.year(), c.year) << c.text;
        EXPECT_EQ(picker.month(), c.month) << c.text;
        EXPECT_EQ(picker.day(), c.day) << c.text;
    }
    try {
        picker.setValue(automation::Variant("amanhã"));
        ADD_FAILURE() << "a text that is no date was taken";
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.number(), automation::errTypeMismatch);
    }
    // The refused text leaves the value of the last case, 31/12/2026, so the day is still 31.
    EXPECT_EQ(picker.day(), 31);
}

TEST_F(ControlsTest, DatePickerTakesDatesOutsideQtsDefaultRange) {
    controls::DatePicker picker(window_.get());
    // QDateTimeEdit starts its default range in 1752, so 1700 would not be kept within that range.
    picker.setValue(automation::makeDate(1700, 1, 2));
    EXPECT_EQ(picker.year(), 1700);
}

}  // namespace
