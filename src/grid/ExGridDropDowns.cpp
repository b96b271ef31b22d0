// The grid's drop-down cell editors: their keys, changes and exit, their
// making, opening and write-back.
#include "grid/ExGridDropDowns.h"
#include "grid/ExGridEditors.h"

#include "framework/Messages.h"
#include "framework/SysUtils.h"

// Returning true hands the key to this wrapper's own Tab, Enter, Esc, paging and arrow handling in
// KeyDown; any other key goes to the wrapped drop-down unchanged.
template <class Parent>
bool TGridDropDownWrapper<Parent>::IsSpecialKey(Word Key, TShiftState Shift) const {
    // Alt+Down opens the pop-up through the drop-down itself.
    if (Key == VK_DOWN && Shift.Contains(ssAlt)) return false;
    switch (Key) {
        case VK_TAB: case VK_RETURN: case VK_ESCAPE: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_UP: case VK_DOWN:
            return true;
        default: return false;
    }
}

template <class Parent>
TGridDropDownWrapper<Parent>::TGridDropDownWrapper(TExStringGrid* AGrid) : Parent(AGrid), FGrid(AGrid) {
    // The editor stays hidden until ShowDropDownEditor has filled it. Change reports edits only
    // while it is visible, so setting up the text does not fire OnEditChange.
    this->SetVisible(false);
}

template <class Parent>
void TGridDropDownWrapper<Parent>::CMWantSpecialKey(TCMWantSpecialKey& Message) {
    Parent::CMWantSpecialKey(Message);
    const Word k = Message.CharCode();
    // The parent answers first; the wrapper then also claims Tab when the grid lets its editor
    // take Tab, and Enter and Esc when ClaimsEnterAndEscape says so. A result of 1 makes those
    // keys reach KeyDown instead of the form's navigation.
    if ((k == VK_TAB && FGrid->EditorTakesTab()) || (ClaimsEnterAndEscape() && (k == VK_RETURN || k == VK_ESCAPE)))
        Message.Result = 1;
}

template <class Parent>
void TGridDropDownWrapper<Parent>::KeyDown(Word& Key, TShiftState Shift) {
    TExStringGrid& g = *FGrid;
    // Keys outside the special set behave as in the bare drop-down.
    if (!IsSpecialKey(Key, Shift)) {
        Parent::KeyDown(Key, Shift);
        return;
    }
    // Esc throws away what was typed: the editor shows the stored cell text again, closes, and the
    // grid takes the focus back. Setting Key to 0 keeps the key from going any further.
    if (Key == VK_ESCAPE) {
        this->SetText(g.GetCurrentCell());
        g.HideInplaceEdit();
        g.SetFocus();
        Key = 0;
        return;
    }
    if (Key == VK_RETURN || Key == VK_UP || Key == VK_DOWN || Key == VK_TAB) {
        if (Key == VK_RETURN) BeforeEnter();
        // If validation refuses the value, the editor shows FNewCellText, the value as validation
        // left it. Tab puts the caret at the end, while the other keys select all so the entry can
        // be retyped; the key is swallowed, so the cursor stays on the cell.
        if (!g.WriteAndValidate(this->Text())) {
            this->SetText(g.FNewCellText);
            if (Key == VK_TAB) this->SetSelStart(int(this->Text().size()));
            else this->SelectAll();
            this->Invalidate();
            Key = 0;
            return;
        }
        // After a valid write the editor shows the cell's stored text, which may differ from what
        // was typed if a handler corrected it.
        this->SetText(g.GetCurrentCell());
        if (Key == VK_TAB) {
            Key = 0;
            if (g.Options().Contains(goTabs)) {
                // With goTabs, DoneInplaceEdit passes Tab on to the grid's KeyDown, which moves to
                // the next cell.
                g.DoneInplaceEdit(VK_TAB, Shift);
            } else {
                // Claimed only to validate: the form moves the focus on.
                g.HideInplaceEdit();
                g.TabFromEditor(Shift);
            }
            return;
        }
    }
    // Reached by Enter, Up or Down after a valid write, and by PgUp, PgDn and End. While the list
    // is open, paging and arrow keys only close the editor and do not move the grid's cursor;
    // Enter falls through and ends the edit.
    if (this->DroppedDown()) {
        g.HideInplaceEdit();
        if (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN) {
            Key = 0;
            return;
        }
    } else if (Key == VK_END) {
        Parent::KeyDown(Key, Shift);
        return;
    }
    // Up and Down are passed to the grid's KeyDown by DoneInplaceEdit and move the cursor; Enter
    // advances the cell there. PgUp and PgDn just end the edit, since DoneInplaceEdit forwards
    // neither.
    g.DoneInplaceEdit(Key, Shift);
    // With both navigation options set, the editor reopens on the cell the key moved to, whichever
    // key got here.
    if (g.Navigation().AdvanceOnEnter() && g.Navigation().AdvanceAutoEdit()) g.ShowInplaceEdit();
    Key = 0;
}

template <class Parent>
void TGridDropDownWrapper<Parent>::KeyPress(Char& Key) {
    // The grid's OnKeyPress sees each character first and may change it or set it to 0.
    if (FGrid->OnKeyPress) FGrid->OnKeyPress(this, Key);
    // KeyDown has already acted on these keys, so their characters are dropped before the parent
    // sees them.
    if (Key == VK_ESCAPE || Key == VK_RETURN || Key == VK_TAB) Key = 0;
    Parent::KeyPress(Key);
}

template <class Parent>
void TGridDropDownWrapper<Parent>::Change() {
    Parent::Change();
    // The column passed to OnEditChange is the displayed one, Col(), not the real column index.
    if (FGrid->OnEditChange && this->Visible()) FGrid->OnEditChange(FGrid, FGrid->Col(), FGrid->Row(), this->Text());
}

template <class Parent>
void TGridDropDownWrapper<Parent>::DoExit() {
    // Losing the focus closes the edit first. HideInplaceEdit writes a dedicated editor's value
    // back and reselects the cell before the parent's exit handling runs.
    FGrid->HideInplaceEdit();
    Parent::DoExit();
}

// The member definitions live in this file, so each drop-down type the grid wraps needs an
// explicit instantiation here; a type missing from this list fails at link time.
template class TGridDropDownWrapper<TExTrackBarDropDown>;
template class TGridDropDownWrapper<TExMemoDropDown>;
template class TGridDropDownWrapper<TExCalculatorDropdown>;
template class TGridDropDownWrapper<TExTimePickerDropDown>;
template class TGridDropDownWrapper<TExDetailDropDown>;
template class TGridDropDownWrapper<TExImagePickerDropDown>;
template class TGridDropDownWrapper<TExMultiColumnDropDown>;
template class TGridDropDownWrapper<ExCustomGridDropDown::TCustomExGridDropDown>;
template class TGridDropDownWrapper<TExColorPickerDropDown>;

bool TGridColorDropDown::IsSpecialKey(Word Key, TShiftState Shift) const {
    // While the palette is open, only Tab, Enter and Esc go to the wrapper, so the arrow keys move
    // within the palette.
    if (DroppedDown()) return Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE;
    // With the palette closed, Home is claimed as well; it reaches DoneInplaceEdit in KeyDown.
    return Key == VK_HOME || TGridDropDownWrapper::IsSpecialKey(Key, Shift);
}

void TGridColorDropDown::WMKeyDown(TWMKey& Message) {
    Word key = Message.CharCode();
    const TShiftState shift = KeyDataToShiftState(Message.KeyData());
    // Enter and Esc over the open palette take or cancel its choice first.
    const bool first = !(DroppedDown() && (key == VK_RETURN || key == VK_ESCAPE)) &&
                       (!EditorEnabled() || key == VK_ESCAPE);
    // If the editor's text is enabled, only Esc goes through KeyDown first; with it disabled,
    // every special key does. For example, Down on a closed palette with an enabled editor goes
    // straight to the parent.
    if (first && IsSpecialKey(key, shift)) {
        KeyDown(key, shift);
        // KeyDown consumed the key, so the parent never sees the message.
        if (key == 0) return;
        Message.SetCharCode(key);
    }
    TExColorPickerDropDown::WMKeyDown(Message);
}

// ---------------------------------------------------------------------------
// The grid's side

namespace {

// A new editor takes on the grid's editor style, and its colour tones once the grid has some.
template <class T>
T* MakeDropDown(T*& Field, TExStringGrid* Grid, TGPKStyle Style) {
    // Each editor is created once and cached in the grid's field; later calls return the same
    // object. Style and tones are applied only at creation, and later changes arrive through
    // HandStyleToEditors and HandTonesToEditors.
    if (!Field) {
        Field = new T(Grid);
        Field->SetParent(Grid);
        Field->SetComponentStyle(Style);
        // A background brush of clNone means the grid has no tones yet, so the editor keeps its
        // own.
        if (Grid->ColorTones().Background.BrushColor != clNone) Field->SetColorTones(Grid->ColorTones());
    }
    return Field;
}

}  // namespace

TGridTrackbarDropDown* TExStringGrid::TrackbarDropDown() {
    TGridTrackbarDropDown* d = MakeDropDown(FEditTrackBar, this, FEditorStyle);
    // Enabling the text is repeated on every call, not only at creation.
    d->SetEditorEnabled(true);
    return d;
}

TGridMemoDropDown* TExStringGrid::MemoDropDown() {
    // The early return keeps the change handler from being assigned again on each call.
    if (FEditMemo) return FEditMemo;
    TGridMemoDropDown* d = MakeDropDown(FEditMemo, this, FEditorStyle);
    // Every change in the memo is written straight into the current cell, through its base cell,
    // with a repaint.
    d->OnMemoChange = [this](TObject*) { MemoDropDownToCell(); };
    return d;
}

void TExStringGrid::MemoDropDownToCell() {
    if (FEditMemo && FEditMemo->Memo()) SetEditText(Col(), Row(), FEditMemo->Memo()->Text());
}

void TExStringGrid::DoDropDownHeaderButtonClick(int ButtonIndex) {
    // Button clicks in the bars are relayed together with the grid's current cell.
    if (OnDropDownHeaderButtonClick) OnDropDownHeaderButtonClick(this, Col(), Row(), ButtonIndex);
}

void TExStringGrid::DoDropDownFooterButtonClick(int ButtonIndex) {
    if (OnDropDownFooterButtonClick) OnDropDownFooterButtonClick(this, Col(), Row(), ButtonIndex);
}

TGridCalculatorDropDown* TExStringGrid::CalculatorDropDown() {
    TGridCalculatorDropDown* d = MakeDropDown(FEditCalculator, this, FEditorStyle);
    d->SetEditorEnabled(true);
    return d;
}

TGridTimepickerDropDown* TExStringGrid::TimePickerDropDown() { return MakeDropDown(FEditTimePicker, this, FEditorStyle); }
TGridDetailPickerDropDown* TExStringGrid::DetailPickerDropDown() { return MakeDropDown(FEditDetailPicker, this, FEditorStyle); }
TGridImageDropDown* TExStringGrid::ImagePickerDropDown() {
    if (FEditImagePicker) return FEditImagePicker;
    TGridImageDropDown* d = MakeDropDown(FEditImagePicker, this, FEditorStyle);
    // Only a choice in the open editor: filling it on opening chooses nothing.
    d->OnSelect = [this](TObject*) {
        // The Visible test stops the filling done while the editor is hidden from being reported
        // as a selection.
        if (FEditImagePicker->Visible()) DoImageSelect(Col(), Row(), FEditImagePicker->ItemIndex());
    };
    return d;
}
TGridGridDropDown* TExStringGrid::GridDropDown() { return MakeDropDown(FEditGridPicker, this, FEditorStyle); }
TGridExGridDropDown* TExStringGrid::ExGridDropDown() { return MakeDropDown(FEditExGridPicker, this, FEditorStyle); }

TGridColorDropDown* TExStringGrid::ColorPickerDropDown() {
    if (FEditColorPicker) return FEditColorPicker;
    TGridColorDropDown* d = MakeDropDown(FEditColorPicker, this, FEditorStyle);
    // The default colours are added once, when the picker is created.
    d->AddDefaultColors();
    d->OnSelect = [this](TObject*) {
        if (FEditColorPicker->Visible())
            DoColorSelect(Col(), Row(), FEditColorPicker->SelectedColor(), FEditColorPicker->SelectedColorText());
    };
    return d;
}

TExCustomDropDown* TExStringGrid::DropDownOfKind(TEditorType Kind) {
    switch (Kind) {
        // Creates the editor on first use. Any kind without a drop-down returns nullptr, so
        // callers must check the result.
        case edTrackbarDropDown: return TrackbarDropDown();
        case edMemoDropDown: return MemoDropDown();
        case edCalculatorDropDown: return CalculatorDropDown();
        case edTimePickerDropDown: return TimePickerDropDown();
        case edDetailDropDown: return DetailPickerDropDown();
        case edImagePickerDropDown: return ImagePickerDropDown();
        case edGridDropDown: return GridDropDown();
        case edExGridDropDown: return ExGridDropDown();
        case edColorPickerDropDown: return ColorPickerDropDown();
        default: return nullptr;
    }
}

void TExStringGrid::ShowDropDownEditor(int ACol, int ARow, TExCustomDropDown& D) {
    const TRect R = CellRect(ACol, ARow);
    // The size is one pixel less than the cell each way; for example, a cell from Left 10 to Right
    // 90 gives W = 79.
    const int W = R.Right - R.Left - 1, H = R.Bottom - R.Top - 1;
    const String T = GetEditText(ACol, ARow);
    // The grid's bars first: the style may then recolour them.
    D.SetDropDownHeader(FControlLook.DropDownHeader);
    D.SetDropDownFooter(FControlLook.DropDownFooter);
    D.OnDropDownHeaderButtonClick = [this](TObject*, int I) { DoDropDownHeaderButtonClick(I); };
    D.OnDropDownFooterButtonClick = [this](TObject*, int I) { DoDropDownFooterButtonClick(I); };
    D.SetComponentStyle(FEditorStyle);
    DoGetEditorProp(RealColIndex(ACol), ARow, FEditLink);
    D.SetBounds(R.Left, R.Top, W, H);
    D.SetEnabled(true);
    // The initial value follows FEditControl, the kind chosen in CanEditShow, not the type of D.
    if (FEditControl == edTrackbarDropDown) {
        int v = 0;
        // The text is trimmed before parsing, so " 42 " gives 42; empty or non-numeric text gives
        // 0.
        FEditTrackBar->SetPosition(TryStrToInt(Trim(T), v) ? v : 0);
    } else if (FEditControl == edColorPickerDropDown) {
        const int rc = RealColIndex(ACol);
        const TColor shape = GetShapeColor(rc, ARow);
        // A cell's shape colour wins; without one (clNone), the picker opens on the cell's colour.
        FEditColorPicker->SetSelectedColor(shape != clNone ? shape : Colors(rc, ARow));
    } else if (FEditControl == edImagePickerDropDown && ImageCell(RealColIndex(ACol), ARow)) {
        // An image cell opens on its image among the grid's images.
        const int rc = RealColIndex(ACol);
        TGridImageDropDown& p = *FEditImagePicker;
        p.SetImages(FGridImages);
        // Images are copied from the list only while the picker is still empty.
        if (p.Items().Count() == 0) p.AddImagesFromImageList();
        const TCellGraphic* g = GetCellGraphic(rc, ARow);
        int index = g->CellIndex;
        // A data-image cell keeps its index as text: "3" gives 3, while text that is not a number
        // gives -1, meaning no selection.
        if (g->CellType == ctDataImage && !TryStrToInt(Trim(GetCellEx(rc, ARow)), index)) index = -1;
        p.SetItemIndex(index);
        const int sel = p.ItemIndex();
        // The index is read back from the picker, so the caption is shown only when it holds a
        // selection; otherwise the text is empty.
        p.SetText(sel >= 0 ? p.Items().GetItem(sel)->Caption() : String());
    } else if (FEditControl == edGridDropDown) {
        TGridGridDropDown& g = *FEditGridPicker;
        g.BeginUpdate();
        g.EndUpdate();
        // Empty text selects row 0; any other text selects the row the picker finds for it.
        g.SetItemIndex(T.empty() ? 0 : g.GetItemIndex(T));
        g.SetText(T);
    } else if (FEditControl == edExGridDropDown) {
        TGridExGridDropDown& g = *FEditExGridPicker;
        g.GetGrid()->SetFixedRowAlways(true);
        g.BeginUpdate();
        g.EndUpdate();
        // Without UseItems the item index is left as it was and only the text is set.
        if (g.UseItems) g.SetItemIndex(T.empty() ? 0 : g.LookupItems().IndexOf(T));
        g.SetText(T);
    } else {
        D.SetText(T);
    }
    if (FEditControl == edTimePickerDropDown || FEditControl == edDetailDropDown) D.SetEditorEnabled(true);
    if (FEditControl == edDetailDropDown) {
        TDetailItems& items = FEditDetailPicker->Items();
        // With duplicate captions the last match wins; no match leaves the previous index.
        for (int i = 0; i < items.Count(); ++i)
            if (items.Items(i)->Caption() == T) FEditDetailPicker->SetItemIndex(i);
    }
    D.SetColor(Color());
    // Shown only after every value is set, so the setup does not reach OnEditChange.
    D.SetVisible(true);
    // FEditCtrl records the open editor; ShowInvalidEntryBalloon later points its balloon at it.
    FEditCtrl = &D;
    if (D.CanFocus()) D.SetFocus();
    // For the memo, the caret is put at the start after focusing.
    if (FEditControl == edMemoDropDown) D.SetSelStart(0);
}

TCellGraphic* TExStringGrid::ImageCell(int ACol, int ARow) {
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    // Only image-list and data-image cells count; every other cell gives nullptr, which callers
    // use as false.
    return g && (g->CellType == ctImageList || g->CellType == ctDataImage) ? g : nullptr;
}

void TExStringGrid::HandStyleToEditors(TGPKStyle AStyle) {
    // The style is stored even at design time, so editors created later get it from MakeDropDown;
    // only editors already created are restyled here.
    FEditorStyle = AStyle;
    if (IsDesigning()) return;
    for (TExCustomDropDown* d : std::initializer_list<TExCustomDropDown*>{
             FEditColorPicker, FEditImagePicker, FEditGridPicker, FEditDetailPicker, FEditTimePicker,
             FEditCalculator, FEditMemo})
        if (d) d->SetComponentStyle(AStyle);
}

void TExStringGrid::HandTonesToEditors(const TColorTones& T) {
    if (IsDesigning()) return;
    auto buttons = [&](auto& b) {
        b.ButtonColor = T.Background.BrushColor;
        b.ButtonColorHot = T.Hover.BrushColor;
        b.ButtonColorDown = T.Selected.BrushColor;
        b.ButtonBorderColor = T.Background.BorderColor;
    };
    buttons(*EditBtn()->Button());
    buttons(*UnitEditBtn()->Button());
    TGridCombo& combo = *Combobox();
    buttons(combo);
    combo.SetBorderColor(Color());
    combo.SetFlat(true);
    buttons(*SpinEdit()->Button());
    TGridDatePicker& date = *GetEditDate();
    buttons(date);
    date.SetBorderColor(T.Background.BrushColor);
    date.SetMetroStyle(true);
    // Editors not yet created are skipped; they take the tones at creation once the background is
    // not clNone.
    for (TExCustomDropDown* d : std::initializer_list<TExCustomDropDown*>{
             FEditTrackBar, FEditMemo, FEditCalculator, FEditTimePicker, FEditDetailPicker, FEditImagePicker,
             FEditGridPicker, FEditExGridPicker, FEditColorPicker})
        if (d) d->SetColorTones(T);
}
