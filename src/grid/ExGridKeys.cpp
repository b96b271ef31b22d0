// The grid's keyboard: Escape and Enter typed while the grid or its
// editor has the focus, the Enter and Tab advance, Home and End, wrapping
// arrows, scroll-only keys, clipboard keys, the incremental lookup and the
// last row kept clear of a shown search footer.
#include "grid/ExGrid.h"

#include "framework/SysUtils.h"
#include "framework/Threads.h"
#include "grid/foundation/MarkupText.h"

#include <algorithm>
#include <utility>

void TExStringGrid::KeyDown(Word& Key, TShiftState Shift) {
    FTools->KeyDownSelection = Selection();
    if (CellControlKeyDown(Key)) return;
    SearchFooterKey(Key, Shift);
    if (EditStartKey(Key, Shift)) return;
    if (Key == VK_TAB && Options().Contains(goTabs) && !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl)) {
        TabAdvance(Shift.Contains(ssShift));
        Key = 0;
        return;
    }
    if (ScrollOnlyKey(Key)) {
        Key = 0;
        return;
    }
    if (Key == VK_SPACE || Key == VK_RETURN) ClickControlByKey(Key);
    if (Key == VK_SPACE) ToggleRadioByKey();
    if (HomeEndKey(Key, Shift)) {
        ConsumeKey(Key, Shift);
        return;
    }
    NodeKey(Key);
    if (RowSelectScrollKey(Key, Shift) || SkipFixedKey(Key, Shift)) return;
    const Word key = Key;
    const int r0 = Row(), c0 = Col(), left = LeftCol();
    const TGridRect before = Selection();
    // Rows chosen by vertical keys leave the columns scrolled as they were.
    const bool keepLeft = (key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT) &&
                          Options().Contains(goRowSelect) && left != TCustomGrid::FixedCols() &&
                          FNavigation.KeepHorizScroll();
    AutoRowKey(key, Shift, true);
    // A shown search footer covers the grid's bottom: at the end of the view the
    // last row is scrolled clear of it, and keys there keep it clear.
    const bool footer = SearchFooter().Visible();
    const bool footerEnd = footer && TopRow() >= RowCount() - VisibleRowCount();
    const bool onLast = Row() >= RowCount() - 1;
    const bool moveKey = key >= VK_PRIOR && key <= VK_DOWN;  // PgUp, PgDn, End, Home and the arrows
    const bool towardsEnd = key == VK_NEXT || key == VK_END || key == VK_LEFT || key == VK_RIGHT || key == VK_DOWN;
    if (footerEnd && onLast) {
        if (key == VK_DOWN) ScrollAboveSearchFooter();
        if (key == VK_DOWN || (key == VK_RIGHT && Col() >= ColCount() - 1) ||
            (key == VK_LEFT && Col() <= TCustomGrid::FixedCols())) {
            ConsumeKey(Key, Shift);
            return;
        }
    }
    const bool otherKey = !moveKey && key != VK_SHIFT && key != VK_MENU;
    const bool footerLock = footerEnd && ((onLast && towardsEnd) || otherKey);
    const int top = TopRow();
    if (footerLock) BeginUpdate();
    if (keepLeft) BeginUpdate();
    const int reach = PageKeyReach(key, Shift);
    BaseKeyMove(Key, Shift);
    StopAboveFixedFooters(Shift, r0, reach);
    if (footerLock) {
        // The cell's own scrolling would bring the footer over the last row again.
        if (otherKey) SetTopRow(top, true);
        EndUpdate();
    }
    if (footer && towardsEnd && Row() == RowCount() - 1) ScrollRowAboveSearchFooter(Row());
    if (keepLeft) {
        SetLeftCol(left);
        EndUpdate();
    }
    MoveRowsKey(key, Shift, before, r0);
    CursorAdvanceKey(key, c0, r0);
    SkipDisabledRows(key, r0);
    SyncGridFollow(true, true);
    DisjunctKey(key, Shift);
    if (ClipboardKey(key, Shift)) {
        Key = 0;
        return;
    }
    AutoRowKey(key, Shift, false);
    if (key == VK_F2) DoF2Key(Col(), Row());
}

// The framework moves the cursor by the key, within the data rows: a row
// beyond them is refused as a cell that cannot be selected is.
void TExStringGrid::BaseKeyMove(Word& Key, TShiftState Shift) {
    struct Moving {
        bool& Flag;
        const bool Was;
        explicit Moving(bool& F) : Flag(F), Was(F) { Flag = true; }
        ~Moving() { Flag = Was; }
    } moving(FKeyMove);
    TBaseGrid::KeyDown(Key, Shift);
}

void TExStringGrid::ConsumeKey(Word& Key, TShiftState Shift) {
    Word pressed = Key;
    Key = 0;
    if (OnKeyDown) OnKeyDown(this, pressed, Shift);
}

bool TExStringGrid::EditStartKey(Word& Key, TShiftState Shift) {
    if (Key != VK_RETURN && Key != VK_F2) return false;
    const int rc = RealColIndex(Col()), r = Row();
    auto editing = [this] { return Options().Contains(goEditing); };
    auto swallow = [&] {
        ConsumeKey(Key, Shift);
        return true;
    };
    // Editing only by double click: Enter and F2 still start it on a cell that may be edited.
    if (FMouseActions.EditOnDblClickOnly() && !editing()) {
        const bool range = FMouseActions.RangeSelectAndEdit();
        FMouseActions.SetRangeSelectAndEdit(true);
        const bool editable = IsEditable(rc, r);
        FMouseActions.SetRangeSelectAndEdit(range);
        if (editable) SetOptions(Options() + TGridOptions{goEditing});
    }
    if (FMouseActions.RangeSelectAndEdit() && !editing()) {
        if (!IsEditable(rc, r)) return swallow();
        SetOptions(Options() + TGridOptions{goEditing});
        // Enter's own character opens the editor (the grid's Enter toggles it).
        if (Key == VK_F2) ShowInplaceEdit();
    }
    if (Key == VK_F2 && editing() && !IsEditable(rc, r)) return swallow();
    if (Key == VK_RETURN && !IsEditable(rc, r)) {
        // A form previewing keys has seen it: the key goes on as the framework's.
        if (TCustomForm* form = GetParentForm(this); form && form->KeyPreview()) {
            if (OnKeyDown) OnKeyDown(this, Key, Shift);
            return true;
        }
        return swallow();
    }
    return false;
}

void TExStringGrid::NodeKey(Word Key) {
    if ((Key != VK_RIGHT && Key != VK_LEFT) || !IsNode(RealRowIndex(Row()))) return;
    if (!IsMergedCell(Col(), Row())) return;  // only the node's merged cell opens and closes it
    if (Key == VK_RIGHT) ExpandNode(RealRowIndex(Row()));
    else ContractNode(RealRowIndex(Row()));
}

bool TExStringGrid::RowClearOfSearchFooter(int ARow) {
    if (!SearchFooter().Visible() || ARow < TopRow() || ARow >= RowCount()) return false;
    // The row's bottom as if the client went on below its end.
    TGridDrawInfo d;
    CalcDrawInfo(d);
    int y = d.Vert.FixedBoundary;
    for (int r = TopRow(); r < ARow; ++r) y += d.Vert.GetExtent(r) + d.Vert.EffectiveLineWidth;
    return y + d.Vert.GetExtent(ARow) <= ClientHeight() - SearchPanelHeight() + 2;
}

// A panel not made yet stands hidden at no height.
int TExStringGrid::SearchPanelHeight() const {
    const TSearchPanel* panel = FTools->SearchPanelIfMade();
    return panel ? panel->Height() : 0;
}

void TExStringGrid::ScrollRowAboveSearchFooter(int ARow) {
    if (!SearchFooter().Visible() || ARow < TopRow() || ARow >= RowCount()) return;
    if (ClientHeight() <= DefaultRowHeight() + SearchPanelHeight()) return;
    while (TopRow() < ARow && !RowClearOfSearchFooter(ARow)) SetTopRow(TopRow() + 1, true);
}

bool TExStringGrid::IsLastDataRow() {
    if (FFloatingFooter.Visible()) return Row() + 2 == RowCount();
    return Row() == LastCursorRow();
}

void TExStringGrid::SyncGridFollow(bool Cols, bool Rows) {
    TCustomGrid* other = FSyncGrid.Grid();
    if (!other || other == this) return;
    if (Cols && FSyncGrid.SelectionColumn() && Col() >= other->FixedCols() && Col() < other->ColCount())
        other->TCustomGrid::SetCol(Col());
    if (Rows && FSyncGrid.SelectionRow() && Row() >= other->FixedRows() && Row() < other->RowCount())
        other->TCustomGrid::SetRow(Row());
}

bool TExStringGrid::ScrollOnlyKey(Word Key) {
    if (!FNavigation.MoveScrollOnly()) return false;
    const int fr = TCustomGrid::FixedRows(), top = TopRow(), vis = VisibleRowCount();
    switch (Key) {
    case VK_PRIOR: SetTopRow(vis + fr < top ? top - vis : fr); return true;
    case VK_NEXT:
        if (top + vis < RowCount()) SetTopRow(std::min(top + vis, RowCount() - vis));
        return true;
    case VK_END: SetTopRow(std::max(fr, RowCount() - vis)); return true;
    case VK_HOME: SetTopRow(fr); return true;
    case VK_UP:
        if (top > fr) SetTopRow(top - 1);
        return true;
    case VK_DOWN:
        if (top + vis < RowCount()) SetTopRow(top + 1);
        return true;
    default: return false;
    }
}

void TExStringGrid::CursorAdvanceKey(Word Key, int X0, int Y0) {
    const TCursorAdvance how = FNavigation.CursorAdvance();
    if (how == caDefault) return;
    const bool snake = how == caSnake;
    const int fc = TCustomGrid::FixedCols(), fr = FirstCursorRow();
    const int lastCol = ColCount() - FFixedRightCols - 1, lastRow = LastCursorRow();
    int c = Col(), r = Row();
    // At an edge the cursor comes in again from the other side; snaking, one row or column on.
    if (Key == VK_LEFT && X0 == fc) {
        c = lastCol;
        if (snake && r > fr) --r;
    } else if (Key == VK_UP && Y0 == fr) {
        r = lastRow;
        if (snake && c > fc) --c;
    } else if (Key == VK_RIGHT && X0 + 1 == ColCount()) {
        c = fc;
        if (snake && r < lastRow) ++r;
    } else if (Key == VK_DOWN && Y0 == lastRow) {
        r = fr;
        if (snake && c < lastCol) ++c;
    } else {
        return;
    }
    FocusCell(c, r, true);
}

bool TExStringGrid::ClipboardKey(Word Key, TShiftState Shift) {
    const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
    if (Key == 'A' && ctrl && (Options().Contains(goRowSelect) || Options().Contains(goRangeSelect))) {
        const TGridRect all{FirstDataCol(), FirstCursorRow(), ColCount() - FFixedRightCols - 1, LastCursorRow()};
        if (all.Right < all.Left || all.Bottom < all.Top) return true;
        if (FMouseActions.DisjunctRowSelect())
            for (int r = all.Top; r <= all.Bottom; ++r) SetRowSelect(RowSelectIndex(r), true);
        AdjustKeySelection();
        FocusCell(all.Right, all.Bottom, true);
        SetSelection(all);
        return true;
    }
    if (!FNavigation.AllowClipboardShortCuts()) return false;
    auto run = [&](const TCanAddRowEvent& Ask, void (TExStringGrid::*Action)()) {
        bool allow = true;
        if (Ask) Ask(this, allow);
        if (allow) (this->*Action)();
        return true;
    };
    if ((ctrl && Key == 'X') || (shift && Key == VK_DELETE))
        return run(OnClipboardCut, &TExStringGrid::CutSelectionToClipboard);
    if (ctrl && (Key == 'C' || Key == VK_INSERT)) return run(OnClipboardCopy, &TExStringGrid::CopySelectionToClipboard);
    if ((ctrl && Key == 'V') || (shift && Key == VK_INSERT))
        return run(OnClipboardPaste, &TExStringGrid::PasteSelectionFromClipboard);
    return false;
}

void TExStringGrid::KeyPress(Char& Key) {
    // The Enter of an edit whose editor its validation closed: it moves on
    // and is told as from the editor, and opens no editor.
    if (Key == 13 && std::exchange(FEnterEnded, false)) {
        AdvanceCell(Col(), Row(), false, true, false, false);
        if (OnKeyPress) OnKeyPress(this, Key);
        Key = 0;
        return;
    }
    const int rc = RealColIndex(Col());
    if (Key == 27) {
        if (Options().Contains(goEditing) && FEditing) RestoreEditValue();
        if (OnKeyPress) OnKeyPress(this, Key);
        return;
    }
    if (Key == 13 && !FNavigation.AdvanceOnEnter() && !IsEditable(rc, Row())) {
        if (OnKeyPress) OnKeyPress(this, Key);
        Key = 0;
        return;
    }
    // Enter from an editor, or on a control cell, which opens no editor to take it.
    const bool control = Key == 13 && HasClickControl(rc, Row());
    if (Key == 13 && (!Focused() || control)) {
        AdvanceCell(Col(), Row(), EditorMode(), true, false, false);
        if (!FNavigation.AdvanceAutoEdit()) {
            if (OnKeyPress) OnKeyPress(this, Key);
            Key = 0;
            return;
        }
        if (control) {
            if (OnKeyPress) OnKeyPress(this, Key);
            if (FNavigation.AdvanceOnEnter()) ShowInplaceEdit();
            return;
        }
    }
    if (!Options().Contains(goEditing) && FNavigation.AutoGotoWhenSorted() && Key != 13 && Key != 9) LookupKey(Key);
    TBaseGrid::KeyPress(Key);
}

void TExStringGrid::LookupKey(Char Key) {
    if (!FNavigation.AutoGotoIncremental()) {
        SearchInc = String(1, Key);
    } else {
        if (Key == 8) {
            if (!SearchInc.empty()) SearchInc.pop_back();
        } else {
            SearchInc += Key;
        }
        SearchTics = 0;
    }
    if (SearchInc.empty()) return;
    const int r = Search(AnsiUpperCase(SearchInc));
    if (r >= 0) FocusCell(Col(), r, true);
    else SearchInc.clear();
}

// One Enter advance: the walk from the start cell to the cell it reaches,
// the move there and the editing it starts. The bounds move on when a row
// or column is appended past the end.
struct TEnterAdvance {
    TExStringGrid& Grid;
    const int C0, R0;
    const bool Forward;
    const int FirstCol, FirstRow;
    // ColCount leaves hidden columns out, so only the shown fixed right ones end the data.
    int LastCol, LastRow;
    const TAdvanceDirection Dir;
    const bool Loop;
    int C, R;
    // A row or column appended past the end holds no cell to edit: the advance stops there.
    bool Ended = false;

    TEnterAdvance(TExStringGrid& G, int ACol, int ARow, bool AForward)
        : Grid(G), C0(ACol), R0(ARow), Forward(AForward), FirstCol(G.FirstDataCol()),
          FirstRow(G.FirstCursorRow()), LastCol(G.ColCount() - G.VisibleFixedRightCols() - 1),
          LastRow(G.LastCursorRow()), Dir(G.FNavigation.AdvanceDirection()),
          Loop(G.FNavigation.AdvanceOnEnterLoop()), C(ACol), R(ARow) {}

    bool Editable(int ACol, int ARow) {
        bool e = true;
        Grid.CellEditable(Grid.RealColIndex(ACol), ARow, e);
        return e;
    }
    bool FindTarget();
    bool Step();
    bool AlongTheRow();
    bool AppendRow();
    bool RowHasEditableCell(int ARow);
    void DownTheColumn();
    void AppendColumn();
    bool ColumnHasEditableCell(int ACol);
    void BackAlongTheRow();
    void BackUpTheColumn();
    bool MoveToTarget();
    void EditAtTarget(bool EditorShown, bool AutoEdit);
    void EnterClickTarget();
};

// Read-only cells are skipped; a walk back to the start leaves the cursor there.
bool TEnterAdvance::FindTarget() {
    if (!Step() || Ended) return false;
    while (!Editable(C, R) && Grid.FNavigation.AdvanceSkipReadOnlyCells()) {
        if ((C == C0 && R == R0) || !Step() || Ended) return false;
    }
    return true;
}

// One step from (C, R); false when the cell stays.
bool TEnterAdvance::Step() {
    if (Forward && (Dir == adLeftRight || Dir == adLeftRightInRow)) return AlongTheRow();
    if (Forward) DownTheColumn();
    else if (Dir == adLeftRight) BackAlongTheRow();
    else if (Dir == adTopBottom) BackUpTheColumn();
    else return false;
    return true;
}

bool TEnterAdvance::AlongTheRow() {
    if (C + Grid.CellSpan(C, R).X < LastCol) C += Grid.CellSpan(C, R).X + 1;
    else if (Dir == adLeftRightInRow) {
        if (!Loop) return false;
        C = FirstCol;
    } else if (R < LastRow) {
        ++R;
        C = FirstCol;
    } else if (Grid.FNavigation.AdvanceInsert()) {
        return AppendRow();
    } else {
        if (!Loop) return false;
        R = FirstRow;
        C = FirstCol;
    }
    return true;
}

// Past the last cell a row is appended when allowed.
bool TEnterAdvance::AppendRow() {
    bool allow = true;
    Grid.DoCanAddRow(allow);
    C = FirstCol;
    if (!allow) return true;
    Grid.AddRow();
    LastRow = Grid.LastCursorRow();
    ++R;
    if (Grid.OnAutoAddRow) Grid.OnAutoAddRow(&Grid, LastRow);
    if (RowHasEditableCell(R)) return true;
    Ended = true;
    return false;
}

bool TEnterAdvance::RowHasEditableCell(int ARow) {
    for (int k = Grid.TCustomGrid::FixedCols(); k < Grid.ColCount(); ++k)
        if (Editable(k, ARow)) return true;
    return false;
}

void TEnterAdvance::DownTheColumn() {
    if (R < LastRow) ++R;
    else if (Dir == adTopBottomInCol) R = FirstRow;
    else if (C < LastCol || !Grid.FNavigation.AdvanceInsert()) {
        R = FirstRow;
        C = C < LastCol ? C + 1 : FirstCol;
        Grid.Invalidate();
    } else {
        AppendColumn();
    }
}

// Past the last cell a new column is appended and entered.
void TEnterAdvance::AppendColumn() {
    const int span = Grid.CellSpan(C, R).X;
    Grid.SetColCount(Grid.ColCount() + 1);
    LastCol = Grid.ColCount() - Grid.VisibleFixedRightCols() - 1;
    R = FirstRow;
    C += span + 1;
    if (Grid.OnAutoInsertCol) Grid.OnAutoInsertCol(&Grid, LastCol);
    Grid.Invalidate();
    if (!ColumnHasEditableCell(C)) Ended = true;
}

bool TEnterAdvance::ColumnHasEditableCell(int ACol) {
    for (int k = FirstRow; k <= LastRow; ++k)
        if (Editable(ACol, k)) return true;
    return false;
}

void TEnterAdvance::BackAlongTheRow() {
    if (C > FirstCol) --C;
    else {
        R = R > FirstRow ? R - 1 : LastRow;
        C = LastCol;
    }
}

void TEnterAdvance::BackUpTheColumn() {
    if (R > FirstRow) --R;
    else {
        C = C > FirstCol ? C - 1 : LastCol;
        R = LastRow;
    }
}

// OnAutoAdvance may choose another target or refuse; false when the cursor stays.
bool TEnterAdvance::MoveToTarget() {
    if (!Editable(C, R)) {
        Grid.MoveColRow(C, R, true, true);
        return true;
    }
    bool allow = true;
    if (Grid.OnAutoAdvance) {
        Grid.OnAutoAdvance(&Grid, Grid.FAERow, Grid.FAECol, R, C, allow);
        C = std::clamp(C, 0, Grid.ColCount() - 1);
        R = std::clamp(R, 0, Grid.RowCount() - 1);
    }
    if (!allow) return false;
    // The move reports its change once, from the cell the advance started at.
    if (Grid.OnCellChanging && (C != Grid.Col() || R != Grid.Row()))
        Grid.OnCellChanging(&Grid, Grid.FAERow, Grid.FAECol, R, C, allow);
    Grid.FDisableChange = true;
    if (allow) Grid.MoveColRow(C, R, true, true);
    else Grid.SelectCell(C0, R0);
    Grid.FDisableChange = false;
    return allow;
}

void TEnterAdvance::EditAtTarget(bool EditorShown, bool AutoEdit) {
    const bool clickTarget = Grid.Col() == C && Grid.Row() == R && Grid.HasClickControl(Grid.RealColIndex(C), R);
    if (EditorShown && ((AutoEdit && Grid.FNavigation.AdvanceAutoEdit()) || clickTarget) && Grid.Col() == C &&
        Grid.Row() == R && Editable(C, R)) {
        Grid.ShowEditor();
        if (clickTarget) EnterClickTarget();
    }
}

void TEnterAdvance::EnterClickTarget() {
    // Passing the start cell again switches editing back as that cell had it.
    Grid.FDisableChange = true;
    Grid.MoveColRow(C0, R0, false, false);
    Grid.MoveColRow(C, R, false, false);
    if (!Grid.HasClickControl(Grid.RealColIndex(C0), R0)) {
        // Entering a control by Enter toggles it, as a click would.
        Grid.SimulateCellClick(C, R);
        if (Grid.FNavigation.AdvanceDirection() != adLeftRight) Grid.HideEditor();
    }
    Grid.FDisableChange = false;
    bool allow = true;
    if (Grid.OnCellChanging) Grid.OnCellChanging(&Grid, R0, C0, Grid.Row(), Grid.Col(), allow);
    TEditorType startKind = Grid.FDefaultEditor;
    Grid.GetCellEditor(Grid.RealColIndex(C0), R0, startKind);
    if (!IsTextEditorKind(startKind)) Grid.HideEditor();
}

void TExStringGrid::AdvanceCell(int ACol, int ARow, bool EditorShown, bool Forward, bool AutoEdit, bool Force) {
    if (!FNavigation.AdvanceOnEnter() && !Force) return;
    if (FMouseActions.RangeSelectAndEdit() && !Options().Contains(goEditing)) SetOptions(Options() + TGridOptions{goEditing});
    FAECol = ACol;
    FAERow = ARow;
    TEnterAdvance walk(*this, ACol, ARow, Forward);
    if (!walk.FindTarget() || !walk.MoveToTarget()) return;
    walk.EditAtTarget(EditorShown, AutoEdit);
    if (FMouseActions.DisjunctRowSelect()) {
        ClearRowSelect();
        SetRowSelect(RowSelectIndex(Row()), true);
    }
}

bool TExStringGrid::HasClickControl(int ACol, int ARow) {
    return HasGraphicOfKinds(ACol, ARow,
                             {ctCheckBox, ctDataCheckBox, ctRadio, ctButton, ctBitButton, ctVirtCheckBox,
                              ctRowCheckBox, ctRadioButton, ctTriStateCheckBox});
}

void TExStringGrid::CursorWalk(bool Forward, bool CommitFirst, const std::function<bool()>& Commit) {
    const int col = Col(), row = Row();
    const int target = Forward ? col + CellSpan(col, row).X + 1 : col - 1;
    const bool inside = Forward ? col < ColCount() - FFixedRightCols - 1 : col > TCustomGrid::FixedCols();
    // A control cell is not edited: the cursor only goes there.
    if (inside && HasClickControl(RealColIndex(target), row)) {
        if (!Commit()) return;
        HideInplaceEdit();
        SetCol(target);
        return;
    }
    if (CommitFirst && !Commit()) return;
    // Closed before the grid takes the focus: a focused editor would keep it.
    HideInplaceEdit();
    if (CanFocus()) SetFocus();
    const TAdvanceDirection direction = FNavigation.AdvanceDirection();
    FNavigation.SetAdvanceDirection(adLeftRight);
    AdvanceCell(col, row, true, Forward, true, true);
    FNavigation.SetAdvanceDirection(direction);
    if (!FNavigation.CursorWalkAlwaysEdit()) HideInplaceEdit();
    else if (!FEditMode && IsEditable(RealColIndex(Col()), Row())) ShowInplaceEdit();
}

bool TExStringGrid::CanSelectCell(int ACol, int ARow) {
    bool can = Options().Contains(goEditing) ? IsEditable(RealColIndex(ACol), ARow) : !IsFixed(ACol, ARow);
    if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
    return can;
}

void TExStringGrid::SimulateCellClick(int ACol, int ARow) {
    const TRect R = CellRect(ACol, ARow);
    auto down = std::move(OnMouseDown);
    auto up = std::move(OnMouseUp);
    OnMouseDown = nullptr;
    OnMouseUp = nullptr;
    FForceSel = true;
    const LPARAM at = LPARAM((Word(R.Top + 2) << 16) | Word(R.Left + 2));
    Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    Perform(WM_LBUTTONUP, 0, at);
    FForceSel = false;
    OnMouseDown = std::move(down);
    OnMouseUp = std::move(up);
}

int TExStringGrid::FirstSelectableCol(int ARow) {
    for (int c = 0; c < ColCount(); ++c)
        if (CanSelectCell(c, ARow)) return c;
    return -1;
}

int TExStringGrid::LastSelectableCol(int ARow) {
    for (int c = ColCount() - 1; c >= 0; --c)
        if (CanSelectCell(c, ARow)) return c;
    return -1;
}

int TExStringGrid::FirstDataCol() const {
    const int fixed = TCustomGrid::FixedCols();
    return fixed == 0 && FHasNodeRows && ColCount() > 1 ? 1 : fixed;
}

int TExStringGrid::VisibleFixedRightCols() const {
    const int total = ColCount() + FNumHidden;
    int shown = 0;
    for (int rc = std::max(0, total - FFixedRightCols); rc < total; ++rc)
        if (!IsHiddenColumn(rc)) ++shown;
    return shown;
}

// One Tab move from the current cell over the cells that may be selected.
struct TTabMove {
    TExStringGrid& Grid;
    bool& HandOn;
    const int FirstCol, FirstRow;
    const int Vfrc;
    const int LastRow;
    const int C, R;
    const TPoint Span;

    TTabMove(TExStringGrid& G, bool& AHandOn)
        : Grid(G), HandOn(AHandOn), FirstCol(G.FirstDataCol()), FirstRow(G.FirstCursorRow()),
          Vfrc(G.VisibleFixedRightCols()), LastRow(G.LastCursorRow()), C(G.Col()), R(G.Row()),
          Span(G.CellSpan(C, R)) {}

    // The column past the last one a Tab stops at.
    int EndCol() const { return Grid.ColCount() - Vfrc; }
    int LeftIn(int ARow, int From, int To);
    int RightIn(int ARow, int From);
    void Forced(int ACol, int ARow);
    void DownTheColumns(bool Backward);
    bool BackAlongTheRows();
    bool RoundTheRowsUpward(int ARow);
    bool OnAlongTheRows();
    void IntoTheRestOfTheRow();
    void JumpToTheNextRow();
    bool OnToALaterRow();
    void PastTheEnd();
};

// The last selectable base cell of row ARow searched from column From down to To.
int TTabMove::LeftIn(int ARow, int From, int To) {
    for (int k = From; k >= To; --k)
        if (Grid.IsBaseCell(k, ARow) && Grid.CanSelectCell(k, ARow)) return k;
    return -1;
}

// The first selectable base cell of row ARow from column From on.
int TTabMove::RightIn(int ARow, int From) {
    for (int k = From; k < EndCol(); ++k)
        if (Grid.IsBaseCell(k, ARow) && Grid.CanSelectCell(k, ARow)) return k;
    return -1;
}

void TTabMove::Forced(int ACol, int ARow) {
    Grid.FForceSel = true;
    Grid.FocusCell(ACol, ARow, true);
    Grid.FForceSel = false;
}

// Down (up) the column, then on to the next (previous) one.
void TTabMove::DownTheColumns(bool Backward) {
    if (Backward) {
        if (R > FirstRow) Grid.SetRow(R - 1);
        else Grid.FocusCell(C > FirstCol ? C - 1 : EndCol() - 1, LastRow, true);
    } else if (R + Span.Y + 1 <= LastRow) {
        Grid.SetRow(R + Span.Y + 1);
    } else {
        Grid.GotoFirstRow();
        if (C < EndCol() - 1) Grid.SetCol(C + 1);
        else {
            Grid.SetCol(FirstCol);
            HandOn = true;
        }
    }
}

bool TTabMove::BackAlongTheRows() {
    const int found = C > FirstCol ? LeftIn(R, C - 1, FirstCol) : -1;
    if (found >= 0) {
        Grid.SetCol(found);
        return true;
    }
    const int row = R > FirstRow ? R - 1 : LastRow;
    if (C <= FirstCol) return RoundTheRowsUpward(row);
    // Nothing to the left: the last selectable cell of the row above
    // (of the last row, scrolled into view, from the first row).
    const int last = Grid.LastSelectableCol(row);
    if (last < 0) return false;
    Grid.FocusCell(last, row, true);
    Grid.MoveToBaseCell();
    return true;
}

// From the first column each row upward is tried once, and round.
bool TTabMove::RoundTheRowsUpward(int ARow) {
    int row = ARow;
    for (int i = 0; i <= LastRow - FirstRow; ++i) {
        const int last = LeftIn(row, EndCol() - 1, Grid.TCustomGrid::FixedCols());
        if (last >= 0) {
            Grid.FocusCell(last, row, true);
            return true;
        }
        row = row > FirstRow ? row - 1 : LastRow;
    }
    return false;
}

bool TTabMove::OnAlongTheRows() {
    if (C + Span.X + 1 < EndCol()) {
        IntoTheRestOfTheRow();
        return true;
    }
    if (R < LastRow && OnToALaterRow()) return true;
    PastTheEnd();
    return true;
}

void TTabMove::IntoTheRestOfTheRow() {
    int next = C + Span.X + 1;
    while (next < EndCol() && !Grid.CanSelectCell(next, R)) ++next;
    if (next < EndCol()) Grid.SetCol(next);
    else JumpToTheNextRow();
}

// The rest of the row is refused: on to the next row, whose change is
// told here as the forced move skips the usual checks.
void TTabMove::JumpToTheNextRow() {
    Grid.FForceSel = true;
    if (R < LastRow) {
        const int first = Grid.FirstSelectableCol(R + 1);
        bool allow = true;
        if (Grid.OnRowChanging) Grid.OnRowChanging(&Grid, R, R + 1, allow);
        if (Grid.OnCellChanging) Grid.OnCellChanging(&Grid, R, C, R + 1, first, allow);
        if (Grid.OnColChanging) Grid.OnColChanging(&Grid, C, first, allow);
        if (allow) Grid.FocusCell(first >= 0 ? first : Grid.TCustomGrid::FixedCols(), R + 1, true);
    } else {
        const int first = Grid.FirstSelectableCol(FirstRow);
        if (first >= 0) Grid.FocusCell(first, FirstRow, true);
        HandOn = true;
    }
    Grid.FForceSel = false;
}

// The first selectable cell of a later row; false when none has one.
bool TTabMove::OnToALaterRow() {
    const int first = RightIn(R + 1, FirstCol);
    if (first >= 0) {
        Forced(first, R + 1);
        return true;
    }
    for (int row = R + 2; row <= LastRow; ++row) {
        const int any = Grid.FirstSelectableCol(row);
        if (any >= 0) {
            Forced(any, row);
            return true;
        }
    }
    return false;
}

// Past the end: back to the first row, or a new row, and the focus goes on.
void TTabMove::PastTheEnd() {
    bool allow = !Grid.FNavigation.TabToNextAtEnd() && Grid.FNavigation.AdvanceInsert();
    if (allow) Grid.DoCanAddRow(allow);
    if (allow) {
        // The new row goes above a floating footer's row.
        int added;
        if (Grid.FFloatingFooter.Visible()) {
            Grid.InsertRows(Grid.RowCount() - 1, 1);
            added = Grid.RowCount() - 2;
        } else {
            Grid.AddRow();
            added = Grid.LastCursorRow();
        }
        Grid.SetRow(added);
        if (Grid.OnAutoAddRow) Grid.OnAutoAddRow(&Grid, Grid.LastCursorRow());
    } else {
        Grid.GotoFirstRow();
    }
    const int first = Grid.FirstSelectableCol(Grid.Row());
    Grid.SetCol(first >= 0 ? first : FirstCol);
    HandOn = true;
}

bool TExStringGrid::TabStep(bool Backward, bool& HandOn) {
    TTabMove move(*this, HandOn);
    if (FNavigation.TabAdvanceDirection() != adLeftRight) {
        move.DownTheColumns(Backward);
        return true;
    }
    return Backward ? move.BackAlongTheRows() : move.OnAlongTheRows();
}

bool TExStringGrid::TabAdvance(bool Backward) {
    if (OnKeyDown) {
        Word key = VK_TAB;
        OnKeyDown(this, key, Backward ? TShiftState{ssShift} : TShiftState{});
        if (key != VK_TAB) return true;
    }
    if (TCustomGrid::FixedCols() >= ColCount() - VisibleFixedRightCols() || FirstCursorRow() > LastCursorRow())
        return true;
    // An editor or handler asking again for the Tab now under way is not moved twice.
    if (Col() == FLastTabCol && Row() == FLastTabRow) return true;
    const int c0 = Col(), r0 = Row();
    bool handOn = false;
    // Editing is judged as the Tab found it: a move onto a cell that cannot be
    // edited switches the option off.
    const bool editing = Options().Contains(goEditing);
    // A cell that cannot be edited while editing, or a merged cell entered
    // past its base, moves on. A walk that finds no cell to stay on (it comes
    // back to the start or gets stuck) leaves the cursor at the start.
    bool settled = false;
    for (int steps = (ColCount() + 1) * (RowCount() + 1); steps > 0; --steps) {
        FLastTabCol = Col();
        FLastTabRow = Row();
        const int rows = RowCount();
        if (!TabStep(Backward, handOn)) break;
        if ((Col() == FLastTabCol && Row() == FLastTabRow) || (Col() == c0 && Row() == r0)) break;
        const bool skip = editing && !IsCellEditable(RealColIndex(Col()), Row());
        settled = (!skip && (Backward || IsBaseCell(Col(), Row()))) || RowCount() != rows ||
                  (handOn && FNavigation.TabToNextAtEnd());
        if (settled) break;
    }
    if (!settled && (Col() != c0 || Row() != r0)) {
        FForceSel = true;
        FocusCell(c0, r0, true);
        FForceSel = false;
        handOn = false;
    }
    if (FNavigation.AdvanceAutoEdit() && !HasClickControl(RealColIndex(Col()), Row()) &&
        IsEditable(RealColIndex(Col()), Row()))
        SimulateCellClick(Col(), Row());
    FLastTabCol = FLastTabRow = -1;
    if (FNavigation.AlwaysEdit() && CanFocus()) SetFocus();
    if (handOn && FNavigation.TabToNextAtEnd()) {
        if (TCustomForm* form = GetParentForm(this)) {
            HideInplaceEdit();
            form->SelectNext(this, !Backward, true);
            return false;
        }
    }
    return true;
}

bool TExStringGrid::HomeEndKey(Word Key, TShiftState Shift) {
    if (Key != VK_HOME && Key != VK_END) return false;
    const THomeEndAction how = FNavigation.HomeEndKey();
    const bool home = Key == VK_HOME, ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
    const int fc = TCustomGrid::FixedCols(), fr = FirstCursorRow();
    const bool footer = FFloatingFooter.Visible();
    // A shown floating footer of any style takes the grid's last row from End.
    const int lastRow = footer && RowCount() > 2 ? RowCount() - 2 : LastCursorRow();
    // A grid holding only its header row keeps the framework's handling.
    if (how != heFirstLastCell && FFixedRowAlways && RowCount() == 1) return false;
    // With no column to stand on the cursor keeps its column. End stops on
    // the last column it may take: fixed right columns take none.
    auto firstSelectable = [&](int r) {
        const int c = FirstSelectableCol(r);
        return c < 0 ? Col() : c;
    };
    auto lastSelectable = [&](int r) {
        const int c = LastSelectableCol(r);
        return c < 0 ? Col() : c;
    };
    if (how == heFirstLastCell && !ctrl) {
        if (home) FocusCell(fc, fr, true);
        else FocusCell(lastSelectable(lastRow), lastRow, true);
        MoveToBaseCell();
        return true;
    }
    // Ctrl+End takes the framework to the grid's last cell, which a fixed
    // right column or a fixed footer row refuses: the cursor stops on the
    // last cell it may take instead, as End by cells does.
    if (!home && ctrl && (FFixedRightCols > 0 || FFixedFooters > 0)) {
        FocusCell(lastSelectable(lastRow), lastRow, !shift);
        MoveToBaseCell();
        return true;
    }
    if (how == heFirstLastRow && !ctrl) {
        const int from = Row(), to = home ? fr : lastRow, left = LeftCol();
        if (shift) {
            // The rows from the one the key was pressed on, the cursor ending on the new row.
            SetSelection({0, from, ColCount() - 1, to});
            if (FMouseActions.DisjunctRowSelect()) SelectRowsFromSelection(false);
        } else {
            FocusCell(Col(), to, true);
            MoveToBaseCell();
            if (FMouseActions.DisjunctRowSelect()) {
                ClearRowSelect();
                SetRowSelect(RowSelectIndex(Row()), true);
            }
        }
        // The last row is shown right above the footers.
        if (!home && (footer || FFixedFooters > 0)) SetTopRow(std::max(fr, RowCount() - VisibleRowCount()));
        if (Options().Contains(goRowSelect) && FNavigation.KeepHorizScroll()) SetLeftCol(left);
        return true;
    }
    if (how == heFirstLastColumn && home && ctrl) {
        FocusCell(firstSelectable(fr), fr, true);
        MoveToBaseCell();
        SetLeftCol(FirstDataCol());
        return true;
    }
    if (how == heFirstLastColumn && !ctrl && !Options().Contains(goRowSelect)) {
        const int r = Row();
        if (shift) {
            // From the current cell to the row's first (last) column, the cursor ending there.
            // A hidden fixed right column takes no shown place.
            SetSelection({Col(), r, home ? fc : ColCount() - VisibleFixedRightCols() - 1, r});
            InvalidateRow(r);
        } else if (home) {
            FocusCell(firstSelectable(r), r, true);
            MoveToBaseCell();
            SetLeftCol(FirstDataCol());
        } else {
            FocusCell(lastSelectable(r), r, true);
            MoveToBaseCell();
            SetLeftCol(std::max(fc, ColCount() - VisibleColCount()));
        }
        return true;
    }
    return false;
}
