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

// The rows a search goes along and what each may hold: the grid's shown
// rows, or, with hidden rows, the real rows, a hidden one read from its
// item and a shown one from the store at its displayed row. Rows without
// cells are passed over from one that holds cells to the next, forward or
// backward, so that a grid declared far taller than it holds is searched
// at the cost of what it holds, hidden rows or not.
class TSearchRows {
public:
    TSearchRows(TExStringGrid& G, bool Real) : FStore(G.Data()), FReal(Real), FCursor(G.GridItems()) {}

    // The first row at or after R that may hold a cell, INT_MAX when none does.
    int Next(long long R) {
        if (!FReal) return R > INT_MAX ? INT_MAX : FStore.NextHeldRow(int(std::max(0LL, R)));
        for (R = std::max(0LL, R); R < INT_MAX;) {
            long long below = 0, from = 0, to = 0;
            if (const TGridItem* item = FCursor.At(int(R), below, from, to)) {
                if (Holding(item)) return int(R);
                R = to;
                continue;
            }
            const int shown = FStore.NextHeldRow(int(R - below));
            if (shown != INT_MAX && shown + below < to) return int(shown + below);
            if (to == LLONG_MAX) break;
            R = to;
        }
        return INT_MAX;
    }
    // The last row at or before R that may hold a cell, -1 when none does.
    int Prev(long long R) {
        if (!FReal) return R < 0 ? -1 : FStore.PrevHeldRow(int(std::min<long long>(R, INT_MAX)));
        for (R = std::min<long long>(R, INT_MAX - 1); R >= 0;) {
            long long below = 0, from = 0, to = 0;
            if (const TGridItem* item = FCursor.At(int(R), below, from, to)) {
                if (Holding(item)) return int(R);
                R = from - 1;
                continue;
            }
            // The shown rows of this stretch end at the store's rows.
            const long long d = std::min<long long>(R - below, INT_MAX);
            const int shown = d < 0 ? -1 : FStore.PrevHeldRow(int(d));
            if (shown >= 0 && shown + below >= from) return int(shown + below);
            if (from == LLONG_MIN) break;
            R = from - 1;
        }
        return -1;
    }
    // One past the last column row R may hold a cell in.
    int Extent(int R) {
        if (!FReal) return FStore.CellExtent(R);
        long long below = 0;
        if (const TGridItem* item = FCursor.At(R, below)) return Holding(item) ? item->CellCount() : 0;
        return FStore.CellExtent(int(R - below));
    }
    // Whether the cell holds a text or an object.
    bool Holds(int Col, int R) {
        if (!FReal) return !FStore.TextView(Col, R).empty() || FStore.Object(Col, R);
        long long below = 0;
        if (const TGridItem* item = FCursor.At(R, below))
            return Holding(item) && (!item->Text(Col).empty() || item->Object(Col));
        const int d = int(R - below);
        return !FStore.TextView(Col, d).empty() || FStore.Object(Col, d);
    }

private:
    static bool Holding(const TGridItem* Item) { return !Item->Blank() && Item->CellCount() > 0; }
    const TGridCells& FStore;
    const bool FReal;
    TGridItems::TRowCursor FCursor;
};

// Each cell of the range the rows hold (a text or an object), as its
// place in the walk down the columns (column by column, row by row within
// a column, H rows a column), in the walk's order. The walk steps from one
// held row to the next and from one held cell to the next instead of over
// the empty cells between, which in a grid of millions of columns or rows
// are nearly all of them.
std::vector<long long> HeldPlacesDownColumns(TExStringGrid& G, TSearchRows& Rows, const THeldRange& R, long long H) {
    // Hidden columns among the range's real ones are left out.
    const auto [lo, hi] = RealColumns(G, R);
    const bool skipHidden = !R.Real && G.NumHiddenColumns() > 0;
    std::vector<long long> places;
    for (int r = Rows.Next(R.R0); r <= R.REnd; r = Rows.Next((long long)r + 1)) {
        const int last = std::min(hi, Rows.Extent(r) - 1);
        for (int col = lo; col <= last; ++col) {
            if (!Rows.Holds(col, r)) continue;
            if (skipHidden && G.IsHiddenColumn(col)) continue;
            const int c = R.Real ? col : G.DisplColIndex(col);
            places.push_back((long long)(c - R.C0) * H + (r - R.R0));
        }
    }
    std::sort(places.begin(), places.end());
    return places;
}

// The cell slots the rows keep in the range: what making the held places reads.
long long HeldSlots(TExStringGrid& G, TSearchRows& Rows, const THeldRange& R) {
    const auto [lo, hi] = RealColumns(G, R);
    long long slots = 0;
    for (int r = Rows.Next(R.R0); r <= R.REnd; r = Rows.Next((long long)r + 1))
        slots += std::max(0, std::min(hi + 1, Rows.Extent(r)) - lo);
    return slots;
}

}  // namespace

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

// One search: its range of cells, the order it takes them in, and the walk
// that tests them. Places are numbered in the walk's order (along the rows
// with fnDirectionLeftRight, else down the columns) from 0 to N - 1.
struct TExGridTools::TFindScan {
    TFindScan(TExGridTools& Tools, TFindParams Params) : T(Tools), G(Tools.FGrid), P(Params) {
        ByRow = P.Contains(fnDirectionLeftRight);
        Back = P.Contains(fnBackward);
        HiddenCols = P.Contains(fnIncludeHiddenColumns);
        // Without hidden rows the real rows are the shown ones.
        HiddenRows = P.Contains(fnIncludeHiddenRows) && G.NumHiddenRows() > 0;
    }

    // The range: the data cells, all cells with fnIncludeFixed, or the
    // selection; hidden columns and rows added as asked; narrowed to the
    // current or preset row and column. False when it holds no cell.
    bool SetRange() {
        if (P.Contains(fnIncludeFixed)) {
            C0 = 0;
            C1 = G.ColCount() - 1;
            R0 = 0;
            R1 = G.RowCount() - 1;
        } else {
            C0 = G.FixedCols();
            C1 = G.ColCount() - G.FixedRightCols() - 1;
            R0 = G.FixedRows();
            R1 = G.RowCount() - G.FixedFooters() - 1;
        }
        if (P.Contains(fnSelectedCells)) {
            const TGridRect sel = G.Selection();
            C0 = sel.Left;
            C1 = sel.Right;
            R0 = sel.Top;
            R1 = sel.Bottom;
        }
        if (HiddenCols) C1 += G.NumHiddenColumns();
        if (P.Contains(fnIncludeHiddenRows)) R1 += G.NumHiddenRows();
        if (P.Contains(fnFindInCurrentRow)) R0 = R1 = G.Row();
        if (P.Contains(fnFindInPresetRow)) R0 = R1 = T.FindRow;
        if (P.Contains(fnFindInCurrentCol)) C0 = C1 = G.Col();
        if (P.Contains(fnFindInPresetCol)) C0 = C1 = T.FindCol;
        W = C1 - C0 + 1;
        H = R1 - R0 + 1;
        N = (long long)W * H;
        return W > 0 && H > 0;
    }

    // Past the last row that may show a text every cell is empty: when an
    // empty cell does not match, the search goes no further than that row.
    // Hidden rows lie outside the grid's rows: their items tell what they
    // hold. Where an empty cell cannot match and nothing gives a row
    // without cells a text, only the cells the rows hold are read.
    void ChooseWalk() {
        const bool emptyMatches = T.MatchCell(String(), T.SearchCache, P);
        TextRows = HiddenRows || emptyMatches ? INT_MAX : G.TextRowExtent();
        Held.On = !emptyMatches && (HiddenRows || TextRows != INT_MAX) &&
                  G.RowsWithoutCellsAlike(TExStringGrid::rlTexts);
    }

    bool AnyRowToRead() const { return TextRows > R0; }

    // The first place tested: the range's first (last backward), or the
    // one after (before) the start cell in the walk's order.
    long long FirstPlace(TPoint StartCell) const {
        if (StartCell.X == -1 && StartCell.Y == -1) return Back ? N - 1 : 0;
        return Index(StartCell) + (Back ? -1 : 1);
    }

    // The first matching cell from place I on in the walk's direction.
    TPoint Scan(long long I) {
        // Down the columns a grid far wider or taller than it holds is
        // searched from held cell to held cell; where it holds about as
        // many cells as it declares, the walk below costs no more and
        // makes no list.
        const THeldRange range{C0, C1, R0, std::min(R1, TextRows - 1), HiddenCols};
        const bool byPlaces =
            Held && !ByRow && I >= 0 && I < N && (long long)W * (range.REnd - R0 + 1) > 4 * HeldSlots(G, Held, range);
        return byPlaces ? ScanHeldPlaces(range, I) : ScanCells(I);
    }

private:
    long long Index(TPoint C) const {
        return ByRow ? (long long)(C.Y - R0) * W + (C.X - C0) : (long long)(C.X - C0) * H + (C.Y - R0);
    }

    // Whether the cell matches, told before it is read.
    bool Matches(int C, int R) {
        const int col = HiddenCols ? C : G.RealColIndex(C);
        G.ExportNotification(1, R);
        return T.MatchCell(CellText(col, R), T.SearchCache, P);
    }

    // Rows are real ones with hidden rows: read as AllCells reads them, but
    // found by stepping along the hidden-row index from the row read before.
    String CellText(int Col, int R) {
        if (!HiddenRows) return G.GetCellEx(Col, R);
        if (Col < 0 || R < 0) return {};
        long long below = 0;
        const TGridItem* item = Rows.At(R, below);
        return G.RealRowCell(item, Col, R, item ? -1 : int(R - below));
    }

    TPoint ScanHeldPlaces(const THeldRange& Range, long long I) {
        const std::vector<long long> places = HeldPlacesDownColumns(G, Held, Range, H);
        // Forward from the first place at or after I, backward from the last at or before it.
        auto at = Back ? std::upper_bound(places.begin(), places.end(), I)
                       : std::lower_bound(places.begin(), places.end(), I);
        const auto found = [&](long long Place, TPoint& Cell) {
            Cell = {C0 + int(Place / H), R0 + int(Place % H)};
            return Matches(Cell.X, Cell.Y);
        };
        TPoint cell{-1, -1};
        if (Back) {
            while (at != places.begin())
                if (found(*--at, cell)) return cell;
        } else {
            for (; at != places.end(); ++at)
                if (found(*at, cell)) return cell;
        }
        return {-1, -1};
    }

    // Cell by cell in the walk's order. Rows past TextRows are passed over;
    // with Held, so are cells the rows do not hold, past the last cell of a
    // row, rows without cells (to the next or the last held row) and, down
    // the columns, columns past the widest row.
    TPoint ScanCells(long long I) {
        int widest = 0;
        if (Held)
            for (int r = Held.Next(R0); r <= R1 && r < TextRows; r = Held.Next((long long)r + 1))
                widest = std::max(widest, Held.Extent(r));
        for (; I >= 0 && I < N; I += Back ? -1 : 1) {
            const int c = ByRow ? C0 + int(I % W) : C0 + int(I / H);
            const int r = ByRow ? R0 + int(I / W) : R0 + int(I % H);
            if (r >= TextRows) {
                // By rows: the rest, or back to the last row with texts; by
                // columns: to the next column, or back to that row in this one.
                if (ByRow && !Back) break;
                if (ByRow) I = (long long)(TextRows - R0) * W;
                else I = Back ? I / H * H + (TextRows - R0) : (I / H + 1) * H - 1;
                continue;
            }
            if (ByRow && G.IgnoreColumns().HasValue(c)) continue;
            const int col = HiddenCols ? c : G.RealColIndex(c);
            if (Held) {
                // Past the widest row a column is empty; past the last cell
                // its row holds, a row. They are left at once: forward for
                // the next row that holds a cell, backward for the last cell
                // of the row or of the last row before it that holds one.
                if (!ByRow && col >= widest) {
                    I = Back ? (long long)(c - C0) * H : (long long)(c - C0 + 1) * H - 1;
                    continue;
                }
                const int extent = Held.Extent(r);
                if (col >= extent) {
                    if (ByRow) I = Back ? BackFromRowEnd(r, extent, I) : (long long)(NextHeldRowOrEnd(r + 1) - R0) * W - 1;
                    continue;
                }
                if (!Held.Holds(col, r)) continue;
            }
            if (Matches(c, r)) return {c, r};
        }
        return {-1, -1};
    }

    // Backward along the rows from place I (a column of row R at or past
    // the last, Extent, the row holds a cell in): the place after the one
    // the walk goes on with, its last cell, or the last place of the last
    // row before it that holds one. Where shown columns are real ones, the
    // last cell's place is known; else the walk steps through the row.
    long long BackFromRowEnd(int R, int Extent, long long I) {
        const bool realPlaces = HiddenCols || G.NumHiddenColumns() == 0;
        if (Extent > 0 && !realPlaces) return I;
        if (Extent > C0) return (long long)(R - R0) * W + (std::min(Extent - 1, C1) - C0) + 1;
        const int before = Held.Prev((long long)R - 1);
        return before < R0 ? 0 : (long long)(before - R0 + 1) * W;
    }

    // The next row from R on that holds a cell, or the range's end.
    int NextHeldRowOrEnd(int R) { return std::min(Held.Next(R), std::min(R1, TextRows - 1) + 1); }

    TExGridTools& T;
    TExStringGrid& G;
    const TFindParams P;
    TGridItems::TRowCursor Rows{G.GridItems()};
    // Where the cells the rows hold are enough to read, they go along them.
    struct THeldWalk : TSearchRows {
        using TSearchRows::TSearchRows;
        bool On = false;
        explicit operator bool() const { return On; }
    };
    bool ByRow = false, Back = false, HiddenCols = false, HiddenRows = false;
    THeldWalk Held{G, P.Contains(fnIncludeHiddenRows) && G.NumHiddenRows() > 0};
    int C0 = 0, C1 = 0, R0 = 0, R1 = 0, W = 0, H = 0;
    int TextRows = INT_MAX;
    long long N = 0;
};

// The search's state before it runs: the options and the text kept, busy.
void TExGridTools::StartFind(const String& S, TFindParams P) {
    FGrid.ExportNotification(0, -1);
    FFindParams = P;
    FindBusy = true;
    SearchCache = P.Contains(fnMatchCase) ? S : AnsiUpperCase(S);
}

// No match: no longer busy; a search that ran forgets its last find.
TPoint TExGridTools::FindMissed(bool Searched) {
    FindBusy = false;
    if (Searched) SearchCell = {-1, -1};
    FGrid.ExportNotification(2, -1);
    return {-1, -1};
}

// The grid moves to the cell found: a hidden row found opens its node and
// is shown by its displayed index; the view follows a row below it.
void TExGridTools::GoToFound(TPoint Found, TFindParams P, bool Scroll) {
    TExStringGrid& g = FGrid;
    int row = Found.Y;
    if (P.Contains(fnIncludeHiddenRows)) {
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
    const int col = P.Contains(fnIncludeHiddenColumns) ? g.DisplColIndex(Found.X) : Found.X;
    if (row < 0 || row >= g.RowCount() || col < 0 || col >= g.ColCount()) return;
    g.SetCol(col);
    g.SetRow(row);
    const int f = g.FloatingFooter().Visible() ? 2 : 0;
    if (Scroll && g.Row() > g.TopRow() + g.VisibleRowCount() - f - 2 &&
        g.RowCount() > g.VisibleRowCount() + g.FixedRows() + f)
        g.SetTopRowEx(g.TopRow() + f + 1);
}

TPoint TExGridTools::FindCell(TPoint StartCell, const String& S, TFindParams P, bool Scroll) {
    StartFind(S, P);
    TExStringGrid& g = FGrid;
    if (g.ColCount() == g.FixedCols() || g.ColCount() == 0 || g.RowCount() + g.NumHiddenRows() == g.FixedRows() ||
        g.RowCount() == 0)
        return FindMissed(false);
    TFindScan scan(*this, P);
    TPoint result{-1, -1};
    if (scan.SetRange()) {
        scan.ChooseWalk();
        if (scan.AnyRowToRead()) result = scan.Scan(scan.FirstPlace(StartCell));
    }
    if (result.X < 0) return FindMissed(true);
    SearchCell = result;
    g.ExportNotification(4, -1);
    if (P.Contains(fnAutoGoto)) GoToFound(result, P, Scroll);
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
    // at the first row already. Where a row without cells shows an empty
    // text, it begins with no other S either: the walk goes from held row
    // to held row, past the millions of empty rows a grid may declare.
    const int rows = S.empty() ? FGrid.RowCount() : FGrid.TextRowExtent();
    const bool heldRows = !S.empty() && FGrid.RowsWithoutCellsAlike(TExStringGrid::rlTexts);
    const TGridCells& store = FGrid.Data();
    const auto next = [&](int R) { return heldRows ? store.NextHeldRow(R) : R; };
    for (int r = next(FGrid.FixedRows()); r < rows; r = next(r + 1)) {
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
