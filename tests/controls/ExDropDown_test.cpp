/*
 * Tests the drop-down's pop-up in two ways. First it checks the pure placement function
 * PlaceDropDown. Then it uses a kind whose pop-up holds a plain TEdit, loaded from the edit's text
 * on each opening and written back when the pop-up hides. Those tests cover opening by button,
 * keys and click, and closing by accept, cancel or another window's activation. They also cover
 * the guard against a quick reopen, user resizing, a veto, and refused openings. The fixture shows
 * a second form so activating it takes activation from the pop-up, and OnDropUp records whether
 * each close was a cancel.
 */
#include "controls/ExDropDown.h"

#include "framework/Forms.h"
#include "framework/Simulate.h"
#include "framework/StdCtrls.h"
#include "framework/Threads.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

namespace {

// With room below, the pop-up's top is 120, one above the edit's bottom of 121, so it overlaps the
// edit's bottom row. Near the bottom, its bottom sits on the edit's top: 650 - 150 = 500. A
// 300-wide pop-up at 900 would end at 1200, so it is shifted left to 1024 - 300 = 724. In the last
// case the top is still 500, worked out with the computed height of 150, not with the user's 90.
TEST(DropDownPlacement, ChoosesAboveOrBelowAndKeepsTheRightEdge) {
    struct Case {
        const char* name;
        TRect edit;
        TSize popup;
        TRect work;
        TDropPosition pos;
        int userW, userH;
        TRect expect;
    };
    const TRect work = Rect(0, 0, 1024, 740);
    const Case cases[] = {
        {"auto with room below: top row on the edit's bottom row", Rect(100, 100, 300, 121), {200, 150}, work, dpAuto,
         -1, -1, Bounds(100, 120, 200, 150)},
        {"auto near the bottom: bottom on the edit's top", Rect(100, 650, 300, 671), {200, 150}, work, dpAuto, -1, -1,
         Bounds(100, 500, 200, 150)},
        {"auto compares with the screen height, not the work area", Rect(100, 600, 300, 621), {200, 150}, work,
         dpAuto, -1, -1, Bounds(100, 620, 200, 150)},
        {"down even near the bottom", Rect(100, 650, 300, 671), {200, 150}, work, dpDown, -1, -1,
         Bounds(100, 670, 200, 150)},
        {"up even with room below", Rect(100, 100, 300, 121), {200, 150}, work, dpUp, -1, -1, Bounds(100, -50, 200, 150)},
        {"wider than the room on the right: shifted to end at the work area", Rect(900, 100, 1000, 121), {300, 100},
         work, dpDown, -1, -1, Bounds(724, 120, 300, 100)},
        {"a work area starting left of zero: not shifted", Rect(900, 100, 1000, 121), {300, 100},
         Rect(-1280, 0, 1024, 740), dpDown, -1, -1, Bounds(900, 120, 300, 100)},
        {"left edge outside the work area: not shifted", Rect(1100, 100, 1200, 121), {300, 100}, work, dpDown, -1, -1,
         Bounds(1100, 120, 300, 100)},
        {"the user's size replaces the computed one after placing", Rect(100, 650, 300, 671), {200, 150}, work,
         dpAuto, 260, 90, Bounds(100, 500, 260, 90)},
    };
    for (const Case& c : cases) {
        TDropDownPlacement p;
        p.EditRect = c.edit;
        p.PopupSize = c.popup;
        p.WorkArea = c.work;
        // The screen height, 768, is set apart from the work area's bottom, 740, so one case can
        // show which of the two the auto choice uses.
        p.ScreenHeight = 768;
        p.Position = c.pos;
        // A user width and height of -1 mean no user size, so the computed size is kept.
        p.UserWidth = c.userW;
        p.UserHeight = c.userH;
        EXPECT_EQ(PlaceDropDown(p), c.expect) << c.name;
    }
}

// A kind with a plain edit field as its pop-up control, loaded from the
// edit's text and written back when the pop-up hides.
class EditKind : public TExCustomDropDown {
public:
    explicit EditKind(TComponent* owner) : TExCustomDropDown(owner) {
        // Calls the virtual while EditKind is being constructed, so EditKind's override runs and
        // inner exists as soon as the object does.
        CreateDropDownForm();
    }
    // Created with this drop-down as its owner and parented to the pop-up form; it is the pop-up's
    // only control.
    TEdit* inner = nullptr;
    // Counts the DoBeforeDropDown calls, one for each opening that gets that far.
    int loads = 0;

protected:
    // The base call creates FDropDownForm first. The guard keeps a second call from adding another
    // inner edit, and the new edit is registered both with SetControl and as FFocusControl.
    void CreateDropDownForm() override {
        TExCustomDropDown::CreateDropDownForm();
        if (!inner && FDropDownForm) {
            inner = new TEdit(this);
            inner->SetParent(FDropDownForm);
            inner->SetHeight(60);
            SetControl(inner);
            FFocusControl = inner;
        }
    }
    // Copies the current text and width into the inner edit on each opening, after the base
    // preparation.
    void DoBeforeDropDown() override {
        TExCustomDropDown::DoBeforeDropDown();
        ++loads;
        inner->SetText(GetText());
        inner->SetWidth(Width());
    }
    // Writes the inner edit's text back into the drop-down after the base hide has run.
    void FormHide() override {
        TExCustomDropDown::FormHide();
        SetText(inner->Text());
    }
};

struct PopupFixture : ::testing::Test {
    TForm form{nullptr};
    TForm other{nullptr};
    EditKind* dd = nullptr;
    std::vector<bool> dropUps;

    void SetUp() override {
        form.SetBounds(100, 100, 400, 200);
        other.SetBounds(600, 100, 200, 100);
        dd = new EditKind(&form);
        dd->SetParent(&form);
        dd->SetBounds(10, 10, 200, 21);
        // Each close appends its cancelled flag, so the count shows how many closes fired and each
        // value shows which way they went.
        dd->OnDropUp = [this](TObject*, bool cancelled) { dropUps.push_back(cancelled); };
        other.Show();
        form.Show();
        dd->SetFocus();
        // Every test starts from the value "start", which the accept and cancel checks compare
        // against.
        dd->SetTextValue(u"start");
    }
    void ClickButton() {
        TControl* b = dd->Button()->SpeedButton();
        SimulateClick(b, 5, 5);
    }
};

// The pop-up opens below the edit, overlapping its bottom row, and focusing its inner edit keeps
// it open. Activating the other form closes it as a cancel, so "typed" is discarded. A button
// click right after that close does not reopen it; only once more than 250 ms have passed since
// DeActivateTime does a click open it again.
TEST_F(PopupFixture, ButtonOpensActivationElsewhereClosesAndTheQuickClickDoesNotReopen) {
    ClickButton();
    ASSERT_TRUE(dd->DroppedDown());
    ASSERT_TRUE(dd->DropDownForm()->Visible());
    EXPECT_EQ(dd->loads, 1);
    // Below the edit, overlapping its bottom row.
    const TPoint at = form.ClientToScreen(TPoint{10, 10});
    EXPECT_EQ(dd->DropDownForm()->Left(), at.X);
    EXPECT_EQ(dd->DropDownForm()->Top(), at.Y + 21 - 1);
    EXPECT_EQ(dd->DropDownForm()->Width(), 200);

    // Activating a window of the pop-up keeps it open.
    dd->inner->SetFocus();
    EXPECT_TRUE(dd->DroppedDown());

    dd->inner->SetText(u"typed");
    SimulateActivate(&other);
    EXPECT_FALSE(dd->DroppedDown());
    EXPECT_FALSE(dd->DropDownForm()->Visible());
    ASSERT_EQ(dropUps.size(), 1u);
    EXPECT_TRUE(dropUps[0]);  // CancelOnDeActivate
    EXPECT_EQ(dd->GetText(), u"start");

    SimulateActivate(&form);
    ClickButton();
    EXPECT_FALSE(dd->DroppedDown()) << "the click that closed it does not reopen it";
    // Once more than 250 ms have passed since the pop-up lost the activation, by the tick count it compares.
    const UInt64 closed = dd->DropDownForm()->DeActivateTime();
    ASSERT_TRUE(WaitUntil([&] { return GetTickCount64() - closed > 250; }));
    ClickButton();
    EXPECT_TRUE(dd->DroppedDown());
}

// With CancelOnDeActivate off, losing activation accepts, so "kept" is written back and the close
// is reported as not cancelled. While BlockActivate is on, activating the other form neither
// closes the pop-up nor updates DeActivateTime. The pop-up is activated first so that the next
// activation of the other form is a deactivation of it.
TEST_F(PopupFixture, AcceptingDeactivationBlockedActivationVetoAndRefusedOpenings) {
    dd->ShowDropDown();
    ASSERT_TRUE(dd->DroppedDown());
    dd->DropDownForm()->SetCancelOnDeActivate(false);
    dd->inner->SetText(u"kept");
    dd->DropDownForm()->SetBlockActivate(true);
    const UInt64 before = dd->DropDownForm()->DeActivateTime();
    SimulateActivate(&other);
    EXPECT_TRUE(dd->DroppedDown()) << "BlockActivate";
    EXPECT_EQ(dd->DropDownForm()->DeActivateTime(), before);
    dd->DropDownForm()->SetBlockActivate(false);
    SimulateActivate(dd->DropDownForm());
    SimulateActivate(&other);
    EXPECT_FALSE(dd->DroppedDown());
    EXPECT_EQ(dd->GetText(), u"kept");
    ASSERT_EQ(dropUps.size(), 1u);
    EXPECT_FALSE(dropUps[0]);

    // A veto leaves it closed and fires no close.
    dd->OnDropDown = [](TObject*, bool& accept) { accept = false; };
    dd->ShowDropDown();
    EXPECT_FALSE(dd->DroppedDown());
    EXPECT_FALSE(dd->DropDownForm()->Visible());
    EXPECT_EQ(dropUps.size(), 1u);
    dd->OnDropDown = nullptr;

    dd->SetReadOnly(true);
    dd->ShowDropDown();
    EXPECT_FALSE(dd->DroppedDown());
    dd->SetReadOnly(false);
    dd->SetEnabled(false);
    dd->ShowDropDown();
    EXPECT_FALSE(dd->DroppedDown());
}

// A size the user set is reused at the next opening. Setting the drop-down height to a new value
// of 99 replaces the stored height but keeps the user's width of 300.
TEST_F(PopupFixture, UserSizeIsReusedUntilTheSizeSettingChanges) {
    dd->ShowDropDown();
    TDropDownForm* f = dd->DropDownForm();
    const int computed = f->Height();
    f->SetBounds(f->Left(), f->Top(), 300, 140);
    dd->HideDropDown(false);
    dd->ShowDropDown();
    EXPECT_EQ(f->Width(), 300);
    EXPECT_EQ(f->Height(), 140);
    dd->HideDropDown(false);
    dd->SetDropDownHeight(0);  // unchanged: the user's size stays
    dd->SetDropDownHeight(99);
    dd->ShowDropDown();
    EXPECT_EQ(f->Width(), 300);
    EXPECT_EQ(f->Height(), 99);
    EXPECT_NE(computed, 99);
    // The constraints keep any resize at 80 x 50 or more.
    f->SetBounds(f->Left(), f->Top(), 10, 10);
    EXPECT_EQ(f->Width(), 80);
    EXPECT_EQ(f->Height(), 50);
}

// Each case starts from "start" with the form and edit active. Cases marked openFirst open the
// pop-up and put "edited" into it. cancelled is -1 for no close, 0 for an accept and 1 for a
// cancel. An accept leaves "edited" as the text; a cancel keeps "start".
TEST_F(PopupFixture, KeysInTheEditAndInThePopupControl) {
    struct Case {
        const char* name;
        bool pickOnly;
        bool inPopup;  // typed in the pop-up control
        Word key;
        TShiftState shift;
        bool openFirst;
        bool openAfter;
        int cancelled;  // -1: no close
        const char16_t* textAfter;
    };
    const Case cases[] = {
        {"F4 opens", false, false, VK_F4, {}, false, true, -1, u"start"},
        {"F4 closes with accept", false, false, VK_F4, {}, true, false, 0, u"edited"},
        {"Enter accepts", false, false, VK_RETURN, {}, true, false, 0, u"edited"},
        {"Esc cancels", false, false, VK_ESCAPE, {}, true, false, 1, u"start"},
        {"Alt+Down opens", false, false, VK_DOWN, {ssAlt}, false, true, -1, u"start"},
        {"Alt+Up closes with accept", false, false, VK_UP, {ssAlt}, true, false, 0, u"edited"},
        {"Enter in the pop-up accepts", false, true, VK_RETURN, {}, true, false, 0, u"edited"},
        {"Esc in the pop-up cancels", false, true, VK_ESCAPE, {}, true, false, 1, u"start"},
        {"F4 in the pop-up accepts", false, true, VK_F4, {}, true, false, 0, u"edited"},
        {"Alt+Down in the pop-up accepts", false, true, VK_DOWN, {ssAlt}, true, false, 0, u"edited"},
        {"pick-only: F4 opens", true, false, VK_F4, {}, false, true, -1, u"start"},
        {"pick-only: Esc cancels", true, true, VK_ESCAPE, {}, true, false, 1, u"start"},
    };
    for (const Case& c : cases) {
        dropUps.clear();
        dd->SetEditorEnabled(!c.pickOnly);
        dd->SetTextValue(u"start");
        form.FocusControl(dd);
        SimulateActivate(&form);
        dd->SetFocus();
        if (c.openFirst) {
            dd->ShowDropDown();
            ASSERT_TRUE(dd->DroppedDown()) << c.name;
            dd->inner->SetText(u"edited");
        }
        if (c.inPopup) {
            dd->inner->SetFocus();
            SimulateKey(c.key, c.shift);
        } else if (c.openFirst) {
            // The pop-up has the keyboard: the edit gets the key as a message.
            dd->Perform(c.shift.Contains(ssAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN, c.key,
                        c.shift.Contains(ssAlt) ? LPARAM(0x20000000) : 0);
        } else {
            SimulateKey(c.key, c.shift);
        }
        EXPECT_EQ(dd->DroppedDown(), c.openAfter) << c.name;
        if (c.cancelled < 0) EXPECT_TRUE(dropUps.empty()) << c.name;
        else {
            ASSERT_EQ(dropUps.size(), 1u) << c.name;
            EXPECT_EQ(dropUps[0], c.cancelled == 1) << c.name;
        }
        // Closes a pop-up the case left open before the next case. The text check is skipped for
        // cases without a close, because this hide would decide their text.
        if (dd->DroppedDown()) dd->HideDropDown(true);
        if (c.cancelled >= 0) { EXPECT_EQ(dd->GetText(), String(c.textAfter)) << c.name; }
    }
}

// A pick-only edit ignores typed letters, but a click in the edit opens the pop-up.
TEST_F(PopupFixture, PickOnlyEditIgnoresLettersAndOpensOnAClick) {
    dd->SetEditorEnabled(false);
    dd->SetTextValue(u"abc");
    SimulateText(u"xyz");
    EXPECT_EQ(dd->GetText(), u"abc");
    SimulateClick(dd, 20, 5);
    EXPECT_TRUE(dd->DroppedDown());
}

}  // namespace
