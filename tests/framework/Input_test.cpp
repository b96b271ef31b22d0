/*
 * Tests the toolkit's simulated keyboard and mouse input on shown forms: the key data of key
 * messages, the character a key types, popup menus from keys and the right button, cancel-mode
 * messages, hint windows, and letting go of held buttons and keys. KeyProbe records the key data
 * of the key messages it gets and counts cancel-mode messages; KeyForm shows a form with one probe
 * and gives it the focus, so simulated keys reach it. The menu test answers menus through a
 * scripted dialog service, and the hint test swaps the global hint window factory and pause and
 * restores them at the end.
 */
#include "framework/Dialogs.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "framework/Simulate.h"
#include "framework/StdCtrls.h"

#include "support/Place.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A focusable custom control that records the key data of its key messages
// and the cancel-mode messages it gets.
class KeyProbe : public TCustomControl {
public:
    // The tab stop makes the probe focusable, so KeyForm can give it the focus.
    explicit KeyProbe(TComponent* owner) : TCustomControl(owner) { SetTabStop(true); }
    std::vector<LPARAM> downs, ups;
    int cancels = 0;

protected:
    // Every key is the probe's own, arrows and Enter too.
    void WMGetDlgCode(TMessage& m) override { m.Result = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB; }
    // Records first and then passes the message on, so the control still handles it as usual.
    void Dispatch(TMessage& m) override {
        if (m.Msg == WM_KEYDOWN || m.Msg == WM_SYSKEYDOWN) downs.push_back(m.LParam);
        if (m.Msg == WM_KEYUP || m.Msg == WM_SYSKEYUP) ups.push_back(m.LParam);
        if (m.Msg == WM_CANCELMODE) ++cancels;
        TCustomControl::Dispatch(m);
    }
};

struct KeyForm {
    // The form is shown before the focus is set, first on the form and then on the probe, so
    // simulated keys go to the probe.
    KeyForm() {
        form.SetBounds(40, 40, 300, 200);
        probe = Place<KeyProbe>(&form, 10, 10, 100, 40);
        form.Show();
        form.SetFocus();
        probe->SetFocus();
    }
    TForm form{nullptr};
    KeyProbe* probe;
};

// The scan code sits in bits 16 to 23 of the key data, the extended flag in bit 24.
int ScanOf(LPARAM data) { return int((data >> 16) & 0xFF); }
bool ExtendedOf(LPARAM data) { return (data & 0x01000000) != 0; }

}  // namespace

TEST(KeyData, ScanCodeAndExtendedFlagOfEachKey) {
    KeyForm f;
    ASSERT_EQ(FindFocusedControl(), f.probe);
    // Keypad keys share scan codes with navigation keys and are told apart by the extended flag:
    // Delete and the keypad decimal point are both 0x53, only Delete is extended.
    struct Case { Word vk; int scan; bool extended; } cases[] = {
        {VK_DECIMAL, 0x53, false}, {VK_DELETE, 0x53, true},   {VK_NUMPAD0 + 7, 0x47, false},
        {VK_HOME, 0x47, true},     {VK_UP, 0x48, true},       {VK_NEXT, 0x51, true},
        {VK_INSERT, 0x52, true},   {VK_NUMPAD0, 0x52, false}, {'A', 0x1E, false},
        {'Q', 0x10, false},        {'M', 0x32, false},        {'1', 0x02, false},
        {'0', 0x0B, false},        {VK_RETURN, 0x1C, false},  {VK_ESCAPE, 0x01, false},
        {VK_F1, 0x3B, false},      {VK_F12, 0x58, false},     {VK_SPACE, 0x39, false},
        {VK_SUBTRACT, 0x4A, false}, {VK_DIVIDE, 0x35, true},  {VK_OEM_2, 0x35, false},
        {VK_RCONTROL, 0x1D, true}, {VK_LCONTROL, 0x1D, false},
    };
    for (const auto& c : cases) {
        f.probe->downs.clear();
        f.probe->ups.clear();
        SimulateKey(c.vk);
        ASSERT_EQ(f.probe->downs.size(), 1u) << c.vk;
        ASSERT_EQ(f.probe->ups.size(), 1u) << c.vk;
        const LPARAM down = f.probe->downs[0], up = f.probe->ups[0];
        EXPECT_EQ(ScanOf(down), c.scan) << c.vk;
        EXPECT_EQ(ExtendedOf(down), c.extended) << c.vk;
        // One key press: a repeat count of 1 in the low word, with bits 30 and 31 clear on the
        // down and both set on the up.
        EXPECT_EQ(down & 0xFFFF, 1) << c.vk;
        EXPECT_EQ(down & LPARAM(0xC0000000), 0) << c.vk;
        EXPECT_EQ(ScanOf(up), c.scan) << c.vk;
        EXPECT_EQ(up & LPARAM(0xC0000000), LPARAM(0xC0000000)) << c.vk;
    }
    // The keypad's Enter is the extended one; Alt shows in bit 29.
    EXPECT_TRUE(ExtendedOf(KeyDataOf(VK_RETURN, true, false, false, false)));
    EXPECT_NE(KeyDataOf('X', false, true, false, false) & 0x20000000, 0);
    // The Alt bit is read back as the shift state ssAlt alone.
    EXPECT_EQ(KeyDataToShiftState(KeyDataOf('X', false, true, false, false)), TShiftState{ssAlt});
}

TEST(KeyData, KeyToCharGivesTheCharacterAKeyTypes) {
    // Ctrl with a letter gives its control code, A as 1 up to Z as 26; Shift picks the upper sign
    // on digit and punctuation keys; keys that type nothing give 0.
    struct Case { Word vk; TShiftState shift; Char ch; } cases[] = {
        {'A', {}, u'a'},           {'A', {ssShift}, u'A'},       {'A', {ssCtrl}, 1},
        {'Z', {ssCtrl}, 26},       {'1', {}, u'1'},              {'1', {ssShift}, u'!'},
        {'0', {ssShift}, u')'},    {VK_OEM_MINUS, {}, u'-'},     {VK_OEM_MINUS, {ssShift}, u'_'},
        {VK_OEM_PERIOD, {}, u'.'}, {VK_OEM_1, {ssShift}, u':'},  {VK_OEM_7, {}, u'\''},
        {VK_OEM_5, {}, u'\\'},     {VK_DECIMAL, {}, u'.'},       {VK_NUMPAD0 + 5, {}, u'5'},
        {VK_RETURN, {}, 13},       {VK_BACK, {}, 8},             {VK_SPACE, {ssShift}, u' '},
        {VK_F1, {}, 0},            {VK_LEFT, {}, 0},             {VK_DELETE, {}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyToChar(c.vk, c.shift), c.ch) << c.vk;
}

TEST(ContextMenu, RightButtonAndKeyboardShowThePopupMenu) {
    TScriptedDialogService svc;
    KeyForm f;
    auto* outer = Place<TPanel>(&f.form, 120, 10, 150, 150);
    auto* inner = Place<TPanel>(outer, 10, 10, 50, 50);
    auto* edit = Place<TEdit>(&f.form, 10, 100, 100, 21);
    TPopupMenu menu(nullptr);
    int clicks = 0;
    menu.Items().Add(NewItem(&menu, u"&Copy", [&](TObject*) { ++clicks; }));
    f.probe->SetPopupMenu(&menu);
    outer->SetPopupMenu(&menu);
    edit->SetPopupMenu(&menu);

    // Each step names the control the menu should report as its caller: the probe for the
    // keyboard, outer for the inner panel that has no menu of its own, the edit for itself.
    struct Step { const char* what; std::function<void()> act; TControl* owner; } steps[] = {
        {"menu key", [] { SimulateKey(VK_APPS); }, f.probe},
        {"shift+F10", [] { SimulateKey(VK_F10, {ssShift}); }, f.probe},
        {"right button on a child without a menu", [&] {
             SimulateMouseDown(inner, mbRight, 5, 5);
             SimulateMouseUp(inner, mbRight, 5, 5);
         }, outer},
        {"right button on a standard edit", [&] {
             SimulateMouseDown(edit, mbRight, 5, 5);
             SimulateMouseUp(edit, mbRight, 5, 5);
         }, edit},
    };
    for (const Step& s : steps) {
        // Cleared before each step so a value left by the one before cannot pass the check.
        menu.PopupComponent = nullptr;
        // The scripted service picks the Copy item of the next menu shown, which must run the
        // click handler once.
        svc.AnswerMenu(u"Copy");
        const int before = clicks;
        f.probe->SetFocus();
        s.act();
        EXPECT_EQ(clicks, before + 1) << s.what;
        EXPECT_EQ(menu.PopupComponent, s.owner) << s.what;
    }
    EXPECT_EQ(svc.Shown.size(), 4u);
}

// An arrow key the focused control takes stays with it: the toolkit must not
// offer it to the form as well, which would move the focus on.
TEST(KeyData, AKeyTheFocusedControlTookGoesToNoOtherWindow) {
    KeyForm f;
    auto* next = Place<KeyProbe>(&f.form, 10, 60, 100, 40);
    f.probe->SetFocus();
    ASSERT_EQ(FindFocusedControl(), f.probe);
    // The probe's dialog code claims the arrows; the checks then look that the second probe got no
    // key and the focus did not move.
    SimulateWindowSystemKey(VK_RIGHT);
    EXPECT_EQ(f.probe->downs.size(), 1u);
    EXPECT_EQ(FindFocusedControl(), f.probe);
    EXPECT_TRUE(next->downs.empty());
}

TEST(CancelMode, APressInAnotherWindowCancelsTheFocusedControlsMode) {
    KeyForm f;
    TForm other(nullptr);
    other.SetBounds(400, 40, 200, 100);
    auto* target = Place<TPanel>(&other, 10, 10, 80, 40);
    other.Show();
    f.form.SetFocus();
    f.probe->SetFocus();
    ASSERT_EQ(FindFocusedControl(), f.probe);
    f.probe->cancels = 0;
    // The press lands on a panel of another form while the probe still holds the focus.
    SimulateMouseDown(target, mbLeft, 5, 5);
    SimulateMouseUp(target, mbLeft, 5, 5);
    EXPECT_EQ(f.probe->cancels, 1);
    // A press on the focused control itself cancels nothing.
    f.probe->SetFocus();
    f.probe->cancels = 0;
    SimulateMouseDown(f.probe, mbLeft, 5, 5);
    SimulateMouseUp(f.probe, mbLeft, 5, 5);
    EXPECT_EQ(f.probe->cancels, 0);
}

namespace {

// Two distinct classes, so a dynamic_cast tells which factory made the current hint window.
class PlainHint : public THintWindow {
public:
    using THintWindow::THintWindow;
};
class OwnHint : public THintWindow {
public:
    using THintWindow::THintWindow;
};

// A panel that names its own hint window class and pause.
class OwnHintPanel : public TPanel {
public:
    using TPanel::TPanel;
    int askedPause = -1;

protected:
    // CM_HINTSHOWPAUSE carries in LParam a pointer to the pause; the panel records what it was
    // offered and sets it to 0. For CM_HINTSHOW it swaps in its own window class. Both return
    // without the panel's own handling.
    void Dispatch(TMessage& m) override {
        if (m.Msg == CM_HINTSHOWPAUSE) {
            int* pause = reinterpret_cast<int*>(m.LParam);
            askedPause = *pause;
            *pause = 0;
            return;
        }
        if (m.Msg == CM_HINTSHOW) {
            HintInfoOf(m)->HintWindowClass = [](TComponent* o) { return new OwnHint(o); };
            return;
        }
        TPanel::Dispatch(m);
    }
};

}  // namespace

TEST(Hints, WindowClassPerRequestPauseAndClosingMessages) {
    // The global factory and pause are saved and set back at the end, so later tests see them as
    // before.
    THintWindowFactory saved = HintWindowClass;
    HintWindowClass = [](TComponent* o) { return new PlainHint(o); };
    const int pause = Application->HintPause;
    Application->HintPause = 700;
    Application->CancelHint();
    {
        KeyForm f;
        auto* own = Place<OwnHintPanel>(&f.form, 120, 10, 60, 40);
        auto* plain = Place<TPanel>(&f.form, 200, 10, 60, 40);
        for (TControl* c : std::initializer_list<TControl*>{own, plain}) {
            c->SetHint(u"Tip");
            c->SetShowHint(true);
        }
        SimulateMouseMove(own, 5, 5);
        // The pause offered is the application's 700 ms, before the panel set it to 0.
        EXPECT_EQ(own->askedPause, 700);
        // Shows the hint at once at the panel's point in screen coordinates, without waiting out a
        // pause.
        Application->ActivateHint(own->ClientToScreen({5, 5}));
        ASSERT_NE(dynamic_cast<OwnHint*>(Application->HintWindow()), nullptr);
        EXPECT_TRUE(Application->HintWindow()->IsHintShowing());
        // A key closes the hint.
        SimulateKey('A');
        EXPECT_FALSE(Application->HintWindow()->IsHintShowing());

        SimulateMouseMove(plain, 5, 5);
        Application->ActivateHint(plain->ClientToScreen({5, 5}));
        ASSERT_NE(dynamic_cast<PlainHint*>(Application->HintWindow()), nullptr);
        EXPECT_TRUE(Application->HintWindow()->IsHintShowing());
        // A mouse move is reported false and a right button press true; the check after the press
        // shows the hint has closed.
        EXPECT_FALSE(Application->IsHintMsg(TMessage{WM_MOUSEMOVE, 0, 0, 0}));
        EXPECT_TRUE(Application->IsHintMsg(TMessage{WM_RBUTTONDOWN, 0, 0, 0}));
        EXPECT_FALSE(Application->HintWindow()->IsHintShowing());
    }
    Application->CancelHint();
    Application->HintPause = pause;
    HintWindowClass = saved;
}

// The font is compared by name and size, and its colour must be the info text colour.
TEST(Hints, HintWindowsUseTheScreensHintFont) {
    THintWindow w(nullptr);
    EXPECT_EQ(w.Font().Name(), Screen->HintFont().Name());
    EXPECT_EQ(w.Font().Size(), Screen->HintFont().Size());
    EXPECT_EQ(w.Font().Color(), clInfoText);
}

// A button or key that simulated input left down stays down, as a person's
// would, until it is let go: a scroll bar refuses a click while another
// button is held.
TEST(SimulatedInput, WhatIsLeftHeldIsLetGoAndTheNextClickComesAlone) {
    TForm form{nullptr};
    form.SetBounds(40, 40, 300, 200);
    auto* bar = Place<TScrollBar>(&form, 10, 10, 17, 120);
    bar->SetKind(sbVertical);
    auto* panel = Place<TPanel>(&form, 100, 10, 80, 40);
    form.Show();
    // Four pixels above the bar's bottom edge, inside the lower arrow of the vertical bar.
    const int lowerArrowY = bar->Height() - 4;

    // The middle button is pressed and never released, so the click that follows is refused and
    // the position stays 0.
    SimulateMouseDown(panel, mbMiddle, 5, 5);
    SimulateClick(bar, bar->Width() / 2, lowerArrowY);
    EXPECT_EQ(bar->Position(), 0);
    SimulateKeyDown(VK_LSHIFT, {ssShift});
    // A negative key state means the key is down; the left Shift also shows as Shift.
    ASSERT_LT(GetKeyState(VK_SHIFT), 0);

    SimulateLetGo();
    EXPECT_GE(GetKeyState(VK_LSHIFT), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    SimulateClick(bar, bar->Width() / 2, lowerArrowY);
    EXPECT_EQ(bar->Position(), 1);
}
