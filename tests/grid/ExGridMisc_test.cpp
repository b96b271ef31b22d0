/*
 * Checks smaller behaviours of TExStringGrid: the balloon tip it keeps as a child component and
 * the text that tip shows, a selection copied onto a form, the framed focus window, the
 * design-time quick-configuration box, whether the settings a table editor applies change any
 * pixel, key handling, and painting of the area right of the last column and below the last row.
 * Results are read back either as events recorded by small subclasses that override a virtual
 * hook, or as pixels painted with PaintTo into 24-bit bitmaps and compared. Most tests put the
 * grid on a shown form through GridOnForm, and each builds its own grid, so nothing carries over
 * between tests.
 */
#include "grid/ExGrid.h"

#include "grid/foundation/GridOptions.h"

#include "framework/BalloonTip.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "framework/Simulate.h"
#include "framework/SysUtils.h"
#include "framework/Windows.h"

#include "GridOnForm.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the balloon windows as TBalloonTip components owned by the grid, so a leftover or doubled
// tip shows up as a count other than 0 or 1.
int BalloonWindows(TExStringGrid& g) {
    int n = 0;
    for (int i = 0; i < g.ComponentCount(); ++i)
        if (dynamic_cast<TBalloonTip*>(g.Components(i))) ++n;
    return n;
}

TEST(ExGridBalloon, SwitchingLeavesOneWindowAndTheSettingsReachIt) {
    TExStringGrid g(nullptr);
    g.Balloon().SetInitialDelay(250);
    g.Balloon().SetTransparency(55);
    // Twenty on/off rounds must each leave exactly one tip while enabled and none while disabled;
    // a tip created on every enable and never freed would make the count climb.
    for (int i = 0; i < 20; ++i) {
        g.Balloon().SetEnable(true);
        EXPECT_EQ(BalloonWindows(g), 1);
        g.Balloon().SetEnable(false);
        EXPECT_EQ(BalloonWindows(g), 0);
    }
    // The delay and transparency were set before this tip existed, so the tip created here must
    // take them over; the expected opacity of 200 is 255 minus the transparency of 55.
    g.Balloon().SetEnable(true);
    TBalloonTip* tip = g.Tools().BalloonTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->DelayTime(TTDT_INITIAL), 250);
    EXPECT_EQ(tip->Opacity(), 200);
    EXPECT_EQ(tip->Title(), u"ToolTipText");
}

TEST(ExGridBalloon, CellTextIsCutAndCleaned) {
    TExStringGrid g(nullptr);
    g.Balloon().SetTextColor(clRed);
    g.Balloon().SetEnable(true);
    // 3000 characters are more than the cut allows: 2045 are kept and "..." is appended, 2048
    // characters in all.
    g.SetCellEx(1, 1, String(3000, u'x'));
    // The leading tab and line break, the bold tags and the inner tab are expected to reduce to "a
    // b".
    g.SetCellEx(2, 1, u"\t\r\n<b>a</b>\tb");
    String title, text;
    int icon = 0;
    g.Tools().BalloonText(1, 1, title, text, icon);
    EXPECT_EQ(text, String(2045, u'x') + u"...");
    // With no title given, a single space is expected as the title, together with the info icon.
    EXPECT_EQ(title, u" ");
    EXPECT_EQ(icon, TTI_INFO);
    g.Tools().BalloonText(2, 1, title, text, icon);
    EXPECT_EQ(text, u"a b");
    EXPECT_EQ(g.Tools().BalloonTip()->TipTextColor(), clRed);
    EXPECT_EQ(g.Tools().BalloonTip()->MaxTipWidth(), 300);

    // A handler replaces title, text and icon; its title is still cut, 150 characters down to 97
    // plus "...", 100 in all, while its short text and icon 2 pass through unchanged.
    g.Tools().OnCellBalloon = [](TObject*, int, int, String& t, String& s, int& i) {
        t = String(150, u't');
        s = u"own";
        i = 2;
    };
    g.Tools().BalloonText(2, 1, title, text, icon);
    EXPECT_EQ(title, String(97, u't') + u"...");
    EXPECT_EQ(text, u"own");
    EXPECT_EQ(icon, 2);
}

// Fixture: a grid on a shown form, with g pointing at the grid that GridOnForm created.
struct ExGridSnapshot : ::testing::Test {
    GridOnForm<> f;
    TExStringGrid* g = f.g;
};

TEST_F(ExGridSnapshot, OneCellIsTheCellPlusOnePixelAndShowsItsPixels) {
    g->SetColors(2, 2, clRed);
    TRect cell = g->CellRect(2, 2);
    // SelectionToForm hands back a form that the caller owns, so it is held in a unique_ptr.
    std::unique_ptr<TCustomForm> shot(g->SelectionToForm(TGridRect{2, 2, 2, 2}));
    ASSERT_NE(shot, nullptr);
    // The snapshot is one pixel wider and taller than the cell rectangle, which takes in the
    // cell's right and bottom edge.
    EXPECT_EQ(shot->ClientWidth(), cell.Right - cell.Left + 1);
    EXPECT_EQ(shot->ClientHeight(), cell.Bottom - cell.Top + 1);
    EXPECT_TRUE(shot->AlphaBlend());
    EXPECT_EQ(shot->AlphaBlendValue(), 192);
    EXPECT_EQ(shot->FormStyle(), fsStayOnTop);
    EXPECT_FALSE(shot->Visible());
    auto* view = dynamic_cast<TImage*>(shot->Controls(0));
    ASSERT_NE(view, nullptr);
    TBitmap* pic = dynamic_cast<TBitmap*>(view->Picture().Graphic());
    ASSERT_NE(pic, nullptr);
    // Pixel (5,5) lies inside the cell, so it must show the cell's red copied into the bitmap.
    EXPECT_EQ(pic->Canvas().Pixels(5, 5), clRed);
}

TEST_F(ExGridSnapshot, FocusWindowLeavesTheCellOpen) {
    TRect cell = g->CellRect(1, 1);
    g->ShowFocusWindow(cell);
    TGridFocusWindow* w = g->Tools().FocusWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Visible());
    // The window frames the cell with a margin: its width and height are the cell's plus 9 pixels.
    int cw = cell.Right - cell.Left, ch = cell.Bottom - cell.Top;
    EXPECT_EQ(w->Width(), cw + 9);
    EXPECT_EQ(w->Height(), ch + 9);
    TRegion region;
    ASSERT_NE(GetWindowRgn(w->Handle(), region), ERROR);
    // The window region keeps a frame and leaves a hole cw by ch pixels in size starting at (4,4):
    // (1,1) is frame, (4,4) and (3+cw,3+ch) are the first and last pixels of the hole, and
    // (4+cw,4+ch) is frame again.
    EXPECT_TRUE(region.Contains(1, 1));
    EXPECT_FALSE(region.Contains(4, 4));
    EXPECT_FALSE(region.Contains(3 + cw, 3 + ch));
    EXPECT_TRUE(region.Contains(4 + cw, 4 + ch));
    g->HideFocusWindow();
    EXPECT_FALSE(w->Visible());
}

}  // namespace

namespace {

// Makes the protected SetDesigning callable, so the test can switch the grid between run time and
// design time.
struct DesignGrid : TExStringGrid {
    using TExStringGrid::TExStringGrid;
    void Design(bool On) { SetDesigning(On); }
};

TEST(QuickConfig, OnlyWhileDesigningAndEachEntryActs) {
    GridOnForm<DesignGrid> f;
    DesignGrid* g = f.g;
    TExGridTools& t = g->Tools();
    TRect r = g->ClientRect();
    TCanvas& probe = g->Canvas();
    probe.Font().SetName(u"Tahoma");
    probe.Font().SetSize(8);
    // The box layout is worked out again here from the text height of 8-point Tahoma: each entry
    // line is th + 2 pixels high, and the box top lies 4·th + 18 pixels above the client bottom.
    int th = probe.TextHeight(u"gh");
    int l = th + 2, top = r.Bottom - (4 * th + 18);
    // Each entry is hit in the middle of its line, at top + k·l + 4 + l/2 for entry k; with th =
    // 13, l is 15 and the first entry lies 26 pixels below the box top.
    TPoint allowEdit{r.Right - 140, top + l + 4 + l / 2};
    TPoint columnNrs{r.Right - 140, top + 2 * l + 4 + l / 2};
    TPoint look{r.Right - 140, top + 3 * l + 4 + l / 2};
    // The close mark is hit 8 pixels in from the right edge of the box and 8 below its top.
    TPoint close{r.Right - 8, top + 8};

    // At run time the box takes no clicks and is not drawn.
    EXPECT_FALSE(t.DesignHitTest(allowEdit.X, allowEdit.Y));
    // At run time a click on the edit entry must leave goEditing unset.
    t.DesignHelperClick(allowEdit.X, allowEdit.Y);
    EXPECT_FALSE(g->Options().Contains(goEditing));
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(g->Width(), g->Height());
    g->PaintTo(bmp.Canvas(), 0, 0);
    // The pixel 3 in from the bottom right corner lies where the box would be drawn; at run time
    // it must not have the info background colour.
    EXPECT_NE(bmp.Canvas().Pixels(r.Right - 3, r.Bottom - 3), ColorToRGB(clInfoBk));

    g->Design(true);
    g->PaintTo(bmp.Canvas(), 0, 0);
    EXPECT_EQ(bmp.Canvas().Pixels(r.Right - 30, r.Bottom - 5), ColorToRGB(clInfoBk));
    // Choice indices: 1 for editing, 2 for column numbers, 3 for the look, 4 for close, and -1 at
    // a point away from the entries.
    EXPECT_EQ(t.DesignHelperChoiceAt(allowEdit.X, allowEdit.Y), 1);
    EXPECT_EQ(t.DesignHelperChoiceAt(columnNrs.X, columnNrs.Y), 2);
    EXPECT_EQ(t.DesignHelperChoiceAt(look.X, look.Y), 3);
    EXPECT_EQ(t.DesignHelperChoiceAt(close.X, close.Y), 4);
    EXPECT_EQ(t.DesignHelperChoiceAt(10, 10), -1);
    EXPECT_TRUE(t.DesignHitTest(allowEdit.X, allowEdit.Y));

    t.DesignHelperClick(allowEdit.X, allowEdit.Y);
    EXPECT_TRUE(g->Options().Contains(goEditing));
    // A helper click switches ShowColNrs on; the two real clicks below, sent through
    // SimulateClick, switch it off and on again.
    t.DesignHelperClick(columnNrs.X, columnNrs.Y);
    EXPECT_TRUE(t.ShowColNrs);
    // The designer's mouse reaches it too.
    SimulateClick(g, columnNrs.X, columnNrs.Y);
    EXPECT_FALSE(t.ShowColNrs);
    SimulateClick(g, columnNrs.X, columnNrs.Y);
    EXPECT_TRUE(t.ShowColNrs);

    TPopupMenu& menu = t.DesignLookMenu();
    // The look menu has nine entries; the checked entry must match the grid's current look, and
    // clicking entry 8 changes the grid's Look.
    ASSERT_EQ(menu.Items().Count(), 9);
    EXPECT_TRUE(menu.Items().Items(6)->Checked);  // "Windows XP", the grid's look
    EXPECT_EQ(menu.Items().Items(8)->Caption(), u"Windows 7");
    menu.Items().Items(8)->Click();
    EXPECT_EQ(g->Look(), glWin7);

    // The close entry clears ShowDesignHelper.
    t.DesignHelperClick(close.X, close.Y);
    EXPECT_FALSE(t.ShowDesignHelper);
}

}  // namespace

namespace {

// The settings every table editor gives its grid change nothing on screen.
TEST(DataToolSettings, TableEditorValuesLeaveThePixelsAlone) {
    // Builds a fresh 400 × 250 grid on each call, with or without the table-editor settings, and
    // returns its sampled pixels, so the two calls differ only in those settings.
    auto render = [](bool configured) {
        GridOnForm<> f(400, 250, false);
        TExStringGrid* g = f.g;
        for (int r = 1; r < 5; ++r) g->SetCellEx(1, r, u"cell " + IntToStr(r));
        if (configured) {
            g->Filter().Clear();
            TFont f;
            f.SetName(u"Tahoma");
            g->FilterDropDown().Font().Assign(&f);
            g->FilterDropDown().SetWidth(200);
            g->FilterDropDown().SetHeight(200);
            g->Tools().FilterDropDownClear = u"(All)";
            g->SortSettings().SetColumn(0);
            g->CellNode().SetTreeColor(clSilver);
            TSearchFooter& sf = g->SearchFooter();
            sf.SetFindNextCaption(u"Find &next");
            sf.SetFindPrevCaption(u"Find &previous");
            sf.SetMatchCaseCaption(u"Match case");
            sf.SetHighLightCaption(u"Highlight");
            sf.SetHintClose(u"Close");
            sf.SetHintFindNext(u"Find next occurrence");
            sf.SetHintFindPrev(u"Find previous occurrence");
            sf.SetHintHighlight(u"Highlight occurrences");
            TPrintSettings& ps = g->PrintSettings();
            for (TFont* pf : {&ps.Font(), &ps.FixedFont(), &ps.HeaderFont(), &ps.FooterFont()}) pf->Assign(&f);
            ps.DateFormat = u"dd/mm/yyyy";
            ps.PageNumSep = u"/";
        }
        f.form.Show();
        // Neither the search captions nor the print settings may make the search panel or the
        // footer panel take any room.
        EXPECT_EQ(g->SearchPanel()->Height(), 0);
        EXPECT_EQ(g->Tools().FooterPanel()->Height(), 0);
        TBitmap bmp;
        bmp.SetPixelFormat(pf24bit);
        bmp.SetSize(400, 250);
        g->PaintTo(bmp.Canvas(), 0, 0);
        std::vector<TColor> pixels;
        // Every third pixel in each direction, 134 × 84 samples.
        for (int y = 0; y < 250; y += 3)
            for (int x = 0; x < 400; x += 3) pixels.push_back(bmp.Canvas().Pixels(x, y));
        return pixels;
    };
    // Equal samples mean that the settings left every sampled pixel as it was.
    EXPECT_EQ(render(true), render(false));
}

}  // namespace

namespace {

// Records every SelectionChanged call as a rectangle, so tests can count how many selection
// reports a key produces.
struct KeyGrid : TExStringGrid {
    using TExStringGrid::TExStringGrid;
    std::vector<TGridRect> changes;
    void SelectionChanged(int L, int T, int R, int B) override { changes.push_back({L, T, R, B}); }
};

TEST(GridKeyUp, ClearsTheSearchTextReportsMovesAndOpensTheEditor) {
    GridOnForm<KeyGrid> f;
    KeyGrid* g = f.g;
    g->SetFocus();
    g->SetCol(1);
    g->SetRow(1);
    // Each key starts from the search text "abc"; clears says whether the key empties it, and
    // moves whether it reports exactly one selection change.
    struct Case {
        Word key;
        bool clears;
        bool moves;
    } cases[] = {{VK_RIGHT, true, true}, {VK_DOWN, true, true}, {VK_DELETE, true, false},
                 {VK_INSERT, true, false}, {'A', false, false}, {VK_END, true, false}};
    for (const Case& c : cases) {
        g->SearchInc = u"abc";
        g->changes.clear();
        SimulateKey(c.key);
        EXPECT_EQ(g->SearchInc.empty(), c.clears) << c.key;
        EXPECT_EQ(g->changes.size(), c.moves ? 1u : 0u) << c.key;
        // The left edge of the reported rectangle is expected to equal the column the key moved
        // to.
        if (c.moves && !g->changes.empty()) { EXPECT_EQ(g->changes[0].Left, g->Col()); }
    }
    EXPECT_FALSE(g->EditorMode());
    // With editing allowed and AlwaysEdit on, a move by arrow key must open the editor on the new
    // cell.
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    g->Navigation().SetAlwaysEdit(true);
    g->SetCol(1);
    g->SetRow(1);
    SimulateKey(VK_DOWN);
    EXPECT_EQ(g->Row(), 2);
    EXPECT_TRUE(g->EditorMode());
}

TEST(GridKeyUp, SpaceChoosesCellsOneByOne) {
    GridOnForm<> f;
    TExStringGrid* g = f.g;
    // Disjunct cell selection lets Space pick cells one at a time instead of as a range.
    g->MouseActions().SetDisjunctCellSelect(true);
    g->SetFocus();
    g->SetCol(1);
    g->SetRow(1);
    SimulateKey(VK_SPACE);
    EXPECT_TRUE(g->SelectedCells(1, 1));
    g->SetCol(2);
    // Ctrl+Space adds the current cell to the cells already picked.
    SimulateKey(VK_SPACE, TShiftState{ssCtrl});
    EXPECT_TRUE(g->SelectedCells(1, 1));
    EXPECT_TRUE(g->SelectedCells(2, 1));
    SimulateKey(VK_SPACE, TShiftState{ssCtrl});  // Control+Space on a chosen cell lets it go
    EXPECT_FALSE(g->SelectedCells(2, 1));
    EXPECT_TRUE(g->SelectedCells(1, 1));
    SimulateKey(VK_SPACE);  // a plain Space keeps only the current cell
    EXPECT_FALSE(g->SelectedCells(1, 1));
    EXPECT_TRUE(g->SelectedCells(2, 1));
    EXPECT_EQ(g->SelectedCellsCount(), 1);
    // An OnSelectCell handler that refuses keeps Ctrl+Space from picking cell 3,1.
    g->OnSelectCell = [](TObject*, int, int, bool& Can) { Can = false; };
    g->SetCol(3);
    SimulateKey(VK_SPACE, TShiftState{ssCtrl});
    EXPECT_FALSE(g->SelectedCells(3, 1));
}

// Pixels of the grid's client area as painted.
std::vector<TColor> Painted(TExStringGrid* g, TBitmap& bmp) {
    // Samples every second pixel of the client area, row by row, so that two paintings can be
    // compared as vectors.
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(g->ClientWidth(), g->ClientHeight());
    g->PaintTo(bmp.Canvas(), 0, 0);
    std::vector<TColor> v;
    for (int y = 0; y < bmp.Height(); y += 2)
        for (int x = 0; x < bmp.Width(); x += 2) v.push_back(bmp.Canvas().Pixels(x, y));
    return v;
}

// A shown grid without scroll bars, its background set by the tests.
struct EmptyArea : ::testing::Test {
    GridOnForm<> f{400, 250};
    TExStringGrid* g = f.g;
    // Without scroll bars the client area reaches the grid's edges, and the empty area lies wholly
    // within it.
    void SetUp() override { g->SetScrollBars(ssNone); }
    // Sets a red-to-blue gradient, running in the given direction, as the grid background.
    void Gradient(TBackGroundDisplay Display) {
        g->BackGround().SetDisplay(Display);
        g->BackGround().SetColor(clRed);
        g->BackGround().SetColorTo(clBlue);
    }
    // The empty-area painting alone leaves a white canvas white (the cells
    // take the background in their own painting).
    bool EmptyAreaUntouched() {
        // The canvas is filled white first, so any pixel of another colour must have been painted
        // by PaintEmptyArea.
        TBitmap b;
        b.SetPixelFormat(pf24bit);
        b.SetSize(g->ClientWidth(), g->ClientHeight());
        b.Canvas().Brush().SetColor(clWhite);
        b.Canvas().FillRect(TRect{0, 0, b.Width(), b.Height()});
        g->Tools().PaintEmptyArea(b.Canvas());
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                if (b.Canvas().Pixels(x, y) != clWhite) return false;
        return true;
    }
};

TEST_F(EmptyArea, GradientRightOfTheLastColumnAndBelowTheLastRow) {
    g->SetColor(clWhite);
    TBitmap plain;
    const std::vector<TColor> before = Painted(g, plain);
    Gradient(bdGradientHorz);
    TBitmap bmp;
    const std::vector<TColor> after = Painted(g, bmp);
    const TRect last = g->CellRect(g->ColCount() - 1, g->RowCount() - 1);
    // The checks below need at least 4 pixels of empty area to the right of and below the last
    // cell.
    ASSERT_LT(last.Right + 4, g->ClientWidth());
    ASSERT_LT(last.Bottom + 4, g->ClientHeight());
    // Right of the last column the band runs from red at the left edge to blue.
    const TColor nearRight = bmp.Canvas().Pixels(g->ClientWidth() - 2, 10);
    const int x = last.Right + 3;
    const TColor mid = bmp.Canvas().Pixels(x, 10);
    EXPECT_GT(GetBValue(nearRight), 240);
    EXPECT_LT(GetRValue(nearRight), 16);
    // Horizontally, red falls and blue rises in step with x across the client width: at x = 200 of
    // 400 both are about 127, within 6.
    EXPECT_NEAR(GetRValue(mid), 255 - 255 * x / g->ClientWidth(), 6);
    EXPECT_NEAR(GetBValue(mid), 255 * x / g->ClientWidth(), 6);
    // 0x0000FF is red in the 0x00BBGGRR order that TColor uses; at x = 2, below the last row, the
    // band starts pure red.
    EXPECT_EQ(bmp.Canvas().Pixels(2, last.Bottom + 3), TColor(0x0000FF));  // the left edge is red
    EXPECT_NE(after, before);

    // No end colour: nothing painted in the empty area.
    g->BackGround().SetColorTo(clNone);
    // With the end colour cleared, the empty-area painting alone must leave the white canvas
    // untouched.
    EXPECT_TRUE(EmptyAreaUntouched());
}

// 30 columns and 40 rows fill the client area, which leaves no empty area to paint.
TEST_F(EmptyArea, AGridThatFillsItsClientPaintsNone) {
    g->SetColCount(30);
    g->SetRowCount(40);
    Gradient(bdGradientVert);
    EXPECT_TRUE(EmptyAreaUntouched());
}

TEST_F(EmptyArea, ABitmapAtItsPlace) {
    // The 500 × 300 lime bitmap is larger than the client area, so placed at left 0 it covers the
    // whole empty area.
    TBitmap pic;
    pic.SetSize(500, 300);
    pic.Canvas().Brush().SetColor(clLime);
    pic.Canvas().FillRect(TRect{0, 0, 500, 300});
    g->BackGround().SetBitmap(pic);
    g->BackGround().SetDisplay(bdFixed);
    g->BackGround().SetLeft(0);
    TBitmap bmp;
    Painted(g, bmp);
    const TRect last = g->CellRect(g->ColCount() - 1, g->RowCount() - 1);
    EXPECT_EQ(bmp.Canvas().Pixels(g->ClientWidth() - 2, 10), clLime);
    EXPECT_EQ(bmp.Canvas().Pixels(10, g->ClientHeight() - 2), clLime);
    ASSERT_LT(last.Right + 2, g->ClientWidth() - 2);
    // Tiles over fixed cells only never reach the empty area.
    g->BackGround().SetDisplay(bdTile);
    g->BackGround().SetCells(bcFixed);
    Painted(g, bmp);
    EXPECT_NE(bmp.Canvas().Pixels(g->ClientWidth() - 2, 10), clLime);
}

}  // namespace
