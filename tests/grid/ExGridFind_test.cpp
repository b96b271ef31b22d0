#include "grid/ExGrid.h"

#include "grid/foundation/ExCheckBox.h"
#include "grid/foundation/ExGridButton.h"
#include "grid/foundation/GridOptions.h"
#include "grid/foundation/MarkupText.h"

#include "framework/Forms.h"
#include "framework/Resources.h"
#include "framework/Simulate.h"
#include "framework/SysUtils.h"

#include "ExGridFindModel.h"
#include "GridOnForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// One fixed row and column; data cells (1..2, 1..3).
struct FindGrid : ::testing::Test {
    TExStringGrid g{nullptr};
    void SetUp() override {
        g.SetColCount(3);
        g.SetRowCount(4);
        const char16_t* cells[3][2] = {{u"abc", u"xab"}, {u"", u"AB"}, {u"ab", u"zzz"}};
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 2; ++c) g.SetCellEx(c, r, cells[r - 1][c - 1]);
        g.SetCellEx(1, 0, u"ab head");
    }
};

TEST_F(FindGrid, FindOrderFollowsTheOptions) {
    struct Case {
        const char16_t* text;
        TFindParams params;
        std::vector<TPoint> hits;
    } cases[] = {
        // Down the columns by default, along the rows with fnDirectionLeftRight.
        {u"ab", {}, {{1, 1}, {1, 3}, {2, 1}, {2, 2}}},
        {u"ab", {fnDirectionLeftRight}, {{1, 1}, {2, 1}, {2, 2}, {1, 3}}},
        {u"ab", {fnBackward}, {{2, 2}, {2, 1}, {1, 3}, {1, 1}}},
        {u"ab", {fnMatchCase}, {{1, 1}, {1, 3}, {2, 1}}},
        {u"ab", {fnMatchStart}, {{1, 1}, {1, 3}, {2, 2}}},
        {u"ab", {fnMatchFull}, {{1, 3}, {2, 2}}},
        {u"\"\"", {}, {{1, 2}}},
        {u"ab", {fnIncludeFixed}, {{1, 0}, {1, 1}, {1, 3}, {2, 1}, {2, 2}}},
        {u"a*|z*", {fnMatchRegular}, {{1, 1}, {1, 3}, {2, 2}, {2, 3}}},
    };
    for (const Case& c : cases) {
        std::vector<TPoint> hits;
        TPoint p = g.FindFirst(c.text, c.params);
        while (p.X >= 0) {
            hits.push_back(p);
            p = g.FindNext();
        }
        EXPECT_EQ(hits.size(), c.hits.size()) << StringToUtf8(c.text);
        EXPECT_EQ(hits, c.hits) << StringToUtf8(c.text);
        EXPECT_FALSE(g.Tools().FindBusy);
        // After the last miss the next search starts at the beginning again.
        if (!c.hits.empty()) { EXPECT_EQ(g.FindNext(), c.hits.front()); }
    }
}

TEST_F(FindGrid, ReplaceSearchAndEmptyGrids) {
    g.SetCellEx(2, 3, u"ab ab");
    EXPECT_EQ(g.Replace(u"ab", u"[ab]", {fnMatchCase}), 4);
    EXPECT_EQ(g.GetCellEx(2, 3), u"[ab] [ab]");
    EXPECT_EQ(g.GetCellEx(2, 2), u"AB");  // the case rule holds for the replacing too
    EXPECT_EQ(g.Replace(u"ab", u"x", {}), 5);
    EXPECT_EQ(g.GetCellEx(2, 2), u"x");

    g.SetCellEx(1, 1, u"<b>Kilo</b>");
    g.SetCellEx(1, 2, u"kilogram");
    EXPECT_EQ(g.Search(u"KILOG"), 2);
    EXPECT_EQ(g.Search(u"KILO"), 1);
    g.SortSettings().SetShow(true);
    EXPECT_EQ(g.Search(u"KILO"), -1);  // shown sorting without a sort column

    TExStringGrid empty(nullptr);
    empty.SetRowCount(1);
    EXPECT_EQ(empty.FindFirst(u"a", {}), (TPoint{-1, -1}));
    EXPECT_EQ(empty.Search(u"A"), -1);
}

TEST_F(FindGrid, MarkingRoundTripsWithEntitiesAndHiddenColumns) {
    TExGridTools& t = g.Tools();
    EXPECT_EQ(TExGridTools::HilightText(false, u"Abc abc", u"abc"), u"<hi>Abc</hi> <hi>abc</hi>");
    EXPECT_EQ(TExGridTools::HilightText(true, u"Abc abc", u"abc"), u"Abc <hi>abc</hi>");
    EXPECT_EQ(TExGridTools::UnMarkText(TExGridTools::MarkText(true, u"a<b", u"<")), u"a<b");

    g.SetColCount(4);
    g.SetCellEx(1, 1, u"a<b & c");
    g.SetCellEx(3, 2, u"x<y");
    g.HideColumn(3);
    t.HilightInGrid(false, true, u"<");
    EXPECT_EQ(g.GetCellEx(1, 1), u"a<hi>&lt;</hi>b &amp; c");
    EXPECT_EQ(g.GetGridCell(3, 2), u"x<hi>&lt;</hi>y");
    t.UnHilightInGrid(false);
    EXPECT_EQ(g.GetCellEx(1, 1), u"a<b & c");
    EXPECT_EQ(g.GetGridCell(3, 2), u"x<y");

    t.LinearFill(false);
    EXPECT_EQ(g.GetCellEx(1, 1), u"1:1");
    EXPECT_EQ(g.GetCellEx(2, 3), u"2:3");
    EXPECT_EQ(g.GetCellEx(0, 0), u"");
}

// The fills write the shown cells, each at the real column behind it, and
// number the columns as shown: the hidden ones keep their texts, and the
// last shown column is filled too.
TEST(ExGridFills, FillTheShownCellsAndLeaveTheHiddenOnes) {
    struct Fill {
        const char* Name;
        std::function<void(TExGridTools&)> Run;
        std::function<String(int Col, int Row)> Text;  // by displayed column
    } fills[] = {
        {"text", [](TExGridTools& t) { t.TextFill(false, u"x"); }, [](int, int) { return String(u"x"); }},
        {"format", [](TExGridTools& t) { t.FormatFill(false, u"%d/%d"); },
         [](int c, int r) { return IntToStr(c) + u"/" + IntToStr(r); }},
        {"linear", [](TExGridTools& t) { t.LinearFill(false); },
         [](int c, int r) { return IntToStr(c) + u":" + IntToStr(r); }},
    };
    const std::vector<std::vector<int>> hiddenSets = {{}, {2}, {1, 3}, {4}};
    for (const Fill& f : fills)
        for (const std::vector<int>& hidden : hiddenSets) {
            SCOPED_TRACE(std::string(f.Name) + " fill, " + std::to_string(hidden.size()) + " hidden");
            TExStringGrid g(nullptr);
            g.SetColCount(5);
            g.SetRowCount(3);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 5; ++c) g.SetCellEx(c, r, u"old");
            for (int c : hidden) g.HideColumn(c);
            f.Run(g.Tools());
            for (int c = 0; c < 5; ++c)
                for (int r = 0; r < 3; ++r) {
                    const bool normal = !g.IsHiddenColumn(c) && c > 0 && r > 0;
                    const String want = normal ? f.Text(g.DisplColIndex(c), r) : String(u"old");
                    EXPECT_EQ(g.GetCellEx(c, r), want) << "real column " << c << ", row " << r;
                }
        }
}

// Replace changes every cell the search finds, each occurrence in any case
// (the search decides which cells, the replacing ignores case), and marks
// each changed row modified.
TEST(ExGridReplace, ReplacesInAnyCaseInTheCellsFoundAndMarksTheirRows) {
    struct Case {
        const char* Name;
        TFindParams Params;
        int Count;
        std::vector<String> After;  // cells (1, 1), (1, 2), (1, 3)
        std::vector<bool> Modified;
    } cases[] = {
        {"any case", {}, 2, {u"x x", u"x", u"zzz"}, {true, true, false}},
        {"matching case", {fnMatchCase}, 1, {u"x x", u"AB", u"zzz"}, {true, false, false}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TExStringGrid g(nullptr);
        g.SetColCount(2);
        g.SetRowCount(4);
        g.SetCellEx(1, 1, u"ab AB");
        g.SetCellEx(1, 2, u"AB");
        g.SetCellEx(1, 3, u"zzz");
        g.ShowModified().SetEnabled(true);
        EXPECT_EQ(g.Replace(u"ab", u"x", k.Params), k.Count);
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(g.GetCellEx(1, r), k.After[std::size_t(r - 1)]) << r;
            EXPECT_EQ(g.RowModified(r), k.Modified[std::size_t(r - 1)]) << r;
        }
    }
}

// Upper-cases every text and marks every "x".
struct UpperChecker : TExStringGridCheck {
    using TExStringGridCheck::TExStringGridCheck;
    int starts = 0;
    String Correct(TExStringGrid*, int, int, const String& s) override { return AnsiUpperCase(s); }
    String MarkError(TExStringGrid*, int, int, const String& s) override {
        return TExGridTools::MarkText(false, s, u"x");
    }
    void StartCheck() override { ++starts; }
};

TEST_F(FindGrid, CheckingKeepsCorrectionsUnderTheMarks) {
    TExStringGridCheck plain(nullptr);
    g.SetCellChecker(&plain);
    EXPECT_TRUE(g.Tools().CheckGrid(false));
    EXPECT_EQ(g.GetCellEx(2, 1), u"xab");

    UpperChecker checker(nullptr);
    checker.UseCorrect = true;
    checker.UseMarkError = true;
    g.SetCellChecker(&checker);
    EXPECT_FALSE(g.Tools().CheckCell(2, 1));
    EXPECT_EQ(g.GetCellEx(2, 1), u"<e>X</e>AB");
    EXPECT_TRUE(g.Tools().CheckCell(2, 2));  // "AB" stays as it is
    EXPECT_FALSE(g.Tools().CheckCol(false, 1));
    EXPECT_EQ(checker.starts, 1);
    g.SetCellChecker(nullptr);
}

}  // namespace

namespace {

TEST(SearchPanel, TypingStepsHighlightsAndColoursTheEdit) {
    GridOnForm<> f(560, 300, false);
    TExStringGrid* g = f.g;
    g->SetColCount(3);
    g->SetRowCount(5);
    const char16_t* texts[] = {u"alpha", u"beta", u"gamma", u"alpha beta"};
    for (int r = 1; r <= 4; ++r) g->SetCellEx(1, r, texts[r - 1]);
    g->SearchFooter().SetFindNextCaption(u"Find &next");
    g->SearchFooter().SetVisible(true);
    TSearchPanel* p = g->SearchPanel();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Visible());
    EXPECT_EQ(p->Height(), 32);
    EXPECT_EQ(p->ForwardButton->Caption(), u"Find &next");
    EXPECT_FALSE(p->ForwardButton->Enabled());

    p->EditControl->SetText(u"zeta");
    EXPECT_EQ(p->EditControl->Color(), clRed);
    EXPECT_TRUE(p->ForwardButton->Enabled());
    p->EditControl->SetText(u"");
    EXPECT_EQ(p->EditControl->Color(), clWindow);
    EXPECT_FALSE(p->ForwardButton->Enabled());

    p->EditControl->SetText(u"beta");
    EXPECT_EQ(p->EditControl->Color(), clWindow);
    EXPECT_EQ(g->Row(), 2);
    // Enter steps forward, Control+Enter back.
    f.form.Show();
    p->EditControl->SetFocus();
    SimulateKey(VK_RETURN, {}, 13);
    EXPECT_EQ(g->Row(), 4);
    EXPECT_EQ(p->EditControl->Text(), u"beta");  // no line break
    SimulateKey(VK_RETURN, {ssCtrl}, 10);
    EXPECT_EQ(g->Row(), 2);

    p->HiliteButton->SetDown(true);
    g->Tools().SearchPanelHighlight();
    EXPECT_EQ(g->GetCellEx(1, 4), u"alpha <hi>beta</hi>");
    p->HiliteButton->SetDown(false);
    g->Tools().SearchPanelHighlight();
    EXPECT_EQ(g->GetCellEx(1, 4), u"alpha beta");

    // Hiding the footer while highlighting takes the marks away.
    p->HiliteButton->SetDown(true);
    g->Tools().SearchPanelHighlight();
    g->Tools().SearchPanelClose();
    EXPECT_FALSE(p->Visible());
    EXPECT_EQ(g->GetCellEx(1, 4), u"alpha beta");
}

}  // namespace

namespace {

int CountColour(TBitmap& B, TColor Colour) {
    int n = 0;
    for (int y = 0; y < B.Height(); ++y)
        for (int x = 0; x < B.Width(); ++x)
            if (B.Canvas().Pixels(x, y) == Colour) ++n;
    return n;
}

// The colours a glyph draws besides its see-through background.
std::set<TColor> Inks(TBitmap& B) {
    std::set<TColor> inks;
    for (int y = 0; y < B.Height(); ++y)
        for (int x = 0; x < B.Width(); ++x)
            if (B.Canvas().Pixels(x, y) != GlyphSeeThrough) inks.insert(B.Canvas().Pixels(x, y));
    return inks;
}

bool Grey(TColor C) { return GetRValue(C) == GetGValue(C) && GetGValue(C) == GetBValue(C); }

TEST(GridGlyphs, EachIsDrawnOverItsSeeThroughColourAndTheGreyedOnesAreGrey) {
    struct Case {
        const char16_t* name;
        int size;
        const char16_t* greyed;  // its greyed form, or none
    } cases[] = {
        {u"EXGARDOWN", 16, u"EXGARDOWND"}, {u"EXGARUP", 16, u"EXGARUPD"}, {u"EXGHI", 16, u"EXGHID"},
        {u"EXGCLOSE", 14, nullptr},         {u"EXGCLOSEH", 14, nullptr},   {u"EXGCLOSED", 14, nullptr},
        {u"EXGFILT", 16, nullptr},
    };
    std::set<std::vector<TColor>> looks;
    for (const Case& c : cases) {
        TBitmap b;
        LoadBitmapResource(b, c.name);
        EXPECT_EQ(b.Width(), c.size) << StringToUtf8(c.name);
        EXPECT_EQ(b.Height(), c.size) << StringToUtf8(c.name);
        EXPECT_EQ(b.Canvas().Pixels(0, 0), GlyphSeeThrough) << StringToUtf8(c.name);
        EXPECT_EQ(b.Canvas().Pixels(0, c.size - 1), GlyphSeeThrough) << StringToUtf8(c.name);
        EXPECT_FALSE(Inks(b).empty()) << StringToUtf8(c.name);
        std::vector<TColor> pixels;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) pixels.push_back(b.Canvas().Pixels(x, y));
        EXPECT_TRUE(looks.insert(pixels).second) << StringToUtf8(c.name) << " looks like another glyph";
        if (!c.greyed) continue;
        EXPECT_FALSE(std::ranges::all_of(Inks(b), Grey)) << StringToUtf8(c.name);
        TBitmap d;
        LoadBitmapResource(d, c.greyed);
        EXPECT_EQ(d.Width(), c.size);
        for (TColor ink : Inks(d)) EXPECT_TRUE(Grey(ink)) << StringToUtf8(c.greyed);
    }
}

TEST(GridGlyphs, SearchPanelButtonsShowThemEnabledAndGreyed) {
    GridOnForm<> f(560, 300);
    TExStringGrid* g = f.g;
    g->SearchFooter().SetVisible(true);
    TSearchPanel* p = g->SearchPanel();
    TBitmap arrow, greyed;
    LoadBitmapResource(arrow, u"EXGARDOWN");
    LoadBitmapResource(greyed, u"EXGARDOWND");
    const TColor ink = *Inks(arrow).begin(), grey = *Inks(greyed).begin();
    TBitmap shot;
    RenderControlToBitmap(p->ForwardButton, shot);
    EXPECT_GT(CountColour(shot, grey), 20);
    EXPECT_EQ(CountColour(shot, ink), 0);
    p->EditControl->SetText(u"x");
    RenderControlToBitmap(p->ForwardButton, shot);
    EXPECT_GT(CountColour(shot, ink), 20);
    EXPECT_EQ(CountColour(shot, GlyphSeeThrough), 0);
    EXPECT_FALSE(p->ExitButton->GlyphHot().Empty());
    EXPECT_FALSE(p->ExitButton->GlyphDown().Empty());
    EXPECT_FALSE(p->HiliteButton->GlyphDisabled().Empty());
    EXPECT_FALSE(p->BackwardButton->GlyphDisabled().Empty());
}

std::vector<TColor> PixelsOf(TBitmap& B) {
    std::vector<TColor> pixels;
    for (int y = 0; y < B.Height(); ++y)
        for (int x = 0; x < B.Width(); ++x) pixels.push_back(B.Canvas().Pixels(x, y));
    return pixels;
}

// Every grid's panel shows the glyphs as painted, whatever an earlier
// grid's buttons did to theirs.
TEST(GridGlyphs, EachGridsSearchPanelHasItsOwnUntouchedGlyphs) {
    struct Case {
        TExGridButton* TSearchPanel::*button;
        TBitmap& (TExGridButton::*glyph)();
        const char16_t* name;
    } cases[] = {
        {&TSearchPanel::ForwardButton, &TExGridButton::Glyph, u"EXGARDOWN"},
        {&TSearchPanel::ForwardButton, &TExGridButton::GlyphDisabled, u"EXGARDOWND"},
        {&TSearchPanel::BackwardButton, &TExGridButton::Glyph, u"EXGARUP"},
        {&TSearchPanel::BackwardButton, &TExGridButton::GlyphDisabled, u"EXGARUPD"},
        {&TSearchPanel::HiliteButton, &TExGridButton::Glyph, u"EXGHI"},
        {&TSearchPanel::HiliteButton, &TExGridButton::GlyphDisabled, u"EXGHID"},
        {&TSearchPanel::ExitButton, &TExGridButton::Glyph, u"EXGCLOSE"},
        {&TSearchPanel::ExitButton, &TExGridButton::GlyphHot, u"EXGCLOSEH"},
        {&TSearchPanel::ExitButton, &TExGridButton::GlyphDown, u"EXGCLOSED"},
    };
    for (int round = 0; round < 2; ++round) {
        TExStringGrid g(nullptr);
        TSearchPanel* p = g.SearchPanel();
        for (const Case& c : cases) {
            TBitmap painted;
            LoadBitmapResource(painted, c.name);
            TBitmap& shown = ((p->*c.button)->*c.glyph)();
            EXPECT_EQ(PixelsOf(shown), PixelsOf(painted)) << StringToUtf8(c.name) << " round " << round;
            // Drawn over: the next grid must not see it.
            shown.Canvas().Brush().SetColor(clRed);
            shown.Canvas().FillRect(Rect(0, 0, shown.Width(), shown.Height()));
        }
        // The close button has no greyed glyph of its own: it greys its glyph.
        EXPECT_TRUE(std::ranges::all_of(Inks(p->ExitButton->GlyphDisabled()), Grey)) << round;
        EXPECT_FALSE(Inks(p->ExitButton->GlyphDisabled()).empty()) << round;
    }
}

}  // namespace

namespace {

TEST(SearchPanel, ReportsEachSearchWithItsFoundCellAndItsWindow) {
    GridOnForm<> f(560, 300, false);
    TExStringGrid* g = f.g;
    g->SetColCount(3);
    g->SetRowCount(5);
    g->SetCellEx(1, 2, u"beta");
    g->SetCellEx(2, 4, u"alpha beta");
    struct Report {
        String value;
        int col, row;
        TSearchAction action;
        bool operator==(const Report&) const = default;
    };
    std::vector<Report> reports;
    int created = 0;
    g->Tools().OnSearchFooterAction = [&](TObject* Sender, const String& Value, int ACol, int ARow, TSearchAction A) {
        EXPECT_EQ(Sender, g);
        reports.push_back({Value, ACol, ARow, A});
    };
    g->Tools().OnCreatedSearchFooter = [&](TObject* Sender) {
        EXPECT_EQ(Sender, g);
        ++created;
    };
    g->SearchFooter().SetVisible(true);
    f.form.Show();
    TSearchPanel* p = g->SearchPanel();
    // The window was made while the grid built its tools: its first showing reports it.
    EXPECT_EQ(created, 1);

    p->EditControl->SetText(u"beta");
    p->EditControl->SetText(u"zeta");
    p->EditControl->SetText(u"");  // an empty text searches nothing
    p->EditControl->SetText(u"beta");
    g->Tools().SearchPanelFindNext();
    g->Tools().SearchPanelFindNext();
    g->Tools().SearchPanelFindPrev();
    const std::vector<Report> expected = {
        {u"beta", 1, 2, saFindFirst}, {u"zeta", -1, -1, saFindFirst},   {u"beta", 1, 2, saFindFirst},
        {u"beta", 2, 4, saFindNext},  {u"beta", -1, -1, saFindNext},    {u"beta", 2, 4, saFindPrevious},
    };
    ASSERT_EQ(reports.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(reports[i] == expected[i]) << i << ": " << StringToUtf8(reports[i].value) << " " << reports[i].col
                                               << "," << reports[i].row << " action " << int(reports[i].action);
    EXPECT_EQ(created, 1);
}

}  // namespace

namespace {

TEST(ExGridDates, NullDatesAreEmptyUnlessAskedFor) {
    TExStringGrid g(nullptr);
    const struct {
        TDateTime value;
        bool showNull;
        bool empty;
    } cases[] = {{0, false, true}, {-3, false, true}, {0, true, false}, {EncodeDate(2024, 2, 29), false, false}};
    for (const auto& c : cases) {
        g.ShowNullDates = c.showNull;
        g.SetCellEx(1, 1, u"old");
        g.SetDates(1, 1, c.value);
        EXPECT_EQ(g.GetCellEx(1, 1).empty(), c.empty) << c.value << " " << c.showNull;
        if (!c.empty) { EXPECT_EQ(g.GetDates(1, 1), c.value); }
    }
}

}  // namespace

namespace {

// Both searches go to the found cell; only Find then pulls the next rows into view.
TEST(FindWide, GoesToTheCellWithoutMovingTheTopRow) {
    GridOnForm<> f(400, 200);
    TExStringGrid* g = f.g;
    g->SetRowCount(40);
    const int last = g->TopRow() + g->VisibleRowCount() - 1;
    g->SetCellEx(2, last, u"needle");
    struct Case {
        bool wide;
        int topMoves;
    } cases[] = {{true, 0}, {false, 1}};
    for (const Case& c : cases) {
        g->SetTopRow(1);
        g->SetRow(1);
        const TPoint p = c.wide ? g->Tools().FindWide({-1, -1}, u"NEEDLE", {fnAutoGoto})
                                : g->Tools().Find({-1, -1}, u"NEEDLE", {fnAutoGoto});
        EXPECT_EQ(p, (TPoint{2, last})) << c.wide;
        EXPECT_EQ(g->Row(), last) << c.wide;
        EXPECT_EQ(g->TopRow(), 1 + c.topMoves) << c.wide;
    }
}

}  // namespace

namespace {

// Stepping through matches, even without one, pulls the rows under the panel
// into view two at a time once the current row nears the bottom; a visible
// floating footer starts that a row earlier.
TEST(SearchPanel, SteppingMovesTheTopRowDownNearTheBottom) {
    GridOnForm<> f(400, 200);
    TExStringGrid* g = f.g;
    g->SetRowCount(40);
    g->SearchFooter().SetVisible(true);
    g->SearchPanel()->EditControl->SetText(u"nowhere");
    ASSERT_EQ(g->VisibleRowCount(), 7);
    const struct {
        bool footer;
        int row, top;
    } cases[] = {{false, 6, 1}, {false, 7, 3}, {true, 5, 1}, {true, 6, 3}};
    for (const auto& c : cases)
        for (bool next : {true, false}) {
            g->FloatingFooter().SetVisible(c.footer);
            g->SetTopRow(1);
            g->SetRow(c.row);
            if (next) g->Tools().SearchPanelFindNext();
            else g->Tools().SearchPanelFindPrev();
            EXPECT_EQ(g->TopRow(), c.top) << c.footer << " row " << c.row << " next " << next;
            EXPECT_EQ(g->Row(), c.row);
        }
}

}  // namespace

namespace {

using findmodel::TNoticeGrid;

// Column 1 holds "a<r>" in the data rows 1..9, under one fixed row and
// beside one fixed column; the displayed rows 3..5 (texts a3..a5) are hidden.
struct HiddenFindGrid : ::testing::Test {
    TNoticeGrid g;
    void SetUp() override {
        g.SetColCount(3);
        g.SetRowCount(10);
        for (int r = 1; r <= 9; ++r) g.SetCellEx(1, r, u"a" + IntToStr(r));
        g.HideRows(3, 5);
    }
    std::vector<TPoint> All(TFindParams P) {
        std::vector<TPoint> hits;
        for (TPoint p = g.FindFirst(u"a", P); p.X >= 0 && hits.size() < 40; p = g.FindNext()) hits.push_back(p);
        return hits;
    }
};

}  // namespace

// With hidden rows included a search counts real rows: the hidden rows'
// texts are found between the shown ones, at the rows they held.
TEST_F(HiddenFindGrid, HiddenRowsAreFoundAtTheirRealRowsInTheSearchOrder) {
    ASSERT_EQ(g.RowCount(), 7);
    std::vector<TPoint> down, back;
    for (int r = 1; r <= 9; ++r) down.push_back({1, r});
    back.assign(down.rbegin(), down.rend());
    EXPECT_EQ(All({fnIncludeHiddenRows}), down);
    EXPECT_EQ(All({fnIncludeHiddenRows, fnDirectionLeftRight}), down);
    EXPECT_EQ(All({fnIncludeHiddenRows, fnBackward}), back);
    // Each text is where the real row says.
    for (const TPoint& p : down) EXPECT_EQ(g.AllCells(p.X, p.Y), u"a" + IntToStr(p.Y));
    // Without them, the shown rows by their displayed index.
    EXPECT_EQ(All({}), (std::vector<TPoint>{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}}));
    // One notice per cell tested: column 1's real rows 1..9; column 2
    // holds nothing, which a search for a text cannot find.
    g.Notices.clear();
    g.Tools().Find({-1, -1}, u"nowhere", {fnIncludeHiddenRows});
    std::vector<std::pair<int, int>> notices{{0, -1}};
    for (int r = 1; r <= 9; ++r) notices.emplace_back(1, r);
    notices.emplace_back(2, -1);
    EXPECT_EQ(g.Notices, notices);
}

namespace {

// A generated grid with hidden rows of every kind: rows hidden one by one
// and in runs (texts and rows without cells), a closed node, a filter over
// them and a second one over the rows the first left, fixed
// rows, columns and footers, hidden columns, merged areas, wide and rich
// texts, a display-text hook that tells real rows apart, and the current
// cell, a selection and the preset row and column anywhere.
void HiddenRowsGrid(TNoticeGrid& G, std::mt19937& Rnd) {
    const auto pick = [&](int N) { return int(Rnd() % unsigned(N)); };
    const int cols = 3 + pick(5), rows = 6 + pick(40);
    G.SetColCount(cols);
    G.SetRowCount(rows);
    G.SetFixedRows(pick(2));
    G.SetFixedCols(pick(2));
    G.SetFixedFooters(pick(3) == 0 ? 1 : 0);
    const char16_t* texts[] = {u"a", u"A", u"ab", u"b", u"<b>a</b>", u"x y", u"Ba", u"{\\rtf1\\ansi ab}"};
    // Rows without cells among them: a run of those hides as one item.
    const int filled = pick(3) == 0 ? cols * rows / 4 : cols * rows;
    for (int k = filled; k > 0; --k) {
        const int c = pick(cols), r = pick(rows);
        if (pick(8) == 0) G.SetWideCells(c, r, u"w\u00e9" + IntToStr(r));
        else G.SetGridCell(c, r, texts[pick(8)] + (pick(2) ? IntToStr(r) : String()));
    }
    for (int k = pick(3); k > 0; --k) G.MergeCells(pick(cols - 1), pick(rows - 1), 2, 1 + pick(2));
    if (pick(3) == 0)
        G.OnGetDisplText = [](TObject*, int ACol, int ARow, String& Value) {
            if ((ACol + ARow) % 5 == 0) Value += u"a";
        };
    G.SetCol(G.FixedCols() + pick(G.ColCount() - G.FixedCols()));
    G.SetRow(G.FixedRows() + pick(G.RowCount() - G.FixedRows()));
    const int left = G.FixedCols() + pick(G.ColCount() - G.FixedCols());
    const int top = G.FixedRows() + pick(G.RowCount() - G.FixedRows());
    G.SetSelection({left, top, left + pick(G.ColCount() - left), top + pick(G.RowCount() - top)});
    G.Tools().FindCol = pick(cols);
    G.Tools().FindRow = pick(rows);
    for (int k = pick(3); k > 0 && G.ColCount() > 2; --k) G.HideColumn(pick(G.ColCount() - 1));
    if (pick(4) == 0) {
        const int node = G.FixedRows() + pick(G.RowCount() - G.FixedRows() - 3);
        G.Tools().AddNode(node, 2 + pick(3));
        G.ContractNode(node);
    }
    for (int k = 1 + pick(4); k > 0 && G.RowCount() > 2; --k) {
        const int from = pick(G.RowCount() - 1);
        G.HideRows(from, std::min(G.RowCount() - 2, from + pick(3) * pick(6)));
    }
    for (int level = 0; level < 2 && pick(2) == 0 && G.RowCount() > 2; ++level) {
        G.Filter().Clear();
        G.Filter().GetColFilter(pick(cols))->SetCondition(pick(2) ? u"a*" : u"*b*");
        G.ApplyFilter();
    }
}

}  // namespace

// The search along the hidden rows against the search written in the test
// (ExGridFindModel.h), over generated grids, every direction and option,
// from starts anywhere (inside a hidden run too) through every next find:
// the same cells found, in the same order, after the same notices.
TEST(HiddenRowsFind, TheWalkAlongTheIndexFindsWhatLookingEachRowUpFinds) {
    std::mt19937 rnd(1433);
    const TFindParameters options[] = {fnMatchCase,        fnMatchFull,        fnMatchStart,      fnIncludeFixed,
                                       fnIgnoreHTMLTags,   fnFindInCurrentCol, fnFindInCurrentRow, fnFindInPresetCol,
                                       fnFindInPresetRow,  fnSelectedCells,    fnMatchRegular};
    const char16_t* searched[] = {u"A", u"a", u"B", u"AB", u"1", u"<B>", u"\u00c9", u"\"\"", u"A*", u"Z"};
    constexpr int searchedCount = sizeof searched / sizeof *searched;
    int overlapping = 0;
    for (int round = 0; round < 1200; ++round) {
        SCOPED_TRACE(round);
        TNoticeGrid g;
        HiddenRowsGrid(g, rnd);
        ASSERT_GT(g.NumHiddenRows(), 0);
        TFindParams p{fnIncludeHiddenRows};
        // Every direction, with hidden columns on and off, in turn; the other options at random.
        if (round % 2) p.Include(fnDirectionLeftRight);
        if (round / 2 % 2) p.Include(fnBackward);
        if (round / 4 % 2) p.Include(fnIncludeHiddenColumns);
        for (TFindParameters o : options)
            if (rnd() % 9 == 0) p.Include(o);
        const String s = searched[rnd() % searchedCount];
        // A start among the real rows, often a hidden one.
        const int realRows = g.RowCount() + g.NumHiddenRows();
        TPoint start{-1, -1};
        if (rnd() % 3 != 0) {
            start = {int(rnd() % unsigned(g.ColCount() + 2)) - 1, int(rnd() % unsigned(realRows + 2)) - 1};
            for (int r = 0; r < realRows && rnd() % 2 == 0; ++r)
                if (g.IsHiddenRow(r)) start.Y = r;
        }
        findmodel::TNotices notices;
        std::vector<TPoint> model{findmodel::Find(g, start, s, p, notices)};
        while (model.back().X >= 0 && model.size() < 400)
            model.push_back(findmodel::Find(g, model.back(), s, p, notices));
        g.Notices.clear();
        std::vector<TPoint> walked{g.Tools().Find(start, s, p)};
        while (walked.back().X >= 0 && walked.size() < 400) walked.push_back(g.Tools().Find(walked.back(), s, p));
        ASSERT_EQ(walked, model);
        ASSERT_EQ(g.Notices, notices);
        overlapping += !g.GridItems().Disjoint();
    }
    // Filter levels naming the same rows were among the grids.
    EXPECT_GT(overlapping, 0);
}

// The typing-to-find search goes from the rows that hold cells to the next,
// past the empty ones (a grid may declare millions of rows), where a row
// without cells shows an empty text. Against the search as the grid's
// description gives it, written here: the first row from the fixed ones
// down whose lookup column's text, markup stripped and upper-cased, begins
// with the text; over the generated grids above (empty rows among the held
// ones, a tail of them, merged areas, hidden rows and columns, nodes, a
// display-text hook that gives empty cells a text), each lookup column.
TEST(ExGridSearch, TheSearchByTheRowsHeldFindsTheRowTheRowByRowSearchFinds) {
    std::mt19937 rnd(2026);
    const char16_t* searched[] = {u"A", u"AB", u"B", u"X Y", u"", u"W\u00c9", u"<B>", u"BA", u"Z"};
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(round);
        TNoticeGrid g;
        HiddenRowsGrid(g, rnd);
        if (rnd() % 2 == 0) g.SetRowCount(g.RowCount() + 1 + int(rnd() % 30));
        // The lookup column: the first normal one, or the sort column shown (none too).
        if (rnd() % 2 == 0) {
            g.SortSettings().SetShow(true);
            g.SortSettings().SetColumn(int(rnd() % unsigned(g.ColCount() + 1)) - 1);
        }
        const int col = g.SortSettings().Show() ? g.SortSettings().Column() : g.FixedCols();
        const String s = searched[rnd() % std::size(searched)];
        int model = -1;
        for (int r = g.FixedRows(); col >= 0 && g.RowCount() >= 2 && r < g.RowCount() && model < 0; ++r) {
            const String text = AnsiUpperCase(StripHTMLTags(g.GetCellEx(col, r)));
            if (text.substr(0, s.size()) == s && text.size() >= s.size()) model = r;
        }
        EXPECT_EQ(g.Search(s), model);
        EXPECT_EQ(g.Tools().Search(s), model);
    }
}
