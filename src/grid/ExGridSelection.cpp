// The grid's selections beside the rectangle: rows, columns and single
// cells chosen one by one (Ctrl-click, Space, Shift-moves), the modified-row
// marks with their marker, the per-row lists that follow the rows through
// every structure change, and merging cells by equal texts.
#include "grid/ExGrid.h"

#include "framework/SysUtils.h"
#include "framework/Windows.h"

#include <algorithm>

namespace {

// A selected cell is kept packed as row * 65536 + column, 16 bits each.
int PackCell(int ACol, int ARow) { return int((unsigned(ARow) & 0xFFFFu) << 16 | (unsigned(ACol) & 0xFFFFu)); }

// The flag list reaches Index (new entries cleared).
void Reach(std::vector<char>& List, int Index) {
    // Resizing to Index + 1 pads with zeros, so a flag that was never set reads as cleared. A
    // negative Index fails the comparison and leaves the list as it is.
    if (Index >= int(List.size())) List.resize(size_t(Index) + 1, 0);
}

// Any index outside the list, negative or past its end, reads as false without growing the list.
// Unlike Reach, this lets const readers ask about any row.
bool FlagAt(const std::vector<char>& List, int Index) { return Index >= 0 && Index < int(List.size()) && List[size_t(Index)]; }

// The entry moves from From to To, those between close up.
void MoveEntry(std::vector<char>& List, int From, int To) {
    // Negative indexes and a move onto itself do nothing. The list is grown to cover both ends
    // first, so erase and insert stay in range. For example, {a,b,c} with From 0 and To 2 erases a
    // to give {b,c}, then inserts at 2 to give {b,c,a}.
    if (From < 0 || To < 0 || From == To) return;
    Reach(List, std::max(From, To));
    const char item = List[size_t(From)];
    List.erase(List.begin() + From);
    List.insert(List.begin() + To, item);
}

}  // namespace

// Copying goes through the setters, so each copied value fires OnChange as a direct set would. A
// source of another type is passed on to the base Assign.
void TShowModified::Assign(const TPersistent* Source) {
    auto* s = dynamic_cast<const TShowModified*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    SetEnabled(s->FEnabled);
    SetColor(s->FColor);
}

void TShowModified::SetEnabled(bool Value) {
    // OnChange fires only when the value really changes.
    if (FEnabled == Value) return;
    FEnabled = Value;
    if (OnChange) OnChange(this);
}

void TShowModified::SetColor(TColor Value) {
    // Unlike SetEnabled, this fires OnChange even when the colour is unchanged.
    FColor = Value;
    if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// Row and column flags

int TExStringGrid::RowSelectIndex(int ARow) const {
    // With a persistent selection the flags are keyed by real row, so they stay with the data
    // while rows are hidden. Otherwise they are keyed by displayed row.
    return FMouseActions.RowSelectPersistent() ? RealRowIndex(ARow) : ARow;
}

bool TExStringGrid::GetRowSelect(int ARow) {
    // The range check applies only when the selection is not persistent. Its upper bound counts
    // hidden rows as well.
    if (!FMouseActions.RowSelectPersistent() && (ARow < 0 || ARow >= RowCount() + NumHiddenRows()))
        throw EExGridError(u"Invalid row " + IntToStr(ARow) + u" accessed");
    // In disjunct mode the flag list is read, after growing it to ARow so the index stays in
    // range. In rectangle mode a row counts as selected when it lies between the selection's Top
    // and Bottom.
    if (FMouseActions.DisjunctRowSelect()) {
        if (ARow < 0) return false;
        Reach(FRowSelect, ARow);
        return FRowSelect[size_t(ARow)];
    }
    const TGridRect s = Selection();
    return ARow >= s.Top && ARow <= s.Bottom;
}

void TExStringGrid::SetRowSelect(int ARow, bool Value) {
    // The upper bound is checked only when the grid has rows beyond the fixed ones. A grid of
    // fixed rows alone accepts any non-negative row and grows the list to it.
    if (ARow < 0 || (ARow >= RowCount() + NumHiddenRows() && RowCount() > TCustomGrid::FixedRows()))
        throw EExGridError(u"Invalid row accessed");
    // The veto handler is asked only when the flag would change; a row past the list's end counts
    // as a change. The handler refuses by clearing allow.
    if (ARow >= int(FRowSelect.size()) || bool(FRowSelect[size_t(ARow)]) != Value) {
        bool allow = true;
        if (OnRowDisjunctSelect) OnRowDisjunctSelect(this, ARow, Value, allow);
        if (!allow) return;
    }
    Reach(FRowSelect, ARow);
    // The repaint needs the displayed row. A real index is mapped back through DisplRowIndex when
    // the selection is persistent.
    const int shown = FMouseActions.RowSelectPersistent() ? DisplRowIndex(ARow) : ARow;
    char& flag = FRowSelect[size_t(ARow)];
    if (Value) {
        // The row is repainted only when its flag actually changes.
        if (!flag) RepaintRow(shown);
        flag = 1;
        // FSelectedRows keeps rows in the order they were selected, with no duplicates and no
        // fixed rows. SelectedRow(Index) reads them back in that order.
        if (ARow >= TCustomGrid::FixedRows() && std::find(FSelectedRows.begin(), FSelectedRows.end(), ARow) == FSelectedRows.end())
            FSelectedRows.push_back(ARow);
    } else {
        if (flag) RepaintRow(shown);
        flag = 0;
        // std::erase removes every occurrence of ARow. Removing a row that is not in the list does
        // nothing.
        std::erase(FSelectedRows, ARow);
    }
    // FSelChange and OnRowDisjunctSelected fire on every accepted call, including one that leaves
    // the flag as it was.
    FSelChange = true;
    if (OnRowDisjunctSelected) OnRowDisjunctSelected(this, ARow);
}

bool TExStringGrid::GetColSelect(int ACol) {
    // Reading a column grows the list to ACol, so a column never touched reads as false.
    if (ACol < 0 || ACol >= ColCount()) throw EExGridError(u"Invalid column accessed");
    Reach(FColSelect, ACol);
    return FColSelect[size_t(ACol)];
}

void TExStringGrid::SetColSelect(int ACol, bool Value) {
    if (ACol < 0 || ACol >= ColCount()) throw EExGridError(u"Invalid column accessed");
    Reach(FColSelect, ACol);
    // An unchanged value returns here, without setting FSelChange and without a repaint.
    if (bool(FColSelect[size_t(ACol)]) == Value) return;
    FColSelect[size_t(ACol)] = Value;
    FSelChange = true;
    RepaintCol(ACol);
}

void TExStringGrid::RepaintRect(TRect R) {
    // Negative coordinates, or a control with no window handle yet, make this a no-op.
    if (R.Left < 0 || R.Top < 0 || R.Right < 0 || R.Bottom < 0 || !HandleAllocated()) return;
    // The right edge is clipped to the last column in view, that is VisibleColCount plus the fixed
    // columns.
    const int right = std::min(VisibleColCount() + TCustomGrid::FixedCols(), R.Right);
    const TRect a = CellRect(R.Left, R.Top);
    const TRect b = CellRect(right, R.Bottom);
    // The framework's rectangle tells a cell out of view; the merged one does not.
    if (IsRectEmpty(TCustomGrid::CellRect(R.Left, R.Top)) || IsRectEmpty(TCustomGrid::CellRect(right, R.Bottom))) {
        // An end cell out of view gives no usable rectangle, so the whole control is invalidated
        // instead.
        Invalidate();
        return;
    }
    TRect u;
    // The union runs from the top-left cell's rectangle to the bottom-right one. It is invalidated
    // with background erase.
    UnionRect(u, a, b);
    InvalidateRect(Handle(), &u, true);
}

// dynamic_cast yields null when the in-place editor is absent or of another class.
TExInplaceEdit* TExStringGrid::NormalEdit() const { return dynamic_cast<TExInplaceEdit*>(InplaceEditor()); }

void TExStringGrid::SelectionChanged(int ALeft, int ATop, int ARight, int ABottom) {
    // These looks shade the whole selection, so it is drawn anew.
    if (FLook == glVista || FLook == glWin7 || FLook == glOffice2007) InvalidateGridRect(Selection());
    // OnSelectionChanged receives the new bounds after FSelChange is raised.
    FSelChange = true;
    if (OnSelectionChanged) OnSelectionChanged(this, ALeft, ATop, ARight, ABottom);
}

void TExStringGrid::SelectRows(int RowIndex, int RCount) {
    // The count is clipped to the rows that exist. For example, RowIndex 8 with RCount 5 in a
    // 10-row grid selects rows 8 and 9.
    if (RowIndex + RCount > RowCount()) RCount = RowCount() - RowIndex;
    // A negative start, or a count clipped to zero or less, selects nothing.
    if (RCount <= 0 || RowIndex < 0) return;
    if (!FMouseActions.DisjunctRowSelect()) {
        // The current cell goes to the selection's corner: an open editor
        // writes its text into its own cell first instead of following it.
        CloseEditorBeforeRowsMove();
        // The rectangle spans from the first non-fixed column to the last column.
        SetSelection({TCustomGrid::FixedCols(), RowIndex, ColCount() - 1, RowIndex + RCount - 1});
    } else
        for (int r = RowIndex; r < RowIndex + RCount && r < RowCount(); ++r) SetRowSelect(RowSelectIndex(r), true);
    // FSelChange is cleared afterwards, so the flags set by SetSelection or SetRowSelect do not
    // leave it raised.
    FSelChange = false;
}

void TExStringGrid::UnSelectRows(int RowIndex, int RCount) {
    // Only disjunct mode has flags to clear here; the rectangle selection is left untouched.
    if (FMouseActions.DisjunctRowSelect())
        for (int r = std::max(RowIndex, 0); r < RowIndex + RCount && r < RowCount(); ++r)
            SetRowSelect(RowSelectIndex(r), false);
    FSelChange = false;
}

void TExStringGrid::SelectCols(int ColIndex, int CCount) {
    // The rectangle's right edge is clipped to the last column. Its rows run from the first
    // non-fixed row to the last row.
    if (CCount <= 0 || ColIndex < 0) return;
    if (!FMouseActions.DisjunctColSelect()) {
        CloseEditorBeforeRowsMove();
        SetSelection({ColIndex, TCustomGrid::FixedRows(), std::min(ColIndex + CCount, ColCount()) - 1, RowCount() - 1});
    } else
        for (int c = ColIndex; c < ColIndex + CCount && c < ColCount(); ++c) SetColSelect(c, true);
}

void TExStringGrid::UnSelectCols(int ColIndex, int CCount) {
    // In rectangle mode this leaves the selection alone.
    if (!FMouseActions.DisjunctColSelect()) return;
    for (int c = std::max(ColIndex, 0); c < ColIndex + CCount && c < ColCount(); ++c) SetColSelect(c, false);
}

void TExStringGrid::ClearRowSelect() {
    const bool persistent = FMouseActions.RowSelectPersistent();
    // Every set flag is cleared and its row repainted. Real indexes are mapped to displayed ones
    // when the selection is persistent. The list keeps its length.
    for (int i = 0; i < int(FRowSelect.size()); ++i) {
        if (!FRowSelect[size_t(i)]) continue;
        FRowSelect[size_t(i)] = 0;
        RepaintRow(persistent ? DisplRowIndex(i) : i);
    }
    // The ordered list is emptied together with the flags, so the two stay in step.
    FSelectedRows.clear();
}

void TExStringGrid::ClearColSelect() {
    for (int i = 0; i < int(FColSelect.size()); ++i) {
        if (!FColSelect[size_t(i)]) continue;
        FColSelect[size_t(i)] = 0;
        RepaintCol(i);
    }
}

// Makes the row flags match the rectangle. Rows inside it are set; rows outside it within the
// walked range are cleared. With All the walk covers every data row, so outside flags are cleared
// too. Footers are kept out of the bottom: RowCount 12, two footers and Bottom 11 give bottom 9.
void TExStringGrid::SelectRowsFromSelection(bool All) {
    const TGridRect s = Selection();
    const int bottom = std::min(s.Bottom, RowCount() - FFixedFooters - 1);
    const int from = All ? TCustomGrid::FixedRows() : s.Top;
    const int to = All ? RowCount() - 1 : bottom;
    for (int r = std::max(from, 0); r <= to && r < RowCount(); ++r) {
        const int idx = RowSelectIndex(r);
        const bool inside = r >= s.Top && r <= bottom;
        // SetRowSelect is called only for real differences, so its veto event and repaints fire
        // only for those.
        if (FlagAt(FRowSelect, idx) != inside) SetRowSelect(idx, inside);
    }
    // When rows are hidden, the whole grid is invalidated.
    if (NumHiddenRows() > 0) InvalidateGrid();
}

void TExStringGrid::SelectColsFromSelection(bool All) {
    const TGridRect s = Selection();
    const int from = All ? TCustomGrid::FixedCols() : s.Left;
    const int to = All ? ColCount() - 1 : s.Right;
    // SetColSelect skips unchanged columns itself, so every column in the range is passed straight
    // through.
    for (int c = std::max(from, 0); c <= to && c < ColCount(); ++c) SetColSelect(c, c >= s.Left && c <= s.Right);
}

int TExStringGrid::RowSelectCount() {
    // In rectangle mode the count is the rectangle's height, including any footer rows it covers.
    if (!FMouseActions.DisjunctRowSelect()) {
        const TGridRect s = Selection();
        return s.Bottom - s.Top + 1;
    }
    // Only the first RowCount plus hidden entries are counted; flags beyond them are ignored.
    const int n = std::min(int(FRowSelect.size()), RowCount() + NumHiddenRows());
    return int(std::count(FRowSelect.begin(), FRowSelect.begin() + n, char(1)));
}

int TExStringGrid::ColSelectCount() {
    if (!FMouseActions.DisjunctColSelect()) {
        const TGridRect s = Selection();
        return s.Right - s.Left + 1;
    }
    return int(std::count(FColSelect.begin(), FColSelect.end(), char(1)));
}

int TExStringGrid::SelectedRowCount() {
    // In disjunct mode this counts the ordered list, which holds no fixed rows. It can therefore
    // differ from RowSelectCount.
    if (FMouseActions.DisjunctRowSelect()) return int(FSelectedRows.size());
    const TGridRect s = Selection();
    const int bottom = std::min(s.Bottom, RowCount() - FFixedFooters - 1);
    const int left = RealColIndex(s.Left);
    // A rectangle lying inside a merged cell that starts at its top counts that cell's rows. For
    // example, Top 3, span 2 and bottom 4 give 3.
    if (const int span = CellSpan(left, s.Top).Y; span > 0 && bottom < s.Top + span) return span + 1;
    // A merged cell starting at the bottom row adds the rows it reaches. For example, Top 3,
    // bottom 6 and span 2 there give 6 rows, 3 to 8.
    if (const int span = CellSpan(left, bottom).Y; span > 0) return bottom - s.Top + span + 1;
    return bottom - s.Top + 1;
}

int TExStringGrid::SelectedColCount() {
    if (FMouseActions.DisjunctColSelect()) return ColSelectCount();
    const TGridRect s = Selection();
    // Columns use the same rule as rows. A rectangle inside a merged cell at its left counts that
    // cell's columns; a merged cell at its right adds the columns it reaches.
    if (const int span = CellSpan(RealColIndex(s.Left), s.Top).X; span > 0 && s.Right < s.Left + span) return span + 1;
    if (const int span = CellSpan(RealColIndex(s.Right), s.Top).X; span > 0) return s.Right - s.Left + span + 1;
    return s.Right - s.Left + 1;
}

int TExStringGrid::SelectedRow(int Index) {
    // A negative Index, or one past the selected rows, gives -1.
    if (Index < 0) return -1;
    if (FMouseActions.DisjunctRowSelect()) return Index < int(FSelectedRows.size()) ? FSelectedRows[size_t(Index)] : -1;
    const TGridRect s = Selection();
    return s.Top + Index <= s.Bottom ? s.Top + Index : -1;
}

// ---------------------------------------------------------------------------
// Single cells

bool TExStringGrid::SelectedCells(int ACol, int ARow) {
    // Cells are looked up by their packed key with a linear search.
    if (FMouseActions.DisjunctCellSelect())
        return std::find(FSelectedCells.begin(), FSelectedCells.end(), PackCell(ACol, ARow)) != FSelectedCells.end();
    // Outside cell mode, membership is simply the rectangle's.
    return GridRectContains(Selection(), ACol, ARow);
}

void TExStringGrid::SetSelectedCells(int ACol, int ARow, bool Value) {
    const int key = PackCell(ACol, ARow);
    auto it = std::find(FSelectedCells.begin(), FSelectedCells.end(), key);
    // Nothing happens when the cell already has the requested state. This prevents duplicates and
    // needless repaints.
    if (Value == (it != FSelectedCells.end())) return;
    if (Value) FSelectedCells.push_back(key);
    else FSelectedCells.erase(it);
    FSelChange = true;
    RepaintCell(ACol, ARow);
}

int TExStringGrid::SelectedCellsCount() {
    if (FMouseActions.DisjunctCellSelect()) return int(FSelectedCells.size());
    // In rectangle mode the list is rebuilt from the selection on each call, column by column, so
    // SelectedCell reads it afterwards. A one-cell rectangle stores the current cell.
    FSelectedCells.clear();
    const TGridRect s = Selection();
    if (s.Left == s.Right && s.Top == s.Bottom) FSelectedCells.push_back(PackCell(Col(), Row()));
    else
        for (int c = s.Left; c <= s.Right; ++c)
            for (int r = s.Top; r <= s.Bottom; ++r) FSelectedCells.push_back(PackCell(c, r));
    return int(FSelectedCells.size());
}

TGridCoord TExStringGrid::SelectedCell(int Index) {
    if (Index < 0 || Index >= int(FSelectedCells.size()))
        throw EExGridError(u"Invalid selected cell " + IntToStr(Index) + u" accessed");
    // The low 16 bits hold the column and the high 16 bits the row. For example, key 196613 (3 ×
    // 65536 + 5) gives column 5, row 3.
    const unsigned key = unsigned(FSelectedCells[size_t(Index)]);
    return {int(key & 0xFFFFu), int(key >> 16)};
}

void TExStringGrid::ClearSelectedCells() {
    // The selection collapses to the first non-fixed cell before the list is emptied.
    SetSelection({TCustomGrid::FixedCols(), TCustomGrid::FixedRows(), TCustomGrid::FixedCols(), TCustomGrid::FixedRows()});
    FSelectedCells.clear();
    InvalidateGrid();
}

// ---------------------------------------------------------------------------
// Modified rows

bool TExStringGrid::RowModified(int ARow) const { return FlagAt(FModifiedRows, ARow); }

void TExStringGrid::SetRowModified(int ARow, bool Value) {
    if (ARow < 0) throw EExGridError(u"Invalid row accessed");
    // The list grows as needed; the mark is kept by real row.
    Reach(FModifiedRows, ARow);
    FModifiedRows[size_t(ARow)] = Value;
    // Cell 0 of the row's displayed position is repainted.
    RepaintCell(0, DisplRowIndex(ARow));
}

int TExStringGrid::ModifiedRowCount() const {
    // Counts the entries equal to 1 across the whole list.
    return int(std::count(FModifiedRows.begin(), FModifiedRows.end(), char(1)));
}

void TExStringGrid::ClearModifiedRows() {
    // The list is dropped entirely; every row then reads as unmarked through FlagAt.
    FModifiedRows.clear();
    InvalidateGrid();
}

void TExStringGrid::MarkRowModifiedByToggle(int ARow) {
    // Marks only when marking is enabled. The displayed row is turned into the real row that the
    // marks count.
    if (FShowModified.Enabled()) SetRowModified(RealRowIndex(ARow), true);
}

void TExStringGrid::MarkPastedRows(TPoint, TGridRect R, TClipOperation) {
    // When marking is enabled, each pasted row is marked, with the range clipped to the grid's
    // rows.
    if (!FShowModified.Enabled()) return;
    // A private clip may reach past the rows it could not grow.
    for (int r = std::max(R.Top, 0); r <= std::min(R.Bottom, RowCount() - 1); ++r) SetRowModified(RealRowIndex(r), true);
}

// ---------------------------------------------------------------------------
// Lists that follow the rows. The row flags of a persistent selection, the
// modified marks and the hidden rows' places count real rows; the plain row
// flags count displayed rows, so hiding and showing rows moves those only.

void TExStringGrid::RowListsInserted(int RowIndex, int RCount, bool Real) {
    const bool persistent = FMouseActions.RowSelectPersistent();
    // Real says which index space RowIndex counts. The selection lists shift only when that space
    // matches their own.
    const int at = Real ? RealRowIndex(RowIndex) : RowIndex;
    auto insert = [&](std::vector<char>& list) {
        // Inserting past the list's end is skipped, since those rows read as unflagged anyway. For
        // example, inserting 3 rows at 2 turns {a,b,c} into {a,b,0,0,0,c}.
        if (at >= 0 && at < int(list.size())) list.insert(list.begin() + at, size_t(RCount), 0);
    };
    if (persistent == Real) {
        insert(FRowSelect);
        // Selected rows at or after the insertion point move down by RCount.
        for (int& r : FSelectedRows)
            if (r >= at) r += RCount;
    }
    // Modified and enabled marks count real rows, so they shift only for real insertions.
    if (Real) insert(FModifiedRows);
    if (Real && FUseEnabledRows) insert(FEnabledRows);
}

void TExStringGrid::RowListsRemoved(int RowIndex, int RCount, bool Real) {
    // A single removal goes through the general path as one run.
    RowRunsRemoved({{Real ? RealRowIndex(RowIndex) : RowIndex, RCount}}, Real);
}

// One pass over each list, however many runs go.
void TExStringGrid::RowRunsRemoved(const std::vector<TRowRun>& Runs, bool Real) {
    // The runs are used as sorted by From and not overlapping. An empty list, or a negative first
    // start, leaves every list untouched.
    if (Runs.empty() || Runs.front().From < 0) return;
    // The rows gone before each run's end, to move a row after it up by.
    std::vector<int> gone(Runs.size());
    // gone is a running sum of the removed counts. For example, runs {2,1} and {5,2} give {1,3}.
    for (size_t k = 0; k < Runs.size(); ++k) gone[k] = (k ? gone[k - 1] : 0) + Runs[k].Count;
    auto remove = [&](std::vector<char>& list) {
        const int n = int(list.size());
        // w is the write position. Entries before the first run stay where they are, and a list
        // that ends before that run is left alone.
        int w = Runs.front().From;
        if (w >= n) return;
        for (size_t k = 0; k < Runs.size(); ++k) {
            // Each run's kept tail reaches to the next run's start or to the list's end, and is
            // copied down to w. For example, a list of 8 with runs {2,1} and {5,2} keeps entries
            // 0,1,3,4,7 and ends at size 5.
            const int keepTo = std::min(k + 1 < Runs.size() ? Runs[k + 1].From : n, n);
            for (int i = Runs[k].From + Runs[k].Count; i < keepTo; ++i) list[size_t(w++)] = list[size_t(i)];
        }
        list.resize(size_t(w));
    };
    const bool persistent = FMouseActions.RowSelectPersistent();
    if (persistent == Real) {
        remove(FRowSelect);
        // The run at or before r: r goes with it, or moves up by the rows gone up to its end.
        auto runOf = [&](int r) {
            // Gives the index of the last run starting at or before r, or -1 when r comes before
            // every run.
            return std::upper_bound(Runs.begin(), Runs.end(), r, [](int x, const TRowRun& u) { return x < u.From; }) -
                   Runs.begin() - 1;
        };
        // Rows inside their run are dropped, and the rest move up by gone. With runs {2,1} and
        // {5,2}, rows 2, 5 and 6 go, row 4 becomes 3 and row 8 becomes 5.
        std::erase_if(FSelectedRows, [&](int r) {
            const auto k = runOf(r);
            return k >= 0 && r < Runs[size_t(k)].From + Runs[size_t(k)].Count;
        });
        for (int& r : FSelectedRows)
            if (const auto k = runOf(r); k >= 0) r -= gone[size_t(k)];
    }
    // Modified and enabled marks are compacted only when real rows are removed.
    if (Real) remove(FModifiedRows);
    if (Real && FUseEnabledRows) remove(FEnabledRows);
}

void TExStringGrid::RowListsMoved(int FromIndex, int ToIndex) {
    // Both index spaces are worked out. The selection uses the one that matches its mode; the
    // modified marks always use the real one.
    const int rf = RealRowIndex(FromIndex), rt = RealRowIndex(ToIndex);
    const bool persistent = FMouseActions.RowSelectPersistent();
    const int sf = persistent ? rf : FromIndex, st = persistent ? rt : ToIndex;
    MoveEntry(FRowSelect, sf, st);
    // Selected row numbers follow the same shift as the flag list. For example, moving From 2 To 5
    // makes row 2 into 5 and rows 3 to 5 into 2 to 4.
    for (int& r : FSelectedRows) {
        if (r == sf) r = st;
        else if (sf < st && r > sf && r <= st) --r;
        else if (sf > st && r >= st && r < sf) ++r;
    }
    MoveEntry(FModifiedRows, rf, rt);
}

void TExStringGrid::RowListsSwapped(int Index, int Index2, bool Selection, bool Modified) {
    auto swapFlags = [](std::vector<char>& list, int a, int b) {
        // Two cleared flags need no swap, which keeps the list from growing for rows that were
        // never flagged.
        if (!FlagAt(list, a) && !FlagAt(list, b)) return;
        Reach(list, std::max(a, b));
        std::swap(list[size_t(a)], list[size_t(b)]);
    };
    const int ra = RealRowIndex(Index), rb = RealRowIndex(Index2);
    const bool persistent = FMouseActions.RowSelectPersistent();
    const int sa = persistent ? ra : Index, sb = persistent ? rb : Index2;
    // Selection and Modified choose which lists take part in the swap.
    if (Selection) {
        swapFlags(FRowSelect, sa, sb);
        for (int& r : FSelectedRows) {
            // The two row numbers are exchanged in place, so the order of selection is kept.
            if (r == sa) r = sb;
            else if (r == sb) r = sa;
        }
    }
    if (Modified) swapFlags(FModifiedRows, ra, rb);
}

// Column flags count displayed columns and follow the moved column.
void TExStringGrid::ColListsMoved(int FromIndex, int ToIndex) { MoveEntry(FColSelect, FromIndex, ToIndex); }

// ---------------------------------------------------------------------------
// Painting

void TExStringGrid::ApplyDisjunctSelection(int ACol, int ARow, TGridDrawState& AState) {
    // Nothing changes unless FShowSel is set and at least one disjunct mode is on.
    if (!FShowSel) return;
    const bool rows = FMouseActions.DisjunctRowSelect(), cols = FMouseActions.DisjunctColSelect();
    const bool cells = FMouseActions.DisjunctCellSelect();
    if (!rows && !cols && !cells) return;
    const bool was = AState.Contains(gdSelected);
    const bool down = FDisjunctMouseDown;
    bool selected = false;
    // While the press that started a selection is held, its row (column)
    // shows what the release will make of it.
    if (rows) {
        const bool in = FlagAt(FRowSelect, RowSelectIndex(ARow)), current = ARow == Row();
        // A flagged row shows selected, except the current row while the press is held. An
        // unflagged row shows selected only while pressed, when it is current and was already
        // drawn selected.
        selected = in ? !down || !current : down && current && was;
    }
    if (cols) {
        const bool in = FlagAt(FColSelect, ACol), current = ACol == Col();
        // Columns follow the same rule and are or-ed with the row result.
        selected = selected || (in ? !down || !current : down && current && was);
    }
    if (cells) {
        const bool in = std::find(FSelectedCells.begin(), FSelectedCells.end(), PackCell(ACol, ARow)) != FSelectedCells.end();
        const bool current = ACol == Col() && ARow == Row();
        // A cell shows selected when it is listed. While dragging, any cell drawn selected other
        // than the current one also shows selected.
        selected = selected || in || (GridState() == gsSelecting && was && !current);
    }
    // A selected cell's state is replaced by gdSelected alone; every other state it had is
    // dropped.
    if (selected) AState = TGridDrawState{gdSelected};
    else AState.Exclude(gdSelected);
}

void TExStringGrid::DrawModifiedMark(TCanvas& C, int ARow, TRect R) {
    // Only rows whose real index is marked are painted, and only while marking is enabled.
    if (!FShowModified.Enabled() || !RowModified(RealRowIndex(ARow))) return;
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(FShowModified.Color());
    C.Pen().SetColor(FShowModified.Color());
    // The mark is a 4-pixel strip along the rectangle's right edge, in the marker colour.
    C.FillRect(Rect(R.Right - 4, R.Top, R.Right, R.Bottom));
}

// ---------------------------------------------------------------------------
// Mouse and keys

void TExStringGrid::DisjunctPress(int ACol, int ARow, TShiftState Shift, const TGridRect&) {
    const bool ctrl = Shift.Contains(ssCtrl);
    // Column 0 is left out of row handling when HotmailRowSelect is on.
    if (FMouseActions.DisjunctRowSelect() && ARow >= TCustomGrid::FixedRows() &&
        !(ACol == 0 && FMouseActions.HotmailRowSelect())) {
        // Ctrl, or the no-Ctrl option, remembers whether the row was already flagged so the
        // release can toggle it off. A plain press starts afresh, clearing the flags unless Alt is
        // held.
        if (ctrl || FMouseActions.DisjunctRowSelectNoCtrl()) {
            FDeselectState = FlagAt(FRowSelect, RowSelectIndex(ARow));
        } else {
            FDisjunctMouseDown = true;
            if (!Shift.Contains(ssAlt)) ClearRowSelect();
        }
    }
    // Columns work the same way, except that any press without Ctrl clears the column flags.
    if (FMouseActions.DisjunctColSelect() && ACol >= TCustomGrid::FixedCols()) {
        if (ctrl) {
            FDeselectState = FlagAt(FColSelect, ACol);
        } else {
            FDisjunctMouseDown = true;
            ClearColSelect();
        }
    }
}

bool TExStringGrid::DisjunctRelease(int ACol, int ARow) {
    // Ending the press also ends the pressed look that ApplyDisjunctSelection draws.
    FDisjunctMouseDown = false;
    // A negative column forgets the remembered state and deselects nothing.
    if (ACol < 0) {
        FDeselectState = false;
        return false;
    }
    bool deselected = false;
    // A release on column 0 of a node row leaves the row flags alone.
    if (FMouseActions.DisjunctRowSelect() && !(ACol == 0 && IsNode(ARow))) {
        if (!(ACol == 0 && FMouseActions.HotmailRowSelect())) SelectRowsFromSelection(false);
        // A row that was flagged at the press is toggled off, but never a fixed row or a footer.
        if (FDeselectState && ARow >= TCustomGrid::FixedRows() && ARow < RowCount() - FFixedFooters) {
            SetRowSelect(RowSelectIndex(ARow), false);
            deselected = true;
        }
    }
    if (FMouseActions.DisjunctColSelect()) {
        SelectColsFromSelection(false);
        if (FDeselectState && ACol >= TCustomGrid::FixedCols() && ACol < ColCount()) {
            SetColSelect(ACol, false);
            deselected = true;
        }
    }
    FDeselectState = false;
    // Returns true when the release toggled a row or column off.
    return deselected;
}

void TExStringGrid::DisjunctCellRelease(int ACol, int ARow, TShiftState Shift) {
    // Acts only in cell mode and only for cells with non-negative coordinates.
    if (!FMouseActions.DisjunctCellSelect() || ACol < 0 || ARow < 0) return;
    const bool fixed = ACol < TCustomGrid::FixedCols() || ARow < TCustomGrid::FixedRows();
    // The clicked cell is mapped to the base cell of its merged area, in displayed columns.
    const TPoint b = BaseCell(RealColIndex(ACol), ARow);
    const int bc = DisplColIndex(b.X), br = b.Y;
    if (!fixed) {
        bool canSelect = true;
        // OnSelectCell is asked about the base cell and may veto the click.
        if (OnSelectCell) OnSelectCell(this, bc, br, canSelect);
        if (!canSelect) return;
        // Shift adds the clicked cell as clicked, Ctrl toggles the base cell, and a plain click
        // repaints the old cells before leaving only the base cell in the list.
        if (Shift.Contains(ssShift)) {
            SetSelectedCells(ACol, ARow, true);
        } else if (Shift.Contains(ssCtrl)) {
            SetSelectedCells(bc, br, !SelectedCells(bc, br));
        } else {
            for (int key : FSelectedCells) RepaintCell(int(unsigned(key) & 0xFFFFu), int(unsigned(key) >> 16));
            FSelectedCells.clear();
            FSelectedCells.push_back(PackCell(bc, br));
        }
    } else if (!Shift.Contains(ssCtrl)) {
        FSelectedCells.clear();
        InvalidateGrid();
        return;
    }
    // A dragged rectangle joins the list whole.
    const TGridRect s = Selection();
    // Cells already listed are skipped, as is the base cell, so the list stays free of duplicates.
    if (s.Left != s.Right || s.Top != s.Bottom) {
        for (int c = s.Left; c <= s.Right; ++c)
            for (int r = s.Top; r <= s.Bottom; ++r)
                if (!(c == bc && r == br) && !SelectedCells(c, r)) FSelectedCells.push_back(PackCell(c, r));
        for (int key : FSelectedCells) RepaintCell(int(unsigned(key) & 0xFFFFu), int(unsigned(key) >> 16));
    }
    RepaintCell(ACol, ARow);
}

void TExStringGrid::DisjunctKey(Word Key, TShiftState Shift) {
    const bool rows = FMouseActions.DisjunctRowSelect(), cols = FMouseActions.DisjunctColSelect();
    if (!rows && !cols) return;
    // Space toggles the flag of the current row and column, leaving out fixed ones.
    if (Key == VK_SPACE) {
        if (rows && Row() >= TCustomGrid::FixedRows()) SetRowSelect(RowSelectIndex(Row()), !RowSelect(RowSelectIndex(Row())));
        if (cols && Col() >= TCustomGrid::FixedCols()) SetColSelect(Col(), !ColSelect(Col()));
        return;
    }
    // Only navigation keys go on from here; any other key leaves the flags as they are.
    switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: break;
    default: return;
    }
    // A plain move clears the flags and flags the new current row. Shift makes the flags match the
    // rectangle. Ctrl flags the current row on top of the others.
    const bool plain = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl);
    if (rows) {
        if (plain) ClearRowSelect();
        if (Shift.Contains(ssShift)) SelectRowsFromSelection(true);
        else if (Row() >= TCustomGrid::FixedRows()) SetRowSelect(RowSelectIndex(Row()), true);
    }
    if (cols) {
        if (plain) ClearColSelect();
        if (Shift.Contains(ssShift)) SelectColsFromSelection(true);
        else if (Col() >= TCustomGrid::FixedCols()) SetColSelect(Col(), true);
    }
}

// ---------------------------------------------------------------------------
// Merging by equal texts

void TExStringGrid::MergeColumnCells(int ColIndex, bool MainMerge) {
    // Columns past TotalColCount are refused.
    if (ColIndex < 0 || ColIndex >= TotalColCount()) return;
    // Only data rows are walked; fixed rows and footers are left out.
    const int first = TCustomGrid::FixedRows(), last = RowCount() - FFixedFooters - 1;
    if (first > last) return;
    int start = first, length = 1;
    for (int r = first + 1; r <= last; ++r) {
        // A run grows while a row's text equals the row above. Without MainMerge the rows' spans
        // must match as well. For example, texts A,A,B,B,B,C from row 1 merge rows 1 to 2 and 3 to
        // 5.
        if (GetCellEx(ColIndex, r) == GetCellEx(ColIndex, r - 1) && (MainMerge || RowSpanIdentical(r, r - 1))) {
            ++length;
            continue;
        }
        if (length > 1) MergeCells(ColIndex, start, 1, length);
        start = r;
        length = 1;
    }
    // The run still open at the last row is merged here.
    if (length > 1) MergeCells(ColIndex, start, 1, length);
}

void TExStringGrid::MergeRowCells(int RowIndex, bool MainMerge) {
    if (RowIndex < 0 || RowIndex >= RowCount()) return;
    // Only data columns are walked; fixed columns and fixed right columns are left out.
    const int first = TCustomGrid::FixedCols(), last = ColCount() - FFixedRightCols - 1;
    if (first > last) return;
    // The runs of equal texts (a run of one cell needs no area), all found
    // before the first is merged.
    struct TRun {
        int Start, Length;
    };
    std::vector<TRun> runs;
    TRun run{first, 0};
    String text;
    // Length columns from Col on that show Text.
    const auto along = [&](int Col, int Length, String Text) {
        if (run.Length > 0 && Text == text) {
            run.Length += Length;
            return;
        }
        if (run.Length > 1) runs.push_back(run);
        run = {Col, Length};
        text = std::move(Text);
    };
    if (MainMerge && !OnGetDisplText && !OnGetDisplWideText) {
        // Without hooks every column between two held cells shows the same
        // text (none), so such a gap is read once, from held cell to held
        // cell; column 1 alone, where node rows show their counts.
        const TGridCells& store = Data();
        for (int c = first; c <= last;) {
            // next is the next held column at or after c. When node rows exist, next is capped at
            // column 1 while c is 1 or less.
            const int next = std::min(store.NextHeldColumn(RowIndex, c), FHasNodeRows && c <= 1 ? 1 : INT_MAX);
            // If c itself is held, one column is read. Otherwise the gap up to the next held
            // column counts as that many equal cells; for example, c 3 with the next held column
            // at 7 adds columns 3 to 6 with one read.
            const int end = next > c ? std::min(next, last + 1) : c + 1;
            along(c, end - c, GetCellEx(c, RowIndex));
            c = end;
        }
    } else {
        // Each column is read one by one, since hooks or span checks can make neighbouring texts
        // differ.
        along(first, 1, GetCellEx(first, RowIndex));
        for (int c = first + 1; c <= last; ++c) {
            String t = GetCellEx(c, RowIndex);
            // A column whose spans differ from the one before starts a run of its own.
            if (!MainMerge && !ColSpanIdentical(c, c - 1) && t == text) {
                if (run.Length > 1) runs.push_back(run);
                // The new run starts with length one, so it is dropped unless later columns extend
                // it.
                run = {c, 1};
                continue;
            }
            along(c, 1, std::move(t));
        }
    }
    // The last run is still open after the loop and is kept when longer than one.
    if (run.Length > 1) runs.push_back(run);
    if (runs.empty()) return;
    // Every cell of every run gets properties of its own: all of them are
    // counted before the first merge, so that a refusal leaves the row as
    // it was, not half merged.
    TExGridTools::TLoadRows cells;
    // The sum covers every cell in every run. A run of 3 and a run of 2 ask for 5 properties.
    long long made = 0;
    for (const TRun& r : runs) made += r.Length;
    // The cell given is the last one of the last run, the farthest cell the merges reach.
    cells.Cell(runs.back().Start + runs.back().Length - 1, RowIndex);
    Tools().CheckCellsMade(cells, TExGridTools::TCellsMade::Properties(made), u"merging ", false);
    // The merges run only after the check, one area per run.
    for (const TRun& r : runs) MergeCells(r.Start, RowIndex, r.Length, 1);
}

void TExStringGrid::SplitColumnCells(int ColIndex) {
    if (ColIndex < 0 || ColIndex >= TotalColCount()) return;
    int r = 0;
    // After a split the walk jumps past the area's bottom, so each vertical merge is split only
    // once.
    while (r < RowCount() - FFixedFooters) {
        if (IsYMergedCell(ColIndex, r)) {
            const TRect area = FullCell(ColIndex, r);
            SplitCells(ColIndex, r);
            r = area.Bottom + 1;
        } else {
            ++r;
        }
    }
}

void TExStringGrid::SplitRowCells(int RowIndex) {
    if (RowIndex < 0 || RowIndex >= RowCount()) return;
    int c = 0;
    // The same jump past the area's right edge makes each horizontal merge split only once.
    while (c < ColCount() - FFixedRightCols) {
        if (IsMergedCell(c, RowIndex)) {
            const TRect area = FullCell(c, RowIndex);
            SplitCells(c, RowIndex);
            c = area.Right + 1;
        } else {
            ++c;
        }
    }
}

// The store is read again at each step, after a split may have changed what it holds.
void TExStringGrid::SplitAllCells() {
    // Merged cells hold properties: the walk goes from held cell to held cell.
    for (int r = Data().NextHeldRow(0); r < RowCount(); r = Data().NextHeldRow(r + 1))
        for (int c = Data().NextHeldColumn(r, 0); c < TotalColCount(); c = Data().NextHeldColumn(r, c + 1))
            if (IsMergedCell(c, r)) SplitCells(c, r);
}

void TExStringGrid::MergeCols(int ColIndex1, int ColIndex2, const String& Separator) {
    // Indexes out of range, or two equal indexes, change nothing.
    if (ColIndex1 < 0 || ColIndex2 < 0 || ColIndex1 >= TotalColCount() || ColIndex2 >= TotalColCount() ||
        ColIndex1 == ColIndex2)
        return;
    // Past the last row that may show a text each row takes the separator
    // alone: a blank one leaves them empty, as they are.
    const int rows = Trim(Separator).empty() ? TextRowExtent() : RowCount();
    for (int r = TCustomGrid::FixedRows(); r < rows; ++r)
        SetCellEx(ColIndex1, r, Trim(GetCellEx(ColIndex1, r) + Separator + GetCellEx(ColIndex2, r)));
    // The second column is removed only after the loop, so both indexes stay valid while cells are
    // read. When ColIndex2 is the lower one, ColIndex1 moves down by one.
    RemoveCols(ColIndex2, 1);
}
