/*
 * Tests of the spin edit: stepping integers, floats, times and dates by keys and buttons, clamping
 * to the limits, filtering typed characters by spin type, beeping where input is refused,
 * repeating while a button is held, laying out its two buttons, PosFrom, and the desktop's
 * separators. Each test builds its own SpinForm, whose spin edit holds the focus so that
 * SimulateKey and SimulateText reach it. Refusals are counted by reading MessageBeepCount before
 * and after the input.
 */
#include "grid/ExgSpinEdit.h"

#include "framework/Forms.h"
#include "framework/Messages.h"
#include "framework/Simulate.h"
#include "framework/SysUtils.h"
#include "framework/Windows.h"

#include "support/Desktops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A shown form with a focused spin edit.
struct SpinForm {
    // The form is the owner handed to both controls' constructors; the struct keeps only raw
    // pointers to them and deletes neither.
    TForm form{nullptr};
    TExgSpinEdit* spin;
    // A second control to take the focus, so that a test can make the spin edit lose it.
    TEdit* other;
    // The controls are parented and sized and the form is shown before the spin edit is focused,
    // so that simulated keys and text go to it.
    SpinForm() {
        form.SetBounds(0, 0, 300, 120);
        spin = new TExgSpinEdit(&form);
        spin->SetParent(&form);
        spin->SetBounds(10, 10, 120, 24);
        other = new TEdit(&form);
        other->SetParent(&form);
        other->SetBounds(10, 50, 120, 24);
        form.Show();
        spin->SetFocus();
    }
};

TEST(ExgSpinEdit, IntegerKeysStepWithinTheLimits) {
    SpinForm f;
    // Only the upper limit is set; the case "3" stepped down to "0" shows that stepping also stops
    // at the lower limit the edit starts with.
    f.spin->SetMaxValue(100);
    f.spin->SetIncrement(5);
    struct Case {
        const char16_t* start;
        Word key;
        const char16_t* shown;
    };
    // Page keys step by Increment too; Home and End are the edit's own caret keys.
    const Case cases[] = {
        {u"97", VK_PRIOR, u"100"}, {u"95", VK_PRIOR, u"100"}, {u"90", VK_UP, u"95"},
        {u"3", VK_DOWN, u"0"},     {u"50", VK_NEXT, u"45"},
    };
    // Each case sets its start text anew, so no case depends on the one before it. Worked: "97"
    // plus Page Up by 5 would be 102 and is shown as the limit 100; "90" plus Up gives 95.
    for (const Case& c : cases) {
        f.spin->SetText(c.start);
        SimulateKey(c.key);
        EXPECT_EQ(f.spin->Text(), String(c.shown)) << StringToUtf8(c.start) << " key " << c.key;
    }
}

TEST(ExgSpinEdit, LeavingClampsTypedValuesAndEqualLimitsMeanNone) {
    SpinForm f;
    // No maximum is set in this test, so the expected "100" after focus moves away is the upper
    // limit the edit has as constructed.
    f.spin->SetText(u"150");
    f.other->SetFocus();
    EXPECT_EQ(f.spin->Text(), u"100");
    // With the maximum made 0, equal to the starting minimum, no limit applies and 12345 is kept
    // as it is.
    f.spin->SetMaxValue(0);
    f.spin->SetValue(12345);
    EXPECT_EQ(f.spin->Value(), 12345);
}

TEST(ExgSpinEdit, UnreadableTextFallsBackToTheLimitOfItsType) {
    SpinForm f;
    f.spin->SetMinValue(7);
    f.spin->SetMinFloatValue(2.5);
    // Text that reads as no number falls back to the minimum of the value's own type: 7 for the
    // integer and 2.5 for the float.
    f.spin->SetText(u"abc");
    EXPECT_EQ(f.spin->Value(), 7);
    EXPECT_DOUBLE_EQ(f.spin->FloatValue(), 2.5);
    // An empty text is not such a case: it reads as 0, below the minimum of 7.
    f.spin->SetText(u"");
    EXPECT_EQ(f.spin->Value(), 0);
}

TEST(ExgSpinEdit, FloatWithPrecisionRefusesDigitsBeyondItAndPagesByTheLargeStep) {
    SpinForm f;
    f.spin->SetSpinType(sptFloat);
    f.spin->SetPrecision(2);
    f.spin->SetFloatValue(3.14);
    EXPECT_EQ(f.spin->Text(), u"3.14");
    // The caret goes after the last "4", where a typed digit would be a third decimal. It is
    // refused with one beep and the text stays the same.
    f.spin->SetSelStart(4);
    const int beeps = MessageBeepCount();
    SimulateText(u"5");
    EXPECT_EQ(f.spin->Text(), u"3.14");
    EXPECT_EQ(MessageBeepCount(), beeps + 1);
    // Page Up adds one whole (3.14 to 4.14); the arrow key then steps by a tenth (4.14 down to
    // 4.04), and the two decimals are kept.
    SimulateKey(VK_PRIOR);
    EXPECT_EQ(f.spin->Text(), u"4.14");
    SimulateKey(VK_DOWN);
    EXPECT_EQ(f.spin->Text(), u"4.04");
}

TEST(ExgSpinEdit, CharactersAreFilteredByTheSpinType) {
    SpinForm f;
    struct Case {
        TExgSpinType type;
        const char16_t* text;
        int caret;
        Char key;
        bool valid;
    };
    // Rules shown by the cases: a minus only at caret 0 and only once; one decimal point in a
    // float, and no comma with the separators as they stand; a colon only while the time has fewer
    // than three fields; a carriage return (13) refused in a plain number.
    const Case cases[] = {
        {sptNormal, u"12", 2, u'3', true},  {sptNormal, u"12", 2, u'a', false}, {sptNormal, u"12", 2, u'.', false},
        {sptNormal, u"12", 0, u'-', true},  {sptNormal, u"12", 1, u'-', false}, {sptNormal, u"-12", 0, u'-', false},
        {sptFloat, u"1.5", 3, u'.', false}, {sptFloat, u"15", 2, u'.', true},   {sptFloat, u"15", 2, u',', false},
        {sptTime, u"10:20:30", 8, u':', false}, {sptTime, u"10:20", 5, u':', true}, {sptNormal, u"1", 1, 13, false},
    };
    for (const Case& c : cases) {
        f.spin->SetSpinType(c.type);
        f.spin->SetText(c.text);
        f.spin->SetSelStart(c.caret);
        // The selection is emptied so that the check sees a bare caret at the case's position.
        f.spin->SetSelLength(0);
        // IsValidChar takes a modifiable Char reference, so the key is copied into a local and the
        // case table stays const.
        Char k = c.key;
        EXPECT_EQ(f.spin->IsValidChar(k), c.valid) << StringToUtf8(c.text) << " key " << int(c.key);
    }
    f.spin->SetSpinType(sptNormal);
    // With the editor disabled, every typed character is refused, digits and backspace alike.
    f.spin->SetEditorEnabled(false);
    Char digit = u'5', back = VK_BACK;
    EXPECT_FALSE(f.spin->IsValidChar(digit));
    EXPECT_FALSE(f.spin->IsValidChar(back));
}

TEST(ExgSpinEdit, ACarriageReturnBeepsAndIsDropped) {
    SpinForm f;
    f.spin->SetText(u"12");
    const int beeps = MessageBeepCount();
    // The message goes straight to the control, not through the simulated keyboard.
    f.spin->Perform(WM_CHAR, VK_RETURN);
    EXPECT_EQ(MessageBeepCount(), beeps + 1);
    EXPECT_EQ(f.spin->Text(), u"12");
}

TEST(ExgSpinEdit, TimeStepsTheFieldUnderTheCaretAndWrapsAtMidnight) {
    SpinForm f;
    f.spin->SetSpinType(sptTime);
    f.spin->SetTimeValue(0);
    EXPECT_EQ(f.spin->Text(), u"00:00:00");
    // The caret chooses the field that is stepped: position 0 is in the hours, 4 in the minutes, 7
    // in the seconds. The hour stepped down from 0 wraps to 23.
    f.spin->SetSelStart(0);
    SimulateKey(VK_DOWN);
    EXPECT_EQ(f.spin->Text(), u"23:00:00");
    f.spin->SetSelStart(4);
    SimulateKey(VK_UP);
    EXPECT_EQ(f.spin->Text(), u"23:01:00");
    // One second down from 23:01:00 borrows from the minutes and gives 23:00:59.
    f.spin->SetSelStart(7);
    SimulateKey(VK_DOWN);
    EXPECT_EQ(f.spin->Text(), u"23:00:59");
    // A step of a day or more is a span, not a time of day: it wraps instead of failing.
    f.spin->SetIncrementHours(25);
    f.spin->SetSelStart(0);
    // 23 hours plus the step of 25 is 48, which wraps to 0: 23:00:59 becomes 00:00:59.
    SimulateKey(VK_UP);
    EXPECT_EQ(f.spin->Text(), u"00:00:59");
    // Without seconds the time has two fields, and the hour has no leading zero: 9:05.
    f.spin->SetShowSeconds(false);
    f.spin->SetTimeValue(EncodeTime(9, 5, 0, 0));
    EXPECT_EQ(f.spin->Text(), u"9:05");
}

TEST(ExgSpinEdit, DateStepsTheFieldUnderTheCaretInTheLocaleOrder) {
    SpinForm f;
    f.spin->SetSpinType(sptDate);
    struct Case {
        const char16_t* format;
        int caret;
        const char16_t* after;
    };
    // 29 February 2024 stepped up: by day, by month, by year (28 February 2025).
    const Case cases[] = {
        {u"dd/mm/yyyy", 0, u"01/03/2024"}, {u"dd/mm/yyyy", 4, u"29/03/2024"}, {u"dd/mm/yyyy", 8, u"28/02/2025"},
        {u"mm/dd/yyyy", 0, u"03/29/2024"}, {u"mm/dd/yyyy", 4, u"03/01/2024"}, {u"mm/dd/yyyy", 8, u"02/28/2025"},
    };
    for (const Case& c : cases) {
        // Each case starts from the current settings with only the short date format replaced,
        // installed through a guard made anew in the loop body.
        TFormatSettings fs = FormatSettings();
        fs.ShortDateFormat = c.format;
        TFormatSettingsGuard guard(fs);
        // The date is set after the guard exists, so it is shown in the case's order. It is set
        // again for each case because the case before stepped it. Worked: in "dd/mm/yyyy",
        // position 4 lies in the month "02", so Up gives 29/03/2024. Position 8 lies in the year,
        // and 29 February 2025 does not exist, so the day becomes 28.
        f.spin->SetDateValue(EncodeDate(2024, 2, 29));
        f.spin->SetSelStart(c.caret);
        SimulateKey(VK_UP);
        EXPECT_EQ(f.spin->Text(), String(c.after)) << StringToUtf8(c.format) << " caret " << c.caret;
    }
}

TEST(ExgSpinEdit, AReadOnlyEditBeepsOnEveryStep) {
    SpinForm f;
    f.spin->SetText(u"5");
    f.spin->SetReadOnly(true);
    const int beeps = MessageBeepCount();
    // Each direction beeps once while the edit is read-only.
    f.spin->IncrementValue(false);
    f.spin->DecrementValue(true);
    EXPECT_EQ(MessageBeepCount(), beeps + 2);
    EXPECT_EQ(f.spin->Text(), u"5");
}

TEST(ExgSpinEdit, WithoutTheEditorTypingAndPastingChangeNothingButTheButtonsStep) {
    SpinForm f;
    f.spin->SetText(u"5");
    f.spin->SetEditorEnabled(false);
    f.spin->SetSelStart(1);
    SimulateText(u"7");
    f.spin->Perform(WM_PASTE);
    EXPECT_EQ(f.spin->Text(), u"5");
    TExTimerSpeedButton* up = f.spin->Button()->UpButton();
    SimulateClick(up, 2, 2);
    EXPECT_EQ(f.spin->Text(), u"6");
}

TEST(ExgSpinEdit, HoldingAButtonRepeatsAfter400AndThenEvery100Milliseconds) {
    SpinForm f;
    f.spin->SetText(u"10");
    TExTimerSpeedButton* down = f.spin->Button()->DownButton();
    SimulateMouseDown(down, mbLeft, 2, 2);
    // ASSERT ends the test if there is no timer, so the dereferences below never touch a null
    // pointer.
    ASSERT_TRUE(down->RepeatTimer());
    EXPECT_TRUE(down->RepeatTimer()->Enabled());
    EXPECT_EQ(down->RepeatTimer()->Interval(), 400u);
    // The test drives the ticks by hand. After the first tick the interval drops to 100 ms, and
    // after the second the text is 8, two steps down from 10.
    down->RepeatTimer()->Tick();
    EXPECT_EQ(down->RepeatTimer()->Interval(), 100u);
    down->RepeatTimer()->Tick();
    EXPECT_EQ(f.spin->Text(), u"8");
    // The release stops the timer and takes one more step, which leaves 7.
    SimulateMouseUp(down, mbLeft, 2, 2);
    EXPECT_FALSE(down->RepeatTimer()->Enabled());
    EXPECT_EQ(f.spin->Text(), u"7");
}

TEST(ExgSpinEdit, TheButtonPairSplitsItsAreaByDirection) {
    TExgSpinButton pair(nullptr);
    // Vertical, 15 by 20: the up button covers rows 0 to 10 and the down button rows 9 to 20, so
    // the two share row 9.
    pair.SetBounds(0, 0, 15, 20);
    EXPECT_EQ(pair.UpButton()->BoundsRect(), Rect(0, 0, 15, 10));
    EXPECT_EQ(pair.DownButton()->BoundsRect(), Rect(0, 9, 15, 20));
    // Turning the pair horizontal makes its width 20, the old height. The down button is at the
    // left up to 10, and the up button starts at 11 and points right.
    pair.SetDirection(spHorizontal);
    EXPECT_EQ(pair.Width(), 20);
    EXPECT_EQ(pair.DownButton()->BoundsRect(), Rect(0, 0, 10, 20));
    EXPECT_EQ(pair.UpButton()->BoundsRect(), Rect(11, 0, 20, 20));
    EXPECT_EQ(pair.UpButton()->ButtonDirection(), bdRight);
}

TEST(ExgSpinEdit, PosFromCountsFromTheStartOfTheText) {
    // Positions are 1-based and 0 means not found: the first "/" of "01/02/2024" is its third
    // character. Passing a found position back as the start finds the next one (6); from 6 there
    // is none.
    EXPECT_EQ(PosFrom(u"/", u"01/02/2024", 0), 3);
    EXPECT_EQ(PosFrom(u"/", u"01/02/2024", 3), 6);
    EXPECT_EQ(PosFrom(u"/", u"01/02/2024", 6), 0);
}

// The float spin edit takes and shows the desktop's decimal separator: "2,5"
// on a German desktop is two and a half, without a beep; the thousands
// separator has no place in it.
using SpinOnDesktop = OnDesktop;

TEST_P(SpinOnDesktop, AFloatIsTypedAndSteppedWithTheDesktopsSeparator) {
    SpinForm f;
    f.spin->SetSpinType(sptFloat);
    // The maximum is raised so that 1234.5 at the end of the test fits.
    f.spin->SetMaxFloatValue(10000);
    f.spin->SetText(u"");
    const int beeps = MessageBeepCount();
    SimulateText(Num(u"2{D}5"));
    EXPECT_EQ(MessageBeepCount(), beeps);
    EXPECT_EQ(f.spin->Text(), Num(u"2{D}5"));
    EXPECT_DOUBLE_EQ(f.spin->FloatValue(), 2.5);
    // The thousands separator is refused with one beep and changes nothing.
    SimulateText(String(1, Thou()));
    EXPECT_EQ(MessageBeepCount(), beeps + 1);
    EXPECT_EQ(f.spin->Text(), Num(u"2{D}5"));

    f.spin->SetPrecision(2);
    f.spin->SetFloatValue(3.14);
    EXPECT_EQ(f.spin->Text(), Num(u"3{D}14"));
    SimulateKey(VK_PRIOR);
    EXPECT_EQ(f.spin->Text(), Num(u"4{D}14"));
    EXPECT_DOUBLE_EQ(f.spin->FloatValue(), 4.14);
    // Precision 0 does not round: 1234.5 is shown with its decimal and without a thousands
    // separator.
    f.spin->SetPrecision(0);
    f.spin->SetFloatValue(1234.5);
    EXPECT_EQ(f.spin->Text(), Num(u"1234{D}5"));
}

// One instance of the suite is made for each entry of Desktops, each named by DesktopName.
INSTANTIATE_TEST_SUITE_P(Desktops, SpinOnDesktop, ::testing::ValuesIn(Desktops), DesktopName);

}  // namespace
