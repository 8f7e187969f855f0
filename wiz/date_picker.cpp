// SPDX-License-Identifier: GPL-3.0-or-later
// The date picker dialog: three fields (month, day, year), an up and a down button that change
// the focused field, and "OK", which accepts only a day the month has.
#include "wiz/date_picker.h"

#include <cstdio>
#include <string>

#include "core/keys.h"
#include "core/people_dates.h"
#include "core/translate.h"
#include "platform/platform.h"
#include "wiz/wiz.h"
#include "wiz/wiz_internal.h"
#include "wiz/wiz_parts.h"

using namespace wiz_detail;

// Lets the user edit one shared date in a dialog and makes it the DOS date when OK accepts it.
// pickDate builds the controls on first use, loads today's date into pickerDate, writes the field
// texts and runs the dialog. Meanwhile the arrow buttons call stepFocusedField and OK calls
// acceptDate, both working on pickerDate. Stepping never looks at the month's length; that is left
// to acceptDate, which keeps the dialog open when the day does not exist.
PickerDate pickerDate{};

namespace {

// The ids are also the indices into kSpecs and the picker's controls, so all three must keep the
// same order. The fields come first, which lets a single comparison with kYearId tell a field from
// a button.
constexpr int16_t kMonthId = 0, kDayId = 1, kYearId = 2, kUpId = 3, kDownId = 4, kOkId = 5;
constexpr int kControls = 6;
constexpr int16_t kDialogId = 2;

// The day and year labels are given these buffers once, and later changes are written in place.
// Eight bytes hold any int16_t with its sign and terminator.
char dayText[8] = "";
char yearText[8] = "";

// The three fields are framed labels that take the focus; the arrows and "OK" are buttons.
struct Picker {
    bool built = false;
    WizButton controls[kControls];
    WizDoubleFrame frame;
    WizLabel title;
    WizDialog dialog;
};

// The dialog, controls and labels point at one another inside this object, so it must stay where
// it is and not be copied.
Picker picker;

void stepFocusedField(WizControl* button, WizDialog* dialog);
void acceptDate(WizControl* ok, WizDialog* dialog);

struct ControlSpec {
    int16_t x, y, width;
    uint16_t keyMask;
    uint8_t hotKey;
    uint8_t hotKeyExtended;
    uint8_t behaviour;
    uint16_t look;
    WizControlHook onActivate;
};

constexpr uint16_t kFieldKeys = wiz_key::kTab | wiz_key::kLeft | wiz_key::kRight;
constexpr uint16_t kArrowKeys =
    wiz_key::kHotKeys | wiz_key::kAutoRepeat | wiz_key::kEnter | wiz_key::kSpace;
constexpr uint16_t kFieldLook =
    wiz_look::kPressedNone | wiz_look::kFocusShapes | wiz_look::kAlignCentre;

// The arrow buttons do not take the focus, so it stays on the field they are to change;
// stepFocusedField depends on that. They answer to the Up and Down keys as extended hot keys,
// while Enter for OK is a plain character.
constexpr ControlSpec kSpecs[kControls] = {
    {10, 25, 60, kFieldKeys, 0, 0, wiz_behaviour::kTakesFocus, kFieldLook, nullptr},
    {90, 25, 20, kFieldKeys, 0, 0, wiz_behaviour::kTakesFocus, kFieldLook, nullptr},
    {130, 25, 30, kFieldKeys, 0, 0, wiz_behaviour::kTakesFocus, kFieldLook, nullptr},
    {60, 45, 12, kArrowKeys, plat::scan::kUp, 1, 0, kWizButtonLook, stepFocusedField},
    {90, 45, 12, kArrowKeys, plat::scan::kDown, 1, 0, kWizButtonLook, stepFocusedField},
    {130, 60, 30, wiz_key::kHotKeys | wiz_key::kEnter | wiz_key::kSpace, ascii::kEnter, 0,
     wiz_behaviour::kEndsDialog | wiz_behaviour::kTakesFocus, kWizButtonLook, acceptDate},
};

WizControl& controlWithId(int16_t id) {
    return picker.controls[id].control;
}

void buildControl(int16_t id, const char* text) {
    const ControlSpec& s = kSpecs[id];
    WizButton& b = picker.controls[id];
    b.build(id, s.x, s.y, s.width, kWizButtonHeight, text, s.keyMask, s.behaviour);
    // A hot key of 0 in the table means the control has none.
    if (s.hotKey) b.setHotKey(s.hotKey, s.hotKeyExtended != 0);
    b.keys.onActivate = s.onActivate;
    b.control.look = s.look;
    // Links the controls in id order and ends the list at the last one. The address of the next
    // control is valid before that control is built, because the array is fixed.
    b.control.next = id + 1 < kControls ? &picker.controls[id + 1].control : nullptr;
}

void buildPicker() {
    // These are static because the labels go on using the strings after this function returns.
    static const char kUpArrow[] = {static_cast<char>(kTkGlyphUpArrow), '\0'};
    static const char kDownArrow[] = {static_cast<char>(kTkGlyphDownArrow), '\0'};
    // January is only a first text; writeDateTexts puts in the real month before the dialog opens.
    buildControl(kMonthId, monthForPeople(1));
    buildControl(kDayId, dayText);
    buildControl(kYearId, yearText);
    buildControl(kUpId, kUpArrow);
    buildControl(kDownId, kDownArrow);
    // TRANSLATORS: the date picker's button, fits 26 pixels
    buildControl(kOkId, tr("OK"));
    controlWithId(kMonthId).look |= wiz_look::kFocused;

    constexpr int16_t kWidth = 170, kHeight = 80;
    // TRANSLATORS: the date picker's title, fits 150 pixels
    const char* title = tr("Use arrows to select date:");
    picker.title = WizLabel{0, wizColours.messageText, kTkCopy, 12, 15, title, nullptr};
    WizDialog& d = picker.dialog;
    d = makeWizDialog(kDialogId, kWidth, kHeight,
                      wiz_dialog::kSaveUnder | wiz_dialog::kZoomOpen | wiz_dialog::kZoomClose);
    d.controls = &controlWithId(kMonthId);
    d.labels = &picker.title;
    d.shapes = picker.frame.build(kWidth, kHeight);
    picker.built = true;
}

// The labels show the session date.
void writeDateTexts() {
    std::snprintf(dayText, sizeof dayText, "%d", pickerDate.dayIndex + 1);
    std::snprintf(yearText, sizeof yearText, "%d", pickerDate.year);
    // The month's label is pointed at another string, whereas the day and year keep their buffers
    // and only the contents change.
    picker.controls[kMonthId].label.text = monthForPeople(pickerDate.monthIndex + 1);
}

// A value outside the range goes to the opposite end, however far out it is: month index 12
// becomes 0 and -1 becomes 11.
int16_t wrapped(int value, int first, int last) {
    if (value > last) return i16(first);
    if (value < first) return i16(last);
    return i16(value);
}

// Up (+1) or Down (-1) on one field; each wraps around its range.
void stepField(int16_t field, int direction) {
    PickerDate& d = pickerDate;
    if (field == kMonthId) d.monthIndex = wrapped(d.monthIndex + direction, 0, 11);
    // The day runs through 31 values in every month, so 30 February can be shown for a while;
    // acceptDate refuses it.
    if (field == kDayId) d.dayIndex = wrapped(d.dayIndex + direction, 0, 30);
    if (field == kYearId) {
        // A year outside the range (a clock far off) steps to the range's far end.
        const int year = d.year + direction;
        // Only the limit in the direction of the step is tested: 2050 goes up to 1990 and 1990
        // goes down to 2050, while 1980 going up becomes 1981.
        d.year = direction > 0 ? (year > kPickerLastYear ? kPickerFirstYear : i16(year))
                               : (year < kPickerFirstYear ? kPickerLastYear : i16(year));
    }
}

void stepFocusedField(WizControl* button, WizDialog* dialog) {
    WizControl* field = wizState.focus;
    // Without a focus, or with it on OK, there is no field to change.
    if (!field || field->id > kYearId) return;
    stepField(field->id, button->id == kUpId ? 1 : -1);
    writeDateTexts();
    // The old text is cleared first, since a shorter one such as 9 after 10 would not cover it.
    // The highlight colour is used because this field has the focus.
    clearWizControl(field, dialog, kWizHighlightColour);
    drawWizControls(field, dialog, 1);
}

void tellMonthLength(const WizDialog* dialog, int days) {
    const std::string line = formatMessage(
        trn("This month has only %d day.", "This month has only %d days.", days), days);
    const char* lines[] = {line.c_str()};
    const uint16_t aligns[] = {wiz_align::kCentre};
    showMessageBox(dialog->x + 20, dialog->y + 40, lines, aligns, 1, nullptr, tr("Retry"), 0,
                   nullptr);
}

void acceptDate(WizControl* ok, WizDialog* dialog) {
    const int days = daysInMonth(pickerDate.monthIndex, pickerDate.year);
    // The index starts at 0, so the 30th is index 29; in February 2023 the test is 30 > 28 and the
    // date is refused.
    if (pickerDate.dayIndex + 1 > days) {
        // Without this bit the dialog stays open after the hook returns. The control outlives the
        // dialog, so an accepted date has to set the bit again below.
        ok->behaviour &= static_cast<uint8_t>(~wiz_behaviour::kEndsDialog);
        tellMonthLength(dialog, days);
        // The day gets the focus so that the next Up or Down corrects the value that was refused.
        moveFocusTo(&controlWithId(kDayId), dialog);
        return;
    }
    plat::dosSetDate(pickerDate.year, pickerDate.monthIndex + 1, pickerDate.dayIndex + 1);
    ok->behaviour |= wiz_behaviour::kEndsDialog;
    // The next opening starts on the month.
    for (WizButton& p : picker.controls) p.control.look &= ~wiz_look::kFocused;
    controlWithId(kMonthId).look |= wiz_look::kFocused;
}

// A month or day of 0 would give index -1 and wraps to the last one, so both indices start inside
// their ranges. The year is taken over as it is.
void readToday() {
    const plat::DosDate today = plat::dosGetDate();
    pickerDate.monthIndex = wrapped(today.month - 1, 0, 11);
    pickerDate.dayIndex = wrapped(today.day - 1, 0, 30);
    pickerDate.year = i16(today.year);
}

}  // namespace

// The 400-year rule comes first: 2000 is a leap year and 1900 is not.
bool isLeapYear(int year) {
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

int daysInMonth(int monthIndex, int year) {
    static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // An impossible month gets the longest length, and the table is not read outside its bounds.
    if (monthIndex < 0 || monthIndex > 11) return 31;
    return monthIndex == 1 && isLeapYear(year) ? 29 : kLengths[monthIndex];
}

int pickDate(int x, int y) {
    if (!picker.built) buildPicker();
    readToday();
    writeDateTexts();
    // The controls are kept between openings, so a pressed look left from the last run is removed
    // before they are drawn.
    for (WizButton& p : picker.controls) p.control.look &= ~wiz_look::kPressed;
    if (openWizDialog(&picker.dialog, x, y) != 0) return -1;
    WizControl* ending = DoDialog();
    // Closing comes before the result is judged, so a dialog that failed while running is closed
    // as well.
    const int closed = closeWizDialog();
    return ending == kWizFailed || closed != 0 ? -1 : 0;
}
