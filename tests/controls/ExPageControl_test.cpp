/*
 * Exercises the page control with side tabs and its tab sheets through an Editor fixture that
 * builds a form, one control and one to three sheets, then checks item texts, tab rectangles,
 * rendered pixels and simulated mouse and key input. The painting tests read the bitmap at points
 * derived from GetPageTabRect, so they rely on the geometry the layout test pins down. Later tests
 * cover the standalone gradient and slice drawing helpers, the margin object, closing and
 * reopening pages, and docking, where a Docking fixture docks a form and a plain window control
 * and logs each drop and undock.
 */
#include "controls/ExPageControl.h"

#include "framework/Forms.h"
#include "framework/Simulate.h"
#include "framework/SysUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Used for the form, the pages, their tabs and the tab strip, so pixel checks can tell these
// surfaces from the gray frame and the sky-blue active colour.
constexpr TColor WindowColor = 0xEDF7F8;

// Integer division rounds toward zero, so a tab spanning x 2 to 9 gives a centre x of 5.
TPoint Centre(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

// A pixel counts as ink when its channels average below 128, e.g. black sums to 0 and gray (128
// each) sums to exactly 384, which is not dark.
bool Dark(TColor c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128; }

// A focusable child of a page.
class Field : public TCustomControl {
public:
    // A tab stop lets SetFocus put the keyboard focus inside a page, which the Ctrl+Tab test needs
    // before it sends any key.
    explicit Field(TComponent* owner) : TCustomControl(owner) { SetTabStop(true); }
};

// The M-Bus network editor's page control: tabs on the left in the flat
// look, two pages, the window's colours and margins.
struct Editor {
    // pages must be 1 to 3: captions holds three entries and sheets[0] is made active at the end.
    explicit Editor(int pages = 2) {
        form.SetColor(WindowColor);
        form.SetBounds(40, 40, 560, 360);
        pc = new TExPageControl(&form);
        pc->SetParent(&form);
        pc->SetBounds(10, 10, 520, 300);
        pc->SetTabStyle(tsDotNet);
        pc->SetTabPosition(tpLeft);
        pc->SetMultiLine(true);
        pc->SetActiveColor(clSkyBlue);
        pc->SetDefaultTabColor(WindowColor);
        pc->SetTabBackGroundColor(WindowColor);
        // The top margin of 10 is what the close-button tests use when they aim at Bottom - 10 -
        // 7.
        pc->TabMargin().SetTopMargin(10);
        pc->TabMargin().SetRightMargin(20);
        // With no overlap the layout test expects each tab to start where the one above ends
        // (r1.Top == r0.Bottom).
        pc->SetTabOverlap(0);
        TFont f;
        f.SetName(u"Verdana");
        f.SetHeight(-13);
        pc->SetFont(f);
        // The active font equals the normal one, so the active item is not padded; the bold-font
        // test shows the padding a different active font causes.
        pc->SetActiveFont(f);
        const char16_t* captions[] = {u"Nodes     ", u"Variables     ", u"Third     "};
        for (int i = 0; i < pages; ++i) {
            auto* page = new TExTabSheet(&form);
            // The names are what ClosedTabList records and what OpenClosedTab looks pages up by.
            page->SetName(i == 0 ? u"TS_Nodes" : i == 1 ? u"TS_Variables" : u"TS_Third");
            page->SetExPageControl(pc);
            page->SetColor(WindowColor);
            page->SetTabColor(WindowColor);
            page->SetImageIndex(-1);
            page->SetCaption(captions[i]);
            sheets.push_back(page);
        }
        // Made active before the form is shown, so the first page is the visible one and the
        // second starts hidden.
        pc->SetActivePage(sheets[0]);
        form.Show();
    }
    // Only the page control is drawn, so bitmap coordinates match the control's own, the same
    // space GetPageTabRect returns.
    std::unique_ptr<TBitmap> Render() {
        auto b = std::make_unique<TBitmap>();
        RenderControlToBitmap(pc, *b);
        return b;
    }
    // The control and sheets are created with this form as owner, which is why they are kept as
    // plain pointers.
    TForm form{nullptr};
    TExPageControl* pc;
    std::vector<TExTabSheet*> sheets;
};

}  // namespace

// Without the close button the measuring text is the caption less its last two characters, or
// empty when shorter (\"ab\" and \"x\" both give \"\"); with it, the caption plus one space, as
// \"ab\" to \"ab \". GetCaption always returns the text that was set.
TEST(ExTabSheet, MeasuringTextFollowsCaptionAndCloseButton) {
    struct Case {
        const char16_t* caption;
        bool showClose;
        const char16_t* measuring;
    };
    const Case cases[] = {
        {u"Nodes     ", false, u"Nodes   "}, {u"ab", false, u""}, {u"ab", true, u"ab "}, {u"x", false, u""},
    };
    for (const Case& c : cases) {
        TExTabSheet page(nullptr);
        page.SetShowClose(c.showClose);
        page.SetCaption(c.caption);
        EXPECT_EQ(page.TabCaption(), c.measuring);
        EXPECT_EQ(page.GetCaption(), c.caption);
    }
    // Switching the close button on and off measures from the full caption each time.
    TExTabSheet page(nullptr);
    page.SetCaption(u"Variables     ");
    page.SetShowClose(true);
    page.SetShowClose(false);
    EXPECT_EQ(page.TabCaption(), u"Variables   ");
    EXPECT_EQ(page.GetCaption(), u"Variables     ");
}

// Tabs start at (2, 2) and stack downward with a shared right edge; the page sits 4 pixels right
// of the tabs and 4 from the top and stops 4 short of the right side, so if r0.Right were 100 the
// page would start at 104 and be 520 - 4 - 104 = 412 wide.
TEST(ExPageControl, EditorTabItemsAndRectangles) {
    Editor e;
    TExPageControl& pc = *e.pc;
    ASSERT_EQ(pc.ItemCount(), 2);
    EXPECT_EQ(pc.ItemText(0), u"Nodes   ");
    EXPECT_EQ(pc.ItemText(1), u"Variables   ");
    // Each item carries its sheet as its object, which is how an item index is mapped back to a
    // page.
    EXPECT_EQ(pc.ItemObject(1), e.sheets[1]);
    const TRect r0 = pc.GetPageTabRect(e.sheets[0]), r1 = pc.GetPageTabRect(e.sheets[1]);
    EXPECT_EQ(r0.Left, 2);
    EXPECT_EQ(r0.Top, 2);
    EXPECT_EQ(r1.Top, r0.Bottom);
    EXPECT_EQ(r1.Right, r0.Right);
    // The page fills what the tabs leave inside the frame.
    EXPECT_EQ(e.sheets[0]->Left(), r0.Right + 4);
    EXPECT_EQ(e.sheets[0]->Top(), 4);
    EXPECT_EQ(e.sheets[0]->Width(), 520 - 4 - (r0.Right + 4));
    EXPECT_TRUE(e.sheets[0]->Visible());
    EXPECT_FALSE(e.sheets[1]->Visible());
}

// S is the tab strip's right edge and M the bottom of the last tab, so y = M + 20 lies in the
// strip below every tab.
TEST(ExPageControl, EditorIsPaintedWithTheFlatLookOnTheLeft) {
    Editor e;
    TExPageControl& pc = *e.pc;
    auto bmp = e.Render();
    TCanvas& c = bmp->Canvas();
    const int W = pc.Width(), H = pc.Height();
    const TRect r0 = pc.GetPageTabRect(e.sheets[0]), r1 = pc.GetPageTabRect(e.sheets[1]);
    const int S = r0.Right, M = r1.Bottom;

    // The strip in the window colour, the page frame in gray with its outer line in the control's colour.
    EXPECT_EQ(c.Pixels(1, M + 20), WindowColor);
    EXPECT_EQ(c.Pixels(W - 2, H / 2), clGray);
    EXPECT_EQ(c.Pixels(W / 2, H - 2), clGray);
    EXPECT_EQ(c.Pixels(W / 2, 0), clGray);
    EXPECT_EQ(c.Pixels(S, M + 20), clGray);
    // clBtnFace is a system colour, so it is resolved with ColorToRGB before being compared with a
    // plain pixel.
    EXPECT_EQ(c.Pixels(W - 1, H / 2), ColorToRGB(clBtnFace));

    // The active tab: sky blue, gray on its top, left and bottom, open toward the page.
    EXPECT_EQ(c.Pixels(r0.Right - 2, r0.Top + 2), clSkyBlue);
    EXPECT_EQ(c.Pixels(r0.Left + 4, r0.Top), clGray);
    EXPECT_EQ(c.Pixels(r0.Left - 1, r0.Top + 8), clGray);
    EXPECT_EQ(c.Pixels(r0.Left + 4, r0.Bottom), clGray);
    // Column S is the one just past the active tab; it keeps the window colour because no frame
    // line is drawn between that tab and its page.
    EXPECT_EQ(c.Pixels(S, r0.Top + 8), WindowColor);

    // The other tab: its own colour, a gray edge toward the page and, as the
    // last tab of the strip, the two-pixel sky-blue separator near its bottom.
    EXPECT_EQ(c.Pixels(r1.Right - 2, r1.Top + 4), WindowColor);
    EXPECT_EQ(c.Pixels(S, r1.Top + 8), clGray);
    // The separator is exactly two rows, Bottom - 2 and Bottom - 3; the row above must be some
    // other colour.
    EXPECT_EQ(c.Pixels(r1.Left + 4, r1.Bottom - 2), clSkyBlue);
    EXPECT_EQ(c.Pixels(r1.Left + 4, r1.Bottom - 3), clSkyBlue);
    EXPECT_NE(c.Pixels(r1.Left + 4, r1.Bottom - 4), clSkyBlue);
}

// The active tab's caption starts 2 pixels further right (Left + 3) than an inactive one's (Left +
// 1); both have their origin 14 above the tab's bottom.
TEST(ExPageControl, LeftCaptionsReadUpwardFromFourteenAboveTheBottom) {
    Editor e;
    TExPageControl& pc = *e.pc;
    auto bmp = e.Render();
    TCanvas& c = bmp->Canvas();
    struct Tab {
        TExTabSheet* page;
        int xOrigin;
    };
    const TRect r0 = pc.GetPageTabRect(e.sheets[0]), r1 = pc.GetPageTabRect(e.sheets[1]);
    for (const Tab& t : {Tab{e.sheets[0], r0.Left + 3}, Tab{e.sheets[1], r1.Left + 1}}) {
        const TRect r = pc.GetPageTabRect(t.page);
        const int yOrigin = r.Bottom - 14;
        // The starting values are past every real pixel, so the first ink found replaces them;
        // bottom stays -1 when the tab has no ink, which the ASSERT below catches.
        int top = r.Bottom, bottom = -1, leftmost = r.Right;
        // The three bottom rows of the tab are left out of the scan.
        for (int y = r.Top; y < r.Bottom - 3; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (Dark(c.Pixels(x, y))) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    leftmost = std::min(leftmost, x);
                }
        ASSERT_GE(bottom, 0);
        EXPECT_LE(bottom, yOrigin);  // nothing below the origin: the text runs upward
        EXPECT_GE(bottom, yOrigin - 3);
        EXPECT_GE(leftmost, t.xOrigin);  // the text cell starts at the origin's x
        // More than 30 rows of ink shows the caption runs along the tab's length.
        EXPECT_GT(yOrigin - top, 30);    // the visible characters only, upward
        // The first letter (a capital) lies at the bottom: its ink reaches
        // further left (toward the letters' tops) than the last, small one.
        auto leftInk = [&](int y0, int y1) {
            int l = r.Right;
            for (int y = y0; y < y1; ++y)
                for (int x = r.Left; x < r.Right; ++x)
                    if (Dark(c.Pixels(x, y))) l = std::min(l, x);
            return l;
        };
        // Compares the lowest seven rows of ink with the top four.
        EXPECT_LT(leftInk(bottom - 6, bottom + 1), leftInk(top, top + 4));
    }
}

TEST(ExPageControl, ClickOnATabSwitchesThePage) {
    Editor e;
    TExPageControl& pc = *e.pc;
    int changes = 0;
    // Counts OnChange calls so the refused click below can be shown to raise none.
    pc.OnChange = [&](TObject*) { ++changes; };
    const TPoint p = Centre(pc.GetPageTabRect(e.sheets[1]));
    SimulateClick(&pc, p.X, p.Y);
    EXPECT_EQ(pc.ActivePage(), e.sheets[1]);
    EXPECT_EQ(pc.ActivePageIndex(), 1);
    // All tabs are visible here, so the tab index equals the page index.
    EXPECT_EQ(pc.TabIndex(), 1);
    EXPECT_TRUE(e.sheets[1]->Visible());
    EXPECT_FALSE(e.sheets[0]->Visible());
    EXPECT_EQ(changes, 1);
    auto bmp = e.Render();
    const TRect r1 = pc.GetPageTabRect(e.sheets[1]);
    EXPECT_EQ(bmp->Canvas().Pixels(r1.Right - 2, r1.Top + 2), clSkyBlue);
    // A refusing OnCanChange keeps the page.
    int asked = 0;
    // OnCanChange gets the current page index as from and the clicked page's as to; setting allow
    // false vetoes the switch.
    pc.OnCanChange = [&](TObject*, int from, int to, bool& allow) {
        EXPECT_EQ(from, 1);
        EXPECT_EQ(to, 0);  // the page under the mouse
        ++asked;
        allow = false;
    };
    const TPoint q = Centre(pc.GetPageTabRect(e.sheets[0]));
    SimulateClick(&pc, q.X, q.Y);
    EXPECT_EQ(pc.ActivePage(), e.sheets[1]);
    EXPECT_EQ(asked, 1);
    // Still 1: a vetoed switch raises no OnChange.
    EXPECT_EQ(changes, 1);
}

TEST(ExPageControl, CtrlTabCyclesThePagesAndShiftGoesBack) {
    Editor e(3);
    TExPageControl& pc = *e.pc;
    // SimulateKey names no target, so a focused field inside the first page gives the keystrokes a
    // home within the page control.
    auto* field = new Field(&e.form);
    field->SetParent(e.sheets[0]);
    field->SetBounds(10, 10, 50, 20);
    field->SetFocus();
    ASSERT_TRUE(field->Focused());
    SimulateKey(VK_TAB, {ssCtrl});
    EXPECT_EQ(pc.ActivePage(), e.sheets[1]);
    SimulateKey(VK_TAB, {ssCtrl});
    EXPECT_EQ(pc.ActivePage(), e.sheets[2]);
    SimulateKey(VK_TAB, {ssCtrl});
    EXPECT_EQ(pc.ActivePage(), e.sheets[0]);  // wraps to the first
    SimulateKey(VK_TAB, {ssCtrl, ssShift});
    EXPECT_EQ(pc.ActivePage(), e.sheets[2]);
    // A hidden tab is skipped.
    e.sheets[0]->SetTabVisible(false);
    // From the third page, Ctrl+Tab wraps past the first page, whose tab is hidden, to the second.
    SimulateKey(VK_TAB, {ssCtrl});
    EXPECT_EQ(pc.ActivePage(), e.sheets[1]);
}

// Tab indexes count visible tabs only: with the second tab hidden the third page has tab index 1,
// while PageIndexAt at that tab still returns page index 2.
TEST(ExPageControl, HiddenTabsAndTabIndexes) {
    Editor e(3);
    TExPageControl& pc = *e.pc;
    e.sheets[1]->SetTabVisible(false);
    EXPECT_EQ(pc.ItemCount(), 2);
    EXPECT_EQ(e.sheets[1]->TabIndex(), -1);
    EXPECT_EQ(e.sheets[2]->TabIndex(), 1);
    const TPoint p = Centre(pc.TabRect(1));
    EXPECT_EQ(pc.PageIndexAt(p.X, p.Y), 2);
    // A null start yields the first visible page; starting from it skips the hidden second page.
    EXPECT_EQ(pc.FindNextPage(nullptr, true, true), e.sheets[0]);
    EXPECT_EQ(pc.FindNextPage(e.sheets[0], true, true), e.sheets[2]);
    // Hiding the active page's tab makes the page at the same position active.
    e.sheets[0]->SetTabVisible(false);
    // The visible tabs were pages 0 and 2; with page 0 hidden, page 2 is the only one left and
    // sits at tab index 0.
    EXPECT_EQ(pc.ActivePage(), e.sheets[2]);
    EXPECT_EQ(pc.TabIndex(), 0);
}

// PageIndex accepts 0 to PageCount - 1, here 0 to 2; anything else raises EListError naming the
// bad value and the bounds, and the index stays as it was.
TEST(ExPageControl, PageIndexRefusesPlacesOutsideTheList) {
    Editor e(3);
    for (int bad : {3, -1}) {
        try {
            e.sheets[0]->SetPageIndex(bad);
            FAIL() << bad;
        } catch (const EListError& err) {
            EXPECT_EQ(err.Message(), Format(u"%d is an invalid PageIndex value.  PageIndex must be between 0 and 2",
                                            {bad}));
        }
        EXPECT_EQ(e.sheets[0]->PageIndex(), 0);
    }
    // Moving the first page to the end shifts the others down by one, so the second sheet becomes
    // index 0, while the moved page stays active.
    e.sheets[0]->SetPageIndex(2);
    EXPECT_EQ(e.pc->Pages(2), e.sheets[0]);
    EXPECT_EQ(e.pc->ItemObject(2), e.sheets[0]);
    EXPECT_EQ(e.pc->ItemObject(0), e.sheets[1]);
    EXPECT_EQ(e.pc->ActivePage(), e.sheets[0]);
}

// Both refusals raise an Exception and leave the property unchanged.
TEST(ExPageControl, RefusedSettings) {
    Editor e;
    try {
        e.pc->SetTabSplitLine(true);
        FAIL();
    } catch (const Exception& err) {
        EXPECT_EQ(err.Message(), u"TabSplitLine must be false when TabStyle is tsDotNet");
    }
    EXPECT_FALSE(e.pc->TabSplitLine());
    try {
        e.sheets[0]->SetTabEnable(false);
        FAIL();
    } catch (const Exception& err) {
        EXPECT_EQ(err.Message(), u"Can not disable active tab.");
    }
    EXPECT_TRUE(e.sheets[0]->TabEnable());
    e.sheets[1]->SetTabEnable(false);
    EXPECT_FALSE(e.sheets[1]->TabEnable());
    // A disabled page is not activated.
    e.pc->SetActivePage(e.sheets[1]);
    EXPECT_EQ(e.pc->ActivePage(), e.sheets[0]);
}

TEST(ExPageControl, DefaultColoursReachThePagesThatHadTheOldOne) {
    Editor e(3);
    e.sheets[2]->SetTabColor(clRed);
    // A new default reaches only pages whose colour equalled the old default, so the page set to
    // red keeps it.
    e.pc->SetDefaultTabColor(clYellow);
    EXPECT_EQ(e.sheets[0]->TabColor(), clYellow);
    EXPECT_EQ(e.sheets[1]->TabColor(), clYellow);
    EXPECT_EQ(e.sheets[2]->TabColor(), clRed);
    // A joining page takes the defaults for its unset colours.
    e.pc->SetDefaultTextColor(clRed);
    TExTabSheet plain(nullptr), own(nullptr);
    // A text colour set before joining counts as the page's own and survives, while the unset one
    // takes the control's default.
    own.SetTextColor(1);
    plain.SetExPageControl(e.pc);
    own.SetExPageControl(e.pc);
    EXPECT_EQ(plain.TextColor(), clRed);
    EXPECT_EQ(own.TextColor(), 1);
    // The stack sheets are detached before they go out of scope, so the control is not left
    // listing them.
    plain.SetExPageControl(nullptr);
    own.SetExPageControl(nullptr);
}

TEST(ExPageControl, CloseButtonClosesAndTheClosedPageCanBeReopened) {
    Editor e(3);
    TExPageControl& pc = *e.pc;
    e.sheets[0]->SetShowClose(true);
    // Showing the close button lengthens the item by one space, from 10 characters to 11.
    EXPECT_EQ(pc.ItemText(0), u"Nodes      ");
    const TRect r0 = pc.GetPageTabRect(e.sheets[0]);
    // The button: left + 2 .. left + 14 across, bottom - TopMargin - 13 .. - 2 along.
    const int bx = r0.Left + 8, by = r0.Bottom - 10 - 7;
    ASSERT_TRUE(pc.PtInCloseButton(e.sheets[0], bx, by));
    bool refuse = true;
    e.sheets[0]->OnCanClose = [&](TObject*, bool& can) { can = !refuse; };
    SimulateClick(&pc, bx, by);
    // A refused OnCanClose leaves the page open and active.
    EXPECT_EQ(pc.ActivePage(), e.sheets[0]);
    refuse = false;
    int closed = 0;
    e.sheets[0]->OnClose = [&](TObject*) { ++closed; };
    SimulateClick(&pc, bx, by);
    EXPECT_EQ(closed, 1);
    // Closing the active first page activates the next, detaches the closed page from the control
    // and records its name.
    EXPECT_EQ(pc.ActivePage(), e.sheets[1]);
    EXPECT_EQ(pc.PageCount(), 2);
    EXPECT_EQ(e.sheets[0]->ExPageControl(), nullptr);
    ASSERT_EQ(pc.ClosedTabList().Count(), 1);
    EXPECT_EQ(pc.ClosedTabList()[0], u"TS_Nodes");

    EXPECT_TRUE(pc.OpenClosedTab(u"TS_Nodes"));
    // A second call for the same name still returns true without adding the page twice, and the
    // name stays in ClosedTabList.
    EXPECT_TRUE(pc.OpenClosedTab(u"TS_Nodes"));
    EXPECT_FALSE(pc.OpenClosedTab(u"TS_Other"));
    EXPECT_EQ(pc.PageCount(), 3);
    EXPECT_EQ(pc.Pages(2), e.sheets[0]);  // reopened at the end
    EXPECT_EQ(pc.ClosedTabList().Count(), 1);
}

TEST(ExPageControl, ClosingTheOnlyVisiblePageLeavesNoneActive) {
    // One page only, so closing it leaves nothing to activate.
    Editor e(1);
    TExPageControl& pc = *e.pc;
    e.sheets[0]->SetShowClose(true);
    const TRect r0 = pc.GetPageTabRect(e.sheets[0]);
    SimulateClick(&pc, r0.Left + 8, r0.Bottom - 17);
    EXPECT_EQ(pc.ActivePage(), nullptr);
    EXPECT_EQ(pc.TabIndex(), -1);
    EXPECT_EQ(pc.PageCount(), 0);
    pc.OpenAllClosedTabs();
    EXPECT_EQ(pc.PageCount(), 1);
}

// A bold active font makes the control pad the active item with trailing spaces beyond TabCaption;
// the padding moves to whichever page becomes active.
TEST(ExPageControl, BoldActiveFontWidensTheActiveItem) {
    Editor e;
    TExPageControl& pc = *e.pc;
    TFont bold;
    bold.Assign(&pc.Font());
    bold.SetStyle({fsBold});
    pc.SetActiveFont(bold);
    const String item = pc.ItemText(0);
    ASSERT_GT(item.size(), e.sheets[0]->TabCaption().size());
    EXPECT_EQ(item.substr(0, e.sheets[0]->TabCaption().size()), e.sheets[0]->TabCaption());
    EXPECT_EQ(item.find_first_not_of(u' ', e.sheets[0]->TabCaption().size()), String::npos);
    pc.SetActivePage(e.sheets[1]);
    EXPECT_EQ(pc.ItemText(0), e.sheets[0]->TabCaption());
    EXPECT_GT(pc.ItemText(1).size(), e.sheets[1]->TabCaption().size());
}

TEST(ExPageControl, EveryPositionAndStylePaintsItsActiveTab) {
    for (TTabPosition pos : {tpTop, tpBottom, tpLeft, tpRight})
        for (TTabStyle style : {tsClassic, tsDotNet}) {
            Editor e;
            e.pc->SetTabStyle(style);
            e.pc->SetTabPosition(pos);
            auto bmp = e.Render();
            const TRect r = e.pc->GetPageTabRect(e.sheets[0]);
            const TPoint p = Centre(r);
            // Somewhere in the active tab the active colour shows, away from its caption.
            int sky = 0;
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x) sky += bmp->Canvas().Pixels(x, y) == clSkyBlue;
            // More than a quarter of the active tab's area must show the active colour, in each of
            // the eight position and style pairs.
            EXPECT_GT(sky, r.Width() * r.Height() / 4) << pos << style;
            EXPECT_NE(bmp->Canvas().Pixels(p.X, p.Y), -1);
        }
}

// ---------------------------------------------------------------------------
// Drawing routines

TEST(TabDrawing, GradientBands) {
    // With 2 steps over 10 pixels each band is 5 wide, so x 4 is the first band and x 5 the
    // second; the last argument picks the direction, true stepping across x and false down y, as
    // the third call shows with x fixed at 3.
    TBitmap b(10, 4);
    DrawTabGradient(b.Canvas(), clRed, clBlue, 0, Rect(0, 0, 10, 4), true);  // 0 steps: one band
    EXPECT_EQ(b.Canvas().Pixels(0, 0), clRed);
    EXPECT_EQ(b.Canvas().Pixels(9, 3), clRed);
    DrawTabGradient(b.Canvas(), clBlack, clWhite, 2, Rect(0, 0, 10, 4), true);
    EXPECT_EQ(b.Canvas().Pixels(4, 0), clBlack);
    EXPECT_EQ(b.Canvas().Pixels(5, 0), RGB(128, 128, 128));  // band 1 from x 5, 127.5 rounded to even
    DrawTabGradient(b.Canvas(), clBlack, clWhite, 4, Rect(0, 0, 10, 4), false);
    EXPECT_EQ(b.Canvas().Pixels(3, 0), clBlack);
    // Four rows, four steps: row 3 is band 3, round(3 * 255 / 4) = round(191.25) = 191.
    EXPECT_EQ(b.Canvas().Pixels(3, 3), RGB(191, 191, 191));  // 0 + round(3 * 255 / 4)
}

// The key colour is taken from the source's bottom-left pixel; source pixels of that colour are
// not drawn, so the destination keeps its white there.
TEST(TabDrawing, SlicesStretchTheMiddleRowsAndKeepTheKeyColour) {
    // 4 x 6: rows in distinct colours, bottom-left pixel the key.
    TBitmap src(4, 6);
    const TColor rows[] = {clRed, clLime, clBlue, clYellow, clAqua, clFuchsia};
    for (int y = 0; y < 6; ++y) {
        src.Canvas().Brush().SetColor(rows[y]);
        src.Canvas().FillRect(Rect(0, y, 4, y + 1));
    }
    src.Canvas().SetPixels(0, 5, clOlive);
    src.Canvas().SetPixels(3, 0, clOlive);
    TBitmap dst(4, 10);
    dst.Canvas().Brush().SetColor(clWhite);
    dst.Canvas().FillRect(Rect(0, 0, 4, 10));
    // With length equal to the source height each row lands where it was.
    DrawVerticalSlices(src, dst.Canvas(), 0, 0, 6);  // length = height: unchanged
    for (int y = 0; y < 6; ++y) EXPECT_EQ(dst.Canvas().Pixels(1, y), rows[y]) << y;
    EXPECT_EQ(dst.Canvas().Pixels(3, 0), clWhite);  // key colour left out

    // The brush is still white from above, so this resets the destination before the stretched
    // draw.
    dst.Canvas().FillRect(Rect(0, 0, 4, 10));
    // Ten rows from six: source rows 0 to 2 go to 0 to 2, rows 3 to 5 to 7 to 9, and the four rows
    // between are filled by stretching.
    DrawVerticalSlices(src, dst.Canvas(), 0, 0, 10);
    // Rows 0-2 as they are, rows 2-3 stretched over 4 rows, rows 3-5 at the end.
    EXPECT_EQ(dst.Canvas().Pixels(1, 0), clRed);
    EXPECT_EQ(dst.Canvas().Pixels(1, 2), clBlue);
    EXPECT_EQ(dst.Canvas().Pixels(1, 3), clBlue);   // stretched row 2 (h div 2 - 1)
    EXPECT_EQ(dst.Canvas().Pixels(1, 6), clYellow); // stretched row 3
    EXPECT_EQ(dst.Canvas().Pixels(1, 7), clYellow); // the bottom half starts with row 3
    EXPECT_EQ(dst.Canvas().Pixels(1, 9), clFuchsia);
}

// The hovered tab is filled with the hover colour and outlined with the hover border; leaving the
// control clears HoverTab to -1 and the tab repaints in its own colour.
TEST(ExPageControl, HoverColourFollowsTheMouseOverTheTabs) {
    Editor e;
    TExPageControl& pc = *e.pc;
    pc.SetTabHoverColor(clLime);
    pc.SetTabHoverBorder(clRed);
    const TRect r1 = pc.GetPageTabRect(e.sheets[1]);
    SimulateMouseMove(&pc, Centre(r1).X, Centre(r1).Y);
    EXPECT_EQ(pc.HoverTab(), 1);
    {
        auto bmp = e.Render();
        EXPECT_EQ(bmp->Canvas().Pixels(r1.Right - 2, r1.Top + 4), clLime);
        EXPECT_EQ(bmp->Canvas().Pixels(r1.Left - 1, r1.Top + 8), clRed);  // the hover border's left edge
    }
    SimulateMouseLeave();
    EXPECT_EQ(pc.HoverTab(), -1);
    auto bmp = e.Render();
    EXPECT_EQ(bmp->Canvas().Pixels(r1.Right - 2, r1.Top + 4), WindowColor);
}

// With 3D borders the control stops owner-drawing and the items carry the full caption; switching
// back restores owner drawing and the two-character-shorter measuring text.
TEST(ExPageControl, ThreeDimensionalTabsHandTheCaptionsToTheStrip) {
    Editor e;
    TExPageControl& pc = *e.pc;
    pc.SetTabBorder3D(true);
    EXPECT_FALSE(pc.OwnerDraw());
    EXPECT_EQ(pc.ItemText(0), u"Nodes     ");
    pc.SetTabBorder3D(false);
    EXPECT_TRUE(pc.OwnerDraw());
    EXPECT_EQ(pc.ItemText(1), u"Variables   ");
}

TEST(ExPageControl, FreeOnCloseFreesTheClosedPage) {
    Editor e(2);
    TExPageControl& pc = *e.pc;
    // With FreeOnClose a closed page is freed instead of being kept for reopening, so nothing is
    // added to ClosedTabList.
    pc.SetFreeOnClose(true);
    e.sheets[0]->SetShowClose(true);
    bool freed = false;
    struct Watch : TComponent {
        Watch(bool* f) : TComponent(nullptr), flag(f) {}
        // Only the removal notice sets the flag; the base handler still runs.
        void Notification(TComponent* c, TOperation op) override {
            if (op == opRemove) *flag = true;
            TComponent::Notification(c, op);
        }
        bool* flag;
    } watch(&freed);
    e.sheets[0]->FreeNotification(&watch);
    const TRect r0 = pc.GetPageTabRect(e.sheets[0]);
    // The click frees the first sheet, so e.sheets[0] must not be used after this line.
    SimulateClick(&pc, r0.Left + 8, r0.Bottom - 17);
    EXPECT_TRUE(freed);
    EXPECT_EQ(pc.PageCount(), 1);
    EXPECT_EQ(pc.ActivePage(), e.sheets[1]);
    EXPECT_EQ(pc.ClosedTabList().Count(), 0);
}

// OnMarginChange gets the new value, the old value and the margin's number (1 top, 2 right) before
// the value is stored, so TopMargin() inside the first call still reads 0; setting the same value
// again raises nothing.
TEST(TabMargin, ChangeIsToldBeforeItIsStoredAndAssignIsSilent) {
    TTabMargin m;
    std::vector<std::vector<int>> told;
    m.OnMarginChange = [&](int n, int o, int i) {
        told.push_back({n, o, i, m.TopMargin()});
    };
    m.SetTopMargin(10);
    m.SetTopMargin(10);
    m.SetRightMargin(20);
    EXPECT_EQ(told, (std::vector<std::vector<int>>{{10, 0, 1, 0}, {20, 0, 2, 10}}));
    TTabMargin other;
    // Assign copies the margins without raising OnMarginChange, even when values differ.
    other.Assign(&m);
    EXPECT_EQ(other.RightMargin(), 20);
    told.clear();
    m.Assign(&other);
    EXPECT_TRUE(told.empty());
}

// With tabs on top the close box is placed from the left and top margins; the test draws it at
// rest, under the mouse and pressed, each with its own outline, inside and cross colours.
TEST(ExPageControl, CloseBoxSitsAtTheMarginsInItsThreeLooks) {
    Editor e;
    TExPageControl& pc = *e.pc;
    pc.SetTabPosition(tpTop);
    pc.TabMargin().SetLeftMargin(3);
    pc.TabMargin().SetTopMargin(1);
    pc.SetTabHoverColor(clLime);  // the close button's hover look needs hover tracking
    e.sheets[0]->SetShowClose(true);
    const TRect r = pc.GetPageTabRect(e.sheets[0]);
    // Active tab: a := left + LeftMargin, b := top + TopMargin + LowerActive; box a+2,b+2 to a+14,b+13.
    const int a = r.Left + 3, b = r.Top + 1 + 2;
    struct Look {
        TColor outline, inside, cross;
    };
    auto probe = [&](const Look& l, const char* name) {
        auto bmp = e.Render();
        TCanvas& c = bmp->Canvas();
        EXPECT_EQ(c.Pixels(a + 2, b + 2), l.outline) << name;
        EXPECT_EQ(c.Pixels(a + 13, b + 12), l.outline) << name;
        EXPECT_EQ(c.Pixels(a + 3, b + 3), l.inside) << name;
        EXPECT_EQ(c.Pixels(a + 5, b + 5), l.cross) << name;   // from a+5,b+5 toward a+11,b+10
        EXPECT_EQ(c.Pixels(a + 5, b + 9), l.cross) << name;   // from a+5,b+9 toward a+11,b+4
        EXPECT_NE(c.Pixels(a + 14, b + 7), l.outline) << name;
    };
    probe({clGray, clWhite, clBlack}, "rest");
    SimulateMouseMove(&pc, a + 8, b + 7);
    probe({clBlack, clWhite, clGray}, "hot");
    // The button is pressed and not released, so the pressed look is what the next render shows.
    SimulateMouseDown(&pc, mbLeft, a + 8, b + 7);
    probe({clBlack, clSilver, clBlack}, "pressed");
}

namespace {

// A control that docks: a form of its own (its caption names the tab) or a plain window control.
struct Docking : ::testing::Test {
    Editor e{2};
    TForm* tool = new TForm(&e.form);
    TWinControl* panel = new TWinControl(&e.form);
    std::vector<std::string> log;
    void SetUp() override {
        e.pc->SetDockSite(true);
        // A two-line caption, which a page takes whole when the form is docked.
        tool->SetCaption(u"Meter list\r\nsecond line");
        tool->SetBounds(600, 40, 150, 120);
        panel->SetBounds(0, 0, 80, 40);
        panel->SetParent(&e.form);
        e.pc->OnDockDrop = [this](TObject*, TDragDockObject* s, int, int) {
            log.push_back("drop " + std::string(s->Control == tool ? "tool" : "panel"));
        };
        e.pc->OnUnDock = [this](TObject*, TControl*, TWinControl* target, bool&) {
            log.push_back(std::string("undock to ") + (target ? "site" : "float"));
        };
    }
};

// Docking adds a page owned by the control at the end, parents the client to it with client
// alignment, and logs the drop.
TEST_F(Docking, ADockedControlGetsAPageOfItsOwnNamedAfterItsForm) {
    // A form not shown yet: its page has the form's caption and a hidden tab.
    ASSERT_TRUE(tool->ManualDock(e.pc));
    ASSERT_EQ(e.pc->PageCount(), 3);
    TExTabSheet* page = e.pc->Pages(2);
    EXPECT_EQ(page->Owner(), e.pc);
    EXPECT_EQ(tool->Parent(), page);
    EXPECT_EQ(tool->HostDockSite(), e.pc);
    EXPECT_EQ(tool->Align(), alClient);
    EXPECT_EQ(page->Caption(), u"Meter list\r\nsecond line");
    // The tool form was never shown, so its page's tab stays hidden and the first page stays
    // active.
    EXPECT_FALSE(page->TabVisible());
    EXPECT_EQ(e.pc->ActivePage(), e.sheets[0]);
    EXPECT_EQ(e.pc->GetPageFromDockClient(tool), page);
    EXPECT_EQ(e.pc->GetPageFromDockClient(panel), nullptr);

    // A visible control's page becomes the active page.
    ASSERT_TRUE(panel->ManualDock(e.pc));
    TExTabSheet* own = e.pc->Pages(3);
    EXPECT_TRUE(own->TabVisible());
    EXPECT_EQ(e.pc->ActivePage(), own);
    EXPECT_EQ(log, (std::vector<std::string>{"drop tool", "drop panel"}));

    // It does not dock a second time; its site says so.
    TRect influence{0, 0, 10, 10};
    bool can = true;
    // GetSiteInfo sets can false for a control already docked here, and ManualDock then fails.
    e.pc->GetSiteInfo(panel, influence, {0, 0}, can);
    EXPECT_FALSE(can);
    EXPECT_FALSE(panel->ManualDock(e.pc));

    // The tab follows the docked control's text (its first line) and visibility.
    panel->SetText(u"Meters\nand more");
    EXPECT_EQ(own->Caption(), u"Meters");
    panel->SetVisible(false);
    EXPECT_FALSE(own->TabVisible());
    panel->SetVisible(true);
    EXPECT_TRUE(own->TabVisible());
}

namespace {

// A page control that records the docking notifications reaching its default handling.
struct TRecordingPageControl : TExPageControl {
    using TExPageControl::TExPageControl;
    using TExPageControl::CMDockNotification;
    // Pairs of the dock notification's WParam and the client passed in LParam, in arrival order.
    std::vector<std::pair<Cardinal, TControl*>> notes;
    // Records each dock notification before handing every message on to the base handler.
    void DefaultHandler(TMessage& Message) override {
        if (Message.Msg == CM_DOCKNOTIFICATION)
            notes.push_back({Cardinal(Message.WParam), reinterpret_cast<TControl*>(Message.LParam)});
        TExPageControl::DefaultHandler(Message);
    }
};

}  // namespace

// After naming or showing the tab, the notification goes on to the default handling.
TEST(PageControlDocking, NotificationsGoOnToTheDefaultHandling) {
    TForm form(nullptr);
    form.SetBounds(40, 40, 400, 300);
    auto* pc = new TRecordingPageControl(&form);
    pc->SetParent(&form);
    pc->SetBounds(0, 0, 300, 200);
    pc->SetDockSite(true);
    auto* panel = new TWinControl(&form);
    panel->SetParent(&form);
    ASSERT_TRUE(panel->ManualDock(pc));
    TExTabSheet* page = pc->GetPageFromDockClient(panel);
    ASSERT_NE(page, nullptr);
    // Notes from the docking itself are cleared so only the two changes below are counted.
    pc->notes.clear();

    panel->SetText(u"Meters\r\nmore");
    panel->SetVisible(false);
    EXPECT_EQ(page->Caption(), u"Meters");
    EXPECT_FALSE(page->TabVisible());
    using Note = std::pair<Cardinal, TControl*>;
    EXPECT_EQ(pc->notes, (std::vector<Note>{{CM_TEXTCHANGED, panel}, {CM_VISIBLECHANGED, panel}}));

    // A client that has no page of its own here is passed on all the same.
    pc->notes.clear();
    // A control never docked here, whose notification must still reach the default handling.
    TWinControl loose(nullptr);
    pc->CMDockNotification(&loose, CM_TEXTCHANGED);
    EXPECT_EQ(pc->notes, (std::vector<Note>{{CM_TEXTCHANGED, &loose}}));
}

// OnUnDock vetoes floating while allow is false; once allowed, the client's page is freed and the
// client floats in a host window with the requested bounds.
TEST_F(Docking, UndockingFreesThePageAndTheControlFloats) {
    tool->ManualDock(e.pc);
    bool allow = false;
    e.pc->OnUnDock = [&](TObject*, TControl*, TWinControl*, bool& Allow) { Allow = allow; };
    EXPECT_FALSE(tool->ManualFloat(Bounds(300, 300, 150, 120)));  // refused: it stays
    EXPECT_EQ(e.pc->PageCount(), 3);
    allow = true;
    ASSERT_TRUE(tool->ManualFloat(Bounds(300, 300, 150, 120)));
    EXPECT_TRUE(tool->Floating());
    EXPECT_EQ(e.pc->PageCount(), 2);
    EXPECT_EQ(e.pc->GetPageFromDockClient(tool), nullptr);
    // The tool's page was last, so the next page forward wraps to the first.
    EXPECT_EQ(e.pc->ActivePage(), e.sheets[0]);  // the next page forward, wrapping round
    ASSERT_NE(tool->Parent(), nullptr);
    EXPECT_EQ(tool->Parent(), tool->HostDockSite());
    EXPECT_EQ(tool->Parent()->BoundsRect(), Bounds(300, 300, 150, 120));
    // Docked again from its float form, which then goes.
    ASSERT_TRUE(tool->ManualDock(e.pc));
    EXPECT_FALSE(tool->Floating());
    EXPECT_EQ(e.pc->PageCount(), 3);
}

// The drag is scripted first and played when BeginDrag starts it: a move over the control, then a
// release there.
TEST_F(Docking, DraggingADockClientDocksItAndADoubleClickOnItsTabFloatsIt) {
    panel->SetDragKind(dkDock);
    TRect dockRect;
    int overs = 0;
    e.pc->OnDockOver = [&](TObject*, TDragDockObject* s, int, int, TDragState, bool&) {
        ++overs;
        dockRect = s->DockRect;
    };
    const TPoint inside = {300, 150};
    SimulateDrag({{TDragInput::Move, e.pc, inside, {}}, {TDragInput::Release, e.pc, inside, {}}});
    panel->BeginDrag(true);
    EXPECT_GT(overs, 0);
    const TPoint o = e.pc->ClientToScreen({0, 0});
    // DockRect is in screen coordinates and covers the whole page control.
    EXPECT_EQ(dockRect, Bounds(o.X, o.Y, e.pc->Width(), e.pc->Height()));  // the whole page control
    ASSERT_EQ(panel->HostDockSite(), e.pc);
    ASSERT_EQ(e.pc->PageCount(), 3);
    EXPECT_EQ(e.pc->ActivePage(), e.pc->Pages(2));

    // Its tab gives the docked control; a double click there floats it.
    const TPoint tab = Centre(e.pc->GetPageTabRect(e.pc->Pages(2)));
    // Only a page created for a docked client returns that client; an ordinary page's tab gives
    // null.
    EXPECT_EQ(e.pc->GetDockClientFromPoint(tab), panel);
    EXPECT_EQ(e.pc->GetDockClientFromPoint(Centre(e.pc->GetPageTabRect(e.sheets[0]))), nullptr);
    SimulateDrag({{TDragInput::Release, e.pc, tab, {}}});  // the press on the tab starts a drag that goes nowhere
    // The double click on the docked panel's tab floats it and frees its page, and OnUnDock is
    // told there is no target site.
    SimulateDblClick(e.pc, tab.X, tab.Y);
    EXPECT_TRUE(panel->Floating());
    EXPECT_EQ(e.pc->PageCount(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"drop panel", "undock to float"}));
}

}  // namespace
