// In-text controls of markup cells (buttons, check boxes and radio buttons
// that change their VALUE on a click, edits and combos that open a real
// editor over the control) and the transparent editors of fixed cells.
#include "grid/ExGridCellControls.h"

#include "grid/foundation/GridText.h"
#include "grid/foundation/MarkupRender.h"
#include "grid/foundation/MarkupText.h"

#include "framework/Graphics.h"
#include "framework/Windows.h"

namespace {

// These types open an edit box. COMBO is the only other type that opens an editor.
bool IsEditControl(const String& Type) { return Type == u"EDIT" || Type == u"PASSWORD" || Type == u"MASK"; }

}  // namespace

// ---------------------------------------------------------------------------
// In-text controls

TControlEdit* TExStringGrid::ControlEdit() {
    // One editor is made on first use and reused for every cell's edit-type controls.
    if (!FControlEdit) FControlEdit = new TControlEdit(this);
    return FControlEdit;
}

TControlCombo* TExStringGrid::ControlCombo() {
    if (!FControlCombo) FControlCombo = new TControlCombo(this);
    return FControlCombo;
}

TGridTransEdit* TExStringGrid::EditTrans() {
    if (!FEditTrans) {
        // The fixed-cell editor is made once. It is given a back pointer and parented to the grid
        // so it is placed over the cell.
        FEditTrans = new TGridTransEdit(this);
        FEditTrans->FGrid = this;
        FEditTrans->SetParent(this);
    }
    return FEditTrans;
}

TGridTransCombo* TExStringGrid::ComboTrans() {
    if (!FComboTrans) {
        FComboTrans = new TGridTransCombo(this);
        FComboTrans->FGrid = this;
        FComboTrans->SetParent(this);
    }
    return FComboTrans;
}

bool TExStringGrid::CellControlAt(int ACol, int ARow, int X, int Y, const String& ID, TMarkupDrawResult& Out) {
    TFont* font = nullptr;
    const TRect R = MarkupRect(ACol, ARow, font);
    // MarkupRect supplies the font used for the hit test. Passing X and Y of -1 with an ID looks a
    // control up by ID, as ActivateCellControl does.
    Out = MarkupAt(GetCellEx(RealColIndex(ACol), ARow), R, X, Y, *font, ID);
    // The result is true only when a control was hit. An empty ID accepts any control, while a
    // non-empty one must match.
    return !Out.ControlID.empty() && (ID.empty() || Out.ControlID == ID);
}

bool TExStringGrid::CellControlPress(int ACol, int ARow, int X, int Y) {
    const int N = RealColIndex(ACol);
    String T = GetCellEx(N, ARow);
    // Only markup text that holds control tags has controls to press.
    if (GridTextKind(T) != MarkupTextKind || !HasControlTag(T)) return false;
    TMarkupDrawResult hit;
    // A control takes the press only when it was hit, editing is allowed (goEditing or
    // FEditDisable), and the cell is not read-only. DoCanEditCell may still veto it.
    bool clickable = CellControlAt(ACol, ARow, X, Y, String(), hit) &&
                     (Options().Contains(goEditing) || FEditDisable) && !ReadOnly(N, ARow);
    if (clickable) DoCanEditCell(N, ARow, clickable);
    if (!clickable) {
        // A link beside the controls is followed as any link is.
        if (!AnchorAt(ACol, ARow, X, Y).empty()) return false;
        // Elsewhere the press only selects the cell.
        if (OnClickCell) OnClickCell(this, ARow, ACol);
        HideInplaceEdit();
        if (CanFocus()) SetFocus();
        // Fixed cells are not focused.
        if (ACol >= TCustomGrid::FixedCols() && ARow >= TCustomGrid::FixedRows()) FocusCell(ACol, ARow, true);
        return true;
    }
    const String type = hit.ControlType, id = hit.ControlID, value = hit.ControlValue;
    // An editor still open is closed first, which writes its value into the cell. The text is then
    // read again so the change below builds on the stored value rather than the old one.
    if (FCtrlEditing) {
        EndCellControl(nullptr);
        T = GetCellEx(N, ARow);
    }
    if (type == u"BUTTON") {
        // The real column is stored so ReleaseCellControlButton can repaint the button as up
        // later.
        FCtrlXY = {N, ARow};
        FCtrlDown = true;
        RepaintCell(ACol, ARow);
    } else if (type == u"CHECK") {
        // Any value other than TRUE counts as unchecked and becomes TRUE.
        SetControlValue(T, id, value == u"TRUE" ? u"FALSE" : u"TRUE");
        SetCellEx(N, ARow, T);
    } else if (type == u"RADIO") {
        // All radio controls are cleared first, so at most one stays set in the cell.
        T = ClearRadioControls(T);
        SetControlValue(T, id, u"TRUE");
        SetCellEx(N, ARow, T);
    }
    // The handler gets the value from before this press changed it.
    if (OnControlClick) OnControlClick(this, ARow, ACol, id, type, value);
    // This is called for every type, but StartCellControl acts only on edit and combo controls.
    StartCellControl(T, type, id, value, hit.ControlRect, ARow, N, ACol);
    return true;
}

void TExStringGrid::ReleaseCellControlButton() {
    if (!FCtrlDown) return;
    FCtrlDown = false;
    // The stored real column is mapped back to its displayed index. The row is checked in case
    // rows were removed while the button was down.
    if (FCtrlXY.Y >= 0 && FCtrlXY.Y < RowCount()) RepaintCell(DisplColIndex(FCtrlXY.X), FCtrlXY.Y);
}

void TExStringGrid::DoExit() {
    TBaseGrid::DoExit();
    // Leaving the grid releases a button still held down.
    ReleaseCellControlButton();
}

void TExStringGrid::StartCellControl(const String& Text, const String& CtrlType, const String& CtrlID,
                                     const String& CtrlVal, TRect CtrlRect, int ARow, int RealCol, int DisplCol) {
    const TRect& R = CtrlRect;
    if (!IsEditControl(CtrlType) && CtrlType != u"COMBO") return;
    FCtrlXY = {RealCol, ARow};
    FCtrlID = CtrlID;
    FCtrlType = CtrlType;
    // This flag is what EndCellControl tests, so the edit is committed once per start.
    FCtrlEditing = true;
    if (IsEditControl(CtrlType)) {
        TControlEdit& e = *ControlEdit();
        e.SetWidth(0);
        e.SetPasswordChar(CtrlType == u"PASSWORD" ? Char(u'*') : Char(0));
        // Only MASK controls take a mask, read from the control's property. Other types clear it.
        e.SetEditMask(CtrlType == u"MASK" ? GetControlProp(Text, CtrlID) : String());
        // Leaving the editor commits its value through EndCellControl.
        e.OnExit = [this](TObject* Sender) { EndCellControl(Sender); };
        e.SetText(CtrlVal);
        // The edit is 14 pixels high, 8 below the control's top. For example, a control rect
        // (10,20,110,40) gives bounds (11,28,96,14).
        e.SetBounds(R.Left + 1, R.Top + 8, R.Right - R.Left - 4, 14);
        e.SetMaxLength(GetControlMaxLen(Text, CtrlID));
        e.SetParent(this);
        e.SetVisible(true);
        e.BringToFront();
        if (e.CanFocus()) e.SetFocus();
    } else {
        TControlCombo& c = *ControlCombo();
        c.SetWidth(0);
        bool edit = true;
        int dropCount = 8;
        c.SetFlat(false);
        c.SetBounds(R.Left - 1, R.Top + 4, R.Right - R.Left, c.Height());
        c.OnSelect = [this](TObject* Sender) { ControlComboSelect(Sender); };
        c.SetParent(this);
        // The list stays as the previous combo control left it unless the handler fills it.
        if (OnControlComboList) OnControlComboList(this, ARow, DisplCol, CtrlID, CtrlType, CtrlVal, c.Items(), edit, dropCount);
        // The handler may clear edit, which gives a pick-only list instead of a typed entry.
        c.SetStyle(edit ? csDropDown : csDropDownList);
        const int idx = c.Items().IndexOf(CtrlVal);
        // A value found in the list is selected. With edit on, the text is set even when the value
        // is not an item.
        if (idx >= 0) c.SetItemIndex(idx);
        if (edit) c.SetText(CtrlVal);
        c.SetDropDownCount(dropCount);
        c.OnExit = [this](TObject* Sender) { EndCellControl(Sender); };
        // The height covers the drop-down count plus two items. For example, items 16 high with
        // dropCount 8 give 160.
        c.SetHeight(c.ItemHeight() * (dropCount + 2));
        c.SetMaxLength(GetControlMaxLen(Text, CtrlID));
        c.SetVisible(true);
        c.BringToFront();
        // The list opens at once instead of waiting for a second click.
        c.SetDroppedDown(true);
        if (c.CanFocus()) c.SetFocus();
    }
}

void TExStringGrid::EndCellControl(TObject*) {
    if (!FCtrlEditing) return;
    // The flag is cleared before anything else. An OnExit raised by hiding the editor then finds
    // nothing to commit.
    FCtrlEditing = false;
    const int rc = FCtrlXY.X, r = FCtrlXY.Y;
    String v;
    TWinControl* editor = nullptr;
    if (IsEditControl(FCtrlType)) {
        editor = ControlEdit();
        v = FControlEdit->Text();
    } else if (FCtrlType == u"COMBO") {
        editor = ControlCombo();
        v = FControlCombo->Text();
    }
    if (editor) {
        // The stored cell is checked again because columns or rows may have changed while editing.
        if (rc >= 0 && rc < TotalColCount() && r >= 0 && r < RowCount()) {
            String t = GetCellEx(rc, r);
            SetControlValue(t, FCtrlID, v);
            SetCellEx(rc, r, t);
        }
        editor->SetVisible(false);
    }
    // The handler gets the committed value, with the real column index.
    if (OnControlEditDone) OnControlEditDone(this, r, rc, FCtrlID, FCtrlType, v);
    FCtrlType.clear();
}

void TExStringGrid::ControlComboSelect(TObject*) {
    if (!OnControlComboSelect) return;
    // This makes sure FControlCombo exists before it is dereferenced.
    ControlCombo();
    const int idx = FControlCombo->ItemIndex();
    // An index outside the list gives an empty item, and the raw index is still passed on.
    const String item = idx >= 0 && idx < FControlCombo->Items().Count() ? FControlCombo->Items()[idx] : String();
    OnControlComboSelect(this, FCtrlXY.Y, FCtrlXY.X, idx, FCtrlID, item);
}

void TExStringGrid::CellControlKey(Char& Key) {
    if (Key == VK_RETURN) {
        Key = 0;
        EndCellControl(nullptr);
        // Enter commits and hands focus back to the grid.
        if (CanFocus()) SetFocus();
    } else if (Key == VK_TAB) {
        Key = 0;
        // The ID and cell are copied because they are the point from which the next control is
        // found after the edit closes.
        const String id = FCtrlID;
        const TPoint cell = FCtrlXY;
        EndCellControl(nullptr);
        // With auto-advance, Tab moves to the next cell. Otherwise it opens the next control of
        // the same cell.
        if (FNavigation.AdvanceAuto()) {
            if (CanFocus()) SetFocus();
            AdvanceCell(Col(), Row(), false, true, false, true);
        } else {
            ActivateCellControl(DisplColIndex(cell.X), cell.Y, id);
        }
    }
}

void TExStringGrid::ActivateCellControl(int ACol, int ARow, const String& ControlID) {
    const int rc = RealColIndex(ACol);
    const String T = GetCellEx(rc, ARow);
    // An empty result means there is no further control, and focus returns to the grid.
    const String id = NextControlID(T, ControlID);
    TMarkupDrawResult hit;
    if (id.empty() || !CellControlAt(ACol, ARow, -1, -1, id, hit)) {
        if (CanFocus()) SetFocus();
        return;
    }
    StartCellControl(T, hit.ControlType, id, hit.ControlValue, hit.ControlRect, ARow, rc, ACol);
}

// ---------------------------------------------------------------------------
// Fixed cells

void TExStringGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The hook sees every press, including ones that open a header menu.
    MouseDownHook(Button, Shift, X, Y);
    int ACol = -1, ARow = -1;
    MouseToCell(X, Y, ACol, ARow);
    // A header's drop-down button opens its menu for either button (the
    // left press took it before the framework's press).
    if (Button == mbRight && FixedDropDownPress(ACol, ARow, X)) return;
    TBaseGrid::MouseDown(Button, Shift, X, Y);
    // Presses outside any cell stop after the framework has handled them.
    if (ACol < 0 || ARow < 0) return;
    const bool fixedRow = ARow < TCustomGrid::FixedRows(), fixedCol = ACol < TCustomGrid::FixedCols();
    const TRect R = CellRect(ACol, ARow);
    // With sizing on, a press near a border sizes instead.
    const bool insideX = !Options().Contains(goColSizing) || (X - R.Left > 4 && R.Right - X > 4);
    const bool insideY = !Options().Contains(goRowSizing) || (Y - R.Top > 4 && R.Bottom - Y > 4);
    const TGridFixedCellEdit rows = FMouseActions.FixedRowsEdit(), cols = FMouseActions.FixedColsEdit();
    bool open = false;
    if (Button == mbLeft)
        open = (fixedRow && rows == fceLeftClick && insideX) || (fixedCol && cols == fceLeftClick && insideY);
    else if (Button == mbRight)
        open = (fixedRow && rows == fceRightClick) || (fixedCol && cols == fceRightClick);
    if (open) {
        FixedCellEdit(ACol, ARow);
        return;
    }
    // A coupled grid's current cell follows the press.
    SyncGridFollow(true, true);
}

void TExStringGrid::FixedCellDblClick(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0) return;
    if ((ARow < TCustomGrid::FixedRows() && FMouseActions.FixedRowsEdit() == fceDblClick) ||
        (ACol < TCustomGrid::FixedCols() && FMouseActions.FixedColsEdit() == fceDblClick))
        FixedCellEdit(ACol, ARow);
}

void TExStringGrid::FixedCellEdit(int ACol, int ARow) {
    // An open fixed editor must stop first. If its value is refused, the new edit is not started.
    if (FEditTrans && FEditTrans->Visible() && !FEditTrans->StopEdit()) return;
    if (FComboTrans && FComboTrans->Visible() && !FComboTrans->StopEdit()) return;
    bool canEdit = true;
    if (OnCanEditCell) OnCanEditCell(this, ARow, ACol, canEdit);
    if (!canEdit) return;
    FFixedColEdit = ACol;
    FFixedRowEdit = ARow;
    // The corner cell takes the columns' setting.
    TGridFixedCellEditor kind = ACol == 0 ? FMouseActions.FixedColsEditor() : FMouseActions.FixedRowsEditor();
    TStringList& values = ComboTrans()->Items();
    // The combo values are reloaded on every edit, and DoFixedEdit may change both the kind and
    // the values before the editor is placed.
    values.Assign(FMouseActions.FixedComboValues());
    DoFixedEdit(ACol, ARow, kind, values);
    TRect R = CellRect(ACol, ARow);
    InflateRect(R, -1, -1);
    const int rc = RealColIndex(ACol);
    const String text = GetCellEx(rc, ARow);
    TWinControl* editor;
    if (kind == fceComboEdit || kind == fceComboList) {
        TGridTransCombo& c = *ComboTrans();
        c.SetBounds(R.Left - 1, R.Top - 1, R.Right - R.Left + 1, R.Bottom - R.Top);
        c.SetStyle(kind == fceComboEdit ? csDropDown : csDropDownList);
        c.OnChange = [this](TObject* Sender) { FixedEditChange(Sender); };
        const int idx = c.Items().IndexOf(text);
        // A text not in the list gives -1, which clears the selection.
        c.SetItemIndex(idx);
        if (kind == fceComboEdit) c.SetText(text);
        // The editor records the real column, so the value is later written to the right cell.
        c.SetCol(rc);
        c.SetRow(ARow);
        editor = &c;
    } else {
        TGridTransEdit& e = *EditTrans();
        e.SetBounds(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
        e.OnChange = [this](TObject* Sender) { FixedEditChange(Sender); };
        e.SetText(text);
        e.SetCol(rc);
        e.SetRow(ARow);
        editor = &e;
    }
    editor->SetVisible(true);
    editor->BringToFront();
    if (editor->CanFocus()) editor->SetFocus();
}

void TExStringGrid::FixedEditChange(TObject* Sender) {
    if (!OnEditChange) return;
    // Any sender other than the combo reads the edit's text.
    const String text = Sender == FComboTrans ? FComboTrans->Text() : EditTrans()->Text();
    OnEditChange(this, FFixedColEdit, FFixedRowEdit, text);
}

bool TExStringGrid::StopFixedEdit(TWinControl* Editor, const String& Text, int ACol, int ARow) {
    String value = Text;
    bool valid = true;
    // The handler may rewrite the value or refuse it.
    if (OnCellValidate) OnCellValidate(this, ACol, ARow, value, valid);
    if (valid) {
        if (OnEditingDone) OnEditingDone(this);
        // The value is written only while the cell still exists, but the editor hides either way.
        if (ACol >= 0 && ACol < TotalColCount() && ARow >= 0 && ARow < RowCount()) SetCellEx(ACol, ARow, value);
        Editor->SetVisible(false);
        return true;
    }
    // Refused: the edit goes on where it was, the fixed cell being current.
    FForceSel = true;
    // FForceSel is set only for this call, so the fixed cell can be made current again.
    FocusCell(DisplColIndex(ACol), ARow, true);
    FForceSel = false;
    if (Editor->CanFocus()) Editor->SetFocus();
    return false;
}

bool TExStringGrid::CellControlKeyDown(Word& Key) {
    // Only Enter and F2 open a cell's controls from the keyboard.
    if (Key != VK_RETURN && Key != VK_F2) return false;
    const int rc = RealColIndex(Col());
    if (rc < 0 || rc >= TotalColCount() || Row() < 0 || Row() >= RowCount()) return false;
    const String T = GetCellEx(rc, Row());
    if (GridTextKind(T) != MarkupTextKind || !HasControlTag(T)) return false;
    // These are the same editing conditions a mouse press needs.
    if (!(Options().Contains(goEditing) || FEditDisable) || ReadOnly(rc, Row())) return false;
    StoreOldCell(Col(), Row());
    // The empty ID makes ActivateCellControl start from the cell's first control.
    ActivateCellControl(Col(), Row(), String());
    if (Key == VK_F2) DoF2Key(Col(), Row());
    // Clearing the key keeps the grid from handling it again.
    Key = 0;
    return true;
}
