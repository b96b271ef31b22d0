// The grid control's hidden columns and rows, structure operations and
// selection helpers.
#include "grid/ExGridGraphics_p.h"

#include "framework/SysUtils.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// Hidden columns. Every real column can be hidden; a shown column's real
// index is its shown place plus the hidden columns up to it, so that every
// shown column has a real column of its own and a displayed index past the
// last shown column keeps counting past the hidden ones.

std::vector<THiddenColumns::TEntry>::const_iterator THiddenColumns::Find(int ACol) const {
    return std::lower_bound(FCols.begin(), FCols.end(), ACol, [](const TEntry& E, int C) { return E.Col < C; });
}

bool THiddenColumns::Hidden(int ACol) const {
    if (FCols.empty()) return false;
    const auto it = Find(ACol);
    return it != FCols.end() && it->Col == ACol;
}

int THiddenColumns::Width(int ACol) const {
    const auto it = Find(ACol);
    return it != FCols.end() && it->Col == ACol ? it->Width : 0;
}

void THiddenColumns::SetWidth(int ACol, int Value) {
    const auto it = Find(ACol);
    if (it != FCols.end() && it->Col == ACol) FCols[std::size_t(it - FCols.begin())].Width = Value;
}

void THiddenColumns::Hide(int ACol, int Width) {
    const auto it = Find(ACol);
    if (it != FCols.end() && it->Col == ACol) return;
    FCols.insert(it, TEntry{ACol, Width});
}

void THiddenColumns::Show(int ACol) {
    const auto it = Find(ACol);
    if (it != FCols.end() && it->Col == ACol) FCols.erase(it);
}

void THiddenColumns::Hide(const std::vector<std::pair<int, int>>& ColsAndWidths) {
    std::vector<TEntry> merged;
    merged.reserve(FCols.size() + ColsAndWidths.size());
    auto it = FCols.begin();
    for (const auto& [col, width] : ColsAndWidths) {
        for (; it != FCols.end() && it->Col < col; ++it) merged.push_back(*it);
        merged.push_back(TEntry{col, width});
    }
    merged.insert(merged.end(), it, FCols.end());
    FCols = std::move(merged);
}

int THiddenColumns::RealOf(int ADispl) const {
    if (ADispl < 0) return ADispl;
    int real = ADispl;
    for (const TEntry& e : FCols) {
        if (e.Col > real) break;
        ++real;
    }
    return real;
}

int THiddenColumns::DisplOf(int ACol) const {
    if (FCols.empty() || ACol <= 0) return ACol;
    return ACol - int(Find(ACol) - FCols.begin());
}

std::vector<int> THiddenColumns::From(int ACol) const {
    std::vector<int> cols;
    for (auto it = Find(ACol); it != FCols.end(); ++it) cols.push_back(it->Col);
    return cols;
}

void THiddenColumns::Inserted(int ACol, int Count) {
    for (TEntry& e : FCols)
        if (e.Col >= ACol) e.Col += Count;
}

void THiddenColumns::Removed(int ACol, int Count) {
    if (Count <= 0) return;
    const auto first = Find(ACol);
    const auto last = std::lower_bound(first, FCols.cend(), (long long)ACol + Count,
                                       [](const TEntry& E, long long C) { return E.Col < C; });
    for (auto it = FCols.erase(first, last); it != FCols.end(); ++it) it->Col -= Count;
}

void THiddenColumns::Moved(int From, int To) {
    if (From == To) return;
    for (TEntry& e : FCols) {
        if (e.Col == From) e.Col = To;
        else if (From < To && e.Col > From && e.Col <= To) --e.Col;
        else if (From > To && e.Col >= To && e.Col < From) ++e.Col;
    }
    std::sort(FCols.begin(), FCols.end(), [](const TEntry& A, const TEntry& B) { return A.Col < B.Col; });
}

bool TExStringGrid::IsHiddenColumn(int ColIndex) const { return FHiddenCols.Hidden(ColIndex); }

int TExStringGrid::DisplColIndex(int ACol) { return FHiddenCols.DisplOf(ACol); }

int TExStringGrid::RealColIndex(int ACol) const { return FHiddenCols.RealOf(ACol); }

void TExStringGrid::HideColumns(int FromCol, int ToCol) {
    HideInplaceEdit();
    for (int c = std::max(FromCol, 0); c <= ToCol; ++c) {
        if (c >= ColCount() + FNumHidden || ColCount() < 2 || IsHiddenColumn(c)) continue;
        int d = DisplColIndex(c);
        const int width = ColWidths(d);
        for (int i = d; i <= ColCount() - 2; ++i) SetColWidths(i, ColWidths(i + 1));
        FHiddenCols.Hide(c, width);
        FNumHidden = FHiddenCols.Count();
        if (Col() == ColCount() - 1 && Col() > 0) SetCol(Col() - 1);
        TCustomGrid::SetColCount(ColCount() - 1);
    }
    CellControlsMoved();
    InvalidateGrid();
}

void TExStringGrid::HideColumnSet(const std::vector<int>& Cols) {
    HideInplaceEdit();
    // From the last to the first, as one at a time: the first ones are left
    // shown when the grid would have no column left, and a column's shown
    // place does not move while the ones past it go.
    const int total = ColCount() + FNumHidden, count = ColCount();
    std::vector<std::pair<int, int>> hide;  // real column and shown place, then width
    for (auto c = Cols.rbegin(); c != Cols.rend() && count - int(hide.size()) >= 2; ++c) {
        if (*c < 0 || *c >= total || IsHiddenColumn(*c)) continue;
        hide.emplace_back(*c, DisplColIndex(*c));
    }
    if (!hide.empty()) {
        std::reverse(hide.begin(), hide.end());
        const int first = hide.front().second, left = count - int(hide.size());
        // The widths of the shown places from the first one hidden on, closed up.
        std::vector<int> widths;
        widths.reserve(size_t(count - first));
        size_t h = 0;
        for (int d = first; d < count; ++d) {
            if (h < hide.size() && hide[h].second == d) {
                hide[h++].second = ColWidths(d);
                continue;
            }
            widths.push_back(ColWidths(d));
        }
        FHiddenCols.Hide(hide);
        FNumHidden = FHiddenCols.Count();
        // The places closed up take their widths first, so that the view
        // follows the current column over the columns that are left.
        if (first < left) SetColWidthsFrom(first, left, [&](int d, int) { return widths[size_t(d - first)]; });
        // The current column past the last one left goes back to it.
        if (Col() >= left && Col() < count && Col() > 0) SetCol(std::max(left - 1, 0));
        TCustomGrid::SetColCount(left);
    }
    CellControlsMoved();
    InvalidateGrid();
}

void TExStringGrid::UnHideColumns(int FromCol, int ToCol) {
    HideInplaceEdit();
    for (int c = std::max(FromCol, 0); c <= ToCol; ++c) {
        if (!IsHiddenColumn(c)) continue;
        const int width = FHiddenCols.Width(c);
        FHiddenCols.Show(c);
        FNumHidden = FHiddenCols.Count();
        TCustomGrid::SetColCount(ColCount() + 1);
        for (int i = ColCount() - 1; i > DisplColIndex(c); --i) SetColWidths(i, ColWidths(i - 1));
        SetColWidths(DisplColIndex(c), width);
    }
    CellControlsMoved();
    InvalidateGrid();
}

// ---------------------------------------------------------------------------
// Hiding rows

void TExStringGrid::HideRows(int FromRow, int ToRow) {
    if (ToRow < FromRow) return;
    CloseEditorBeforeRowsMove();
    // Runs reaching over the range's ends are cut there: an item lies in
    // the range or outside it.
    SplitRunsAt(FromRow);
    if (ToRow < INT_MAX) SplitRunsAt(ToRow + 1);
    int p = 0;
    std::vector<std::pair<int, int>> hidden;  // the items of the range: index and rows
    for (const TGridItem& i : FGridItems) {
        if (i.Idx() >= FromRow && i.Idx() <= ToRow) hidden.emplace_back(i.Idx(), i.Run());
        if (i.Idx() < FromRow) ++p;
    }
    std::sort(hidden.begin(), hidden.end());
    // The range's rows hidden already, each once.
    long long n = 0, reach = FromRow;
    for (const auto& [idx, run] : hidden) {
        const long long from = std::max<long long>(idx, reach), to = (long long)idx + run;
        if (to > from) n += to - from;
        reach = std::max(reach, to);
    }
    const long long a = (long long)ToRow - FromRow + 1;
    if (a == n) return;
    const int from2 = DisplRowIndex(FromRow);
    // The store stays sorted by index: a newly hidden row goes after the
    // items below it, the rows of the range already hidden staying in place.
    int cursor = from2;
    size_t h = 0;
    TGridItem* last = nullptr;
    for (long long r = FromRow; r <= ToRow; ++r) {
        if (h < hidden.size() && hidden[h].first <= r) {
            // Past the items of the range at r: the next new item goes after them.
            long long end = r;
            while (h < hidden.size() && hidden[h].first <= end) {
                end = std::max(end, (long long)hidden[h].first + hidden[h].second - 1);
                ++h;
                ++p;
            }
            r = end;
            last = nullptr;
            continue;
        }
        TGridItem* item = HideOneRow(last, p, cursor, int(r), 0, false);
        if (item != last) ++p;
        last = item;
        ++cursor;
    }
    DoRemoveRows(from2, int(a - n), false);
    CellControlsMoved();
}

void TExStringGrid::HideRowsEx(int FromRow, int ToRow) {
    if (ToRow < FromRow || FromRow < 0) return;
    CloseEditorBeforeRowsMove();
    if (IsHiddenRow(FromRow)) return;
    const int from2 = DisplRowIndex(FromRow);
    // Rows past the grid's end are not there to hide.
    const int count = int(std::min<long long>((long long)ToRow - FromRow + 1, RowCount() - from2));
    if (count <= 0) return;
    TGridItem* last = nullptr;
    for (int k = 0; k < count; ++k) last = HideOneRow(last, -1, from2 + k, FromRow + k, 0, false);
    RemoveRowsEx(from2, count);
    CellControlsMoved();
}

void TExStringGrid::UnHideRows(int FromRow, int ToRow) {
    if (!IsHiddenRow(FromRow)) return;
    int from2 = DisplRowIndex(FromRow);
    SplitRunsAt(FromRow);
    if (ToRow < INT_MAX) SplitRunsAt(ToRow + 1);
    // Under a filter, whose rows count the rows shown in its own time, the
    // place may lie past the rows left: the row comes back last then,
    // never past the end.
    ShowTakenItems(TakeGridItems([&](const TGridItem& i) { return i.Idx() >= FromRow && i.Idx() <= ToRow; }),
                   [&](int Idx) { return from2 + (Idx - FromRow); });
    CellControlsMoved();
    InvalidateGrid();
}

// Every hidden row comes back in order of index: the rows before each
// are all back, so it comes back at its own index (or last).
void TExStringGrid::UnHideRowsAll() {
    if (FGridItems.Empty()) return;
    ShowTakenItems(TakeGridItems([](const TGridItem&) { return true; }), [](int Idx) { return Idx; });
    CellControlsMoved();
    InvalidateGrid();
}

// A hide level records displayed indexes of its own time, so the levels
// come back strictly last first.
void TExStringGrid::HideRowList(const std::vector<int>& RowList) {
    std::vector<int> rows = RowList;
    // A filter lists its rows in order already.
    if (!std::is_sorted(rows.begin(), rows.end())) std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<TRowRun> runs;
    for (int r : rows) {
        if (r < 0 || r >= RowCount()) continue;
        if (!runs.empty() && runs.back().From + runs.back().Count == r) ++runs.back().Count;
        else runs.push_back({r, 1});
    }
    HideRowRuns(runs);
}

void TExStringGrid::HideRowRuns(const std::vector<TRowRun>& Runs) {
    CloseEditorBeforeRowsMove();
    // The rows leave the grid for good, so their cells move out whole.
    TGridItem* last = nullptr;
    for (const TRowRun& run : Runs)
        for (int r = run.From; r < run.From + run.Count; ++r) last = HideOneRow(last, -1, r, r, FFilterLevel, true);
    ++FFilterLevel;
    BeginUpdate();
    DoRemoveRowRuns(Runs);
    EndUpdate();
    CellControlsMoved();
}

void TExStringGrid::DoRemoveRowList(const std::vector<int>& Rows) {
    std::vector<TRowRun> runs;
    for (int r : Rows) {
        if (!runs.empty() && runs.back().From + runs.back().Count == r) ++runs.back().Count;
        else runs.push_back({r, 1});
    }
    DoRemoveRowRuns(runs);
}

// One pass over the cell store instead of one removal per row: the kept
// rows close up in their order, the current cell and the anchor stay on
// their rows (a removed one goes to the next row kept).
void TExStringGrid::DoRemoveRowRuns(const std::vector<TRowRun>& Runs) {
    if (Runs.empty()) return;
    CloseEditorBeforeRowsMove();
    RowRunsRemoved(Runs, false);
    int n = RowCount();
    int w = Runs.front().From;
    for (size_t k = 0; k < Runs.size(); ++k) {
        const int keepTo = k + 1 < Runs.size() ? Runs[k + 1].From : n;
        for (int r = Runs[k].From + Runs[k].Count; r < keepTo; ++r, ++w) {
            Data().SwapRows(w, r);
            int hw = RowHeights(w), hr = RowHeights(r);
            if (hw != hr) {
                SetRowHeights(w, hr);
                SetRowHeights(r, hw);
            }
        }
    }
    // The rows removed before r.
    std::vector<long long> gone(Runs.size());
    for (size_t k = 0; k < Runs.size(); ++k) gone[k] = (k ? gone[k - 1] : 0) + Runs[k].Count;
    auto moved = [&](int r) {
        const auto it = std::lower_bound(Runs.begin(), Runs.end(), r, [](const TRowRun& u, int x) { return u.From + u.Count <= x; });
        const size_t k = size_t(it - Runs.begin());
        long long before = k ? gone[k - 1] : 0;
        if (it != Runs.end() && r > it->From) before += r - it->From;
        return int(r - before);
    };
    TGridRect sel = Selection();
    int keep = std::max(w, 1);
    if (w == 0) {
        // The framework keeps one row: the last one left over is emptied.
        ResetRowCells(0);
        for (int c = 0; c < TotalColCount(); ++c) SetGridCell(c, 0, u"");
    }
    Data().ClearRowsFrom(keep);
    const int fixed = TCustomGrid::FixedRows();
    TCustomGrid::SetRowCount(keep);
    FixedRowsTaken(fixed);
    int low = std::min(TCustomGrid::FixedRows(), keep - 1);
    auto place = [&](int r) { return r < 0 || r >= n ? r : std::clamp(moved(r), low, keep - 1); };
    TGridRect s = sel;
    s.Top = place(sel.Top);
    s.Bottom = place(sel.Bottom);
    if (s.Top != sel.Top || s.Bottom != sel.Bottom) SetSelection(s);
    FNormalRowCount = RowCount();
}

// Each row comes back at the index its level recorded, in order of index;
// rows hidden otherwise meanwhile may leave fewer rows than it counted:
// the row comes back last then, with its cells.
void TExStringGrid::UnHideRowList() {
    if (FFilterLevel <= 0) return;
    int level = FFilterLevel - 1;
    BeginUpdate();
    ShowTakenItems(TakeGridItems([&](const TGridItem& i) { return i.Level() == level; }), [](int Idx) { return Idx; });
    EndUpdate();
    --FFilterLevel;
}

// ---------------------------------------------------------------------------
// Navigation

void TExStringGrid::ScreenToCell(TPoint pt, int& ACol, int& ARow) {
    const TPoint p = ScreenToClient(pt);
    MouseToCell(p.X, p.Y, ACol, ARow);
}

void TExStringGrid::SetTopRowEx(int Value) {
    if (Value >= FixedRows() && Value <= RowCount() - 1) SetTopRow(Value);
}

void TExStringGrid::ScrollInView(int ColIndex, int RowIndex) {
    if (RowIndex < TopRow() || RowIndex >= TopRow() + VisibleRowCount()) {
        int top = std::max(TCustomGrid::FixedRows(), RowIndex - VisibleRowCount() / 2);
        SetTopRow(std::min(top, std::max(TCustomGrid::FixedRows(), RowCount() - 1)));
    }
    if (ColIndex < LeftCol() || ColIndex >= LeftCol() + VisibleColCount()) {
        int left = std::max(TCustomGrid::FixedCols(), ColIndex - VisibleColCount() / 2);
        SetLeftCol(std::min(left, std::max(TCustomGrid::FixedCols(), ColCount() - 1)));
    }
}

void TExStringGrid::HideSelection() {
    if (FSelHidden) return;
    FOldSelection = Selection();
    FSelHidden = true;
    FShowSel = false;
    InvalidateGrid();
}

void TExStringGrid::UnHideSelection() {
    if (!FSelHidden) return;
    // The selection put back moves the current cell: an open editor writes
    // its text into its own cell first, or its validation would take the
    // text of the cell the current one moved to.
    CloseEditorBeforeRowsMove();
    FSelHidden = false;
    FShowSel = FShowSelection;
    TGridRect s = FOldSelection;
    if (s.Right < ColCount() && s.Bottom < RowCount() && s.Top >= TCustomGrid::FixedRows())
        SetSelection(s);
    InvalidateGrid();
}

// ---------------------------------------------------------------------------
// Structure

// New rows keep the rows around them in order when hidden rows come back:
// the hidden rows at or below the new rows move down with the shown rows
// there, as removed rows move them up.
void TExStringGrid::DoInsertRows(int RowIndex, int RCount) {
    if (RCount <= 0) return;
    CheckGridGrowth(ColCount(), (long long)RowCount() + RCount);
    CloseEditorBeforeRowsMove();
    CheckGridGrowth(ColCount(), (long long)RowCount() + RCount);
    RowIndex = std::clamp(RowIndex, 0, RowCount());
    RealRowsInserted(RowIndex, RCount);
    MakeRowsAt(RowIndex, RCount);
}

void TExStringGrid::MakeRowsAt(int RowIndex, int RCount) {
    if (RCount <= 0) return;
    CheckGridGrowth(ColCount(), (long long)RowCount() + RCount);
    CloseEditorBeforeRowsMove();
    RowIndex = std::clamp(RowIndex, 0, RowCount());
    RowListsInserted(RowIndex, RCount, false);
    TStringGrid::InsertRow(RowIndex, RCount);
    FNormalRowCount = RowCount();
    FMaxRowCount = std::max(FMaxRowCount, RowCount());
    GiveBackFixedRows();
}

// The framework keeps fewer fixed rows than rows: rows removed or hidden
// down to the fixed ones take the fixed rows with them. Kept taken, the
// header would sort among the data once rows come back.
void TExStringGrid::FixedRowsTaken(int Before) {
    if (TCustomGrid::FixedRows() < Before) FFixedRowsTaken = std::max(FFixedRowsTaken, Before);
}

void TExStringGrid::GiveBackFixedRows() {
    if (FFixedRowsTaken <= TCustomGrid::FixedRows()) {
        FFixedRowsTaken = 0;
        return;
    }
    const int fixed = std::min(FFixedRowsTaken, RowCount() - 1);
    if (fixed > TCustomGrid::FixedRows()) TCustomGrid::SetFixedRows(fixed);
    if (fixed == FFixedRowsTaken) FFixedRowsTaken = 0;
}

void TExStringGrid::DoRemoveRows(int RowIndex, int RCount, bool UpdateHidden) {
    if (RowIndex >= RowCount() || RCount <= 0) return;
    CloseEditorBeforeRowsMove();
    if (RowIndex >= RowCount()) return;
    RCount = std::min(RCount, RowCount() - RowIndex);
    if (UpdateHidden) RealRowsRemoved(RowIndex, RCount);
    RowListsRemoved(RowIndex, RCount, false);
    // At once: the rows after them move up once, however many go (a grid
    // sized to millions of empty rows loses them in one step). The framework
    // keeps one row; a last row left over is emptied instead.
    const int deleted = std::min(RCount, RowCount() - 1);
    const int fixed = TCustomGrid::FixedRows();
    TStringGrid::DeleteRows(RowIndex, deleted);
    FixedRowsTaken(fixed);
    if (deleted < RCount) {
        ResetRowCells(RowIndex);
        for (int c = 0; c < TotalColCount(); ++c) SetGridCell(c, RowIndex, u"");
        Data().SetRowKey(RowIndex, 0);
    }
    FNormalRowCount = RowCount();
}

void TExStringGrid::InsertRows(int RowIndex, int RCount, bool) {
    if (RCount <= 0) return;
    // Refused before the row lists and the selection change.
    CheckGridGrowth(ColCount(), (long long)RowCount() + RCount);
    // Closed before the row lists shift: the edit marks its own row modified.
    CloseEditorBeforeRowsMove();
    CheckGridGrowth(ColCount(), (long long)RowCount() + RCount);
    if (FSelHidden || Col() >= ColCount() || Row() >= RowCount()) UnHideSelection();
    RowListsInserted(std::clamp(RowIndex, 0, RowCount()), RCount, true);
    DoInsertRows(RowIndex, RCount);
    CellControlsMoved();
    if (!IsDestroying()) DoCellsChanged(Rect(0, RowIndex, ColCount() - 1, RowIndex + RCount));
}

void TExStringGrid::AddRow() {
    InsertRows(RowCount(), 1);
    ClearRows(RowCount() - 1, 1);
}

namespace {

// Rows removed one at a time keep the current row's index while it is a
// data row (each step puts it back, the anchor with it, when the rows
// moved it), then put it on the last data row at each step while one is
// left, and then hide the selection as the first step without one leaves
// it. One step comes to the same up to that step; that step goes alone,
// so that the selection it hides is theirs, and the rest at once. Steps
// that take the fixed rows, or leave no more rows than them (the framework
// lowers the fixed rows then and moves the current cell out of them), go
// one at a time: there are at most a few of those. Returns the counts to
// remove at once, in turn, of RCount rows at RowIndex.
std::vector<int> RemovalStretches(int Rows, int Fixed, int Footers, int Current, int RowIndex, int RCount) {
    // Whether the selection is hidden after K rows have gone (the framework keeps one row).
    const auto hides = [&](int K) {
        const int left = std::max(1, Rows - K);
        return Current >= left - Footers && !(left - Footers - 1 >= Fixed && left > Fixed);
    };
    int lo = 1, hi = RCount + 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (hides(mid)) hi = mid;
        else lo = mid + 1;
    }
    // The removals after which a stretch ends.
    std::vector<int> ends = {lo - 1, lo, RCount};
    for (int k = std::max(1, Rows - Fixed - 1); k <= RCount; ++k) ends.push_back(k);
    for (int k = 1; k <= std::min(Fixed - RowIndex, RCount); ++k) ends.push_back(k);
    std::sort(ends.begin(), ends.end());
    std::vector<int> parts;
    int done = 0;
    for (int k : ends)
        if (k > done && k <= RCount) {
            parts.push_back(k - done);
            done = k;
        }
    return parts;
}

}  // namespace

void TExStringGrid::RemoveRows(int RowIndex, int RCount) {
    if (RowIndex >= RowCount() || RCount <= 0 || RowIndex < 0) return;
    CloseEditorBeforeRowsMove();
    if (RowIndex >= RowCount()) return;
    RCount = std::min(RCount, RowCount() - RowIndex);
    for (int n : RemovalStretches(RowCount(), TCustomGrid::FixedRows(), FFixedFooters, Row(), RowIndex, RCount))
        RemoveRowsAtOnce(RowIndex, n);
    CellControlsMoved();
    DoCellsChanged(Rect(0, RowIndex, ColCount() - 1, RowIndex + RCount));
}

void TExStringGrid::RemoveRowsAtOnce(int RowIndex, int RCount) {
    FreeCellPropsRect(0, RowIndex, TotalColCount() - 1, RowIndex + RCount - 1);
    bool entered = FEntered;
    FEntered = false;
    int oldRow = Row();
    int oldTop = TopRow();
    BeginUpdate();
    try {
        DoRemoveRows(RowIndex, RCount, true);
        FMaxRowCount -= RCount;
        if (oldRow < RowCount() - FFixedFooters) {
            if (Row() != oldRow) MoveColRow(Col(), oldRow, true, false);
            if (oldTop < RowCount()) SetTopRow(std::max(oldTop, TCustomGrid::FixedRows()));
        } else if (RowCount() - FFixedFooters - 1 >= TCustomGrid::FixedRows() && RowCount() > TCustomGrid::FixedRows()) {
            MoveColRow(Col(), RowCount() - FFixedFooters - 1, true, false);
        } else
            HideSelection();
    } catch (...) {
        EndUpdate();
        FEntered = entered;
        throw;
    }
    EndUpdate();
    FEntered = entered;
}

void TExStringGrid::InsertCols(int ColIndex, int CCount) {
    if (CCount <= 0 || ColIndex < 0) return;
    CheckGridGrowth((long long)ColCount() + CCount, RowCount());
    // Closed before the place is taken: what the closing runs may change the columns.
    CloseEditorBeforeRowsMove();
    CheckGridGrowth((long long)ColCount() + CCount, RowCount());
    // The new columns stand where the real column ColIndex was shown.
    const int d = std::min(DisplColIndex(ColIndex), ColCount());
    Data().InsertColumn(ColIndex, CCount);
    FHiddenCols.Inserted(ColIndex, CCount);
    TDrawGrid::InsertColumn(d, CCount);
    for (TGridItem& item : FGridItems) item.InsertCells(ColIndex, CCount);
    FMaxColCount = std::max(FMaxColCount, ColCount());
    CellControlsMoved();
    // New columns are empty: no cell changed, so no change is told.
}

void TExStringGrid::RemoveCols(int ColIndex, int CCount) {
    if (CCount <= 0 || ColIndex < 0) return;
    CloseEditorBeforeRowsMove();
    // Columns next to each other go in steps of many: one at a time, each
    // moved the widths and cells of all the columns after it.
    for (int left = CCount; left > 0 && ColIndex < TotalColCount();) {
        const int n = ColumnsAtOnce(ColIndex, left);
        if (n <= 0) break;
        RemoveColsAtOnce(ColIndex, n);
        left -= n;
    }
    CellControlsMoved();
    DoCellsChanged(Rect(ColIndex, 0, ColIndex + CCount, RowCount() - 1));
}

// Removed one at a time, the columns would keep the last shown column
// (the removal stops at it), lower the fixed columns once no more than
// them are left, and stretch a column at each step. One step comes to the
// same as long as none of these happens in it: the steps that leave no
// more than one column past the fixed ones (a few at most), and each step
// of a grid that stretches a column, go one at a time; the rest at once.
int TExStringGrid::ColumnsAtOnce(int ColIndex, int CCount) {
    const int total = TotalColCount();
    if (ColIndex >= total) return 0;
    const int n = int(std::min<long long>(CCount, (long long)total - ColIndex));
    const int d = DisplColIndex(ColIndex), fixed = TCustomGrid::FixedCols();
    // The shown columns that may go at once: the fixed ones and two more stay.
    const int most = ColCount() - fixed - 2;
    const bool stretching = FColumnSize.Stretch() && Parent() && !IsLoading();
    if (most < 1 || stretching) return !IsHiddenColumn(ColIndex) && ColCount() <= 1 ? 0 : 1;
    if (DisplColIndex(ColIndex + n) - d <= most) return n;
    // Up to the shown column past the most, the hidden ones before it with them.
    return RealColIndex(d + most) - ColIndex;
}

void TExStringGrid::RemoveColsAtOnce(int ColIndex, int CCount) {
    FreeCellPropsRect(ColIndex, 0, ColIndex + CCount - 1, RowCount() - 1);
    const int d = DisplColIndex(ColIndex);
    const int shown = DisplColIndex(ColIndex + CCount) - d;
    Data().DeleteColumns(ColIndex, CCount);
    for (TGridItem& item : FGridItems) item.DeleteCells(ColIndex, CCount);
    FHiddenCols.Removed(ColIndex, CCount);
    FNumHidden = FHiddenCols.Count();
    if (shown > 0) TDrawGrid::DeleteColumns(d, shown);
}

void TExStringGrid::MoveRows(int FromIndex, int ToIndex, int Count) {
    if (Count <= 0 || FromIndex == ToIndex) return;
    CloseEditorBeforeRowsMove();
    if (FromIndex < ToIndex)
        for (int i = Count - 1; i >= 0; --i) Data().MoveRow(FromIndex + i, ToIndex + i);
    else
        for (int i = 0; i < Count; ++i) Data().MoveRow(FromIndex + i, ToIndex + i);
    InvalidateGrid();
}

void TExStringGrid::ClearCells(int ACol1, int ARow1, int ACol2, int ARow2) {
    // An editor open on a cell cleared would write its text back into it.
    CloseEditorOver(ACol1, ARow1, ACol2, ARow2);
    FreeCellPropsRect(ACol1, ARow1, ACol2, ARow2);
    // Only the cells the store holds: the rectangle may be a whole grid of
    // millions of rows that hold nothing.
    const int lastRow = std::min(ARow2, Data().RowExtent() - 1);
    for (int r = ARow1; r <= lastRow; ++r) {
        const int lastCol = std::min(ACol2, Data().CellExtent(r) - 1);
        // A rectangle across all the row holds empties it at once.
        if (ACol1 == 0 && lastCol == Data().CellExtent(r) - 1 && r >= 0) {
            Data().ClearRow(r);
            continue;
        }
        for (int c = ACol1; c <= lastCol; ++c) {
            SetGridCell(c, r, u"");
            SetGridObject(c, r, nullptr);
        }
    }
}

void TExStringGrid::ClearRect(int ACol1, int ARow1, int ACol2, int ARow2) {
    ClearCells(ACol1, ARow1, ACol2, ARow2);
    InvalidateGrid();
    // The columns are real ones already (the whole-row clears reach past the
    // shown columns): mapped once more they would name other cells.
    if (!IsDestroying()) DoCellsChanged(Rect(ACol1, ARow1, ACol2, ARow2));
}

// A rectangle the user sees (a selection, a dragged block) is in displayed
// columns; each is emptied at its real column, so that a hidden column
// between them keeps its cells.
void TExStringGrid::ClearDisplayedRect(const TGridRect& R) {
    if (FNumHidden == 0) {
        ClearRect(R.Left, R.Top, R.Right, R.Bottom);
        return;
    }
    for (int c = R.Left; c <= R.Right; ++c) {
        const int rc = RealColIndex(c);
        ClearCells(rc, R.Top, rc, R.Bottom);
    }
    InvalidateGrid();
    if (!IsDestroying()) DoCellsChanged(Rect(RealColIndex(R.Left), R.Top, RealColIndex(R.Right), R.Bottom));
}

void TExStringGrid::ClearNormalRows(int RowIndex, int RCount) {
    if (RCount > 0) CloseEditorOver(0, RowIndex, INT_MAX, RowIndex + RCount - 1);
    if (RowCount() > 0 && ColCount() > 0 && RCount > 0)
        ClearRect(TCustomGrid::FixedCols(), RowIndex, ColCount() + FNumHidden - FFixedRightCols - 1,
                  RowIndex + RCount - 1);
}

void TExStringGrid::ClearNormalCols(int ColIndex, int CCount) {
    if (CCount > 0) CloseEditorOver(ColIndex, 0, ColIndex + CCount - 1, INT_MAX);
    if (RowCount() > 0 && ColCount() > 0 && CCount > 0)
        ClearRect(ColIndex, TCustomGrid::FixedRows(), ColIndex + CCount - 1, RowCount() - FFixedFooters - 1);
}

void TExStringGrid::TrimRect(int ACol1, int ARow1, int ACol2, int ARow2) {
    const bool mapped = FTools->SaveHiddenCells;
    // Only a held text can change: the walk goes from held cell to held
    // cell. Mapped, the columns are displayed ones, each reading its real
    // column; a hidden column is none of them.
    const auto inRange = [&](int a) {
        if (!mapped) return a >= ACol1 && a <= ACol2;
        if (IsHiddenColumn(a)) return false;
        const int c = DisplColIndex(a);
        return c >= ACol1 && c <= ACol2;
    };
    for (int r = Data().NextHeldRow(std::max(ARow1, 0)); r <= ARow2 && r != INT_MAX; r = Data().NextHeldRow(r + 1))
        for (int a = Data().NextHeldColumn(r, 0); a != INT_MAX; a = Data().NextHeldColumn(r, a + 1)) {
            if (!inRange(a)) continue;
            const String text = Cells(a, r);
            const String trimmed = Trim(text);
            if (trimmed != text) SetCells(a, r, trimmed);
        }
}

void TExStringGrid::ColorRect(int ACol1, int ARow1, int ACol2, int ARow2, TColor AColor) {
    for (int r = ARow1; r <= ARow2; ++r)
        for (int c = ACol1; c <= ACol2; ++c) SetColors(c, r, AColor);
}

void TExStringGrid::ClearRows(int RowIndex, int RCount) {
    if (RCount > 0) CloseEditorOver(0, RowIndex, INT_MAX, RowIndex + RCount - 1);
    if (RowCount() > 0 && ColCount() > 0 && RCount > 0)
        ClearRect(0, RowIndex, ColCount() + FNumHidden - 1, RowIndex + RCount - 1);
}

void TExStringGrid::ClearCols(int ColIndex, int CCount) {
    if (CCount > 0) CloseEditorOver(ColIndex, 0, ColIndex + CCount - 1, INT_MAX);
    if (RowCount() > 0 && ColCount() > 0 && CCount > 0) ClearRect(ColIndex, 0, ColIndex + CCount - 1, RowCount() - 1);
}

void TExStringGrid::ClearNormalCells() {
    CloseEditorOver(0, 0, INT_MAX, INT_MAX);
    if (RowCount() > 0 && ColCount() > 0)
        ClearRect(FixedCols(), FixedRows(), ColCount() + FNumHidden - FFixedRightCols - 1,
                  RowCount() - FFixedFooters - 1);
}

void TExStringGrid::Clear() {
    // Closed before the rectangle is taken from the counts, which what the
    // closing runs may change.
    CloseEditorOver(0, 0, INT_MAX, INT_MAX);
    if (RowCount() > 0 && ColCount() > 0) ClearRect(0, 0, ColCount() + FNumHidden - 1, RowCount() - 1);
}

// The properties objects the hidden rows held go with the grid, which frees
// every one it made.
void TExStringGrid::ClearAll() {
    Clear();
    for (TGridItem& i : FGridItems) i.Items().Clear();
}

void TExStringGrid::RemoveDuplicates(int ACol, bool DoCase) {
    BeginUpdate();
    // The footer rows are no data: they stay, whatever they hold.
    const int dataEnd = std::max(RowCount() - FFixedFooters, 0);
    const int textEnd = TextRowExtent(dataEnd);
    // A row is a duplicate of a row kept above it; the texts kept are
    // compared, the empty one by a flag: a grid of millions of empty rows
    // is looked at once, not each row against those above it.
    std::vector<String> kept;
    bool keptEmpty = false;
    std::vector<std::pair<int, int>> runs;  // the rows to go: first and count
    const auto drop = [&](int First, int Count) {
        if (Count <= 0) return;
        if (!runs.empty() && runs.back().first + runs.back().second == First) runs.back().second += Count;
        else runs.emplace_back(First, Count);
    };
    for (int r = FixedRows(); r < textEnd; ++r) {
        String s = GetCellEx(ACol, r);
        bool duplicate = keptEmpty && s.empty();
        if (s.empty()) keptEmpty = true;
        else if (std::any_of(kept.begin(), kept.end(),
                             [&](const String& t) { return DoCase ? t == s : AnsiCompareText(t, s) == 0; }))
            duplicate = true;
        else kept.push_back(std::move(s));
        if (duplicate) drop(r, 1);
    }
    // The data rows left show empty, each the same as the first of them,
    // which stays unless an empty row stands before it.
    const int from = std::max(textEnd, FixedRows());
    if (from < dataEnd) drop(keptEmpty ? from : from + 1, dataEnd - (keptEmpty ? from : from + 1));
    // Top down, each run in one step, as many rows higher for the runs gone before it.
    int gone = 0;
    for (const auto& [first, count] : runs) {
        RemoveRows(first - gone, count);
        gone += count;
    }
    EndUpdate();
}

void TExStringGrid::RemoveCheckedRows(int CheckBoxColumn, bool RemoveChecked) {
    BeginUpdate();
    // The rows without a box after the last the store holds are unchecked
    // alike: they stay, or go in one step. The footer rows are no data:
    // they stay, whatever their boxes say.
    const int dataEnd = std::max(RowCount() - FFixedFooters, 0);
    const int end = std::min(BoxRowsEnd(*this, CheckBoxColumn), dataEnd);
    if (!RemoveChecked && end < dataEnd) RemoveRows(end, dataEnd - end);
    // Rows next to each other go in one step: millions of unchecked rows
    // removed one at a time would move the rows below each time.
    for (int r = end - 1; r >= FixedRows(); --r) {
        if (IsChecked(CheckBoxColumn, RealRowIndex(r)) != RemoveChecked) continue;
        int first = r;
        while (first - 1 >= FixedRows() && IsChecked(CheckBoxColumn, RealRowIndex(first - 1)) == RemoveChecked) --first;
        RemoveRows(first, r - first + 1);
        r = first;
    }
    EndUpdate();
}

void TExStringGrid::RemoveSelectedRows() {
    BeginUpdate();
    try {
        if (FMouseActions.DisjunctRowSelect()) {
            // Collected first: the flags move with the rows while they go, bottom up.
            std::vector<int> chosen;
            for (int r = RowCount() - FFixedFooters - 1; r >= FixedRows(); --r)
                if (RowSelect(RowSelectIndex(r))) chosen.push_back(r);
            for (int r : chosen) RemoveRowsInternal(r, 1);
            ClearRowSelect();
        } else {
            const TGridRect s = Selection();
            for (int r = std::max(s.Top, s.Bottom); r >= std::min(s.Top, s.Bottom); --r) RemoveRowsInternal(r, 1);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Read before any row changes: rows next to each other then go or hide in
// one step (millions of them one at a time moved the rows below each time).
std::vector<std::pair<int, int>> TExStringGrid::UnSelectedRuns(int First, int End) {
    std::vector<std::pair<int, int>> runs;
    for (int r = End - 1; r >= First; --r) {
        if (GetRowSelect(RowSelectIndex(r))) continue;
        if (!runs.empty() && runs.back().first == r + 1) {
            --runs.back().first;
            ++runs.back().second;
        } else {
            runs.emplace_back(r, 1);
        }
    }
    return runs;
}

void TExStringGrid::RemoveUnSelectedRows() {
    BeginUpdate();
    try {
        for (const auto& [first, count] : UnSelectedRuns(FixedRows(), RowCount() - FFixedFooters))
            RemoveRowsInternal(first, count);
        if (FMouseActions.RowSelectPersistent()) SelectRows(FixedRows(), RowCount() - FixedRows());
        else ClearRowSelect();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TExStringGrid::HideSelectedRows() {
    BeginUpdate();
    try {
        for (int r = RowCount() - 1; r >= FixedRows(); --r)
            if (GetRowSelect(RowSelectIndex(r))) HideRow(RealRowIndex(r));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TExStringGrid::HideUnSelectedRows() {
    BeginUpdate();
    try {
        // A run's real rows may hold rows hidden already: hiding them again changes nothing.
        for (const auto& [first, count] : UnSelectedRuns(FixedRows(), RowCount()))
            HideRows(RealRowIndex(first), RealRowIndex(first + count - 1));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

namespace {

// Places of shown columns next to each other: the first and how many.
using TPlaceRuns = std::vector<std::pair<int, int>>;

// Shown columns next to each other with no hidden column between them: the
// real column of the first and how many.
struct TShownRun {
    int Real;
    int Count;
};

// The runs of shown places From .. End - 1 that are chosen (Chosen) or not,
// by their flags; a place past the flags' end is not chosen, and those
// places make one run at once however many the grid declares.
TPlaceRuns FlagRuns(const std::vector<char>& Flags, int From, int End, bool Chosen) {
    TPlaceRuns runs;
    const auto add = [&](int First, int Count) {
        if (Count <= 0) return;
        if (!runs.empty() && runs.back().first + runs.back().second == First) runs.back().second += Count;
        else runs.emplace_back(First, Count);
    };
    From = std::max(From, 0);
    const int listed = std::min(End, int(Flags.size()));
    for (int d = From; d < listed; ++d)
        if ((Flags[size_t(d)] != 0) == Chosen) add(d, 1);
    if (!Chosen) add(std::max(From, listed), End - std::max(From, listed));
    return runs;
}

// The real columns behind the shown places of Places (ascending), in one
// walk over the hidden columns. The user chose what the grid shows: a
// hidden column between two chosen places is none of them, so it parts
// their run and stays.
std::vector<TShownRun> ShownRuns(const THiddenColumns& Hidden, const TPlaceRuns& Places) {
    const std::vector<int> hidden = Hidden.From(0);
    std::vector<TShownRun> runs;
    size_t h = 0;  // the hidden columns before the real column of place d
    for (const auto& [first, count] : Places) {
        for (int d = first, end = first + count; d < end;) {
            while (h < hidden.size() && hidden[h] <= d + int(h)) ++h;
            const int real = d + int(h);
            const int n = h < hidden.size() ? std::min(hidden[h] - real, end - d) : end - d;
            runs.push_back({real, n});
            d += n;
        }
    }
    return runs;
}

// Removes the real columns of Runs (ascending) from the last to the first,
// so that each run keeps its place while those after it go. When they are
// every shown column, one stays, as when they went one at a time (the
// removal stops at the last shown column): the first of them when they
// went from the right, the last when they went from the left.
void RemoveShownRuns(TExStringGrid& G, std::vector<TShownRun> Runs, bool FirstStays) {
    long long chosen = 0;
    for (const TShownRun& r : Runs) chosen += r.Count;
    if (!Runs.empty() && chosen >= G.ColCount()) {
        TShownRun& r = FirstStays ? Runs.front() : Runs.back();
        if (FirstStays) ++r.Real;
        --r.Count;
    }
    for (auto r = Runs.rbegin(); r != Runs.rend(); ++r)
        if (r->Count > 0) G.RemoveCols(r->Real, r->Count);
}

// The flags of the places of Places (ascending) go with their columns, so
// that clearing the choice afterwards repaints the columns left.
void DropPlaces(std::vector<char>& Flags, const TPlaceRuns& Places) {
    std::vector<char> kept;
    kept.reserve(Flags.size());
    size_t p = 0;
    for (int d = 0; d < int(Flags.size()); ++d) {
        while (p < Places.size() && Places[p].first + Places[p].second <= d) ++p;
        if (p < Places.size() && d >= Places[p].first) continue;
        kept.push_back(Flags[size_t(d)]);
    }
    Flags = std::move(kept);
}

}  // namespace

// The selection and the column choice are in shown places, the removal in
// real columns: each chosen place goes as the real column shown there.
void TExStringGrid::RemoveSelectedCols() {
    // Closed first: what the closing runs may change the columns chosen.
    CloseEditorBeforeRowsMove();
    if (FMouseActions.DisjunctColSelect()) {
        // Chosen one by one they went one at a time from the right: the first stays when they are every one.
        const TPlaceRuns places = FlagRuns(FColSelect, FixedCols(), ColCount(), true);
        RemoveShownRuns(*this, ShownRuns(FHiddenCols, places), true);
        DropPlaces(FColSelect, places);
    } else {
        const TGridRect s = Selection();
        const int left = std::max(std::min(s.Left, s.Right), 0);
        const int right = std::min(std::max(s.Left, s.Right), ColCount() - 1);
        // A range went from its left end: its last column stays when it is every one.
        if (right >= left) RemoveShownRuns(*this, ShownRuns(FHiddenCols, {{left, right - left + 1}}), false);
    }
    ClearColSelect();
}

void TExStringGrid::RemoveUnSelectedCols() {
    CloseEditorBeforeRowsMove();
    if (FMouseActions.DisjunctColSelect()) {
        const TPlaceRuns places = FlagRuns(FColSelect, FixedCols(), ColCount(), false);
        RemoveShownRuns(*this, ShownRuns(FHiddenCols, places), true);
        DropPlaces(FColSelect, places);
    } else {
        const TGridRect s = Selection();
        const int left = std::min(s.Left, s.Right), right = std::max(s.Left, s.Right);
        TPlaceRuns places;
        if (left > FixedCols()) places.emplace_back(FixedCols(), std::min(left, ColCount()) - FixedCols());
        const int after = std::max(right + 1, FixedCols());
        if (after < ColCount()) places.emplace_back(after, ColCount() - after);
        RemoveShownRuns(*this, ShownRuns(FHiddenCols, places), true);
    }
    ClearColSelect();
}

void TExStringGrid::ClearSelection() {
    if (FMouseActions.DisjunctRowSelect()) {
        for (int r = FixedRows(); r < RowCount(); ++r)
            if (RowSelect(RowSelectIndex(r))) ClearRows(r, 1);
    } else if (FMouseActions.DisjunctColSelect()) {
        // Selection flags are kept by displayed column, cells by real column.
        for (int c = FixedCols(); c < ColCount(); ++c)
            if (ColSelect(c)) ClearCols(RealColIndex(c), 1);
    } else {
        ClearDisplayedRect(Selection());
    }
}

bool TExStringGrid::IsCell(const String& SubStr, int& ACol, int& ARow) {
    const auto found = [&](int c, int r) {
        ACol = c;
        ARow = r;
        return true;
    };
    // An empty SubStr is the first cell without a text: in the first row
    // not filled to its last column at the latest.
    if (SubStr.empty()) {
        for (int r = 0; r < RowCount(); ++r)
            for (int c = 0; c < ColCount(); ++c)
                if (Data().TextView(c, r).empty()) return found(c, r);
        return false;
    }
    // Any other is held: the walk goes from held cell to held cell.
    for (int r = Data().NextHeldRow(0); r < RowCount(); r = Data().NextHeldRow(r + 1))
        for (int c = Data().NextHeldColumn(r, 0); c < ColCount(); c = Data().NextHeldColumn(r, c + 1))
            if (Data().TextView(c, r) == SubStr) return found(c, r);
    return false;
}

