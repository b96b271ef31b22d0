/*
 * Tests the framework's combo box through its properties, simulated typing and rendered pictures.
 * Most tests use ComboForm, a shown form with a focused three-item combo, so simulated keys reach
 * the combo; the others place their own combos. The checks cover the dropped list's width and
 * side, the field's selection and heights, autocompletion, a list opening wide enough for its
 * longest item, and settings made before the combo has a window carrying over once it is placed.
 */
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/Simulate.h"
#include "framework/StdCtrls.h"
#include "framework/SysUtils.h"

#include "support/Place.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
// A 120 by 21 combo on a shown 400 by 200 form, with its items in a fixed order so that index 1 is
// "Input Register". The combo takes the focus last, so it gets the tests' simulated keys.
struct ComboForm {
    ComboForm() {
        form.SetBounds(100, 100, 400, 200);
        combo = Place<TComboBox>(&form, 150, 10, 120, 21);
        for (const char16_t* s : {u"Holding Register", u"Input Register", u"Coil"}) combo->Items().Add(s);
        form.Show();
        form.SetFocus();
        combo->SetFocus();
    }
    TForm form{nullptr};
    TComboBox* combo;
};
}  // namespace

TEST(ComboBox, DroppedWidthAndTheListsSide) {
    ComboForm f;
    TComboBox& c = *f.combo;
    // A dropped width narrower than the 120-pixel combo, 0 or 60, reads back as 120; 200 reads
    // back as set.
    struct Case { int set; int width; } cases[] = {{0, 120}, {60, 120}, {200, 200}};
    for (const auto& k : cases) {
        c.SetDroppedWidth(k.set);
        EXPECT_EQ(c.DroppedWidth(), k.width) << k.set;
    }
    const TPoint origin = c.ClientToScreen({0, 0});
    // The dropped width is still 200 from the last case. Left aligned, the list's left edge meets
    // the combo's; right aligned, its right edge does, so the list reaches 80 pixels left of the
    // combo.
    for (bool right : {false, true}) {
        c.SetDropDownAlignRight(right);
        c.SetDroppedDown(true);
        ASSERT_TRUE(c.DroppedDown());
        const TRect list = c.DroppedRect();
        EXPECT_EQ(list.Right - list.Left, 200) << right;
        if (right) EXPECT_EQ(list.Right, origin.X + c.Width());
        else EXPECT_EQ(list.Left, origin.X);
        c.SetDroppedDown(false);
    }
    EXPECT_TRUE(IsRectEmpty(c.DroppedRect()));
}

TEST(ComboBox, FieldSelectionItemHeightAndPositions) {
    ComboForm f;
    TComboBox& c = *f.combo;
    c.SetText(u"abcdef");
    c.SetSelStart(2);
    c.SetSelLength(3);
    EXPECT_EQ(c.SelStart(), 2);
    EXPECT_EQ(c.SelLength(), 3);
    // x 1 falls before the first character, giving 0; x 100 is past the end of "abcdef", giving
    // its length, 6.
    EXPECT_EQ(c.CharFromPos({1, 10}), 0);
    EXPECT_EQ(c.CharFromPos({100, 10}), 6);
    // Index -1 sets the field's height: 20 makes the whole control 26 tall, 6 pixels of frame.
    // Index 0 sets the list's item height, which ItemHeight() with no index reads.
    c.SetItemHeight(-1, 20);
    EXPECT_EQ(c.Height(), 26);
    EXPECT_EQ(c.ItemHeight(-1), 20);
    c.SetItemHeight(0, 18);
    EXPECT_EQ(c.ItemHeight(), 18);
}

TEST(ComboBox, AutoCompleteFillsInTheFirstMatchingItem) {
    for (bool on : {true, false}) {
        ComboForm f;
        TComboBox& c = *f.combo;
        c.SetAutoComplete(on);
        c.SetText(u"");
        // "in" matches "Input Register" without regard to case. The field takes the item's text,
        // the 2 typed characters stay before the caret, and the other 12 are selected so that
        // further typing replaces them.
        SimulateText(u"in");
        if (on) {
            EXPECT_EQ(c.Text(), u"Input Register");
            EXPECT_EQ(c.SelStart(), 2);
            EXPECT_EQ(c.SelLength(), 12);
            EXPECT_EQ(c.ItemIndex(), 1);
            SimulateKey(VK_BACK);  // takes the completion away and completes nothing
            // Backspace removes only the selected tail, and what stays has the item's casing.
            EXPECT_EQ(c.Text(), u"In");
        } else {
            EXPECT_EQ(c.Text(), u"in");
        }
    }
}

// A list narrower than its widest item opens wide enough to show it whole.
TEST(ComboBox, AListOpensAtLeastAsWideAsItsWidestItem) {
    ComboForm f;
    TComboBox& c = *f.combo;
    // At 60 pixels the combo is narrower than "Holding Register", which is measured in the combo's
    // own font, plus 8 pixels.
    c.SetWidth(60);
    c.SetDroppedDown(true);
    ASSERT_TRUE(c.DroppedDown());
    const TRect list = c.DroppedRect();
    TBitmap measure;
    measure.Canvas().Font().Assign(&c.Font());
    EXPECT_GE(list.Right - list.Left, measure.Canvas().TextWidth(u"Holding Register") + 8);
    c.SetDroppedDown(false);
}

// A combo box set up before it is placed on a window has no window of its
// own yet, and keeps all that was set: placed on a shown form, it answers and
// looks as a twin set up the same way on the form does.
TEST(ComboBox, SetUpBeforeItsWindowItKeepsEverySettingAndLooksAsItsTwin) {
    // Each case names the text and index the combo must end with, where -1 means no item.
    // "Discrete" is no item, so it reads -1; index 7 of 3 clears the text and the choice; a limit
    // of 5 cuts "abcdefgh" to "abcde".
    const std::vector<String> items = {u"Holding Register", u"Input Register", u"Coil"};
    auto fill = [&](TComboBox& c) {
        for (const String& s : items) c.Items().Add(s);
    };
    const struct {
        const char* name;
        std::function<void(TComboBox&)> setUp;
        String text;
        int index;
    } cases[] = {
        {"an item selected", [&](TComboBox& c) { fill(c); c.SetItemIndex(1); }, u"Input Register", 1},
        {"a fixed list's item", [&](TComboBox& c) { c.SetStyle(csDropDownList); fill(c); c.SetItemIndex(2); }, u"Coil", 2},
        {"an item's text typed", [&](TComboBox& c) { fill(c); c.SetText(u"Coil"); }, u"Coil", 2},
        {"a free text", [&](TComboBox& c) { fill(c); c.SetText(u"Discrete"); }, u"Discrete", -1},
        {"a fixed list's text", [&](TComboBox& c) { c.SetStyle(csDropDownList); fill(c); c.SetText(u"Input Register"); },
         u"Input Register", 1},
        {"the selected item deleted", [&](TComboBox& c) { fill(c); c.SetItemIndex(2); c.Items().Delete(2); }, u"Coil", -1},
        {"out of range", [&](TComboBox& c) { fill(c); c.SetItemIndex(1); c.SetItemIndex(7); }, u"", -1},
        {"cleared", [&](TComboBox& c) { fill(c); c.SetItemIndex(1); c.Clear(); }, u"", -1},
        {"typing again", [&](TComboBox& c) { c.SetStyle(csDropDownList); fill(c); c.SetItemIndex(0); c.SetStyle(csDropDown); },
         u"Holding Register", 0},
        {"a fixed list again", [&](TComboBox& c) { fill(c); c.SetText(u"Discrete"); c.SetStyle(csDropDownList); }, u"", -1},
        {"a limit", [&](TComboBox& c) { c.SetMaxLength(5); c.SetText(u"abcdefgh"); }, u"abcde", -1},
        {"a limit, items longer", [&](TComboBox& c) { fill(c); c.SetMaxLength(5); c.SetItemIndex(2); }, u"Coil", 2},
        // The limit set while the field takes no typing holds once it does.
        {"a limit before typing",
         [&](TComboBox& c) { c.SetStyle(csDropDownList); c.SetMaxLength(5); c.SetStyle(csDropDown); c.SetText(u"abcdefgh"); },
         u"abcde", -1},
    };
    // The twin is placed before it is set up. The kept combo has the form as its owner but no
    // parent, so it has no window while it is set up. Once it is parented and sized, the message
    // loop runs, and then both combos are compared by value and pixel by pixel.
    for (const auto& k : cases) {
        TForm form(nullptr);
        form.SetBounds(100, 100, 400, 120);
        form.Show();
        auto* twin = Place<TComboBox>(&form, 10, 10, 150, 21);
        k.setUp(*twin);
        auto* kept = new TComboBox(&form);
        k.setUp(*kept);
        EXPECT_FALSE(kept->HandleAllocated()) << k.name;
        EXPECT_EQ(kept->Text(), k.text) << k.name;
        EXPECT_EQ(kept->ItemIndex(), k.index) << k.name;
        kept->SetParent(&form);
        kept->SetBounds(200, 10, 150, 21);
        Application->ProcessMessages();
        for (TComboBox* c : {twin, kept}) {
            EXPECT_EQ(c->Text(), k.text) << k.name;
            EXPECT_EQ(c->ItemIndex(), k.index) << k.name;
        }
        TBitmap a, b;
        RenderControlToBitmap(twin, a);
        RenderControlToBitmap(kept, b);
        // Widths that differed would end the test here, before the pixel loop read past the
        // narrower picture.
        ASSERT_EQ(a.Width(), b.Width()) << k.name;
        int differ = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) differ += a.Canvas().Pixels(x, y) != b.Canvas().Pixels(x, y);
        EXPECT_EQ(differ, 0) << k.name;
    }
}

TEST(ComboBox, ADropDownCountAndItemHeightSetBeforeTheWindowHold) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 400, 300);
    form.Show();
    auto* c = new TComboBox(&form);
    for (int i = 0; i < 12; ++i) c->Items().Add(u"item " + IntToStr(i));
    c->SetDropDownCount(4);
    c->SetItemHeight(0, 24);
    c->SetParent(&form);
    c->SetBounds(10, 10, 150, 21);
    c->SetDroppedDown(true);
    ASSERT_TRUE(c->DroppedDown());
    const TRect list = c->DroppedRect();
    // Four rows of 24 pixels and the list's frame.
    EXPECT_GE(list.Bottom - list.Top, 4 * 24);
    // The height is under five rows, so the count of 4, not the 12 items, sets it, at 24 pixels a
    // row.
    EXPECT_LT(list.Bottom - list.Top, 5 * 24);
    c->SetDroppedDown(false);
}
