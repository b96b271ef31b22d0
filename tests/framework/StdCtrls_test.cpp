/*
 * Tests the framework's standard controls by driving them as a person would, with simulated keys,
 * clicks and mouse moves, and by rendering them to bitmaps to check their pixels. Each test builds
 * its own form, places its controls, shows the form and checks properties, event counts or
 * pictures. Several tests check that a change made by code fires no event where the same change
 * made by a person does. Small subclasses in anonymous namespaces override message handlers to
 * record what reaches a parent, a hint window or a control. The hint pause and the hint window
 * factory are global, so the test that changes them puts them back at its end.
 */
#include "framework/ComCtrls.h"
#include "framework/DateUtils.h"
#include "framework/Dialogs.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "framework/Simulate.h"
#include "framework/StdCtrls.h"
#include "framework/Threads.h"

#include "support/Place.h"
#include "support/TempDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <vector>

TEST(StdCtrls, AnEditLimitsAndCasesTypedTextAndAReadOnlyOneStaysPut) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* e = Place<TEdit>(&form, 8, 8, 120, 21);
    e->SetMaxLength(3);
    e->SetCharCase(ecUpperCase);
    form.Show();
    e->SetFocus();
    SimulateText(u"abcde");
    // The limit of 3 and the upper casing turn typing "abcde" into "ABC"; the last two keys are
    // refused.
    EXPECT_EQ(e->Text(), u"ABC");
    // The handler is attached only now, so it counts just what typing into the read-only edit
    // causes, which is nothing.
    int changes = 0;
    e->OnChange = [&](TObject*) { ++changes; };
    e->SetReadOnly(true);
    SimulateText(u"x");
    EXPECT_EQ(changes, 0);
}

TEST(StdCtrls, ADropDownComboReadsMinusOneForTextOutsideItsItemsAndReportsOnlyThePerson) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* c = Place<TComboBox>(&form, 8, 8, 120, 21);
    c->SetStyle(csDropDown);
    int o1 = 1, o2 = 2;
    c->Items().AddObject(u"one", reinterpret_cast<TObject*>(&o1));
    // The objects are tags: pointers to local ints, which are compared but never used as objects.
    c->Items().AddObject(u"two", reinterpret_cast<TObject*>(&o2));
    int changes = 0, selects = 0;
    c->OnChange = [&](TObject*) { ++changes; };
    c->OnSelect = [&](TObject*) { ++selects; };
    form.Show();
    // 5 is past the two items, so no item is chosen.
    c->SetItemIndex(5);
    EXPECT_EQ(c->ItemIndex(), -1);
    c->SetItemIndex(1);
    EXPECT_EQ(c->Text(), u"two");
    EXPECT_EQ(c->Items().Objects(c->ItemIndex()), reinterpret_cast<TObject*>(&o2));
    // Text that matches no item reads -1. None of these changes by code fires OnChange; the typed
    // "q" does.
    c->SetText(u"zzz");
    EXPECT_EQ(c->ItemIndex(), -1);
    EXPECT_EQ(changes, 0);
    c->SetFocus();
    SimulateText(u"q");
    EXPECT_GE(changes, 1);
    c->SetDropDownCount(3);
    EXPECT_EQ(c->DropDownCount(), 3);
    c->SetItemIndex(-1);
    EXPECT_EQ(c->ItemIndex(), -1);
    // As a fixed list at item 0, the Down key moves to item 1 and fires OnSelect once.
    c->SetStyle(csDropDownList);
    c->SetItemIndex(0);
    changes = 0;
    SimulateKey(VK_DOWN);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(c->ItemIndex(), 1);
}

TEST(StdCtrls, APageWithAHiddenTabCanStillBeShownByCode) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* pc = Place<TPageControl>(&form, 0, 0, 300, 200);
    auto* s1 = new TTabSheet(pc); s1->SetPageControl(pc); s1->SetCaption(u"A");
    auto* s2 = new TTabSheet(pc); s2->SetPageControl(pc); s2->SetCaption(u"B");
    auto* s3 = new TTabSheet(pc); s3->SetPageControl(pc); s3->SetCaption(u"C");
    form.Show();
    // Hiding s2's tab takes it out of the tab numbering: s2 reads -1 and s3 moves from 2 to 1.
    s2->SetTabVisible(false);
    EXPECT_EQ(s2->TabIndex(), -1);
    EXPECT_EQ(s3->TabIndex(), 1);
    // Code can still make the page with the hidden tab active; it then shows, and s1 is hidden.
    pc->SetActivePage(s2);
    EXPECT_EQ(pc->ActivePage(), s2);
    EXPECT_TRUE(s2->Visible());
    EXPECT_FALSE(s1->Showing());
}

TEST(StdCtrls, ATreeKeepsItsSelectionWhenOtherNodesGo) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* tv = Place<TTreeView>(&form, 0, 0, 300, 200);
    TTreeNode* r = tv->Items().Add(nullptr, u"root");
    TTreeNode* a = tv->Items().AddChild(r, u"a");
    TTreeNode* b = tv->Items().AddChild(r, u"b");
    TTreeNode* a1 = tv->Items().AddChild(a, u"a1");
    // Items counts every node in depth-first order (root, a, a1, b), so index 2 is a1, at level 2
    // under the root's 0.
    EXPECT_EQ(tv->Items().Count(), 4);
    EXPECT_EQ(tv->Items().Item(2), a1);
    EXPECT_EQ(a1->Level(), 2);
    int changes = 0;
    tv->OnChange = [&](TObject*, TTreeNode*) { ++changes; };
    form.Show();
    tv->SetSelected(b);
    EXPECT_EQ(tv->Selected(), b);
    EXPECT_EQ(changes, 1);
    // Deleting a takes a1 with it, so 4 nodes become 2; b stays selected and no change fires.
    a->Delete();
    EXPECT_EQ(tv->Items().Count(), 2);
    EXPECT_EQ(tv->Selected(), b);
    // Deleting the selected node moves the selection to its parent, which fires the second change.
    b->Delete();
    EXPECT_EQ(tv->Selected(), r);
    EXPECT_EQ(changes, 2);  // the selection moved to the parent
    tv->Items().Clear();
    EXPECT_EQ(tv->Items().Count(), 0);
}

TEST(StdCtrls, ATimerTicksOnTheUserInterfaceThreadUntilDisabled) {
    TTimer t(nullptr);
    int n = 0;
    bool main = false;
    t.SetInterval(5);
    // The handler turns the timer off on its third tick, so n stops at exactly 3; main holds
    // whether the last tick ran on the main thread.
    t.OnTimer = [&](TObject*) { ++n; main = IsMainThread(); if (n == 3) t.SetEnabled(false); };
    t.SetEnabled(true);
    EXPECT_TRUE(PumpUntil([&] { return n >= 3; }));
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(main);
}

TEST(StdCtrls, AGroupBoxClipsItsChildrenToItsHeight) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    form.SetColor(clWhite);
    // The panel starts 20 pixels into the 50-pixel box but is 100 tall. (40, 40) lies in the box
    // over the panel, so it must not be white. (40, 90) lies below the box but inside the panel's
    // unclipped extent, so it must show the white form.
    auto* g = Place<TGroupBox>(&form, 10, 10, 100, 50);
    auto* p = Place<TPanel>(g, 10, 20, 60, 100);
    p->SetColor(clRed);
    p->SetBevelOuter(bvNone);
    form.Show();
    TBitmap bmp;
    RenderControlToBitmap(&form, bmp);
    EXPECT_NE(bmp.Canvas().Pixels(40, 40), clWhite);
    EXPECT_EQ(bmp.Canvas().Pixels(40, 90), clWhite);
}

namespace {

// A parent that hears its children's notifications, as a grid hears its
// date editor's.
class NotifiedPanel : public TPanel {
public:
    using TPanel::TPanel;
    // One entry for each WM_NOTIFY received: the sender's window handle and the notification code.
    std::vector<std::pair<HWND, Cardinal>> heard;

protected:
    void WMNotify(TMessage& m) override {
        // The LParam of a WM_NOTIFY points at the NMHDR that begins every notification.
        auto* header = reinterpret_cast<NMHDR*>(m.LParam);
        heard.push_back({HWND(header->hwndFrom), header->code});
        // The message is passed on, so the panel's own handling still runs.
        TPanel::WMNotify(m);
    }
};

}  // namespace

TEST(StdCtrls, DatePickersFireOnlyOnThePersonsChangeAndTellTheirParent) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* host = Place<NotifiedPanel>(&form, 0, 0, 150, 35);
    auto* d = Place<TDateTimePicker>(host, 10, 10, 100, 21);
    auto* m = Place<TMonthCalendar>(&form, 10, 40, 200, 150);
    int changes = 0;
    d->OnChange = [&](TObject*) { ++changes; };
    form.Show();
    // Setting the date by code fires no OnChange, and the date reads back within 1e-6 of a day.
    d->SetDateTime(EncodeDate(2020, 3, 4) + EncodeTime(5, 6, 7, 0));
    EXPECT_EQ(changes, 0);
    EXPECT_NEAR(d->DateTime(), EncodeDate(2020, 3, 4) + EncodeTime(5, 6, 7, 0), 1e-6);
    m->SetDate(EncodeDate(2021, 1, 2));
    EXPECT_EQ(m->Date(), EncodeDate(2021, 1, 2));
    d->SetFocus();
    // Up changes the focused part of the date. That gives one OnChange and exactly one date-change
    // notification, which reaches host, the picker's parent, from the picker's window.
    SimulateKey(VK_UP);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(host->heard.size(), 1u);
    EXPECT_EQ(host->heard[0], std::make_pair(d->Handle(), DTN_DATETIMECHANGE));
}

TEST(StdCtrls, ALabelsAcceleratorFocusesItsControl) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* l = Place<TLabel>(&form, 10, 10, 50, 15);
    auto* e1 = Place<TEdit>(&form, 70, 10, 50, 21);
    auto* e2 = Place<TEdit>(&form, 70, 40, 50, 21);
    // The "&" marks N as the accelerator, so Alt+N moves the focus from e1 to e2, the label's
    // focus control.
    l->SetCaption(u"&Name");
    l->SetFocusControl(e2);
    form.Show();
    e1->SetFocus();
    SimulateKey('N', {ssAlt});
    EXPECT_TRUE(e2->Focused());
}


TEST(StdCtrls, ARightClickOpensTheControlsPopupMenu) {
    TScriptedDialogService svc;
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* e = Place<TPanel>(&form, 8, 8, 120, 50);
    TPopupMenu menu(nullptr);
    int clicks = 0;
    menu.Items().Add(NewItem(&menu, u"&Copy", [&](TObject*) { ++clicks; }));
    e->SetPopupMenu(&menu);
    form.Show();
    // The scripted service is given the item's caption without the "&". After the right click, the
    // item's handler must have run once, and PopupComponent must name the panel.
    svc.AnswerMenu(u"Copy");
    SimulateMouseDown(e, mbRight, 10, 10);
    SimulateMouseUp(e, mbRight, 10, 10);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(menu.PopupComponent, e);
}

namespace {

// A hint window that remembers what it was asked to show.
class RecordingHint : public THintWindow {
public:
    using THintWindow::THintWindow;
    // The list is static, so every window the factory makes records into the one list the test
    // reads; the test clears it first.
    static inline std::vector<String> shown;
    void ActivateHint(TRect r, const String& hint) override {
        shown.push_back(hint);
        THintWindow::ActivateHint(r, hint);
    }
};

// A panel that rewrites its hint as it is about to show.
class HintedPanel : public TPanel {
public:
    using TPanel::TPanel;
    int hintShows = 0;

protected:
    // This runs as the hint is about to show. It counts the showing and adds "!" to the hint text,
    // and it does not pass the message on.
    void CMHintShow(TMessage& m) override {
        ++hintShows;
        HintInfoOf(m)->HintStr += u"!";
    }
};

}  // namespace

TEST(StdCtrls, AHintShowsAfterItsPauseAndNotOnceTheMouseHasLeft) {
    // The factory and the pause are global. Both are saved here and restored at the end, and
    // CancelHint removes any hint left over from before.
    THintWindowFactory saved = HintWindowClass;
    HintWindowClass = [](TComponent* owner) { return new RecordingHint(owner); };
    RecordingHint::shown.clear();
    int pause = Application->HintPause;
    Application->HintPause = 30;
    Application->CancelHint();
    {
        TForm form(nullptr);
        form.SetBounds(0, 0, 300, 200);
        auto* p = Place<HintedPanel>(&form, 10, 10, 100, 50);
        // The text before "|" is the short hint the window shows, here "Speed!" with the panel's
        // addition. The text after it is the long hint that Application->Hint reports.
        p->SetHint(u"Speed|The speed of the line");
        p->SetShowHint(true);
        form.Show();
        SimulateMouseMove(p, 20, 20);
        EXPECT_EQ(Application->Hint(), u"The speed of the line");
        EXPECT_TRUE(PumpUntil([] { return !RecordingHint::shown.empty(); }));
        EXPECT_EQ(p->hintShows, 1);
        ASSERT_EQ(RecordingHint::shown.size(), 1u);
        EXPECT_EQ(RecordingHint::shown[0], u"Speed!");
        ASSERT_NE(Application->HintWindow(), nullptr);
        EXPECT_TRUE(Application->HintWindow()->IsHintShowing());
        Application->CancelHint();
        EXPECT_FALSE(Application->HintWindow()->IsHintShowing());

        // The mouse goes over the control and leaves the program's windows
        // before the pause is over: no hint comes.
        SimulateMouseMove(&form, 200, 150);
        SimulateMouseMove(p, 30, 30);
        SimulateMouseLeave();
        // This waits four times the 30 ms pause. The recorded count stays at 1 because leaving
        // cancelled the pending hint.
        ASSERT_TRUE(PumpPastTimer(4 * 30));  // past the pause
        EXPECT_EQ(RecordingHint::shown.size(), 1u);
        EXPECT_FALSE(Application->HintWindow()->IsHintShowing());
    }
    // The form is gone by now; the hint is cancelled before the globals are put back.
    Application->CancelHint();
    Application->HintPause = pause;
    HintWindowClass = saved;
}

namespace {

// A focusable control that logs each focus message with its name and WParam. For WM_SETFOCUS the
// WParam is the window losing the focus; for WM_KILLFOCUS it is the window gaining it. The log
// belongs to the test.
class FocusLog : public TCustomControl {
public:
    FocusLog(TComponent* owner, std::vector<std::pair<String, HWND>>* log) : TCustomControl(owner), log_(log) {
        // A tab stop, so Tab can move the focus onto it.
        SetTabStop(true);
    }
    std::vector<std::pair<String, HWND>>* log_;

protected:
    void Dispatch(TMessage& m) override {
        if (m.Msg == WM_SETFOCUS) log_->push_back({Name() + u" set", HWND(m.WParam)});
        if (m.Msg == WM_KILLFOCUS) log_->push_back({Name() + u" kill", HWND(m.WParam)});
        TCustomControl::Dispatch(m);
    }
};

}  // namespace

TEST(StdCtrls, FocusMessagesNameTheOtherWindow) {
    std::vector<std::pair<String, HWND>> log;
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* a = new FocusLog(&form, &log);
    a->SetParent(&form);
    a->SetBounds(10, 10, 50, 50);
    // The names are given after parenting, and the log entries use them.
    a->SetName(u"a");
    auto* b = new FocusLog(&form, &log);
    b->SetParent(&form);
    b->SetBounds(100, 10, 50, 50);
    b->SetName(u"b");
    std::vector<String> enters;
    a->OnEnter = [&](TObject*) { enters.push_back(u"a enter"); };
    a->OnExit = [&](TObject*) { enters.push_back(u"a exit"); };
    b->OnEnter = [&](TObject*) { enters.push_back(u"b enter"); };
    form.Show();
    a->SetFocus();
    // This clears what focusing a produced, so only the move from a to b is checked.
    log.clear();
    enters.clear();
    b->SetFocus();
    ASSERT_EQ(log.size(), 2u);
    // a loses the focus naming b, then b gains it naming a, and a's OnExit runs before b's
    // OnEnter.
    EXPECT_EQ(log[0], std::make_pair(String(u"a kill"), b->Handle()));
    EXPECT_EQ(log[1], std::make_pair(String(u"b set"), a->Handle()));
    EXPECT_EQ(enters, (std::vector<String>{u"a exit", u"b enter"}));
    log.clear();
    // With only two tab stops, Tab from b wraps back to a.
    SimulateKey(VK_TAB);
    EXPECT_TRUE(a->Focused());
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], std::make_pair(String(u"b kill"), a->Handle()));
}

namespace {

// Records each message it dispatches, with its WParam, and then handles it as usual. The style
// flags let it capture the mouse and take clicks, double clicks and a caption. Got searches the
// whole record in order.
class MsgLog : public TCustomControl {
public:
    explicit MsgLog(TComponent* owner) : TCustomControl(owner) {
        SetControlStyle({csCaptureMouse, csClickEvents, csDoubleClicks, csSetCaption});
    }
    std::vector<Cardinal> msgs;
    std::vector<WPARAM> wparams;
    bool Got(Cardinal m) const { return std::find(msgs.begin(), msgs.end(), m) != msgs.end(); }

protected:
    void Dispatch(TMessage& m) override {
        msgs.push_back(m.Msg);
        wparams.push_back(m.WParam);
        TCustomControl::Dispatch(m);
    }
};

}  // namespace

TEST(StdCtrls, PropertyChangesAndInputArriveAsTheirMessages) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* c = Place<MsgLog>(&form, 10, 10, 100, 50);
    form.Show();
    struct Case {
        const char* what;
        std::function<void()> act;
        Cardinal msg;
    };
    int clicks = 0, dbl = 0;
    bool wheel = false;
    c->OnClick = [&](TObject*) { ++clicks; };
    c->OnDblClick = [&](TObject*) { ++dbl; };
    // The control handles the wheel itself and notes whether the delta was -120, the value the
    // wheel case sends.
    c->OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool& handled) {
        wheel = delta == -120;
        handled = true;
    };
    // Each case clears the record, acts, and expects its message among those dispatched. "size"
    // changes only the size and "move" only the position, so each sends its own message.
    Case cases[] = {
        {"size", [&] { c->SetBounds(10, 10, 120, 60); }, WM_SIZE},
        {"move", [&] { c->SetBounds(20, 15, 120, 60); }, WM_MOVE},
        {"enabled", [&] { c->SetEnabled(false); c->SetEnabled(true); }, CM_ENABLEDCHANGED},
        {"font", [&] { c->Font().SetSize(14); }, CM_FONTCHANGED},
        {"parent font", [&] { form.Font().SetSize(11); }, CM_PARENTFONTCHANGED},
        {"color", [&] { c->SetColor(clRed); }, CM_COLORCHANGED},
        {"text", [&] { c->SetCaption(u"x"); }, CM_TEXTCHANGED},
        {"paint", [&] {
             // Invalidate only asks for a paint, so the pump runs until WM_PAINT arrives.
             c->Invalidate();
             PumpUntil([&] { return c->Got(WM_PAINT); });
         }, WM_PAINT},
        {"wheel", [&] { SimulateWheel(c, 5, 5, -120); }, WM_MOUSEWHEEL},
        {"dblclick", [&] { SimulateDblClick(c, 5, 5); }, WM_LBUTTONDBLCLK},
        {"right", [&] { SimulateMouseDown(c, mbRight, 5, 5); SimulateMouseUp(c, mbRight, 5, 5); }, WM_RBUTTONUP},
        {"middle", [&] { SimulateMouseDown(c, mbMiddle, 5, 5); SimulateMouseUp(c, mbMiddle, 5, 5); }, WM_MBUTTONDOWN},
        {"cursor", [&] { SimulateMouseMove(c, 6, 6); }, WM_SETCURSOR},
        {"timer", [&] {
             // Timer id 3 at 1 ms on the control's own window; it is killed once its first
             // WM_TIMER arrives.
             SetTimer(c->Handle(), 3, 1);
             PumpUntil([&] { return c->Got(WM_TIMER); });
             KillTimer(c->Handle(), 3);
         }, WM_TIMER},
    };
    for (auto& k : cases) {
        c->msgs.clear();
        k.act();
        EXPECT_TRUE(c->Got(k.msg)) << k.what;
    }
    // The event side: the wheel handler saw -120, the double click raised OnDblClick once, and at
    // least one OnClick ran.
    EXPECT_TRUE(wheel);
    EXPECT_EQ(dbl, 1);
    EXPECT_GE(clicks, 1);
}

TEST(StdCtrls, LeftAndRightAltAreKeptApart) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* e = Place<TEdit>(&form, 10, 10, 100, 21);
    form.Show();
    e->SetFocus();
    // With right Alt down, its own key and the generic Alt key read down (a negative state), while
    // left Alt reads up.
    SimulateKeyDown(VK_RMENU, {ssAlt});
    EXPECT_LT(GetKeyState(VK_RMENU), 0);
    EXPECT_GE(GetKeyState(VK_LMENU), 0);
    EXPECT_LT(GetKeyState(VK_MENU), 0);
    SimulateKeyUp(VK_RMENU, {});
    EXPECT_GE(GetKeyState(VK_RMENU), 0);
    EXPECT_GE(GetKeyState(VK_MENU), 0);
    // Left Alt is checked through the asynchronous state, and right Alt stays up; the last key up
    // leaves Alt released.
    SimulateKeyDown(VK_LMENU, {ssAlt});
    EXPECT_LT(GetAsyncKeyState(VK_LMENU), 0);
    EXPECT_GE(GetKeyState(VK_RMENU), 0);
    SimulateKeyUp(VK_LMENU, {});
}

TEST(StdCtrls, AListBoxReportsTheChosenRowWhenItsClickEventRuns) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* list = Place<TListBox>(&form, 8, 8, 150, 120);
    for (const char16_t* name : {u"plant1", u"plant2", u"plant3"}) list->Items().Add(name);
    list->SetItemIndex(2);
    form.Show();
    std::vector<int> seen;
    // The handler is attached after SetItemIndex(2), so that choice by code is not recorded. It
    // reads ItemIndex as it runs, so the list must already show the new row, for the clicks and
    // for Down from row 1 to row 2.
    list->OnClick = [&](TObject*) { seen.push_back(list->ItemIndex()); };
    // y = row / 2 + 1 falls in row 0 and row + row / 2 + 1 in row 1; with 16-pixel rows these are
    // 9 and 25.
    const int row = list->ItemHeight();
    SimulateClick(list, 20, row / 2 + 1);
    SimulateClick(list, 20, row + row / 2 + 1);
    list->SetFocus();
    SimulateKey(VK_DOWN);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list->ItemIndex(), 2);
}

TEST(StdCtrls, TheFirstClickAfterADropDownListReachesItsControl) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* combo = Place<TComboBox>(&form, 8, 8, 150, 21);
    combo->SetStyle(csDropDownList);
    for (const char16_t* rate : {u"9600", u"19200"}) combo->Items().Add(rate);
    auto* ok = Place<TButton>(&form, 8, 100, 80, 25);
    int clicks = 0;
    ok->OnClick = [&](TObject*) { ++clicks; };
    form.Show();
    // The list opens on the press and takes the release itself: the
    // control never sees its button come up. Then the list closes.
    SimulateMouseDown(combo, mbLeft, 140, 10);
    // A press near the right end of the 150-wide combo opens its list.
    EXPECT_TRUE(combo->DroppedDown());
    // After the list is closed by code, one click on the button must count once.
    combo->SetDroppedDown(false);
    SimulateClick(ok, 10, 10);
    EXPECT_EQ(clicks, 1);
}

TEST(StdCtrls, ListsGroupsAndButtonsKeepTheirSelectionRules) {
    TScriptedDialogService svc;
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    form.SetColor(clWhite);
    auto* list = Place<TListBox>(&form, 8, 8, 100, 80);
    list->Items().Add(u"a");
    list->Items().Add(u"b");
    // 4 is past the two items, so nothing is chosen.
    list->SetItemIndex(4);
    EXPECT_EQ(list->ItemIndex(), -1);
    list->SetItemIndex(1);
    EXPECT_EQ(list->ItemIndex(), 1);

    auto* group = Place<TRadioGroup>(&form, 120, 8, 120, 100);
    group->Items().Add(u"RS232");
    group->Items().Add(u"RS485");
    int groupClicks = 0;
    group->OnClick = [&](TObject*) { ++groupClicks; };
    // Unlike most controls here, a radio group fires OnClick when code changes its choice, and the
    // chosen button becomes checked.
    group->SetItemIndex(1);
    EXPECT_EQ(groupClicks, 1);
    EXPECT_TRUE(group->Buttons(1)->Checked());

    auto* s1 = Place<TSpeedButton>(&form, 250, 8, 23, 22);
    auto* s2 = Place<TSpeedButton>(&form, 275, 8, 23, 22);
    s1->SetGroupIndex(1);
    s2->SetGroupIndex(1);
    int s2Clicks = 0;
    s2->OnClick = [&](TObject*) { ++s2Clicks; };
    // The two buttons share a group index, so pressing s2 releases s1.
    s1->SetDown(true);
    form.Show();
    SimulateClick(s2, 5, 5);
    EXPECT_EQ(s2Clicks, 1);
    EXPECT_TRUE(s2->Down());
    EXPECT_FALSE(s1->Down());
    // Clicking button 0 changes the group's choice and fires the second OnClick.
    SimulateClick(group->Buttons(0), 5, 5);
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(groupClicks, 2);

    auto* track = Place<TTrackBar>(&form, 8, 200, 150, 30);
    int trackChanges = 0;
    track->OnChange = [&](TObject*) { ++trackChanges; };
    // A position set by code fires nothing; Right from 4 moves to 5 and fires once.
    track->SetPosition(4);
    EXPECT_EQ(trackChanges, 0);
    track->SetFocus();
    SimulateKey(VK_RIGHT);
    EXPECT_EQ(track->Position(), 5);
    EXPECT_EQ(trackChanges, 1);

    auto* link = Place<TLinkLabel>(&form, 8, 240, 200, 20);
    link->SetCaption(u"See <a href=\"http://127.0.0.1/help\">help</a>");
    String target;
    link->OnLinkClick = [&](TObject*, const String& l, TSysLinkType) { target = l; };
    // LinkClicked, called directly, hands the target to OnLinkClick.
    link->LinkClicked(u"http://127.0.0.1/help");
    EXPECT_EQ(target, u"http://127.0.0.1/help");

    // The whole form, standard controls and all, as a PNG.
    TempDir dir;
    // The saved picture has the form's 400 by 300 size.
    SaveControlToPng(&form, Utf8ToString(dir.file("form.png")));
    TPngImage png;
    png.LoadFromFile(Utf8ToString(dir.file("form.png")));
    EXPECT_EQ(png.Width(), 400);
    EXPECT_EQ(png.Height(), 300);
}

TEST(StdCtrls, DisabledFieldsShowButtonFaceAndGreyTextAndTakeNoFocusByClick) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* focused = Place<TEdit>(&form, 8, 8, 120, 21);
    auto* edit = Place<TEdit>(&form, 8, 40, 120, 21);
    edit->SetText(u"34964");
    auto* list = Place<TListBox>(&form, 8, 70, 120, 60);
    // The wide "W" text gives the grey check plenty of pixels.
    list->Items().Add(u"WWWWWWWW");
    auto* check = Place<TCheckBox>(&form, 8, 140, 160, 21);
    check->SetCaption(u"WWWWWWWW");
    auto* combo = Place<TComboBox>(&form, 8, 170, 160, 21);
    combo->SetStyle(csDropDownList);
    combo->Items().Add(u"WWWWWWWW");
    combo->SetItemIndex(0);
    form.Show();
    focused->SetFocus();
    // Counts the pixels of a colour in a control's picture, give or take the
    // shading of a drawn face.
    auto count = [](TWinControl* c, TColor colour, int slack = 0) {
        TBitmap bmp;
        RenderControlToBitmap(c, bmp);
        int n = 0;
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x) {
                const TColor p = ColorToRGB(bmp.Canvas().Pixels(x, y));
                n += std::abs(GetRValue(p) - GetRValue(colour)) <= slack &&
                     std::abs(GetGValue(p) - GetGValue(colour)) <= slack &&
                     std::abs(GetBValue(p) - GetBValue(colour)) <= slack;
            }
        return n;
    };
    // count finds the pixels of a colour, each channel within slack once system colours are turned
    // into RGB. For the 120 by 21 edit, area 2520, it needs over 840 face pixels and fewer than 50
    // white ones.
    const TColor face = ColorToRGB(clBtnFace), grey = ColorToRGB(clGrayText);
    for (TWinControl* c : std::initializer_list<TWinControl*>{edit, list, check, combo}) {
        c->SetEnabled(false);
        const int area = c->Width() * c->Height();
        EXPECT_GT(count(c, face, 12), area / 3) << StringToUtf8(c->ClassName());
        EXPECT_LT(count(c, clWhite), area / 50) << StringToUtf8(c->ClassName());  // a frame highlight at most
        EXPECT_GT(count(c, grey), 10) << StringToUtf8(c->ClassName());
        EXPECT_EQ(count(c, clBlack), 0) << StringToUtf8(c->ClassName());
        // A click on the disabled control leaves the focus on the first edit.
        SimulateClick(c, 5, 5);
        EXPECT_TRUE(focused->Focused()) << StringToUtf8(c->ClassName());
    }
}

TEST(StdCtrls, AnImageStretchesCentresAndLetsItsTransparentColourThrough) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    form.SetColor(clWhite);
    TBitmap pic;
    // A 4 by 4 red picture with blue in both bottom corners.
    pic.SetSize(4, 4);
    pic.Canvas().Brush().SetColor(clRed);
    pic.Canvas().FillRect(Rect(0, 0, 4, 4));
    pic.Canvas().SetPixels(0, 3, clBlue);  // bottom left: the transparent colour
    pic.Canvas().SetPixels(3, 3, clBlue);
    // Stretched to 40 by 40, each source pixel covers 10 by 10. (5, 5) and (35, 5) are red from
    // the top row, and (38, 38) is the blue corner (3, 3).
    auto* stretched = Place<TImage>(&form, 0, 0, 40, 40);
    stretched->Picture().SetGraphic(&pic);
    stretched->SetStretch(true);
    // Centred in 40 by 40, the picture starts (40 - 4) / 2 = 18 pixels in, at form x 68. (68, 18)
    // is the red source pixel (0, 0); (71, 21) is the blue (3, 3), which is made transparent.
    auto* centred = Place<TImage>(&form, 50, 0, 40, 40);
    centred->Picture().SetGraphic(&pic);
    centred->SetCenter(true);
    centred->SetTransparent(true);
    TBitmap shot;
    RenderControlToBitmap(&form, shot);
    EXPECT_EQ(shot.Canvas().Pixels(5, 5), clRed);
    EXPECT_EQ(shot.Canvas().Pixels(35, 5), clRed);
    EXPECT_EQ(shot.Canvas().Pixels(38, 38), clBlue);
    EXPECT_EQ(shot.Canvas().Pixels(50 + 18, 18), clRed);
    EXPECT_EQ(shot.Canvas().Pixels(50 + 21, 21), clWhite);  // transparent: the form shows
    EXPECT_EQ(shot.Canvas().Pixels(50 + 5, 5), clWhite);    // outside the centred picture
}

TEST(StdCtrls, AMemoKeepsEnterForItselfAndTheDefaultButtonGetsItElsewhere) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* memo = Place<TMemo>(&form, 8, 8, 200, 80);
    auto* edit = Place<TEdit>(&form, 8, 100, 200, 21);
    auto* ok = Place<TButton>(&form, 8, 130, 80, 25);
    ok->SetDefault(true);
    int clicks = 0;
    ok->OnClick = [&](TObject*) { ++clicks; };
    form.Show();
    memo->SetFocus();
    SimulateText(u"a");
    // In the memo, Enter starts a new line, so "a" and "b" make 2 lines and the default button is
    // not clicked.
    SimulateKey(VK_RETURN);
    SimulateText(u"b");
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(memo->Lines().Count(), 2);
    edit->SetFocus();
    // In an edit, Enter clicks the default button.
    SimulateKey(VK_RETURN);
    EXPECT_EQ(clicks, 1);
}

TEST(StdCtrls, TabGoesThroughContainersInTabOrderSkippingWhatCannotTakeTheFocus) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* e1 = Place<TEdit>(&form, 8, 8, 100, 21);
    auto* box = Place<TGroupBox>(&form, 8, 40, 200, 120);
    auto* e3 = Place<TEdit>(box, 8, 50, 100, 21);
    auto* e2 = Place<TEdit>(box, 8, 20, 100, 21);
    auto* off = Place<TEdit>(box, 8, 80, 100, 21);
    auto* e4 = Place<TEdit>(&form, 8, 200, 100, 21);
    auto* noStop = Place<TEdit>(&form, 8, 230, 100, 21);
    // Tab order 0 inside the box puts e2 before e3, though e2 was made after it.
    e2->SetTabOrder(0);  // before e3, though made after it
    off->SetEnabled(false);
    noStop->SetTabStop(false);
    form.Show();
    e1->SetFocus();
    std::vector<TWinControl*> seen;
    // From e1, Tab goes to e2 and e3 in the box, then e4, wraps to e1 and goes on to e2. The
    // disabled edit and the edit without a tab stop are skipped.
    for (int i = 0; i < 5; ++i) {
        SimulateKey(VK_TAB);
        seen.push_back(form.ActiveControl());
    }
    EXPECT_EQ(seen, (std::vector<TWinControl*>{e2, e3, e4, e1, e2}));
    // Shift+Tab from e2 goes back to e1, then wraps to e4, past noStop.
    SimulateKey(VK_TAB, {ssShift});
    EXPECT_EQ(form.ActiveControl(), e1);
    SimulateKey(VK_TAB, {ssShift});
    EXPECT_EQ(form.ActiveControl(), e4);
}

TEST(StdCtrls, AFormFiresCreateOnceThenShowActivateResizeAndClose) {
    std::vector<String> log;
    // The caFree close frees the form; the test never deletes it.
    auto* form = new TForm(nullptr);
    form->OnCreate = [&](TObject*) { log.push_back(u"create"); };
    form->OnShow = [&](TObject*) { log.push_back(u"show"); };
    form->OnActivate = [&](TObject*) { log.push_back(u"activate"); };
    form->OnResize = [&](TObject*) { log.push_back(u"resize"); };
    form->OnClose = [&](TObject*, TCloseAction& a) {
        log.push_back(u"close");
        a = caFree;
    };
    form->SetBounds(0, 0, 300, 200);
    // "create" comes after this clear, so it fires no earlier than the first Show, and the second
    // Show adds only "show" and "activate".
    log.clear();  // sizing before showing is no part of the story
    form->Show();
    // The width change logs one resize; Hide logs nothing.
    form->SetClientWidth(320);
    form->Hide();
    form->Show();
    // A child chains its own resize handler in and out.
    TNotifyEvent saved = form->OnResize;
    form->OnResize = [&, saved](TObject* s) {
        log.push_back(u"child");
        if (saved) saved(s);
    };
    // The chained handler logs "child" and then calls the saved one, giving "child", "resize".
    // Once it is restored, 160 gives a plain "resize".
    form->SetClientHeight(150);
    form->OnResize = saved;
    form->SetClientHeight(160);
    // A component the form owns goes with it.
    struct Witness : TComponent {
        Witness(TComponent* Owner, bool& Gone) : TComponent(Owner), gone(Gone) {}
        ~Witness() override { gone = true; }
        bool& gone;
    };
    // The witness is owned by the form and sets gone when it is destroyed, which shows that
    // freeing the form frees what it owns.
    bool gone = false;
    new Witness(form, gone);
    // The close handler asks for caFree; gone turns true once the loop has freed the form.
    form->Close();
    EXPECT_TRUE(PumpUntil([&] { return gone; }));  // a freed form goes once the loop runs
    std::vector<String> expected{u"create", u"show", u"activate", u"resize", u"show", u"activate",
                                 u"child", u"resize", u"resize", u"close"};
    EXPECT_EQ(log, expected);
}

TEST(StdCtrls, ClickingACheckedRadioAgainAndTogglingAListCheckByKey) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* r1 = Place<TRadioButton>(&form, 8, 8, 100, 17);
    auto* r2 = Place<TRadioButton>(&form, 8, 30, 100, 17);
    auto* list = Place<TCheckListBox>(&form, 120, 8, 120, 80);
    list->Items().Add(u"Enabled");
    list->Items().Add(u"Scale");
    int r1Clicks = 0, checks = 0;
    r1->OnClick = [&](TObject*) { ++r1Clicks; };
    list->OnClickCheck = [&](TObject*) { ++checks; };
    form.Show();
    SimulateClick(r1, 5, 5);
    // A second click on a checked radio changes nothing and fires no second OnClick.
    SimulateClick(r1, 5, 5);
    EXPECT_TRUE(r1->Checked());
    EXPECT_EQ(r1Clicks, 1);
    // r2, on the same form, unchecks r1.
    SimulateClick(r2, 5, 5);
    EXPECT_FALSE(r1->Checked());
    list->SetFocus();
    list->SetItemIndex(1);
    // Space toggles the current item, 1, and fires OnClickCheck once; SetChecked by code fires
    // nothing.
    SimulateKey(VK_SPACE);
    EXPECT_TRUE(list->Checked(1));
    EXPECT_EQ(checks, 1);
    list->SetChecked(0, true);  // code: no event
    EXPECT_EQ(checks, 1);
}

TEST(StdCtrls, ATransparentLabelShowsItsParentAndAnOpaqueOneItsColour) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    form.SetColor(clWhite);
    auto* clear = Place<TLabel>(&form, 0, 0, 60, 20);
    clear->SetAutoSize(false);
    clear->SetCaption(u"x");
    clear->SetColor(clRed);
    clear->SetTransparent(true);
    auto* solid = Place<TLabel>(&form, 100, 0, 60, 20);
    solid->SetAutoSize(false);
    solid->SetCaption(u"x");
    solid->SetColor(clRed);
    TBitmap shot;
    RenderControlToBitmap(&form, shot);
    // Both labels are red with a one-letter caption. Points to the right of it show the parent's
    // white through the transparent label and red in the opaque one.
    EXPECT_EQ(shot.Canvas().Pixels(50, 15), clWhite);
    EXPECT_EQ(shot.Canvas().Pixels(150, 15), clRed);
}

TEST(StdCtrls, AFormPreviewingKeysCanDropOrChangeTypedCharacters) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto* e = Place<TEdit>(&form, 8, 8, 100, 21);
    // Key preview gives the form's OnKeyPress each typed character first. 'x' becomes 0 and is
    // dropped and ',' becomes '.', so "1x,5" ends as "1.5".
    form.SetKeyPreview(true);
    form.OnKeyPress = [](TObject*, Char& key) {
        if (key == u'x') key = 0;
        else if (key == u',') key = u'.';
    };
    form.Show();
    e->SetFocus();
    SimulateText(u"1x,5");
    EXPECT_EQ(e->Text(), u"1.5");
}

TEST(StdCtrls, MemoSelectAllSelectsEveryLine) {
    TForm form(nullptr);
    auto* memo = Place<TMemo>(&form, 0, 0, 200, 100);
    memo->Lines().Add(u"first");
    memo->Lines().Add(u"second");
    memo->SelectAll();
    // The lines are joined with CR LF, and no break follows the last one; the form is never shown.
    EXPECT_EQ(memo->SelText(), u"first\r\nsecond");
}

// Lists, memos and trees scroll their contents in a viewport; painting them,
// with a windowless control over a list, leaves the console quiet (a painter
// opened on the wrong widget makes the toolkit complain at every paint).
TEST(StdCtrls, ScrollingControlsPaintWithoutPainterComplaints) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* list = Place<TListBox>(&form, 8, 8, 150, 120);
    for (const char16_t* s : {u"one", u"two", u"three"}) list->Items().Add(s);
    // A windowless label inside the list is painted over the list's viewport.
    Place<TLabel>(list, 4, 4, 40, 13)->SetCaption(u"over");
    Place<TMemo>(&form, 170, 8, 150, 120)->Lines().Add(u"text");
    Place<TTreeView>(&form, 8, 140, 150, 120)->Items().Add(nullptr, u"node");
    form.Show();
    // Standard error is captured around the rendering, a repaint and a pass of the message loop,
    // and then searched for the painter's warnings.
    testing::internal::CaptureStderr();
    TBitmap shot;
    RenderControlToBitmap(&form, shot);
    form.Repaint();
    Application->ProcessMessages();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("QPainter"), std::string::npos) << said;
    EXPECT_EQ(said.find("paintEngine"), std::string::npos) << said;
}

TEST(StdCtrls, AScrollBarWithoutCtl3DIsDrawnFlatAndKeepsWorking) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 200);
    auto* bar = Place<TScrollBar>(&form, 10, 10, 17, 150);
    bar->SetKind(sbVertical);
    bar->SetParams(0, 0, 100);
    form.Show();
    // A scroll bar starts with Ctl3D on.
    EXPECT_TRUE(bar->Ctl3D());
    bar->SetCtl3D(false);
    TBitmap shot;
    RenderControlToBitmap(bar, shot);
    // Shadow and pure white pixels are counted: the flat bar must show shadow and no white.
    int shadow = 0, white = 0;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) {
            const TColor c = shot.Canvas().Pixels(x, y);
            shadow += c == ColorToRGB(clBtnShadow);
            white += c == clWhite;
        }
    // Framed arrows and thumb, no lit edges.
    EXPECT_GT(shadow, 0);
    EXPECT_EQ(white, 0);
    // The person still scrolls it.
    int scrolled = 0;
    bar->OnScroll = [&](TObject*, TScrollCode, int& Pos) { scrolled = Pos; };
    // A line-down scroll sent straight to the control moves it from 0 to 1, and OnScroll sees the
    // new position.
    bar->Perform(CN_VSCROLL, MakeWParam(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(scrolled, 1);
    EXPECT_EQ(bar->Position(), 1);
}
