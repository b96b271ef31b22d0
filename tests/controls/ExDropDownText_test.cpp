/*
 * Drives the drop-down edit's text handling through simulated keys, pastes, mouse presses and
 * focus changes on a shown form. It checks which characters each edit type accepts and where the
 * caret lands, how set or left text is normalised, and what the clipboard events are told when a
 * prefix or suffix is shown. It also covers caret limits and when OnChange fires. Most tests share
 * a fixture that builds one focused edit and counts its OnChange calls. Table-driven tests put the
 * edit back to etString with precision 0 after each case, so every case starts from a plain text
 * edit.
 */
#include "controls/ExDropDown.h"

#include "framework/Clipboard.h"
#include "framework/Forms.h"
#include "framework/Simulate.h"

#include <gtest/gtest.h>

namespace {

// Makes the protected SetEditType callable and inherits the base constructors, so a test can
// switch the edit's type directly.
class TypedEdit : public TExCustomDropDown {
public:
    using TExCustomDropDown::SetEditType;
    using TExCustomDropDown::TExCustomDropDown;
};

// The framework's fixed settings: "." decimal separator, "," thousands.
struct TextFixture : ::testing::Test {
    TForm form{nullptr};
    TypedEdit* dd = nullptr;
    int changes = 0;
    void SetUp() override {
        form.SetBounds(100, 100, 300, 100);
        // The edit is created with the form as its owner and is never deleted here.
        dd = new TypedEdit(&form);
        dd->SetParent(&form);
        dd->SetBounds(10, 10, 200, 21);
        // Every OnChange adds one; tests zero this just before the step whose change events they
        // count.
        dd->OnChange = [this](TObject*) { ++changes; };
        form.Show();
        // Focus is taken only after Show, so the simulated keys that follow reach this edit.
        dd->SetFocus();
    }
    // Collapses the selection at Pos, so the next typed character is inserted there and does not
    // replace selected text.
    void Caret(int Pos) {
        dd->SetSelStart(Pos);
        dd->SetSelLength(0);
    }
};

// Each case starts from unfiltered text and types through the float filter at precision 2. In
// "12.50" with the caret at 1, a "." leaves the text alone and moves the caret to 3, just behind
// the existing point. With the caret at 4, a "7" replaces the final "0", giving "12.57" with the
// caret at 5. In "1,234" the last comma is at index 1: caret 5 is three digits past it, so a comma
// is accepted, while caret 4 is only two past it and the comma is refused.
TEST_F(TextFixture, TypingIntoADecimalEdit) {
    dd->SetEditType(etFloat);
    dd->SetPrecision(2);
    struct Case {
        const char* name;
        const char16_t* text;  // as it stands, set unchanged
        int caret;
        const char16_t* typed;
        const char16_t* expect;
        int caretAfter;  // -1: not checked
    };
    const Case cases[] = {
        {"a full stop into the empty edit gives 0.", u"", 0, u".", u"0.", 2},
        {"a second full stop moves the caret behind the first", u"12.50", 1, u".", u"12.50", 3},
        {"a digit before the last decimal overwrites it", u"12.50", 4, u"7", u"12.57", 5},
        {"a third decimal at the end is refused", u"12.50", 5, u"3", u"12.50", -1},
        {"a comma three places after the last comma is taken", u"1,234", 5, u",", u"1,234,", -1},
        {"a comma two places after it is refused", u"1,234", 4, u",", u"1,234", -1},
        {"a comma without any comma yet goes anywhere", u"1234", 1, u",", u"1,234", -1},
        {"a minus sign is refused", u"12", 0, u"-", u"12", -1},
        {"a letter is refused", u"12", 2, u"a", u"12", -1},
        {"digits are typed", u"12", 2, u"3", u"123", -1},
    };
    for (const Case& c : cases) {
        // SetText puts the starting text in as written; only the simulated keystrokes pass through
        // the edit's filter.
        dd->SetText(c.text);
        Caret(c.caret);
        SimulateText(c.typed);
        EXPECT_EQ(dd->GetText(), String(c.expect)) << c.name;
        // A caretAfter of -1 skips this check for cases where only the text matters.
        if (c.caretAfter >= 0) { EXPECT_EQ(dd->SelStart(), c.caretAfter) << c.name; }
    }
}

// Of "3a-.4" only the digits land, giving "1234". Once SetEditorEnabled(false) is set, even digits
// are refused.
TEST_F(TextFixture, WholeNumberEditAndPickOnlyEdit) {
    dd->SetEditType(etNumeric);
    dd->SetText(u"12");
    Caret(2);
    SimulateText(u"3a-.4");
    EXPECT_EQ(dd->GetText(), u"1234");
    dd->SetEditorEnabled(false);
    SimulateText(u"56");
    EXPECT_EQ(dd->GetText(), u"1234");
}

// SetTextValue normalises the value for the current type, stores the result as OldText and leaves
// Modified false. At precision 2, a float turns "7" into "7.00" and drops the grouping of
// "1,234.5", giving "1234.50". Money groups "1234567" as "1,234,567.00". An empty value becomes
// "0" for a whole number and "0.00" for a float. "Error" is kept unchanged.
TEST_F(TextFixture, TextIsNormalisedByTheEditType) {
    struct Case {
        TDropDownEditType type;
        int precision;
        const char16_t* value;
        const char16_t* expect;
    };
    const Case cases[] = {
        {etNumeric, 0, u"", u"0"},
        {etFloat, 2, u"", u"0.00"},
        {etFloat, 2, u"Error", u"Error"},
        {etFloat, 2, u"7", u"7.00"},
        {etFloat, 2, u"1,234.5", u"1234.50"},
        {etMoney, 2, u"1234567", u"1,234,567.00"},
        {etHex, 0, u"ff", u"FF"},
        {etString, 0, u"", u""},
    };
    for (const Case& c : cases) {
        dd->SetEditType(c.type);
        dd->SetPrecision(c.precision);
        dd->SetTextValue(c.value);
        // The failure message shows the type's number and the length of the value instead of the
        // value itself.
        EXPECT_EQ(dd->GetText(), String(c.expect)) << int(c.type) << " " << String(c.value).size();
        EXPECT_EQ(dd->OldText(), String(c.expect));
        EXPECT_FALSE(dd->GetModified());
        // Puts the edit back to plain text, so the next case's type and precision are applied to a
        // fresh string edit.
        dd->SetEditType(etString);
        dd->SetPrecision(0);
    }
}

// A paste is judged on the whole text it would produce. Pasting "12a" at 0 into "5678" would give
// "12a5678", which is not a whole number, so the text stays but the caret still moves to 3, the
// clip's length. Pasting "-1" into an unsigned edit likewise leaves "56" with the caret at 2. An
// accepted float paste of "12.5" is padded to "12.50" and leaves the caret at 4, behind the pasted
// characters.
TEST_F(TextFixture, PastingChecksTheWholeResult) {
    struct Case {
        TDropDownEditType type;
        const char16_t* text;
        int caret;
        const char16_t* clip;
        const char16_t* expect;
        int caretAfter;
    };
    const Case cases[] = {
        // A refused paste changes nothing but the caret.
        {etNumeric, u"5678", 0, u"12a", u"5678", 3},
        {etNumeric, u"5", 1, u"12", u"512", 3},
        {etNumeric, u"56", 0, u"-1", u"56", 2},
        {etFloat, u"", 0, u"12.5", u"12.50", 4},
        {etFloat, u"123", 0, u"-2", u"123", 2},
        {etString, u"ab", 1, u"xy", u"axyb", 3},
    };
    for (const Case& c : cases) {
        dd->SetEditType(c.type);
        // Only the float cases need decimals; precision 2 pads pasted "12.5" to "12.50".
        dd->SetPrecision(c.type == etFloat ? 2 : 0);
        dd->SetText(c.text);
        Caret(c.caret);
        Clipboard().SetAsText(c.clip);
        dd->Perform(WM_PASTE);
        EXPECT_EQ(dd->GetText(), String(c.expect)) << String(c.clip).size() << " into " << int(c.type);
        EXPECT_EQ(dd->SelStart(), c.caretAfter) << int(c.type);
        dd->SetEditType(etString);
        dd->SetPrecision(0);
    }
}

// Each clipboard event hears only the selected part of the value, with prefix and suffix cut away.
// With "EUR " (4 characters) before "12345" and " kg" after it, selection 2+4 covers "R 12", so
// the event hears "12". Selection 6+5 covers "345 k", so it hears "345". With only the suffix
// shown, 0+8 covers "12345 kg", so it hears "12345". An empty selection at 2 hears "".
TEST_F(TextFixture, TheClipboardEventsAreToldTheSelectedPartOfTheValue) {
    // Refused each time: only what the event hears is looked at.
    std::u16string heard;
    auto listen = [&](TObject*, const String& Value, bool& Allow) {
        heard = Value;
        Allow = false;
    };
    dd->OnClipboardCut = listen;
    dd->OnClipboardCopy = listen;
    dd->OnClipboardPaste = listen;
    Clipboard().SetAsText(u"clipboard");
    struct Case {
        Cardinal message;
        const char16_t* prefix;
        const char16_t* suffix;
        int selStart, selLength;  // in the shown text, the prefix included
        const char16_t* heard;
    };
    const Case cases[] = {
        {WM_PASTE, u"", u"", 1, 2, u"23"},
        {WM_PASTE, u"", u"", 2, 0, u""},
        {WM_PASTE, u"EUR ", u"", 4, 2, u"12"},
        {WM_COPY, u"EUR ", u"", 4, 2, u"12"},
        {WM_CUT, u"EUR ", u"", 4, 2, u"12"},
        {WM_PASTE, u"EUR ", u" kg", 2, 4, u"12"},
        {WM_COPY, u"EUR ", u" kg", 2, 4, u"12"},
        {WM_CUT, u"EUR ", u" kg", 6, 5, u"345"},
        {WM_COPY, u"", u" kg", 0, 8, u"12345"},
    };
    for (const Case& c : cases) {
        dd->SetPrefix(c.prefix);
        dd->SetSuffix(c.suffix);
        dd->SetTextValue(u"12345");
        dd->SetSelStart(c.selStart);
        dd->SetSelLength(c.selLength);
        // This marker stays in place when an event is never called, so a skipped event fails
        // visibly and is not mistaken for an empty selection.
        heard = u"(not asked)";
        dd->Perform(c.message);
        EXPECT_EQ(heard, std::u16string(c.heard)) << c.message << " of " << c.selStart << "+" << c.selLength << " in "
                                                  << String(c.prefix).size() << "+5+" << String(c.suffix).size();
        EXPECT_EQ(dd->GetText(), u"12345") << "refused";
    }
}

// Leaving the field reformats "3" to "3.00" without setting the Modified flag that was cleared
// before. A whole-number edit emptied while it has focus shows "0" once focus moves on.
TEST_F(TextFixture, LeavingReformatsAndKeepsTheModifiedFlag) {
    // This second plain edit only serves as a place to move focus to, which makes the drop-down
    // edits run their leave handling.
    TEdit* next = new TEdit(&form);
    next->SetParent(&form);
    next->SetBounds(10, 50, 100, 21);
    dd->SetEditType(etFloat);
    dd->SetPrecision(2);
    dd->SetText(u"3");
    dd->SetModified(false);
    next->SetFocus();
    EXPECT_EQ(dd->GetText(), u"3.00");
    EXPECT_FALSE(dd->GetModified());

    TypedEdit* whole = new TypedEdit(&form);
    whole->SetParent(&form);
    whole->SetBounds(10, 80, 100, 21);
    whole->SetEditType(etNumeric);
    // Focus is taken before the text is emptied, so the "0" checked below comes from leaving the
    // field, not from setting the text.
    whole->SetFocus();
    whole->SetText(u"");
    next->SetFocus();
    EXPECT_EQ(whole->GetText(), u"0");
}

// Typing a key over a whole selection replaces the text without an OnChange for that key. The next
// key fires one. Backspace over a whole selection fires one.
TEST_F(TextFixture, TypingOverTheWholeTextFiresNoChangeForThatKey) {
    dd->SetText(u"abc");
    dd->SelectAll();
    changes = 0;
    SimulateText(u"x");
    EXPECT_EQ(dd->GetText(), u"x");
    EXPECT_EQ(changes, 0);
    SimulateText(u"y");
    EXPECT_EQ(changes, 1);
    dd->SelectAll();
    changes = 0;
    SimulateKey(VK_BACK);
    EXPECT_EQ(dd->GetText(), u"");
    EXPECT_EQ(changes, 1);
}

}  // namespace

namespace {

// With Signed on, a "-" typed anywhere toggles a leading minus and the caret follows its
// character: 2 becomes 3, then back to 2. With Signed off, "-" is refused. The keypad's decimal
// key, carrying ",", types a thousands comma unless SetExcelStyleDecimalSeparator is on; with it
// on, the key gives "0." in an empty edit. In a signed whole-number edit, "-" over a whole
// selection leaves just "-" with the caret at 1.
TEST_F(TextFixture, SignedNumbersAndTheKeypadDecimalKey) {
    dd->SetEditType(etFloat);
    dd->SetPrecision(2);
    dd->SetSigned(true);
    dd->SetText(u"12.50");
    Caret(2);
    SimulateText(u"-");
    EXPECT_EQ(dd->GetText(), u"-12.50");
    EXPECT_EQ(dd->SelStart(), 3) << "the caret stays on the same character";
    SimulateText(u"-");
    EXPECT_EQ(dd->GetText(), u"12.50");
    EXPECT_EQ(dd->SelStart(), 2);
    dd->SetSigned(false);
    SimulateText(u"-");
    EXPECT_EQ(dd->GetText(), u"12.50");

    // The keypad's decimal key types the decimal separator whatever it shows.
    dd->SetText(u"");
    Caret(0);
    SimulateKey(VK_DECIMAL, {}, u',');
    EXPECT_EQ(dd->GetText(), u",") << "without the option the comma is the thousand separator";
    dd->SetExcelStyleDecimalSeparator(true);
    dd->SetText(u"");
    Caret(0);
    SimulateKey(VK_DECIMAL, {}, u',');
    EXPECT_EQ(dd->GetText(), u"0.");

    dd->SetEditType(etNumeric);
    dd->SetSigned(true);
    dd->SetText(u"42");
    dd->SelectAll();
    SimulateText(u"-");
    EXPECT_EQ(dd->GetText(), u"-");
    EXPECT_EQ(dd->SelStart(), 1);
}

}  // namespace

namespace {

// Money text is regrouped as it is typed. A "4" at caret 3 of "123.00" gives "1,234.00", and the
// caret lands at 5, behind the "4", because the comma that appears shifts it by one. Deleting the
// "3" at caret 3 of "12,345.00" regroups the rest as "1,245.00". A "." over a whole selection
// gives "0.00" with the caret at 2.
TEST_F(TextFixture, MoneyIsShownWithThousandSeparatorsWhileTyping) {
    dd->SetEditType(etMoney);
    dd->SetPrecision(2);
    dd->SetText(u"123.00");
    Caret(3);
    changes = 0;
    SimulateText(u"4");
    EXPECT_EQ(dd->GetText(), u"1,234.00");
    EXPECT_EQ(dd->SelStart(), 5);
    EXPECT_EQ(changes, 1) << "the re-formatting tells nothing of its own";
    dd->SetText(u"12,345.00");
    Caret(3);
    SimulateKey(VK_DELETE);
    EXPECT_EQ(dd->GetText(), u"1,245.00");
    dd->SelectAll();
    SimulateText(u".");
    EXPECT_EQ(dd->GetText(), u"0.00") << "the decimal point over everything starts anew";
    EXPECT_EQ(dd->SelStart(), 2);
}

}  // namespace

namespace {

// A parent that records the keys it receives.
class KeyPanel : public TCustomControl {
public:
    // csAcceptsControls lets the edits be parented to this panel. OnKeyDown records every key the
    // panel receives, so a test can tell whether a key was passed up to it.
    explicit KeyPanel(TComponent* owner) : TCustomControl(owner) {
        SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
        OnKeyDown = [this](TObject*, Word& key, TShiftState) { keys.push_back(key); };
    }
    std::vector<Word> keys;
};

// With ReturnIsTab on, Return moves focus on to the next edit. With it off and default handling
// off, focus stays and Return reaches the parent panel. The panel ends up holding exactly one
// VK_RETURN, so the first Return, used as a tab, never reached it.
TEST(DropDownTextKeys, ReturnIsTabAndEnterForTheParent) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 150);
    auto* panel = new KeyPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 300, 150);
    auto* dd = new TypedEdit(&form);
    dd->SetParent(panel);
    dd->SetBounds(10, 10, 120, 21);
    auto* next = new TEdit(&form);
    next->SetParent(panel);
    next->SetBounds(10, 50, 120, 21);
    form.Show();

    dd->SetReturnIsTab(true);
    dd->SetFocus();
    SimulateKey(VK_RETURN);
    // Runs pending messages before the focus is checked.
    Application->ProcessMessages();
    EXPECT_TRUE(next->Focused());

    dd->SetReturnIsTab(false);
    dd->SetDefaultHandling(false);
    dd->SetFocus();
    SimulateKey(VK_RETURN);
    Application->ProcessMessages();
    EXPECT_TRUE(dd->Focused());
    EXPECT_EQ(panel->keys, std::vector<Word>{VK_RETURN});
}

}  // namespace

namespace {

// GetText returns only the value, but SelStart counts the shown text. With "$ " before "42", the
// value spans positions 2 to 4. Home and Left stop at 2, and Backspace there deletes nothing. End
// stops at 4, and Right and Delete do not enter the suffix. Backspace at 4 removes the "2".
TEST_F(TextFixture, TheCaretStaysBetweenPrefixAndSuffix) {
    dd->SetPrefix(u"$ ");
    dd->SetSuffix(u" net");
    dd->SetTextValue(u"42");
    EXPECT_EQ(dd->GetText(), u"42");
    dd->SetSelStart(4);
    dd->SetSelLength(0);
    SimulateKey(VK_HOME);
    EXPECT_EQ(dd->SelStart(), 2);
    SimulateKey(VK_LEFT);
    EXPECT_EQ(dd->SelStart(), 2);
    SimulateKey(VK_BACK);
    EXPECT_EQ(dd->GetText(), u"42");
    SimulateKey(VK_END);
    EXPECT_EQ(dd->SelStart(), 4);
    SimulateKey(VK_RIGHT);
    SimulateKey(VK_DELETE);
    EXPECT_EQ(dd->SelStart(), 4);
    EXPECT_EQ(dd->GetText(), u"42");
    SimulateKey(VK_BACK);
    EXPECT_EQ(dd->GetText(), u"4");
}

}  // namespace

namespace {

// Length limit 3 applies only to the digits before the point. A "3" at 2 of "12.50" makes
// "123.50", a further digit there is refused, and decimals are still typed. Deleting the point at
// 3 of "123.45" is refused because the whole part would become 12345, five digits.
TEST_F(TextFixture, TheWholePartKeepsToItsLengthLimit) {
    dd->SetEditType(etFloat);
    dd->SetPrecision(2);
    dd->SetLengthLimit(3);
    dd->SetText(u"12.50");
    Caret(2);
    SimulateText(u"3");
    EXPECT_EQ(dd->GetText(), u"123.50");
    SimulateText(u"4");
    EXPECT_EQ(dd->GetText(), u"123.50") << "a fourth digit before the point is refused";
    Caret(5);
    SimulateText(u"7");
    EXPECT_EQ(dd->GetText(), u"123.57") << "decimals are not limited";
    dd->SetText(u"123.45");
    Caret(3);
    SimulateKey(VK_DELETE);
    EXPECT_EQ(dd->GetText(), u"123.45") << "deleting the point would make the whole part 12345";
}

// A left press inside a full selection keeps all 6 characters selected. Only the release at the
// same spot collapses the selection into a caret past position 0.
TEST_F(TextFixture, APressInsideTheSelectionKeepsItUntilTheRelease) {
    dd->SetText(u"abcdef");
    dd->SelectAll();
    SimulateMouseDown(dd, mbLeft, 20, 8);
    EXPECT_EQ(dd->SelLength(), 6);
    SimulateMouseUp(dd, mbLeft, 20, 8);
    EXPECT_EQ(dd->SelLength(), 0);
    EXPECT_GT(dd->SelStart(), 0);
}

}  // namespace
