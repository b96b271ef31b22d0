// Finding texts in the cells: the general search with its options, the
// replace built on it, the prefix search in the sort column, and the
// search panel at the grid's bottom that drives them.
#include "grid/ExGrid.h"

#include "grid/foundation/ExCheckBox.h"
#include "grid/foundation/ExGridButton.h"
#include "grid/foundation/FilterMatch.h"
#include "grid/foundation/GridColors.h"
#include "grid/foundation/GridOptions.h"
#include "grid/foundation/MarkupText.h"

#include "framework/Messages.h"
#include "framework/Resources.h"
#include "framework/SysUtils.h"

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <vector>

namespace {
int FindByHeldCellsForTest = 0;

// The part of a search's range the store may hold a cell of: columns C0..C1
// (real ones with Real, else shown ones mapped to the real), rows R0..REnd.
struct THeldRange {
    int C0, C1, R0, REnd;
    bool Real;
};

// The real columns the range's lie between: shown columns map to real ones
// in order, so they lie between those of its ends.
std::pair<int, int> RealColumns(TExStringGrid& G, const THeldRange& R) {
    return {std::max(0, R.Real ? R.C0 : G.RealColIndex(R.C0)), R.Real ? R.C1 : G.RealColIndex(R.C1)};
}

// Each cell of the range the store holds (a text or an object), as its
// place in the walk down the columns (column by column, row by row within
// a column, H rows a column), in the walk's order. The walk steps from one
// to the next instead of over the empty cells between, which in a grid of
// millions of columns or rows are nearly all of them.
std::vector<long long> HeldPlacesDownColumns(TExStringGrid& G, const THeldRange& R, long long H) {
    const TGridCells& store = G.Data();
    // Hidden columns among the range's real ones are left out.
    const auto [lo, hi] = RealColumns(G, R);
    const bool skipHidden = !R.Real && G.NumHiddenColumns() > 0;
    std::vector<long long> places;
    const int rowEnd = std::min(R.REnd, store.RowExtent() - 1);
    for (int r = std::max(R.R0, 0); r <= rowEnd; ++r) {
        const int last = std::min(hi, store.CellExtent(r) - 1);
        for (int col = lo; col <= last; ++col) {
            if (store.TextView(col, r).empty() && !store.Object(col, r)) continue;
            if (skipHidden && G.IsHiddenColumn(col)) continue;
            const int c = R.Real ? col : G.DisplColIndex(col);
            places.push_back((long long)(c - R.C0) * H + (r - R.R0));
        }
    }
    std::sort(places.begin(), places.end());
    return places;
}

// The cell slots the store keeps in the range: what making the held places reads.
long long HeldSlots(TExStringGrid& G, const THeldRange& R) {
    const TGridCells& store = G.Data();
    const auto [lo, hi] = RealColumns(G, R);
    long long slots = 0;
    const int rowEnd = std::min(R.REnd, store.RowExtent() - 1);
    for (int r = std::max(R.R0, 0); r <= rowEnd; ++r) slots += std::max(0, std::min(hi + 1, store.CellExtent(r)) - lo);
    return slots;
}

}  // namespace

void TExGridTools::SetFindByHeldCellsForTest(int Mode) { FindByHeldCellsForTest = Mode; }

bool TExGridTools::MatchCell(const String& CellText, const String& S, TFindParams P) {
    String text = P.Contains(fnMatchCase) ? CellText : AnsiUpperCase(CellText);
    if (P.Contains(fnIgnoreHTMLTags)) text = StripHTMLTags(text);
    if (S == u"\"\"") return text.empty();
    if (P.Contains(fnMatchRegular)) {
        try {
            return MatchFilterExpression(S, text, P.Contains(fnMatchCase));
        } catch (const std::exception&) {
            return false;
        }
    }
    size_t at = text.find(S);
    if (at == String::npos) return false;
    if (P.Contains(fnMatchStart) && at != 0) return false;
    if (P.Contains(fnMatchFull) && text != S) return false;
    return true;
}

TPoint TExGridTools::Find(TPoint StartCell, const String& S, TFindParams P) { return FindCell(StartCell, S, P, true); }

// Texts are wide already: the wide search differs only in leaving the top row where it is.
TPoint TExGridTools::FindWide(TPoint StartCell, const String& S, TFindParams P) {
    return FindCell(StartCell, S, P, false);
}

TPoint TExGridTools::FindCell(TPoint StartCell, const String& S, TFindParams P, bool Scroll) {
    FGrid.ExportNotification(0, -1);
    FFindParams = P;
    FindBusy = true;
    SearchCache = P.Contains(fnMatchCase) ? S : AnsiUpperCase(S);
    TExStringGrid& g = FGrid;
    if (g.ColCount() == g.FixedCols() || g.ColCount() == 0 || g.RowCount() + g.NumHiddenRows() == g.FixedRows() ||
        g.RowCount() == 0) {
        FindBusy = false;
        g.ExportNotification(2, -1);
        return {-1, -1};
    }
    int c0, c1, r0, r1;
    if (P.Contains(fnIncludeFixed)) {
        c0 = 0;
        c1 = g.ColCount() - 1;
        r0 = 0;
        r1 = g.RowCount() - 1;
    } else {
        c0 = g.FixedCols();
        c1 = g.ColCount() - g.FixedRightCols() - 1;
        r0 = g.FixedRows();
        r1 = g.RowCount() - g.FixedFooters() - 1;
    }
    if (P.Contains(fnSelectedCells)) {
        TGridRect sel = g.Selection();
        c0 = sel.Left;
        c1 = sel.Right;
        r0 = sel.Top;
        r1 = sel.Bottom;
    }
    bool hiddenCols = P.Contains(fnIncludeHiddenColumns), hiddenRows = P.Contains(fnIncludeHiddenRows);
    if (hiddenCols) c1 += g.NumHiddenColumns();
    if (hiddenRows) r1 += g.NumHiddenRows();
    if (P.Contains(fnFindInCurrentRow)) r0 = r1 = g.Row();
    if (P.Contains(fnFindInPresetRow)) r0 = r1 = FindRow;
    if (P.Contains(fnFindInCurrentCol)) c0 = c1 = g.Col();
    if (P.Contains(fnFindInPresetCol)) c0 = c1 = FindCol;
    int w = c1 - c0 + 1, h = r1 - r0 + 1;
    TPoint result{-1, -1};
    // Past the last row that may show a text every cell is empty: when an
    // empty cell does not match, the search goes no further than that row.
    // Hidden rows lie outside the grid's rows and are read whole.
    const int textRows = hiddenRows || MatchCell(String(), SearchCache, P) ? INT_MAX : g.TextRowExtent();
    if (w > 0 && h > 0 && textRows > r0) {
        bool byRow = P.Contains(fnDirectionLeftRight), back = P.Contains(fnBackward);
        long long n = (long long)w * h;
        auto index = [&](TPoint c) {
            return byRow ? (long long)(c.Y - r0) * w + (c.X - c0) : (long long)(c.X - c0) * h + (c.Y - r0);
        };
        // Where an empty cell cannot match and no hook gives one a text,
        // only the cells the store holds are read: a grid of millions of
        // empty cells is passed over, not searched cell by cell.
        const TGridCells& store = g.Data();
        const bool held = FindByHeldCellsForTest >= 0 && textRows != INT_MAX && !g.OnGetDisplText &&
                          !g.OnGetDisplWideText && !g.FHasNodeRows;
        long long i;
        if (StartCell.X == -1 && StartCell.Y == -1) i = back ? n - 1 : 0;
        else i = index(StartCell) + (back ? -1 : 1);
        // Whether the cell matches, told before it is read.
        const auto matches = [&](int c, int r) {
            const int col = hiddenCols ? c : g.RealColIndex(c);
            g.ExportNotification(1, r);
            return MatchCell(hiddenRows ? g.AllCells(col, r) : g.GetCellEx(col, r), SearchCache, P);
        };
        // Down the columns a grid far wider or taller than it holds is
        // searched from held cell to held cell; where it holds about as many
        // cells as it declares, the walk below costs no more and makes no list.
        const THeldRange range{c0, c1, r0, std::min(r1, textRows - 1), hiddenCols};
        const bool byPlaces = held && !byRow && i >= 0 && i < n &&
                              (FindByHeldCellsForTest == 1 ||
                               (long long)w * (range.REnd - r0 + 1) > 4 * HeldSlots(g, range));
        if (byPlaces) {
            const std::vector<long long> places = HeldPlacesDownColumns(g, range, h);
            // Forward from the first place at or after i, backward from the last at or before it.
            auto at = std::lower_bound(places.begin(), places.end(), i);
            if (back) at = std::upper_bound(places.begin(), places.end(), i);
            const auto visit = [&](long long Place) {
                const int c = c0 + int(Place / h), r = r0 + int(Place % h);
                if (matches(c, r)) result = {c, r};
            };
            if (back)
                while (result.X < 0 && at != places.begin()) visit(*--at);
            else
                for (; result.X < 0 && at != places.end(); ++at) visit(*at);
        }
        int widest = 0;
        if (held && !byPlaces)
            for (int r = r0; r <= r1 && r < textRows; ++r) widest = std::max(widest, store.CellExtent(r));
        for (; !byPlaces && i >= 0 && i < n; i += back ? -1 : 1) {
            int c = byRow ? c0 + int(i % w) : c0 + int(i / h);
            int r = byRow ? r0 + int(i / w) : r0 + int(i % h);
            if (r >= textRows) {
                // By rows: the rest, or back to the last row with texts; by
                // columns: to the next column, or back to that row in this one.
                if (byRow && !back) break;
                if (byRow) i = (long long)(textRows - r0) * w;
                else i = back ? i / h * h + (textRows - r0) : (i / h + 1) * h - 1;
                continue;
            }
            if (byRow && FGrid.IgnoreColumns().HasValue(c)) continue;
            int col = hiddenCols ? c : g.RealColIndex(c);
            if (held) {
                // Past the last cell its row holds, a row is empty; past the
                // widest row, a column. Forward they are left at once.
                if (!byRow && col >= widest) {
                    i = back ? (long long)(c - c0) * h : (long long)(c - c0 + 1) * h - 1;
                    continue;
                }
                if (col >= store.CellExtent(r)) {
                    if (byRow && !back) i = (long long)(r - r0 + 1) * w - 1;
                    continue;
                }
                if (store.TextView(col, r).empty() && !store.Object(col, r)) continue;
            }
            if (matches(c, r)) {
                result = {c, r};
                break;
            }
        }
    }
    if (result.X < 0) {
        FindBusy = false;
        SearchCell = result;
        g.ExportNotification(2, -1);
        return result;
    }
    SearchCell = result;
    g.ExportNotification(4, -1);
    if (P.Contains(fnAutoGoto)) {
        int row = result.Y;
        if (hiddenRows) {
            if (g.IsHiddenRow(row) && FNumNodes > 0) {
                // The node whose span holds the row opens.
                for (int n = row - 1; n >= 0; --n)
                    if (!g.IsHiddenRow(n) && IsNode(g.DisplRowIndex(n)) && n + GetNodeSpan(g.DisplRowIndex(n)) > row) {
                        ExpandNode(n);
                        break;
                    }
            }
            row = g.IsHiddenRow(row) ? -1 : g.DisplRowIndex(row);
        }
        int col = hiddenCols ? g.DisplColIndex(result.X) : result.X;
        if (row >= 0 && row < g.RowCount() && col >= 0 && col < g.ColCount()) {
            g.SetCol(col);
            g.SetRow(row);
            int f = g.FloatingFooter().Visible() ? 2 : 0;
            if (Scroll && g.Row() > g.TopRow() + g.VisibleRowCount() - f - 2 &&
                g.RowCount() > g.VisibleRowCount() + g.FixedRows() + f)
                g.SetTopRowEx(g.TopRow() + f + 1);
        }
    }
    return result;
}

TPoint TExGridTools::FindFirst(const String& S, TFindParams FindParams) {
    SearchCell = Find({-1, -1}, S, FindParams);
    return SearchCell;
}

TPoint TExGridTools::FindNext() {
    SearchCell = Find(SearchCell, SearchCache, FFindParams);
    return SearchCell;
}

// Each cell found has every occurrence replaced, in any case: the search
// decides which cells change, the replacing ignores case. A changed row is
// marked as an edit would mark it.
int TExGridTools::Replace(const String& OrigStr, const String& NewStr, TFindParams FindParams) {
    if (OrigStr.empty()) return 0;
    int count = 0;
    TPoint at{-1, -1};
    const TReplaceFlags flags = rfReplaceAll | rfIgnoreCase;
    const bool hiddenRows = FindParams.Contains(fnIncludeHiddenRows);
    for (;;) {
        at = Find(at, OrigStr, FindParams);
        if (at.X < 0) break;
        const int col = FindParams.Contains(fnIncludeHiddenColumns) ? at.X : FGrid.RealColIndex(at.X);
        if (hiddenRows)
            FGrid.SetAllCells(col, at.Y, StringReplace(FGrid.AllCells(col, at.Y), OrigStr, NewStr, flags));
        else
            FGrid.SetCellEx(col, at.Y, StringReplace(FGrid.GetCellEx(col, at.Y), OrigStr, NewStr, flags));
        // Found rows count real rows with hidden rows included, displayed rows otherwise.
        if (FGrid.ShowModified().Enabled()) FGrid.SetRowModified(hiddenRows ? at.Y : FGrid.RealRowIndex(at.Y), true);
        ++count;
    }
    return count;
}

int TExGridTools::Search(const String& S) {
    if (FGrid.RowCount() < 2) return -1;
    TSortSettings& ss = FGrid.SortSettings();
    int col;
    if (!ss.Show()) col = FGrid.FixedCols();
    else if (ss.IndexShow()) col = FGrid.SortIndexes().Count() > 0 ? FGrid.SortIndexes().GetSortColumns(0) : FGrid.FixedCols();
    else col = ss.Column();
    if (col < 0) return -1;
    // Past the last row that may show a text only an empty S is found, and
    // at the first row already.
    const int rows = S.empty() ? FGrid.RowCount() : FGrid.TextRowExtent();
    for (int r = FGrid.FixedRows(); r < rows; ++r) {
        String text = AnsiUpperCase(StripHTMLTags(FGrid.GetCellEx(col, r)));
        if (text.compare(0, S.size(), S) == 0 && text.size() >= S.size()) return r;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// The search panel

void TRetEdit::KeyDown(Word& Key, TShiftState Shift) {
    if (Key == VK_RETURN) {
        TNotifyEvent& ev = Shift.Contains(ssCtrl) ? OnCtrlReturn : OnReturn;
        Key = 0;
        if (ev) ev(this);
        return;
    }
    TEdit::KeyDown(Key, Shift);
}

// No line break and no beep for Enter.
void TRetEdit::KeyPress(Char& Key) {
    if (Key == u'\r' || Key == u'\n') {
        if (OnKeyPress) OnKeyPress(this, Key);
        Key = 0;
        return;
    }
    TEdit::KeyPress(Key);
}

void TRetEdit::WMGetDlgCode(TMessage& Message) {
    TEdit::WMGetDlgCode(Message);
    Message.Result |= DLGC_WANTALLKEYS;
}

// ---------------------------------------------------------------------------
// The search panel's glyphs, drawn anew: arrows down and up, the close
// cross in its three states and the highlighter, each with a greyed form.

TCanvas& GlyphCanvas(TBitmap& B, int W, int H) {
    B.SetPixelFormat(pf24bit);
    B.SetSize(W, H);
    B.SetTransparentColor(GlyphSeeThrough);
    TCanvas& c = B.Canvas();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(GlyphSeeThrough);
    c.FillRect(Rect(0, 0, W, H));
    c.Pen().SetStyle(psSolid);
    c.Pen().SetWidth(1);
    return c;
}

namespace {

constexpr TColor ArrowColor = 0x9C5A1E;
constexpr TColor GreyedColor = 0xA0A0A0;

void PaintArrow(TBitmap& B, bool Down, TColor Color) {
    TCanvas& c = GlyphCanvas(B, 16, 16);
    c.Pen().SetColor(Color);
    c.Brush().SetColor(Color);
    if (Down) {
        c.FillRect(Rect(6, 2, 10, 8));
        c.Polygon({TPoint{2, 8}, TPoint{13, 8}, TPoint{8, 13}, TPoint{7, 13}});
    } else {
        c.FillRect(Rect(6, 8, 10, 14));
        c.Polygon({TPoint{2, 7}, TPoint{13, 7}, TPoint{8, 2}, TPoint{7, 2}});
    }
}

// Back: the face behind the cross, GlyphSeeThrough for none.
void PaintClose(TBitmap& B, TColor Back, TColor Cross) {
    TCanvas& c = GlyphCanvas(B, 14, 14);
    if (Back != GlyphSeeThrough) {
        c.Brush().SetColor(Back);
        c.FillRect(Rect(1, 1, 13, 13));
    }
    c.Pen().SetColor(Cross);
    c.Pen().SetWidth(2);
    c.MoveTo(4, 4);
    c.LineTo(10, 10);
    c.MoveTo(10, 4);
    c.LineTo(4, 10);
}

// A letter over a marker stripe.
void PaintHighlighter(TBitmap& B, TColor Mark, TColor Ink) {
    TCanvas& c = GlyphCanvas(B, 16, 16);
    c.Brush().SetColor(Mark);
    c.FillRect(Rect(1, 9, 15, 15));
    c.Pen().SetColor(Ink);
    c.MoveTo(3, 13);
    c.LineTo(8, 1);
    c.LineTo(13, 13);
    c.MoveTo(5, 8);
    c.LineTo(11, 8);
}

const TResourceRegistrar SearchGlyphs([] {
    RegisterBitmapResource(u"EXGARDOWN", [](TBitmap& B) { PaintArrow(B, true, ArrowColor); });
    RegisterBitmapResource(u"EXGARDOWND", [](TBitmap& B) { PaintArrow(B, true, GreyedColor); });
    RegisterBitmapResource(u"EXGARUP", [](TBitmap& B) { PaintArrow(B, false, ArrowColor); });
    RegisterBitmapResource(u"EXGARUPD", [](TBitmap& B) { PaintArrow(B, false, GreyedColor); });
    RegisterBitmapResource(u"EXGCLOSE", [](TBitmap& B) { PaintClose(B, GlyphSeeThrough, TColor(0x404040)); });
    RegisterBitmapResource(u"EXGCLOSEH", [](TBitmap& B) { PaintClose(B, TColor(0x3030E0), clWhite); });
    RegisterBitmapResource(u"EXGCLOSED", [](TBitmap& B) { PaintClose(B, TColor(0x2020A0), clWhite); });
    RegisterBitmapResource(u"EXGHI", [](TBitmap& B) { PaintHighlighter(B, clYellow, TColor(0x404040)); });
    RegisterBitmapResource(u"EXGHID", [](TBitmap& B) { PaintHighlighter(B, TColor(0xD8D8D8), GreyedColor); });
});

// Hands the named glyph to Set; nothing without a name. The glyphs are
// painted once per run: every grid has a search panel, and painting them
// again for each cost a grid a tenth of its making.
template <class F>
void WithGlyph(const char16_t* Name, F Set) {
    if (!Name) return;
    // Kept for the run, never freed: a grid may be made while the program ends.
    static auto& painted = *new std::map<String, std::unique_ptr<TBitmap>>;
    std::unique_ptr<TBitmap>& b = painted[Name];
    if (!b) {
        auto made = std::make_unique<TBitmap>();
        LoadBitmapResource(*made, Name);
        b = std::move(made);
    }
    Set(*b);
}

}  // namespace

TSearchPanel::TSearchPanel(TExStringGrid* AGrid) : TPanel(AGrid), FGrid(AGrid) {
    SetBevelOuter(bvNone);
    EditControl = new TRetEdit(this);
    ForwardButton = new TExGridButton(this);
    BackwardButton = new TExGridButton(this);
    ExitButton = new TExGridButton(this);
    HiliteButton = new TExGridButton(this);
    MatchCase = new TExCheckBox(this);
    struct Place {
        TControl* Control;
        int Left, Top, Width, Height;
    } places[] = {
        {EditControl, 25, 6, 110, 21}, {ForwardButton, 140, 5, 90, 23}, {BackwardButton, 235, 5, 90, 23},
        {ExitButton, 5, 7, 14, 14},    {HiliteButton, 330, 5, 90, 23},  {MatchCase, 425, 8, 120, 18},
    };
    for (const Place& p : places) {
        p.Control->SetParent(this);
        p.Control->SetBounds(p.Left, p.Top, p.Width, p.Height);
    }
    struct Glyphs {
        TExGridButton* Button;
        const char16_t *Normal, *Greyed, *Hot, *Down;
    } glyphs[] = {
        {ForwardButton, u"EXGARDOWN", u"EXGARDOWND", nullptr, nullptr},
        {BackwardButton, u"EXGARUP", u"EXGARUPD", nullptr, nullptr},
        {ExitButton, u"EXGCLOSE", nullptr, u"EXGCLOSEH", u"EXGCLOSED"},
        {HiliteButton, u"EXGHI", u"EXGHID", nullptr, nullptr},
    };
    for (const Glyphs& g : glyphs) {
        TExGridButton* b = g.Button;
        // The greyed one first: the button then makes no greyed copy of its own.
        WithGlyph(g.Greyed, [b](const TBitmap& G) { b->SetGlyphDisabled(G); });
        WithGlyph(g.Normal, [b](const TBitmap& G) { b->SetGlyph(G); });
        WithGlyph(g.Hot, [b](const TBitmap& G) { b->SetGlyphHot(G); });
        WithGlyph(g.Down, [b](const TBitmap& G) { b->SetGlyphDown(G); });
    }
    for (TExGridButton* b : {ForwardButton, BackwardButton, HiliteButton}) b->SetEnabled(false);
    HiliteButton->SetAllowAllUp(true);
    HiliteButton->SetGroupIndex(1);
    EditControl->OnChange = [this](TObject*) { EditChanged(); };
    EditControl->OnReturn = [this](TObject* s) {
        if (OnForwardClick) OnForwardClick(s);
    };
    EditControl->OnCtrlReturn = [this](TObject* s) {
        if (OnBackwardClick) OnBackwardClick(s);
    };
    ForwardButton->OnClick = [this](TObject* s) {
        if (OnForwardClick) OnForwardClick(s);
    };
    BackwardButton->OnClick = [this](TObject* s) {
        if (OnBackwardClick) OnBackwardClick(s);
    };
    ExitButton->OnClick = [this](TObject* s) {
        if (OnExitClick) OnExitClick(s);
    };
    HiliteButton->OnClick = [this](TObject* s) {
        if (OnHighlightClick) OnHighlightClick(s);
    };
}

void TSearchPanel::SetColorTo(TColor Value) {
    FColorTo = Value;
    Invalidate();
}

void TSearchPanel::EditChanged() {
    bool any = !EditControl->Text().empty();
    for (TExGridButton* b : {ForwardButton, BackwardButton, HiliteButton}) b->SetEnabled(any);
    if (OnEditChange) OnEditChange(this);
}

void TSearchPanel::CreateWnd() {
    TPanel::CreateWnd();
    // The window made with the panel is told of when the footer first shows.
    if (FGrid->ToolsReady() && FGrid->Tools().SearchPanelIfMade() == this) ReportCreated();
}

void TSearchPanel::ReportCreated() {
    if (FCreatedReported) return;
    FCreatedReported = true;
    if (FGrid->Tools().OnCreatedSearchFooter) FGrid->Tools().OnCreatedSearchFooter(FGrid);
}

void TSearchPanel::Paint() {
    TPanel::Paint();
    TCanvas& c = Canvas();
    TRect r = ClientRect();
    if (FColorTo == clNone) {
        c.Brush().SetColor(Color());
        c.FillRect(r);
    } else {
        DrawGradient(c, Color(), FColorTo, 32, r, false);
    }
    c.Pen().SetColor(FGrid->GridLineColor());
    c.MoveTo(r.Left, r.Top);
    c.LineTo(r.Right, r.Top);
}

void TExGridTools::CreateSearchFooter() {
    FSearchFooter = std::make_unique<TSearchFooter>(&FGrid, false);
    FSearchFooter->OnChange = [this](TObject*) { UpdateSearchPanel(); };
}

TSearchPanel* TExGridTools::SearchPanel() {
    if (!FSearchPanel) {
        MakeSearchPanel();
        if (FFooterSettingsShown) ShowFooterSettings(*FSearchPanel);
    }
    return FSearchPanel;
}

// A grid once made its panel with itself: made later, the panel takes the
// place among the grid's children it had then (after the cell scroll bars,
// before the footer panel and whatever was placed since), so that the
// panels at the bottom align, stack and take the tab in the same order.
void TExGridTools::MakeSearchPanel() {
    auto* panel = new TSearchPanel(&FGrid);
    panel->SetParent(&FGrid);
    FSearchPanel = panel;
    FGrid.PutFirstChildrenInOrder();
    FSearchPanel->SetAlign(alBottom);
    FSearchPanel->SetHeight(0);
    FSearchPanel->SetVisible(false);
    FSearchPanel->OnEditChange = [this](TObject*) { SearchPanelEditChange(); };
    FSearchPanel->OnForwardClick = [this](TObject*) { SearchPanelFindNext(); };
    FSearchPanel->OnBackwardClick = [this](TObject*) { SearchPanelFindPrev(); };
    FSearchPanel->OnExitClick = [this](TObject*) { SearchPanelClose(); };
    FSearchPanel->OnHighlightClick = [this](TObject*) { SearchPanelHighlight(); };
}

void TExGridTools::ShowFooterSettings(TSearchPanel& p) {
    TSearchFooter& sf = *FSearchFooter;
    p.SetColor(sf.Color());
    p.SetColorTo(sf.ColorTo());
    p.ForwardButton->SetCaption(sf.FindNextCaption());
    p.BackwardButton->SetCaption(sf.FindPrevCaption());
    p.HiliteButton->SetCaption(sf.HighLightCaption());
    p.MatchCase->SetCaption(sf.MatchCaseCaption());
    struct HintOf {
        TControl* Control;
        const String& Hint;
    } hints[] = {{p.ForwardButton, sf.HintFindNext()},
                 {p.BackwardButton, sf.HintFindPrev()},
                 {p.ExitButton, sf.HintClose()},
                 {p.HiliteButton, sf.HintHighlight()}};
    for (const HintOf& h : hints) {
        h.Control->SetHint(h.Hint);
        h.Control->SetShowHint(!h.Hint.empty());
    }
    p.Font().Assign(&sf.Font());
    p.HiliteButton->SetVisible(sf.ShowHighLight());
    p.ExitButton->SetVisible(sf.ShowClose());
    p.MatchCase->SetVisible(sf.ShowMatchCase());
    p.BackwardButton->SetVisible(sf.ShowFindPrev());
    p.ForwardButton->SetVisible(sf.ShowFindNext());
    p.MatchCase->SetLeft(sf.ShowHighLight() ? 425 : 330);
}

void TExGridTools::UpdateSearchPanel() {
    if (FGrid.IsLoading()) return;
    TSearchFooter& sf = *FSearchFooter;
    if (sf.Visible() && !FSearchPanel) MakeSearchPanel();
    TSearchPanel* p = FSearchPanel;
    if ((p && p->HiliteButton->Down() && p->Visible() && !sf.Visible()) || sf.AlwaysHighLight())
        UnHilightInGrid(false);
    if (p) ShowFooterSettings(*p);
    FFooterSettingsShown = true;
    if (sf.Visible()) {
        p->SetVisible(true);
        p->ReportCreated();
        p->SetHeight(32);
        // The current row in view is not left under the panel, also at the view's end.
        if (FGrid.Row() <= FGrid.TopRow() + FGrid.VisibleRowCount()) FGrid.ScrollRowAboveSearchFooter(FGrid.Row());
    } else {
        if (p) {
            p->SetHeight(0);
            p->SetVisible(false);
        }
        // A view scrolled past its last page for the panel comes back to it.
        if (FGrid.HandleAllocated()) FGrid.SetTopRow(FGrid.TopRow());
    }
}

TFindParams TExGridTools::PanelParams(bool Stepping) {
    TSearchFooter& sf = *FSearchFooter;
    TFindParams p{fnAutoGoto};
    if (SearchPanel()->HiliteButton->Down()) p.Include(fnIgnoreHTMLTags);
    if (SearchPanel()->MatchCase->Checked()) p.Include(fnMatchCase);
    if (sf.SearchActiveColumnOnly()) p.Include(fnFindInCurrentCol);
    if (sf.SearchMatchStart()) p.Include(fnMatchStart);
    if (!Stepping && sf.SearchFixedCells()) p.Include(fnIncludeFixed);
    if (!Stepping && sf.SearchHiddenRows()) p.Include(fnIncludeHiddenRows);
    if (sf.SearchDirection() == sdLeftRight) p.Include(fnDirectionLeftRight);
    if (sf.SearchColumn() >= 0 && sf.SearchColumn() < FGrid.ColCount()) {
        p.Include(fnFindInPresetCol);
        FindCol = sf.SearchColumn();
    }
    return p;
}

// The search text highlighted (or not) where the footer searches, normal cells only.
void TExGridTools::PanelHighlight(bool On) {
    int col = FSearchFooter->SearchColumn();
    TSearchPanel& panel = *SearchPanel();
    String text = panel.EditControl->Text();
    bool doCase = panel.MatchCase->Checked();
    if (col == -1) {
        if (On) HilightInGrid(false, doCase, text);
        else UnHilightInGrid(false);
    } else {
        if (On) HilightInCol(false, doCase, col, text);
        else UnHilightInCol(false, col);
    }
}

void TExGridTools::SearchPanelEditChange() {
    String text = SearchPanel()->EditControl->Text();
    bool defaultSearch = true;
    if (OnSearchEditChange) OnSearchEditChange(&FGrid, text, defaultSearch);
    if (!defaultSearch || !FSearchFooter->AutoSearch()) return;
    TFindParams params = PanelParams(false);
    bool highlight = SearchPanel()->HiliteButton->Down() || FSearchFooter->AlwaysHighLight();
    if (highlight) PanelHighlight(false);
    TColor colour = clWindow;
    if (!text.empty()) {
        SearchCell = Find({-1, -1}, text, params);
        FGrid.DoSearchFooterAction(text, SearchCell.X, SearchCell.Y, saFindFirst);
        if (SearchCell.X < 0) {
            colour = clRed;
        } else {
            if (SearchCell.Y < FGrid.RowCount() && SearchCell.X < FGrid.ColCount())
                FGrid.ScrollInView(SearchCell.X, SearchCell.Y);
            if (highlight) PanelHighlight(true);
        }
    }
    if (TRetEdit* edit = SearchPanel()->EditControl; edit->Color() != colour) {
        edit->SetColor(colour);
        edit->Invalidate();
    }
}

void TExGridTools::ScrollFoundInView() {
    if (SearchCell.X >= 0 && SearchCell.Y < FGrid.RowCount() && SearchCell.X < FGrid.ColCount())
        FGrid.ScrollInView(SearchCell.X, SearchCell.Y);
}

// Keeps the current row clear of the panel and of a floating footer below it.
void TExGridTools::PanelRowStep() {
    TExStringGrid& g = FGrid;
    int v = g.FloatingFooter().Visible() ? 0 : 1;
    if (g.Row() > g.TopRow() + g.VisibleRowCount() + v - 3 && g.RowCount() > g.VisibleRowCount() + g.FixedRows() + 1 - v)
        g.SetTopRowEx(g.TopRow() + 2);
}

void TExGridTools::SearchPanelFindNext() {
    String text = SearchPanel()->EditControl->Text();
    if (!FSearchFooter->AutoSearch()) {
        if (text != FSearchFooter->LastSearch()) SearchCell = {-1, -1};
        FSearchFooter->SetLastSearch(text);
    }
    SearchCell = Find(SearchCell, text, PanelParams(true));
    ScrollFoundInView();
    PanelRowStep();
    FGrid.DoSearchFooterAction(text, SearchCell.X, SearchCell.Y, saFindNext);
    SearchPanel()->Invalidate();
}

void TExGridTools::SearchPanelFindPrev() {
    String text = SearchPanel()->EditControl->Text();
    if (!FSearchFooter->AutoSearch()) {
        if (text != FSearchFooter->LastSearch()) SearchCell = {-1, -1};
        FSearchFooter->SetLastSearch(text);
    }
    TFindParams p = PanelParams(true);
    p.Exclude(fnDirectionLeftRight);  // only the next search goes along the rows
    p.Include(fnBackward);
    SearchCell = Find(SearchCell, text, p);
    PanelRowStep();
    ScrollFoundInView();
    FGrid.DoSearchFooterAction(text, SearchCell.X, SearchCell.Y, saFindPrevious);
    SearchPanel()->Invalidate();
}

void TExStringGrid::DoSearchFooterAction(const String& Value, int ACol, int ARow, TSearchAction SearchAction) {
    if (FTools->OnSearchFooterAction) FTools->OnSearchFooterAction(this, Value, ACol, ARow, SearchAction);
}

void TExGridTools::SearchPanelClose() {
    if (OnSearchFooterClose) OnSearchFooterClose(&FGrid);
    FSearchFooter->SetVisible(false);
}

void TExGridTools::SearchPanelHighlight() { PanelHighlight(SearchPanel()->HiliteButton->Down()); }
