// The grid control's editing road: edit permission per cell, switching
// goEditing as the current cell moves, opening the editor, moving values
// between cell and editor, validation and the end-of-edit message.
#include "grid/ExGrid.h"

#include "grid/foundation/CellCodecs.h"
#include "grid/foundation/GridUndoRedo.h"

#include "framework/BalloonTip.h"

#include "framework/Messages.h"

#include <algorithm>
#include <iterator>

namespace {

// The kinds edited in the text editor; edNone opens nothing, every other
// kind has a dedicated editor control.
constexpr TEditorType TextEditorKinds[] = {edNormal,    edNumeric,   edPositiveNumeric, edFloat,
                                           edCapital,   edMixedCase, edPassword,        edLowerCase,
                                           edUpperCase, edValidChars, edPositiveFloat};

}  // namespace

bool IsTextEditorKind(TEditorType Kind) {
    return std::find(std::begin(TextEditorKinds), std::end(TextEditorKinds), Kind) != std::end(TextEditorKinds);
}

// ---------------------------------------------------------------------------
// Edit permission

void TExStringGrid::CellEditable(int ACol, int ARow, bool& CanEdit) {
    TPoint b = BaseCell(ACol, ARow);
    if (CanEdit && CellPropsAssigned(b.X, b.Y)) {
        CanEdit = !GetCellProperties(b.X, b.Y)->ReadOnly() &&
                  (Options().Contains(goEditing) || FEditDisable || FMouseActions.RangeSelectAndEdit());
    }
    if (b.X < TotalColCount()) DoCanEditCell(b.X, b.Y, CanEdit);
    else CanEdit = true;
}

void TExStringGrid::DoCanEditCell(int ACol, int ARow, bool& CanEdit) {
    if (OnCanEditCell) OnCanEditCell(this, ARow, ACol, CanEdit);
}

void TExStringGrid::IsFixedCell(int ACol, int ARow, bool& IsFixed) {
    int d = DisplColIndex(ACol);
    if (d < TCustomGrid::FixedCols() || ARow < TCustomGrid::FixedRows()) IsFixed = true;
    // A header kept by FixedRowAlways (FixedColAlways) while the grid has no other rows (columns).
    if (FFixedRowAlways && RowCount() == FFixedRowsMin && ARow <= FFixedRowsMin) IsFixed = true;
    if (FFixedColAlways && ColCount() == FFixedColsMin && d < FFixedColsMin) IsFixed = true;
    if (!IsFixed && OnIsFixedCell) OnIsFixedCell(this, ARow, ACol, IsFixed);
}

bool TExStringGrid::IsFixed(int ACol, int ARow) {
    TPoint b = BaseCell(RealColIndex(ACol), ARow);
    int d = DisplColIndex(b.X);
    if (FFixedFooters > 0 && b.Y >= RowCount() - FFixedFooters) return true;
    // The fixed right columns are the last real ones, shown or hidden, as painted.
    if (FFixedRightCols > 0 && b.X >= ColCount() + FNumHidden - FFixedRightCols && d < ColCount()) return true;
    bool fixed = false;
    IsFixedCell(b.X, b.Y, fixed);
    return fixed;
}

bool TExStringGrid::IsCellEditable(int ACol, int ARow) {
    TPoint b = BaseCell(ACol, ARow);
    bool canEdit = true;
    CellEditable(b.X, b.Y, canEdit);
    bool fixed = false;
    IsFixedCell(b.X, b.Y, fixed);
    return canEdit && !fixed;
}

bool TExStringGrid::IsEditable(int ACol, int ARow) {
    if (!Options().Contains(goEditing) && !FMouseActions.RangeSelectAndEdit() && !FEditDisable) return false;
    return IsCellEditable(ACol, ARow);
}

void TExStringGrid::GetCellEditor(int ACol, int ARow, TEditorType& AEditor) {
    if (OnGetEditorType) OnGetEditorType(this, ACol, ARow, AEditor);
}

bool TExStringGrid::IsEditorNone(int ACol, int ARow) {
    if (!OnGetEditorType) return false;
    TEditorType e = edNormal;
    OnGetEditorType(this, ACol, ARow, e);
    return e == edNone;
}

void TExStringGrid::DisableEditing() { SetOptions(Options() - TGridOptions{goEditing}); }

// ---------------------------------------------------------------------------
// SelectCell: switches editing for the target cell, validates a pending
// edit and fires the changing events.

void TExStringGrid::DoCellChanging(int NewCol, int NewRow, bool& Allow) {
    if (NewRow != Row() && OnRowChanging) OnRowChanging(this, Row(), NewRow, Allow);
    if (NewCol != Col() && OnColChanging) OnColChanging(this, Col(), NewCol, Allow);
    if ((NewRow != Row() || NewCol != Col()) && OnCellChanging && !FDisableChange) OnCellChanging(this, Row(), Col(), NewRow, NewCol, Allow);
}

bool TExStringGrid::SelectCell(int ACol, int ARow) {
    if (FForceSel || !Parent()) return true;
    if (KeyMoveRefused(ARow)) return false;
    bool canSelect = true;
    bool result = false;
    if (ACol < 0 || ARow < 0) return false;
    if (RowRefused(ARow)) return false;
    int rc = RealColIndex(ACol);
    if (IsMergedNonBaseCell(rc, ARow) && !Options().Contains(goRangeSelect)) {
        TPoint b = BaseCell(rc, ARow);
        MoveColRow(DisplColIndex(b.X), b.Y, true, true);
        RepaintCell(b.X, b.Y);
        return false;
    }
    // Read where it lies: a row of millions of slots (a far cell of a grid
    // a few bytes declare) is not turned into a String a slot to be read.
    String s(GridCellView(rc, ARow));
    bool editorFocused = InplaceEditor() && InplaceEditor()->Focused();

    if (HasCheckBox(rc, ARow)) {
        bool canEdit = true;
        CellEditable(rc, ARow, canEdit);
        if (!FEditDisable)
            FEditDisable = !canEdit && (Options().Contains(goEditing) || FMouseActions.RangeSelectAndEdit());
        if (!Options().Contains(goEditing) && !Options().Contains(goRowSelect) && canEdit) {
            FEditChange = true;
            SetOptions(Options() + TGridOptions{goEditing});
        }
    } else {
        bool canEdit = Options().Contains(goEditing) || FEditDisable;
        CellEditable(rc, ARow, canEdit);
        if (canEdit && FMouseActions.DirectEdit()) {
            FEditControl = FDefaultEditor;
            if (IsEditorNone(rc, ARow)) canEdit = false;
        }
        if (FMouseActions.EditOnDblClickOnly()) canEdit = false;
        if (canEdit) {
            FEditDisable = false;
            if (!Options().Contains(goEditing)) {
                FEditChange = true;
                if (!FEditing) StoreOldCell(ACol, ARow);
                if (Options().Contains(goRowSelect) && FMouseActions.RangeSelectAndEdit())
                    SetOptions(Options() - TGridOptions{goRowSelect});
                SetOptions(Options() + TGridOptions{goEditing});
            }
            if (FEditing && FEditMode) {
                HideInplaceEdit();
                s = String(GridCellView(rc, ARow));
            }
        } else {
            if (FEditing && FEditMode) {
                HideInplaceEdit();
                s = String(GridCellView(rc, ARow));
            }
            if (Options().Contains(goEditing)) {
                FEditMode = false;
                FEditDisable = true;
                FEditChange = true;
                SetOptions(Options() - TGridOptions{goEditing});
                SetEditorMode(false);
            }
        }
    }

    // A key that leaves the text editor at its edge moves the cursor with the
    // edit still pending: it is validated here, while its cell is current,
    // not later with the text of a cell the cursor moved on to.
    const bool leaving = editorFocused && (ACol != Col() || ARow != Row());
    if (!FEditing || (editorFocused && !leaving)) {
        DoCellChanging(ACol, ARow, canSelect);
        if (IsFixed(ACol, ARow) || !canSelect)
            result = (canSelect && Options().Contains(goRowSelect)) ||
                     (FFixedRowAlways && RowCount() == TCustomGrid::FixedRows());
        else
            result = TBaseGrid::SelectCell(ACol, ARow);
    } else {
        String old = FCellCache;
        // The edited cell's own text: a handler of the closing (OnEditingDone)
        // may have moved the cursor away from it, or the cell itself.
        const String current = FDoneTextKept ? FDoneText : EditedCellText();
        FDoneTextKept = false;
        // A cell holding wide text is validated as such, with its decoded text.
        result = current.size() >= 2 && current[0] == u'|' && current[1] == u'\\'
                     ? ValidateCellWide(DecodeWideCellText(current))
                     : ValidateCell(current);
        DoCellChanging(ACol, ARow, canSelect);
        if (!canSelect) result = false;
        if (result) result = TBaseGrid::SelectCell(ACol, ARow);
        if (!result) s = old;
    }

    if (!IsLoading() && ARow != FOldRowSel && OnRowUpdate) {
        OnRowUpdate(this, FOldRowSel, ARow);
        FOldRowSel = ARow;
    }
    FCellCache = s;
    if (result && FISelect) FISelect->SelectCell(ACol, ARow);
    return result;
}

// ---------------------------------------------------------------------------
// Opening the editor

bool TExStringGrid::CanEditShow() {
    if (FValidating) return false;
    bool ret = TBaseGrid::CanEditShow();
    if (ComponentState().Contains(csDesigning)) return ret;
    TPoint base = BaseCell(RealColIndex(Col()), Row());
    // Check boxes, radio controls and buttons are used in place, never edited.
    if (ret && !FEditMode && HasClickControl(base.X, base.Y)) return false;
    if (ret && !FEditMode) {
        FCellCache = GetCurrentCell();
        FEditControl = FDefaultEditor;
        GetCellEditor(base.X, base.Y, FEditControl);
        if (FEditControl == edNone) return false;
        if (FEditControl == edComboList || FEditControl == edComboEdit || IsFurtherEditorKind(FEditControl)) {
            // The dedicated editor stands in for the framework's editor, which stays hidden.
            // It takes the snapshot as the text editor does below: without one the
            // validation on leaving would write its value into the cell edited before.
            if (!FEditing) StoreOldCell(Col(), Row());
            FEditMode = true;
            FEntered = true;
            ShowCellEditor(Col(), Row());
            return false;
        }
        // Other dedicated editor controls come with their own classes; until
        // a kind has one, its cells open no editor.
        if (!IsTextEditorKind(FEditControl)) return false;
        FEditMode = true;
        FEditCtrl = nullptr;
    }
    if (ret) {
        // A grid that always edits takes no snapshot on selecting; without one
        // the validation would write the text into the cell edited before.
        if (!FEditing) StoreOldCell(Col(), Row());
        FEntered = true;
        FEditing = true;
    }
    return ret;
}

TInplaceEdit* TExStringGrid::CreateEditor() {
    return new TExInplaceEdit(this);
}

void TExStringGrid::DoneInplaceEdit(Word Key, TShiftState Shift) {
    FBlockFocus = true;
    FEditing = false;
    HideInplaceEdit();
    if (Key == VK_TAB || Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN) KeyDown(Key, Shift);
    // The grid takes the focus, and Enter moves on, without an editor opening on the way.
    const bool always = FNavigation.AlwaysEdit();
    FNavigation.SetAlwaysEdit(false);
    if (CanFocus()) SetFocus();
    if (Key == VK_RETURN) AdvanceCell(Col(), Row(), false, true, true, false);
    FNavigation.SetAlwaysEdit(always);
    FBlockFocus = false;
}

void TExStringGrid::ShowInplaceEdit() {
    if (HasClickControl(RealColIndex(Col()), Row())) return;
    if (Row() < TopRow()) SetTopRow(Row());
    if (Col() < LeftCol()) SetLeftCol(Col());
    ShowEditor();
}

void TExStringGrid::HideInplaceEdit() {
    if (!FEditMode) return;
    // EditorMode goes first: the value written back below updates the editor,
    // which would otherwise open the dedicated editor again on this cell.
    HideEditor();
    if (FSpecialEditor) {
        // Cleared first: hiding the combo takes its focus, whose exit comes back here.
        FEditMode = false;
        EditorToCell(Col(), Row());
    }
    FEditMode = false;
    SelectCell(Col(), Row());
}

void TExStringGrid::CloseEditorBeforeRowsMove() {
    // Closing writes the text back and validates it, which may reach a
    // change of the shape again (a handler of the grid's events): that one
    // finds the editor already closing.
    if (!FEditMode || FClosingEditor) return;
    FClosingEditor = true;
    try {
        HideInplaceEdit();
    } catch (...) {
        FClosingEditor = false;
        throw;
    }
    FClosingEditor = false;
}

// The framework and the cell store call this before any count, insert,
// removal, move or swap of columns or rows changes anything, whichever
// operation of the grid makes it, so that none of them can leave the editor
// open over a cell that another one takes the place of. A change made by a
// handler while the editor closes finds it closing already: the edit's cell
// is pinned instead, so that the closing writes into that cell wherever the
// change takes it, and into no other.
void TExStringGrid::ShapeChanging() {
    CloseEditorBeforeRowsMove();
    // The framework's editor may still stand on the cell of an edit whose
    // closing runs this change: its text is in that cell, and the change
    // moves the cell away from under it.
    ForgetEditorCell();
    if (FEditing) {
        // Until pinned the snapshot's column is a displayed one.
        if (FOldCell.RowKey == 0) {
            FOldCell.Col = RealColIndex(FOldCol);
            FOldCell.Row = FOldRow;
        }
        PinEditedCell(FOldCell);
    }
    for (TEditedCell* cell : FClosingCells) PinEditedCell(*cell);
}

void TExStringGrid::PinEditedCell(TEditedCell& Cell) {
    if (Cell.RowKey != 0 || Cell.Col < 0 || Cell.Row < 0) return;
    Cell.RowKey = Data().RowKey(Cell.Row);
    Cell.ColKey = Data().ColumnKey(Cell.Col);
}

bool TExStringGrid::FindEditedCell(TEditedCell& Cell) {
    if (Cell.RowKey == 0) return Cell.Col >= 0 && Cell.Row >= 0;
    const int c = Data().ColumnOfKey(Cell.ColKey), r = Data().RowOfKey(Cell.RowKey);
    // A row or column kept in the store past the counts is no cell of the grid.
    if (c < 0 || r < 0 || c >= TotalColCount() || r >= RowCount()) return false;
    Cell.Col = c;
    Cell.Row = r;
    return true;
}

void TExStringGrid::WriteEditedCell(const TEditedCell& Cell, const String& Value) {
    const TPoint b = BaseCell(Cell.Col, Cell.Row);
    // A cell that a handler of the closing merged over keeps what was typed
    // in it, beneath the area's base.
    if (Cell.Covered || (b.X == Cell.Col && b.Y == Cell.Row)) SetCellEx(Cell.Col, Cell.Row, Value);
    else SetCells(Cell.Col, Cell.Row, Value);
}

String TExStringGrid::EditedCellText() {
    int c = 0, r = 0;
    if (!FindOldCell(c, r)) return GetCurrentCell();
    const TPoint b = FOldCell.Covered ? BaseCell(c, r) : TPoint{c, r};
    return GetGridCell(b.X, b.Y);
}

bool TExStringGrid::FindOldCell(int& ACol, int& ARow) {
    if (FOldCell.RowKey == 0) {
        ACol = RealColIndex(FOldCol);
        ARow = FOldRow;
        return FOldCol >= 0 && FOldRow >= 0;
    }
    if (!FindEditedCell(FOldCell)) return false;
    ACol = FOldCell.Col;
    ARow = FOldCell.Row;
    FOldCol = DisplColIndex(ACol);
    FOldRow = ARow;
    return true;
}

void TExStringGrid::CloseEditorOver(int ACol1, int ARow1, int ACol2, int ARow2) {
    // An edit closing already left its text in its cell; the framework's
    // editor would write it back once more when it moves on.
    if (!FEditMode) {
        ForgetEditorCell();
        return;
    }
    auto inside = [&](int C, int R) {
        return C >= std::min(ACol1, ACol2) && C <= std::max(ACol1, ACol2) && R >= std::min(ARow1, ARow2) &&
               R <= std::max(ARow1, ARow2);
    };
    // The editor writes into the current cell's base, the validation into the snapshot's cell.
    const TPoint b = BaseCell(RealColIndex(Col()), Row());
    int c = 0, r = 0;
    if (inside(b.X, b.Y) || (FindOldCell(c, r) && inside(c, r))) CloseEditorBeforeRowsMove();
}

void TExStringGrid::EditingDone(int ACol, int ARow) {
    // An edit that the grid validates later (its selection of a cell) takes
    // the value the editor left, whatever the handler does to the cell.
    if (FEditing) {
        FDoneText = EditedCellText();
        FDoneTextKept = true;
    }
    // The edited cell is told where the handler leaves it; gone, it is not told.
    TEditedCell cell{ACol, ARow};
    FClosingCells.push_back(&cell);
    try {
        if (OnEditingDone) OnEditingDone(this);
    } catch (...) {
        std::erase(FClosingCells, &cell);
        throw;
    }
    std::erase(FClosingCells, &cell);
    FEditMode = false;
    if (FindEditedCell(cell) && HandleAllocated())
        PostMessage(Handle(), WM_GRIDEDITDONE(), WPARAM(cell.Col), LPARAM(cell.Row));
}

// ---------------------------------------------------------------------------
// Values between cell and editor

String TExStringGrid::GetEditText(int ACol, int ARow) {
    TPoint b = BaseCell(RealColIndex(ACol), ARow);
    return TStringGrid::GetEditText(b.X, b.Y);
}

void TExStringGrid::SetEditText(int ACol, int ARow, const String& Value) {
    TPoint b = BaseCell(RealColIndex(ACol), ARow);
    TStringGrid::SetEditText(b.X, b.Y, Value);
    RepaintCell(b.X, b.Y);
}

String TExStringGrid::GetEditMask(int ACol, int ARow) {
    String v = FEditMask;
    if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, v);
    return v;
}

int TExStringGrid::GetEditLimit() { return FMaxEditLength; }

void TExStringGrid::SetEditorValue(int ACol, int ARow, const String& Value) {
    SetEditText(DisplColIndex(ACol), ARow, Value);
    SetCellEx(ACol, ARow, Value);
}

void TExStringGrid::RestoreEditValue() {
    int rc = RealColIndex(Col());
    SetCellEx(rc, Row(), FCellCache);
    SetCellEx(rc, Row(), GetCellEx(rc, Row()));
}

void TExStringGrid::StoreOldCell(int ACol, int ARow) {
    FOldCol = ACol;
    FOldRow = ARow;
    FOldCell = {};
    FDoneTextKept = false;
    const TPoint b = BaseCell(RealColIndex(ACol), ARow);
    FOldCell.Covered = b.X != RealColIndex(ACol) || b.Y != ARow;
    FOldCellText = GetGridCell(RealColIndex(ACol), ARow);
    FOldCellTextWide = DecodeWideCellText(FOldCellText);
    FOldModifiedValue = FModified;
}

// ---------------------------------------------------------------------------
// Validation. A refusal leaves Modified and the row mark as they were and
// puts the user back into the edited cell.

bool TExStringGrid::ValidateCell(const String& NewValue) {
    if (!FEditing || FValidating) return true;
    FEditing = false;
    FValidating = true;
    bool valid = true;
    // The edited cell: a handler of the closing that ran before (OnEditingDone)
    // may have moved it or taken it away, and the handlers below may again.
    int c = -1, r = -1;
    const bool there = FindOldCell(c, r);
    TEditedCell cell = FOldCell;
    cell.Col = c;
    cell.Row = r;
    FClosingCells.push_back(&cell);
    auto here = [&] {
        if (!FindEditedCell(cell)) return false;
        c = cell.Col;
        r = cell.Row;
        return true;
    };
    FNewCellText = NewValue;
    auto finish = [this, &cell] {
        std::erase(FClosingCells, &cell);
        StoreOldCell(Col(), Row());
        FValidating = false;
    };
    try {
        // A cell taken away takes what was typed along: nothing is left to validate.
        if (there && (NewValue != FOldCellText || FAlwaysValidate)) {
            bool changed = NewValue != FOldCellText;
            bool advance = FNavigation.AdvanceOnEnter();
            FNavigation.SetAdvanceOnEnter(false);
            String v = NewValue;
            if (FCellChecker && FCellChecker->AutoCorrect) v = FCellChecker->Correct(this, c, r, v);
            if (OnCellValidate) OnCellValidate(this, c, r, v, valid);
            if (valid && v != FOldCellText) {
                FModifiedPublic = true;
                FModified = true;
                if (TCustomGrid::FixedCols() > 0 && here()) SetRowModified(RealRowIndex(r), true);
            }
            if (FCellChecker && FCellChecker->AutoMarkError && here()) v = FCellChecker->MarkError(this, c, r, v);
            if (valid && UndoRedo() && here()) UndoRedo()->RegisterChange(c, r, FOldCellText, v);
            if (valid && changed && here()) DoCellsChanged(Rect(c, r, c, r));
            FNavigation.SetAdvanceOnEnter(advance);
            FNewCellText = v;
            if (valid) {
                if (here()) WriteEditedCell(cell, v);
            } else {
                FLastValidation = false;
                bool replaced = v != NewValue;
                const bool back = here();
                if (replaced) {
                    HideEditor();
                    if (back) WriteEditedCell(cell, v);
                } else {
                    if (FEditMode) FValidating = false;
                    HideEditor();
                    if (back) WriteEditedCell(cell, FOldCellText);
                }
                FEditMode = false;
                // The user goes back to the cell to mend the entry, wherever it is now.
                if (back) {
                    const int d = DisplColIndex(c);
                    MoveColRow(d, r, true, true);
                    FValidating = false;
                    FEditing = true;
                    ShowInplaceEdit();
                    if (!replaced && Col() != d) InvalidateEditor();
                }
                FValidating = false;
                FModified = FOldModifiedValue;
                ShowInvalidEntryBalloon();
            }
            if (here()) FOldCellText = GetGridCell(c, r);
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    if (valid) HideFocusWindow();
    return valid;
}

// As ValidateCell for a cell holding wide text, with no checker, undo or
// balloon: the footer is recalculated before the handler is asked.
bool TExStringGrid::ValidateCellWide(const String& NewValue) {
    if (!FEditing || FValidating) return true;
    FEditing = false;
    FValidating = true;
    bool valid = true;
    int c = -1, r = -1;
    const bool there = FindOldCell(c, r);
    TEditedCell cell = FOldCell;
    cell.Col = c;
    cell.Row = r;
    FClosingCells.push_back(&cell);
    auto here = [&] {
        if (!FindEditedCell(cell)) return false;
        c = cell.Col;
        r = cell.Row;
        return true;
    };
    auto finish = [this, &cell] {
        std::erase(FClosingCells, &cell);
        StoreOldCell(Col(), Row());
        FValidating = false;
    };
    try {
        if (there && (NewValue != FOldCellTextWide || FAlwaysValidate)) {
            const bool changed = NewValue != FOldCellTextWide;
            const bool advance = FNavigation.AdvanceOnEnter();
            FNavigation.SetAdvanceOnEnter(false);
            String v = NewValue;
            RecalcFooterColumn(c);
            if (OnCellValidateWide) OnCellValidateWide(this, c, r, v, valid);
            FNavigation.SetAdvanceOnEnter(advance);
            const bool back = here();
            if (valid) {
                if (back) WriteEditedCell(cell, v);
            } else {
                const bool replaced = v != NewValue;
                HideEditor();
                if (back) WriteEditedCell(cell, replaced ? v : FOldCellTextWide);
                FEditMode = false;
                if (back) {
                    const int d = DisplColIndex(c);
                    MoveColRow(d, r, true, true);
                    FValidating = false;
                    FEditing = true;
                    ShowInplaceEdit();
                    if (!replaced && Col() != d) InvalidateEditor();
                }
                FValidating = false;
                FModified = FOldModifiedValue;
            }
            // Only a value that stays marks the row.
            if (valid && v != FOldCellTextWide) {
                FModifiedPublic = true;
                FModified = true;
                if (TCustomGrid::FixedCols() > 0 && here()) SetRowModified(RealRowIndex(r), true);
            }
            if (valid && changed && here()) DoCellsChanged(Rect(c, r, c, r));
            if (here()) FOldCellTextWide = WideCells(c, r);
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return valid;
}

void TExStringGrid::ShowInvalidEntryBalloon() {
    if (FInvalidEntryTitle.empty() && FInvalidEntryText.empty()) return;
    // The dedicated editor the edit came from, else the text editor it reopened.
    TWinControl* target = FEditCtrl && (FSpecialEditor || !FEditMode) ? FEditCtrl : InplaceEditor();
    if (!target || !target->HandleAllocated()) return;
    ShowEditBalloonTip(target, FInvalidEntryTitle, FInvalidEntryText, int(FInvalidEntryIcon));
}

void TExStringGrid::ShowCellEdit() { Perform(WM_KEYDOWN, VK_F2, 0); }
