#include "controls/ExCalculatorDropdown.h"
#include "controls/ExDropDown.h"

#include "framework/Clipboard.h"
#include "framework/Forms.h"
#include "framework/Simulate.h"
#include "framework/StdCtrls.h"

#include "support/DecimalCommaDesktop.h"
#include "support/Desktops.h"

#include <gtest/gtest.h>

namespace {

class FloatEdit : public TExCustomDropDown {
public:
    using TExCustomDropDown::SetEditType;
    using TExCustomDropDown::TExCustomDropDown;
};

// A float edit and a calculator on a form, on a desktop; the fixture of
// each desktop names its separators.
template <class Desktop>
struct EditsOn : Desktop {
    TForm form{nullptr};
    FloatEdit* edit = nullptr;
    TExCalculatorDropdown* calc = nullptr;
    TEdit* next = nullptr;
    void SetUp() override {
        Desktop::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        form.SetBounds(100, 100, 300, 140);
        edit = new FloatEdit(&form);
        edit->SetParent(&form);
        edit->SetBounds(10, 10, 200, 21);
        edit->SetEditType(etFloat);
        edit->SetPrecision(2);
        calc = new TExCalculatorDropdown(&form);
        calc->SetParent(&form);
        calc->SetBounds(10, 40, 200, 21);
        next = new TEdit(&form);
        next->SetParent(&form);
        next->SetBounds(10, 70, 100, 21);
        form.Show();
    }
    void Press(const String& Keys) {
        TButtonItems& keys = calc->ButtonPanel()->Buttons();
        size_t start = 0;
        while (start < Keys.size()) {
            size_t end = Keys.find(u' ', start);
            if (end == String::npos) end = Keys.size();
            const String key = Keys.substr(start, end - start);
            int index = -1;
            for (int i = 0; i < keys.Count(); ++i)
                if (keys.Items(i)->Caption == key) index = i;
            ASSERT_GE(index, 0) << StringToUtf8(key);
            calc->CalcButtonClick(index);
            start = end + 1;
        }
    }
};

using DecimalCommaEdits = EditsOn<DecimalCommaDesktop>;

// What is typed, set and pasted with the desktop's comma is the number it
// reads as there.
TEST_F(DecimalCommaEdits, AFloatEditKeepsWhatIsTypedSetAndPasted) {
    edit->SetFocus();
    edit->SetText(u"");
    SimulateText(u"1234,50");
    next->SetFocus();
    EXPECT_EQ(edit->GetText(), u"1234,50") << Name;
    EXPECT_DOUBLE_EQ(edit->GetFloatValue(), 1234.5);

    edit->SetTextValue(u"12,5");
    EXPECT_EQ(edit->GetText(), u"12,50");
    edit->SetFloatValue(-0.25);
    EXPECT_EQ(edit->GetText(), u"-0,25");
    EXPECT_DOUBLE_EQ(edit->GetFloatValue(), -0.25);

    edit->SetFocus();
    edit->SetText(u"");
    Clipboard().SetAsText(u"7,5");
    edit->Perform(WM_PASTE);
    next->SetFocus();
    EXPECT_EQ(edit->GetText(), u"7,50");
}

TEST_F(DecimalCommaEdits, TheCalculatorFiguresAsOnAnyDesktop) {
    struct Case {
        const char16_t* keys;
        const char16_t* display;
    };
    const Case cases[] = {
        {u"1 2 + 3 =", u"15,00"},   {u"4 1/x", u"0,25"},     {u"1 2 . 4 5 6", u"12,46"},
        {u"9 sqrt", u"3,00"},       {u"8 - 3 * 2 =", u"10,00"}, {u"2 0 0 + 1 0 % =", u"220,00"},
        {u"7 MS C 2 M+ C MR", u"9,00"},
    };
    for (const Case& c : cases) {
        Press(u"C");
        Press(u"MC");
        Press(c.keys);
        EXPECT_EQ(calc->GetText(), String(c.display)) << StringToUtf8(c.keys) << " on " << Name;
    }
    calc->SetValue(2.5);
    EXPECT_DOUBLE_EQ(calc->Value(), 2.5);
}

// On each desktop, a number typed with its separators is the number the
// desktop means: "2,5" is two and a half on a German one, 25 nowhere.
using EditsOnDesktop = EditsOn<OnDesktop>;

TEST_P(EditsOnDesktop, NumbersAreTypedAndShownWithTheDesktopsSeparators) {
    struct Case {
        const char16_t* typed;  // {D} decimal, {T} thousands separator
        double value;
        const char16_t* shown;  // after leaving the field: two decimals, no grouping
    };
    const Case cases[] = {
        {u"2{D}5", 2.5, u"2{D}50"},
        {u"1{T}234{D}5", 1234.5, u"1234{D}50"},
        {u"0{D}25", 0.25, u"0{D}25"},
        {u"1234", 1234, u"1234{D}00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringToUtf8(Num(c.typed)));
        edit->SetFocus();
        edit->SetText(u"");
        SimulateText(Num(c.typed));
        next->SetFocus();
        EXPECT_DOUBLE_EQ(edit->GetFloatValue(), c.value);
        EXPECT_EQ(edit->GetText(), Num(c.shown));
        edit->SetFloatValue(c.value);
        EXPECT_DOUBLE_EQ(edit->GetFloatValue(), c.value);

        calc->SetValue(0);
        calc->SetFocus();
        calc->SetText(u"");
        SimulateText(Num(c.typed));
        next->SetFocus();
        EXPECT_DOUBLE_EQ(calc->Value(), c.value);
    }
    edit->SetFloatValue(-0.25);
    EXPECT_EQ(edit->GetText(), Num(u"-0{D}25"));
    Press(u"C");
    Press(u"1 2 . 4 5 6");
    EXPECT_EQ(calc->GetText(), Num(u"12{D}46"));
    calc->SetValue(2.5);
    EXPECT_EQ(calc->GetText(), Num(u"2{D}50"));
    EXPECT_DOUBLE_EQ(calc->Value(), 2.5);
}

INSTANTIATE_TEST_SUITE_P(Desktops, EditsOnDesktop, ::testing::ValuesIn(Desktops), DesktopName);

}  // namespace

namespace {

// Desktops whose thousands separator is neither "." nor ",": French writes a
// narrow no-break space (an older French locale a no-break space) and Swiss
// German a right single quotation mark, beside a decimal point.
const TDesktopCase GroupingDesktops[] = {
    {"C", u'.', u','},
    {"de_DE", u',', u'.'},
    {"fr_FR", u',', u'\u202F'},
    {"fr_FR_nbsp", u',', u'\u00A0'},
    {"de_CH", u'.', u'\u2019'},
    {"tr_TR", u',', u'.'},
};

struct GroupedNumbers : OnDesktop {
    TForm form{nullptr};
    FloatEdit* edit = nullptr;
    void SetUp() override {
        form.SetBounds(100, 100, 300, 100);
        edit = new FloatEdit(&form);
        edit->SetParent(&form);
        edit->SetBounds(10, 10, 200, 21);
        form.Show();
        edit->SetFocus();
    }
};

// A number the edit shows in the desktop's own way stays that number when
// the edit's precision or its type changes, and is taken when it is pasted.
TEST_P(GroupedNumbers, StayNumbersThroughPrecisionTypeAndPaste) {
    struct Case {
        const char* name;
        TDropDownEditType type;  // before
        int precision;           // before
        const char16_t* text;    // shown before ({D} decimal, {T} thousands separator)
        TDropDownEditType typeAfter;
        int precisionAfter;
        const char16_t* clip;  // pasted over the whole text instead, when given
        const char16_t* expect;
    };
    // Money shows its precision's decimals grouped, a float edit ungrouped;
    // a type change keeps a number's text and makes anything else 0.
    const Case cases[] = {
        {"money, precision 2 to 3", etMoney, 2, u"1{T}234{D}50", etMoney, 3, nullptr, u"1{T}234{D}500"},
        {"money, precision 2 to 0", etMoney, 2, u"12{T}345{T}678{D}00", etMoney, 0, nullptr, u"12{T}345{T}678"},
        {"float, precision 1 to 3", etFloat, 1, u"1234{D}5", etFloat, 3, nullptr, u"1234{D}500"},
        {"text to float", etString, 0, u"1{T}234{D}5", etFloat, 0, nullptr, u"1{T}234{D}5"},
        {"text to money", etString, 0, u"1{T}234{T}567", etMoney, 0, nullptr, u"1{T}234{T}567"},
        {"a word to float", etString, 0, u"abc", etFloat, 0, nullptr, u"0"},
        {"a grouped number pasted", etFloat, 2, u"0{D}00", etFloat, 2, u"1{T}234{D}5", u"1234{D}50"},
        {"a grouped whole number pasted", etFloat, 2, u"0{D}00", etFloat, 2, u"12{T}345", u"12345{D}00"},
        {"two decimal separators pasted", etFloat, 2, u"0{D}00", etFloat, 2, u"1{D}2{D}3", u"0{D}00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit->SetEditType(c.type);
        edit->SetPrecision(c.precision);
        edit->SetText(Num(c.text));
        if (c.clip) {
            edit->SelectAll();
            Clipboard().SetAsText(Num(c.clip));
            edit->Perform(WM_PASTE);
        } else {
            edit->SetEditType(c.typeAfter);
            edit->SetPrecision(c.precisionAfter);
        }
        EXPECT_EQ(StringToUtf8(edit->GetText()), StringToUtf8(Num(c.expect)));
        edit->SetEditType(etString);
        edit->SetPrecision(0);
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, GroupedNumbers, ::testing::ValuesIn(GroupingDesktops), DesktopName);

}  // namespace
