// The grid's further cell editors: their making, opening and write-back,
// and each editor's keys.
#include "grid/ExGridEditors.h"
#include "grid/ExGridDropDowns.h"
#include "grid/ExGridEditLink.h"
#include "grid/ExRichEdit.h"

#include "framework/Messages.h"
#include "framework/SysUtils.h"
#include "framework/Windows.h"

#include "grid/foundation/ExStyleIF.h"
#include "grid/foundation/GridText.h"

#include <algorithm>

namespace {

// Scans the list in order and stops at the first match, so an empty list always gives false; the
// editors below use it to sort their keys into those they handle themselves and those they pass to
// the base control.
bool IsOneOf(Word Key, std::initializer_list<Word> Keys) {
    for (Word k : Keys)
        if (k == Key) return true;
    return false;
}

// The character filter of the numeric and float button editors: a dropped
// character becomes 0 (with a beep where the person should notice).
void FilterNumberKey(TCustomEdit& E, TEditorType Kind, Char& Key) {
    // The unit kinds are filtered like the plain numeric and float kinds, so a unit editor opened
    // as numeric drops the same characters; every other kind returns untouched at the next check.
    const bool numeric = Kind == edNumericEditBtn || Kind == edNumericUnitEditBtn;
    const bool floating = Kind == edFloatEditBtn || Kind == edFloatUnitEditBtn;
    if (!numeric && !floating) return;
    const String text = E.Text();
    // Looks for a minus anywhere in the whole text, selected part included; the minus rules below
    // ask the selection separately.
    const bool hasMinus = text.find(u'-') != String::npos;
    const bool digit = Key >= u'0' && Key <= u'9';
    const bool control = Key == VK_BACK || Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE;
    if (numeric) {
        // A minus only leads the number, and only once.
        if (control || digit || (Key == u'-' && !hasMinus && E.SelStart() == 0)) return;
        // Any other character in a whole-number editor is dropped here, for example a letter, a
        // comma, a period, a second minus, or a minus typed after the first position.
        MessageBeep(0);
        Key = 0;
        return;
    }
    // A float editor lets through only digits, the four control keys, comma, minus and period.
    // Anything else is dropped silently while Control is up; GetKeyState's high bit set (a
    // negative value) means the key is held down.
    if (!(control || digit || Key == u',' || Key == u'-' || Key == u'.')) {
        // Ctrl+C, Ctrl+V and Ctrl+X still work.
        if (GetKeyState(VK_CONTROL) >= 0) Key = 0;
        return;
    }
    // The separator comes from GetDecimalSeparatorChar rather than a fixed period, so comma and
    // period are told apart only by the rules below.
    const Char dec = GetDecimalSeparatorChar();
    // A second decimal separator is dropped unless the selection holds the existing one, which the
    // typed one replaces. With ',' as separator and text "1,5", typing ',' with nothing selected
    // is dropped; with ",5" selected it is kept. A thousand separator is always dropped unless it
    // is also the decimal separator.
    if ((Key == dec && text.find(dec) != String::npos && E.SelText().find(dec) == String::npos) ||
        (Key == GetThousandSeparatorChar() && Key != dec)) {
        Key = 0;
        return;
    }
    // A minus is kept only at the start of a text that has none yet, or when the selection holds
    // the existing minus that it will replace; otherwise it beeps and is dropped.
    if (Key == u'-' && !((E.SelStart() == 0 && !hasMinus) || E.SelText().find(u'-') != String::npos)) {
        MessageBeep(0);
        Key = 0;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Making, opening and write-back

TGridEditBtn* TExStringGrid::EditBtn() {
    // Made on the first request and kept, so each later edit reuses the same control; the Place...
    // methods reset it with ReCreate and new contents each time.
    if (!FEditBtn) FEditBtn = new TGridEditBtn(this);
    return FEditBtn;
}

TGridUnitEditBtn* TExStringGrid::UnitEditBtn() {
    if (!FUnitEditBtn) {
        FUnitEditBtn = new TGridUnitEditBtn(this);
        // Forwards a unit change with the grid's displayed column Col(), whereas DoEllipsClick
        // passes the real column index.
        FUnitEditBtn->OnUnitChanged = [this](TObject*, const String& NewUnit) {
            if (OnUnitChanged) OnUnitChanged(this, Col(), Row(), NewUnit);
        };
    }
    return FUnitEditBtn;
}

TGridCheckBox* TExStringGrid::EditCheck() {
    if (!FEditCheck) FEditCheck = new TGridCheckBox(this);
    return FEditCheck;
}

TGridButton* TExStringGrid::GridButton() {
    if (!FGridButton) FGridButton = new TGridButton(this);
    return FGridButton;
}

TGridSpin* TExStringGrid::SpinEdit() {
    if (!FEditSpin) FEditSpin = new TGridSpin(this);
    return FEditSpin;
}

// Without an OnEllipsClick handler the value comes back unchanged; a handler may replace it
// through the string it receives.
String TExStringGrid::DoEllipsClick(const String& Value) {
    String s = Value;
    if (OnEllipsClick) OnEllipsClick(this, RealColIndex(Col()), Row(), s);
    return s;
}

// Decides whether FurtherEditorToCell writes this kind back. edCustom counts only while an edit
// link is set; any kind not listed gives false.
bool TExStringGrid::IsFurtherEditorKind(TEditorType Kind) const {
    switch (Kind) {
        case edSpinEdit: case edFloatSpinEdit: case edTimeSpinEdit: case edDateSpinEdit:
        case edEditBtn: case edNumericEditBtn: case edFloatEditBtn: case edMaskEditBtn:
        case edUnitEditBtn: case edNumericUnitEditBtn: case edFloatUnitEditBtn:
        case edCheckBox: case edButton: case edRichEdit:
        case edDateEdit: case edDateEditUpDown: case edTimeEdit: case edDateTimeEdit:
            return true;
        case edCustom: return FEditLink != nullptr;
        case edTrackbarDropDown: case edMemoDropDown: case edCalculatorDropDown: case edTimePickerDropDown:
        case edDetailDropDown: case edImagePickerDropDown: case edGridDropDown: case edExGridDropDown:
        case edColorPickerDropDown:
            return true;
        default: return false;
    }
}

// The cell an editor opens over, and what it opens with.
struct TExStringGrid::TEditorPlace {
    // The cell's rectangle, from CellRect, for the displayed column and row.
    TRect R;
    // One pixel less than the rectangle in each direction: a cell from x 10 to 90 gives W = 79.
    int W, H;  // inside the cell's lines
    // ACol is the displayed column and is used for masks and repaints; RCol, from RealColIndex,
    // addresses the stored data and the handlers.
    int ACol, RCol, ARow;  // displayed and real column
    String T;  // the cell's edit text
};

void TExStringGrid::ShowFurtherEditor(int ACol, int ARow) {
    // Set before the kind is dispatched, so custom links and drop-downs are marked as editing too;
    // FurtherEditorToCell uses FEditActive to report the end of the edit once.
    FEditing = FSpecialEditor = FEditActive = true;
    if (FEditControl == edCustom) {
        OpenEditLink(ACol, ARow);
        return;
    }
    // Drop-down kinds are served by their own drop-down and never reach PlaceFurtherEditor.
    if (TExCustomDropDown* d = DropDownOfKind(FEditControl)) {
        ShowDropDownEditor(ACol, ARow, *d);
        return;
    }
    const TRect R = CellRect(ACol, ARow);
    const int rc = RealColIndex(ACol);
    FLastValidation = true;
    // The text is read with GetEditText for the displayed cell, so every placed editor opens on
    // the same edit text.
    const TEditorPlace place{R, R.Right - R.Left - 1, R.Bottom - R.Top - 1, ACol, rc, ARow, GetEditText(ACol, ARow)};
    // A kind that PlaceFurtherEditor does not know gives nullptr, and then nothing is shown.
    if (TWinControl* shown = PlaceFurtherEditor(place)) ShowPlacedEditor(*shown);
}

void TExStringGrid::OpenEditLink(int ACol, int ARow) {
    // Open runs before GetEditControl, so the grid asks for the control only after the link has
    // set it up.
    FEditLink->Open(this, ACol, ARow);
    // A link may free its control when it closes: the grid lets go of it then.
    FEditCtrl = FEditLink->GetEditControl();
    // FreeNotification asks the control to notify the grid when it is freed, so the grid can drop
    // FEditCtrl before it is left pointing at a freed control.
    if (FEditCtrl) FEditCtrl->FreeNotification(this);
}

TWinControl* TExStringGrid::PlaceFurtherEditor(const TEditorPlace& P) {
    // Groups the kinds by the control they share; the four spin kinds, for example, all use the
    // one TGridSpin.
    switch (FEditControl) {
        case edSpinEdit: case edFloatSpinEdit: case edTimeSpinEdit: case edDateSpinEdit: return PlaceSpinEditor(P);
        case edEditBtn: case edNumericEditBtn: case edFloatEditBtn: case edMaskEditBtn: return PlaceEditBtnEditor(P);
        case edUnitEditBtn: case edNumericUnitEditBtn: case edFloatUnitEditBtn: return PlaceUnitEditor(P);
        case edCheckBox: return PlaceCheckEditor(P);
        case edButton: return PlaceButtonEditor(P);
        case edDateEdit: case edDateEditUpDown: case edTimeEdit: return PlaceDateEditor(P);
        case edDateTimeEdit: return PlaceDateTimeEditor(P);
        case edRichEdit: return PlaceRichEditor(P);
        default: return nullptr;
    }
}

namespace {

// The spin type of the kind, and the cell's text read as that type.
void SetSpinValue(TGridSpin& S, TEditorType Kind, const String& T) {
    // Whole numbers: surrounding blanks are trimmed, and text that does not parse opens at 0, so "
    // 12 " opens at 12 and "abc" at 0.
    if (Kind == edSpinEdit) {
        int v = 0;
        S.SetSpinType(sptNormal);
        S.SetValue(TryStrToInt(Trim(T), v) ? v : 0);
    } else if (Kind == edFloatSpinEdit) {
        double v = 0;
        S.SetSpinType(sptFloat);
        // The display text goes through DisplayToFloatText before it is parsed; on failure the
        // value is 0.
        S.SetFloatValue(TryStrToFloat(DisplayToFloatText(T), v) ? v : 0);
    } else if (Kind == edTimeSpinEdit) {
        S.SetSpinType(sptTime);
        // Time text is handed over as it is, with no parsing here.
        S.SetText(T);
    } else {
        TDateTime d = 0;
        S.SetSpinType(sptDate);
        // Any kind not matched above is treated as a date: empty or unparsable text opens on
        // Now().
        S.SetDateValue(!T.empty() && TryStrToDate(T, d) ? d : Now());
    }
}

// The day the date picker opens on: the handler's reading of the text, the
// text's date, or today.
TDateTime OpeningDate(TExStringGrid& G, const TGridDatePicker& D, const String& T) {
    TDateTime v = 0;
    if (G.OnCustomStrToDate) {
        // Now() is the default the handler receives; whatever it leaves in v is used unchanged,
        // without the range checks below.
        v = Now();
        // Only a date parsed from the text is pulled inside MaxDate and MinDate; a value of 0
        // means that end has no limit. With MaxDate 100 and a parsed 105, the picker opens on 99,
        // and a date equal to MinDate moves one day later.
        G.OnCustomStrToDate(&G, T, v);
    } else if (T.empty() || !TryStrToDateTime(T, v)) v = Now();
    // Just inside the picker's range, so that it shows a day it takes.
    else if (D.MaxDate() != 0 && D.MaxDate() < v) v = D.MaxDate() - 1;
    else if (D.MinDate() != 0 && D.MinDate() >= v) v = D.MinDate() + 1;
    return v;
}

}  // namespace

TWinControl* TExStringGrid::PlaceSpinEditor(const TEditorPlace& P) {
    TGridSpin& s = *SpinEdit();
    // ReCreate gives a fresh window only when a handle already exists, so the first opening builds
    // it normally.
    s.ReCreate();
    s.SetBounds(P.R.Left, P.R.Top, P.W, P.H);
    DoGetEditorProp(P.RCol, P.ARow, FEditLink);
    // The spin type is chosen here after DoGetEditorProp, so the editor kind decides the type,
    // whatever that handler changed before.
    SetSpinValue(s, FEditControl, P.T);
    // Opened by a press on the cell's spin button: that press steps once.
    if (FSpinUpClick) s.UpClick(nullptr);
    else if (FSpinDnClick) s.DownClick(nullptr);
    // Both flags are cleared whether or not one was set, so that a later opening by keyboard or
    // click does not step again.
    FSpinUpClick = FSpinDnClick = false;
    // The spin is still hidden at this point, so TGridSpin::Change raises no OnEditChange while it
    // is filled and stepped.
    return &s;
}

TWinControl* TExStringGrid::PlaceEditBtnEditor(const TEditorPlace& P) {
    TGridEditBtn& e = *EditBtn();
    e.ReCreate();
    // The mask is set for every kind and cleared outside edMaskEditBtn, because the same control
    // serves all four kinds and would otherwise keep a mask from an earlier cell.
    e.SetEditMask(FEditControl == edMaskEditBtn ? GetEditMask(P.ACol, P.ARow) : String());
    e.SetBounds(P.R.Left, P.R.Top, P.W, P.H);
    e.SetText(P.T);
    e.SetMaxLength(GetEditLimit());
    return &e;
}

TWinControl* TExStringGrid::PlaceUnitEditor(const TEditorPlace& P) {
    TGridUnitEditBtn& u = *UnitEditBtn();
    u.ReCreate();
    u.SetBounds(P.R.Left, P.R.Top, P.W, P.H);
    u.SetMaxLength(GetEditLimit());
    // Unit and text are cleared before DoGetEditorProp and the split, so nothing from the previous
    // cell survives into this one.
    u.SetUnitID(String());
    u.SetText(String());
    DoGetEditorProp(P.RCol, P.ARow, FEditLink);
    // SetTextAndUnit splits the cell text into the number and one of the editor's units.
    u.SetTextAndUnit(P.T);
    // A value ending in none of the units is all text: left empty, the edit would clear the cell.
    if (u.Text().empty() && u.UnitID().empty()) u.SetText(P.T);
    return &u;
}

TWinControl* TExStringGrid::PlaceCheckEditor(const TEditorPlace& P) {
    TGridCheckBox& c = *EditCheck();
    c.ReCreate();
    c.SetBounds(P.R.Left, P.R.Top, P.W, P.H);
    c.SetCaption(P.T);
    // Every opening starts unchecked; only the caption carries the cell text.
    c.SetState(cbUnchecked);
    return &c;
}

TWinControl* TExStringGrid::PlaceButtonEditor(const TEditorPlace& P) {
    TGridButton& b = *GridButton();
    b.ReCreate();
    // One pixel outside the cell on every side, so the button covers its lines.
    b.SetBounds(P.R.Left - 1, P.R.Top - 1, P.W + 2, P.H + 2);
    b.SetCaption(P.T);
    return &b;
}

TWinControl* TExStringGrid::PlaceDateEditor(const TEditorPlace& P) {
    TGridDatePicker& d = *GetEditDate();
    d.ReCreate();
    if (FEditControl == edTimeEdit) {
        TDateTime v = 0;
        d.SetKind(dtkTime);
        // Time cells that are empty or do not parse open on the current time.
        d.SetDateTime(!P.T.empty() && TryStrToTime(P.T, v) ? v : Now());
    } else {
        const TDateTime v = OpeningDate(*this, d, P.T);
        d.SetKind(dtkDate);
        // Only edDateEditUpDown gets the up-down style; edDateEdit gets the combo with its
        // drop-down calendar.
        d.SetDateMode(FEditControl == edDateEditUpDown ? dmUpDown : dmComboBox);
        d.SetDateTime(v);
    }
    // DoGetEditorProp runs after kind, mode and value are set and before the bounds, so the bounds
    // are the last thing applied.
    DoGetEditorProp(P.RCol, P.ARow, FEditLink);
    d.SetBounds(P.R.Left, P.R.Top, P.W, P.H);
    return &d;
}

TWinControl* TExStringGrid::PlaceDateTimeEditor(const TEditorPlace& P) {
    TGridDateTimePicker& d = *DateAndTimePicker();
    TDateTime v = 0;
    if (P.T.empty() || !TryStrToDateTime(P.T, v)) v = Now();
    // Kept for Escape in TGridDateTimePicker::KeyDown, which sets the picker back to this value.
    FOriginalDateTime = v;
    d.SetKind(dkDateTime);
    d.SetDateTime(v);
    // Never shorter than the picker's own height, so in a low row it reaches below the cell.
    d.SetBounds(P.R.Left, P.R.Top, P.W, std::max(d.Height(), P.H));
    DoGetEditorProp(P.RCol, P.ARow, FEditLink);
    return &d;
}

TWinControl* TExStringGrid::PlaceRichEditor(const TEditorPlace& P) {
    TExRichEdit& e = *InplaceRichEdit();
    e.ReCreate();
    e.SetBounds(P.R.Left, P.R.Top, P.W, P.H);
    DoGetEditorProp(P.RCol, P.ARow, FEditLink);
    // Placing and filling the editor is no typing: the row keeps its height.
    e.Lock();
    // Reads the real column's stored text as RTF source into the editor.
    CellToRich(P.RCol, P.ARow, &e);
    // Selection follows the grid's navigation option rather than any setting of the editor.
    if (FNavigation.EditSelectAll()) e.SelectAll();
    e.Unlock();
    return &e;
}

// The placed editor becomes the grid's shown editor and takes the focus.
void TExStringGrid::ShowPlacedEditor(TWinControl& Shown) {
    // Placed editors are parented on the grid; SetParent is called only when the parent differs.
    if (Shown.Parent() != this) Shown.SetParent(this);
    // Check box and date-time picker are not recorded as the grid's edit control, unlike every
    // other placed kind.
    if (FEditControl != edCheckBox && FEditControl != edDateTimeEdit) FEditCtrl = &Shown;
    Shown.SetEnabled(true);
    // Button and check box keep their own colour; all other editors take the grid's colour.
    if (FEditControl != edButton && FEditControl != edCheckBox) Shown.SetColor(Color());
    Shown.SetVisible(true);
    // The focus is asked for only when CanFocus allows it, so an editor that cannot take the focus
    // is still shown.
    if (Shown.CanFocus()) Shown.SetFocus();
    // With DirectDateDrop, a simulated F4 makes the date picker open its calendar at once.
    if ((FEditControl == edDateEdit || FEditControl == edDateEditUpDown) && FMouseActions.DirectDateDrop())
        Shown.Perform(WM_KEYDOWN, VK_F4);
}

bool TExStringGrid::FurtherEditorToCell(int ACol, int ARow) {
    // False tells the caller that this method did not handle the kind, so the caller can write
    // back the grid's own inline editor.
    if (!IsFurtherEditorKind(FEditControl)) return false;
    const int rc = RealColIndex(ACol);
    // Hiding and disabling is all that closing does; the control is kept for the next opening.
    auto close = [](TWinControl* C) {
        C->SetVisible(false);
        C->SetEnabled(false);
    };
    if (TExCustomDropDown* d = DropDownOfKind(FEditControl)) {
        // A drop-down writes back only while it is still visible, so a second call after closing
        // writes nothing.
        if (d->Visible()) {
            if (FEditControl == edColorPickerDropDown) {
                TColor c = FEditColorPicker->SelectedColor();
                String s = FEditColorPicker->SelectedColorText();
                // The handler is told the colour and its text before they are stored in the real
                // column.
                if (OnColorSelected) OnColorSelected(this, rc, ARow, c, s);
                SetEditorValue(rc, ARow, s);
                // Cells with a shape colour take the colour as that shape colour and are
                // repainted; other cells get it through SetColors.
                if (GetShapeColor(rc, ARow) != clNone) {
                    SetShapeColor(rc, ARow, c);
                    RepaintCell(ACol, ARow);
                } else {
                    SetColors(rc, ARow, c);
                }
            } else if (FEditControl == edImagePickerDropDown) {
                // Only image cells take the choice.
                if (TCellGraphic* g = ImageCell(rc, ARow)) {
                    // A non-image cell keeps its value unchanged, though the drop-down is still
                    // closed below.
                    int index = FEditImagePicker->ImageIndex();
                    if (OnImageSelected) OnImageSelected(this, rc, ARow, index);
                    // Image-list cells store the chosen index in their graphic; any other image
                    // cell gets the index written as text.
                    if (g->CellType == ctImageList) {
                        g->CellIndex = index;
                        RepaintCell(ACol, ARow);
                    } else {
                        SetEditorValue(rc, ARow, IntToStr(index));
                    }
                }
            } else {
                SetEditorValue(rc, ARow, d->Text());
            }
            close(d);
        }
    } else switch (FEditControl) {
        case edCustom:
            SetEditorValue(rc, ARow, FEditLink->GetEditorValue());
            // Popup-style links are left as they are; other links are hidden here.
            if (FEditLink->EditStyle() != esPopup) FEditLink->SetVisible(false);
            FEditLink->RestoreWinProc();
            FEditMode = false;
            break;
        case edSpinEdit: case edFloatSpinEdit: case edTimeSpinEdit: case edDateSpinEdit: {
            TGridSpin& s = *SpinEdit();
            if (!s.Visible()) break;
            // An empty entry is written only when the spin allows empty values, so a blank spin in
            // other cases is written as its current number.
            if (s.AllowEmptyValue() && Trim(s.Text()).empty()) SetCellEx(rc, ARow, String());
            else if (FEditControl == edSpinEdit) SetInts(rc, ARow, s.Value());
            else if (FEditControl == edFloatSpinEdit) SetFloats(rc, ARow, s.FloatValue());
            else if (FEditControl == edTimeSpinEdit) SetEditorValue(rc, ARow, s.Text());
            else SetDates(rc, ARow, s.DateValue());
            close(&s);
            break;
        }
        case edEditBtn: case edNumericEditBtn: case edFloatEditBtn: case edMaskEditBtn:
            // The edit-button control may never have been made, so both its existence and its
            // visibility are checked before reading it.
            if (!FEditBtn || !FEditBtn->Visible()) break;
            SetEditorValue(rc, ARow, FEditBtn->Text());
            close(FEditBtn);
            break;
        case edUnitEditBtn: case edNumericUnitEditBtn: case edFloatUnitEditBtn:
            if (!FUnitEditBtn || !FUnitEditBtn->Visible()) break;
            // Number and unit are joined again, so the cell gets back the form that SetTextAndUnit
            // split.
            SetEditorValue(rc, ARow, FUnitEditBtn->TextAndUnit());
            close(FUnitEditBtn);
            break;
        case edRichEdit:
            if (!FInplaceRichEdit || !FInplaceRichEdit->Visible()) break;
            SetEditorValue(rc, ARow, RichToString(FInplaceRichEdit));
            close(FInplaceRichEdit);
            break;
        case edDateEdit: case edDateEditUpDown: case edTimeEdit:
            if (!FEditDate || !FEditDate->Visible()) break;
            // An unchecked date picker writes an empty cell; the time kind always writes its
            // value.
            SetEditorValue(rc, ARow, FEditControl == edTimeEdit || FEditDate->Checked() ? FEditDate->ValueText() : String());
            close(FEditDate);
            break;
        case edDateTimeEdit:
            if (!FEditDateTime || !FEditDateTime->Visible()) break;
            SetEditorValue(rc, ARow, FEditDateTime->ValueText());
            close(FEditDateTime);
            break;
        // Not made, the editor was never shown.
        case edCheckBox: if (FEditCheck) close(FEditCheck); break;
        case edButton: if (FGridButton) close(FGridButton); break;
        default: break;
    }
    // The end of the edit is told once the value is in the cell.
    if (FEditActive) EditingDone(rc, ARow);
    // Cleared so that a second write-back for the same opening does not tell EditingDone again.
    FEditActive = false;
    return true;
}

TGridDatePicker* TExStringGrid::GetEditDate() {
    if (!FEditDate) {
        FEditDate = new TGridDatePicker(this);
        FEditDate->SetParent(this);
        FEditDate->OnCloseUp = [this](TObject*) { DatePickerClosedUp(); };
        // Note the argument order: this handler receives the row before the column.
        FEditDate->OnDropDown = [this](TObject*) {
            if (OnDatePickerDropDown) OnDatePickerDropDown(this, Row(), Col());
        };
        // The change handler receives the formatted value text, not the raw date.
        FEditDate->OnChange = [this](TObject*) {
            if (OnEditChange) OnEditChange(this, Col(), Row(), FEditDate->ValueText());
        };
    }
    return FEditDate;
}

TGridDateTimePicker* TExStringGrid::DateAndTimePicker() {
    if (!FEditDateTime) {
        FEditDateTime = new TGridDateTimePicker(this);
        FEditDateTime->SetParent(this);
        FEditDateTime->OnCloseUp = [this](TObject*) { DatePickerClosedUp(); };
        // One handler serves both date changes and time changes, so each reports the whole date
        // and time.
        const TNotifyEvent changed = [this](TObject*) {
            if (OnDateTimeChange) OnDateTimeChange(this, Col(), Row(), FEditDateTime->GetDateTime());
        };
        FEditDateTime->OnChange = changed;
        FEditDateTime->OnTimeChange = changed;
    }
    return FEditDateTime;
}

void TExStringGrid::DatePickerClosedUp() {
    if (OnDatePickerCloseUp) OnDatePickerCloseUp(this, Row(), Col());
    // With DirectDateClose, closing the calendar also ends the edit.
    if (FMouseActions.DirectDateClose()) HideInplaceEdit();
}

TExRichEdit* TExStringGrid::RichEdit() {
    if (!FRichEdit) {
        FRichEdit = new TExRichEdit(this);
        // A separate, hidden, zero-sized rich edit, distinct from the in-place one used by
        // PlaceRichEditor.
        FRichEdit->SetVisible(false);
        FRichEdit->SetParent(this);
        FRichEdit->SetBounds(0, 0, 0, 0);
    }
    return FRichEdit;
}

TExRichEdit* TExStringGrid::InplaceRichEdit() {
    if (!FInplaceRichEdit) {
        FInplaceRichEdit = new TExRichEdit(this);
        FInplaceRichEdit->SetVisible(false);
        FInplaceRichEdit->SetParent(this);
        // Selection changes reach the grid's handler for the whole lifetime of the in-place
        // editor.
        FInplaceRichEdit->OnSelectionChange = [this](TObject*) {
            if (OnRichEditSelectionChange) OnRichEditSelectionChange(this);
        };
    }
    return FInplaceRichEdit;
}

void TExStringGrid::CellToRich(int ACol, int ARow, TRichEdit* Richeditor) {
    // Reads the stored cell by the column given; PlaceRichEditor passes the real column.
    const String cell = GetGridCell(ACol, ARow);
    // An empty cell clears the editor as plain text instead of loading empty RTF.
    if (cell.empty()) {
        Richeditor->SetText(String());
        return;
    }
    ByteString source;
    source.reserve(cell.size());
    // Keeps only each character's low byte, the reverse of RichToString: ASCII RTF such as "{\rtf1
    // ...}" passes unchanged, while a character above 0xFF loses its high byte.
    for (Char ch : cell) source.push_back(char(ch & 0xFF));
    Richeditor->SetRTF(source);
}

String TExStringGrid::RichToString(TRichEdit* Richeditor) {
    // While the grid is being destroyed the editor is not read, and an empty string is returned.
    if (ComponentState().Contains(csDestroying)) return String();
    // One character per byte of the RTF source, so that the cell loads again unchanged.
    const ByteString source = Richeditor->RTF();
    String s;
    s.reserve(source.size());
    // Each byte is widened unsigned, so 0xE9 becomes character 0xE9 and not a negative value.
    for (char b : source) s.push_back(Char(static_cast<unsigned char>(b)));
    return s;
}

void TExStringGrid::RichToCell(int ACol, int ARow, TRichEdit* Richeditor) {
    SetCellEx(ACol, ARow, RichToString(Richeditor));
}

bool TExStringGrid::WriteAndValidate(const String& Text) {
    // The text is stored before validation, so ValidateCell sees it in the cell; editors then read
    // back GetCurrentCell or FNewCellText to show what the grid kept.
    SetCurrentCell(Text);
    return ValidateCell(Text);
}

// ---------------------------------------------------------------------------
// TGridSpin

TGridSpin::TGridSpin(TExStringGrid* AGrid) : TExgSpinEdit(AGrid), FGrid(AGrid) {
    // Opens with a range of 0 to 100 and a step of 1, hidden and disabled until it is placed.
    SetMaxValue(100);
    SetMinValue(0);
    SetIncrement(1);
    SetEnabled(false);
    SetVisible(false);
    Button()->SetIsWinXP(IsWinXPOrLater());
}

void TGridSpin::ReCreate() {
    // Only an existing window is rebuilt, giving each opening a fresh window.
    if (HandleAllocated()) RecreateWnd();
}

void TGridSpin::CMWantSpecialKey(TCMWantSpecialKey& Message) {
    const Word k = Message.CharCode();
    // Claiming Return and Escape, and Tab only under goTabs, makes them reach KeyDown below; an
    // unclaimed Tab is left to the base class.
    if (k == VK_RETURN || k == VK_ESCAPE || (k == VK_TAB && FGrid->Options().Contains(goTabs))) Message.Result = 1;
    else TExgSpinEdit::CMWantSpecialKey(Message);
}

void TGridSpin::KeyDown(Word& Key, TShiftState Shift) {
    TExStringGrid& g = *FGrid;
    const bool numeric = SpinType() == sptNormal || SpinType() == sptFloat;
    // Page and Home/End keys are handled here only for whole-number and float spins; date and time
    // spins pass them to the base.
    if (numeric && IsOneOf(Key, {VK_PRIOR, VK_NEXT, VK_HOME, VK_END})) {
        const bool up = Key == VK_PRIOR || Key == VK_HOME;
        // A page step that would pass a limit is not made: the value stays.
        if (SpinType() == sptNormal) {
            const int v = Value();
            // With a step of 5, a maximum of 100 and a value of 97, Page Up would reach 102 and so
            // changes nothing, while Home sets 100.
            if (Key == VK_PRIOR && v + Increment() <= MaxValue()) SetValue(v + Increment());
            else if (Key == VK_NEXT && v - Increment() >= MinValue()) SetValue(v - Increment());
            else if (Key == VK_HOME) SetValue(MaxValue());
            else if (Key == VK_END) SetValue(MinValue());
        } else {
            const double v = FloatValue();
            if (Key == VK_PRIOR && v + IncrementFloat() <= MaxFloatValue()) SetFloatValue(v + IncrementFloat());
            else if (Key == VK_NEXT && v - IncrementFloat() >= MinFloatValue()) SetFloatValue(v - IncrementFloat());
            else if (Key == VK_HOME) SetFloatValue(MaxFloatValue());
            else if (Key == VK_END) SetFloatValue(MinFloatValue());
        }
        // The handler receives the whole-number Value() even for a float spin; up is true for Page
        // Up and Home.
        if (g.OnSpinClick) g.OnSpinClick(&g, g.Col(), g.Row(), Value(), up);
        Key = 0;
        return;
    }
    // Any key besides these five goes to the spin edit's own handling.
    if (!IsOneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_UP, VK_DOWN})) {
        TExgSpinEdit::KeyDown(Key, Shift);
        return;
    }
    if (Key == VK_ESCAPE) {
        // The text cached before editing comes back, and the value is then set again through its
        // numeric setter.
        SetText(g.FCellCache);
        if (SpinType() == sptNormal) SetValue(Value());
        else if (SpinType() == sptFloat) SetFloatValue(FloatValue());
    } else {
        // A refused value leaves the editor open on the grid's current cell text, caret at the
        // end, and the key is eaten.
        if (!g.WriteAndValidate(Text())) {
            SetText(g.GetCurrentCell());
            SetSelStart(int(Text().size()));
            Invalidate();
            Key = 0;
            return;
        }
        SetText(g.GetCurrentCell());
    }
    // Under goTabs, Tab ends the edit without reopening an editor in the next cell.
    if (Key == VK_TAB && g.Options().Contains(goTabs)) {
        g.DoneInplaceEdit(Key, Shift);
        Key = 0;
        return;
    }
    g.DoneInplaceEdit(Key, Shift);
    // For any other key that ends the edit here, the editor reopens in the new cell when both
    // advance options are set.
    if (g.Navigation().AdvanceOnEnter() && g.Navigation().AdvanceAutoEdit()) g.ShowInplaceEdit();
    Key = 0;
}

void TGridSpin::KeyPress(Char& Key) {
    // Their characters are dropped because KeyDown has already acted on the keys.
    if (Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE) {
        Key = 0;
        return;
    }
    TExgSpinEdit::KeyPress(Key);
}

void TGridSpin::DoExit() {
    // Leaving the spin ends the edit before the base exit handling runs.
    FGrid->HideInplaceEdit();
    TExgSpinEdit::DoExit();
}

void TGridSpin::Change() {
    TExgSpinEdit::Change();
    // Only while visible, so filling the hidden spin during placing raises no change event.
    if (FGrid->OnEditChange && Visible()) FGrid->OnEditChange(FGrid, FGrid->Col(), FGrid->Row(), Text());
}

void TGridSpin::UpClick(TObject* Sender) {
    TExgSpinEdit::UpClick(Sender);
    SpinClicked(true);
}

void TGridSpin::DownClick(TObject* Sender) {
    TExgSpinEdit::DownClick(Sender);
    SpinClicked(false);
}

void TGridSpin::SpinClicked(bool Up) {
    TExStringGrid& g = *FGrid;
    // Each spin type reports to its own handler with its own value type.
    switch (SpinType()) {
        case sptNormal:
            if (g.OnSpinClick) g.OnSpinClick(&g, g.Col(), g.Row(), Value(), Up);
            break;
        case sptFloat:
            if (g.OnFloatSpinClick) g.OnFloatSpinClick(&g, g.Col(), g.Row(), FloatValue(), Up);
            break;
        case sptDate:
            if (g.OnDateSpinClick) g.OnDateSpinClick(&g, g.Col(), g.Row(), DateValue(), Up);
            break;
        case sptTime:
            if (g.OnTimeSpinClick) g.OnTimeSpinClick(&g, g.Col(), g.Row(), TimeValue(), Up);
            break;
    }
}

// ---------------------------------------------------------------------------
// TGridEditBtn

TGridEditBtn::TGridEditBtn(TExStringGrid* AGrid) : TExgEditBtn(AGrid), FGrid(AGrid) {
    SetEnabled(false);
    SetVisible(false);
    // The button shows "..." and its click goes to ButtonClicked.
    SetButtonCaption(u"...");
    SetIsWinXP(IsWinXPOrLater());
    OnClickBtn = [this](TObject* Sender) { ButtonClicked(Sender); };
}

void TGridEditBtn::ReCreate() {
    if (HandleAllocated()) RecreateWnd();
}

void TGridEditBtn::ButtonClicked(TObject*) {
    // The handler's result replaces the text and is selected, so typing overwrites it.
    SetText(FGrid->DoEllipsClick(Text()));
    SelectAll();
    // With FStopEditAfterClick the edit ends at once and the grid takes the focus.
    if (FStopEditAfterClick) {
        FGrid->HideInplaceEdit();
        FGrid->SetFocus();
    }
}

void TGridEditBtn::CMWantSpecialKey(TCMWantSpecialKey& Message) {
    const Word k = Message.CharCode();
    if (FGrid->EditorClaimsKey(k)) Message.Result = 1;
    else TExgEditBtn::CMWantSpecialKey(Message);
}

void TGridEditBtn::KeyDown(Word& Key, TShiftState Shift) {
    TExStringGrid& g = *FGrid;
    // Backspace and Delete turn off completion in KeyUp, so a deleted completed tail is not added
    // back at once.
    FWorkMode = Key != VK_BACK && Key != VK_DELETE;
    // The caret before the key acts; KeyUp needs it because after Left the caret is already at 0.
    FSelKeyDown = SelStart();
    const bool leaving = IsOneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN});
    // The grid's OnKeyDown sees only keys that stay in the editor.
    if (!leaving && g.OnKeyDown) g.OnKeyDown(&g, Key, Shift);
    // With Control held, even Tab, Return and the arrows go to the base control.
    if (Shift.Contains(ssCtrl) || !leaving) {
        TExgEditBtn::KeyDown(Key, Shift);
        return;
    }
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
    if (IsOneOf(Key, {VK_TAB, VK_RETURN, VK_UP, VK_DOWN})) {
        // Whether or not the value was accepted, the editor shows FNewCellText afterwards.
        const bool ok = g.WriteAndValidate(Text());
        SetText(g.FNewCellText);
        // A refused value stays selected in the open editor, and the key is eaten.
        if (!ok) {
            SelectAll();
            Invalidate();
            Key = 0;
            return;
        }
    }
    if (Key == VK_ESCAPE) SetText(g.FCellCache);
    // Without goTabs, Tab ends the edit and TabFromEditor moves the focus, respecting Shift.
    if (Key == VK_TAB && !g.Options().Contains(goTabs)) {
        // Claimed only to validate: the form moves the focus on as for the combo.
        Key = 0;
        g.HideInplaceEdit();
        g.TabFromEditor(Shift);
        return;
    }
    // Escape, Page keys and accepted Return, Up or Down end the edit through the grid.
    g.DoneInplaceEdit(Key, Shift);
    Key = 0;
}

void TGridEditBtn::KeyUp(Word& Key, TShiftState Shift) {
    TExStringGrid& g = *FGrid;
    if (g.OnKeyUp) g.OnKeyUp(&g, Key, Shift);
    // For text "abc", Right with the caret at 3, or Left with the caret at 0 before the key,
    // counts as the edge; any selection rules it out.
    const bool atEdge = SelLength() == 0 && ((Key == VK_LEFT && FSelKeyDown == 0) ||
                                             (Key == VK_RIGHT && SelStart() == int(Text().size())));
    if ((Key == VK_LEFT || Key == VK_RIGHT) && atEdge && g.Navigation().CursorWalkEditor() &&
        !Shift.Contains(ssShift)) {
        const bool forward = Key == VK_RIGHT;
        Key = 0;
        // The walk to the next cell happens only if the callback accepts; a refused value puts
        // FNewCellText back and the walk stops.
        g.CursorWalk(forward, false, [this, &g] {
            if (g.WriteAndValidate(Text())) return true;
            SetText(g.FNewCellText);
            return false;
        });
        return;
    }
    // Return's key-up is kept from the base control; completion below still runs.
    if (Key != VK_RETURN) TExgEditBtn::KeyUp(Key, Shift);
    // Completion runs only after a typing key with no selection, a lookup on and at least one
    // lookup item.
    if (!FWorkMode || SelLength() != 0 || !g.Lookup() || g.LookupItems().Count() == 0) return;
    const int typed = SelStart();
    String completed;
    // A negative result means there is no completion, and the text is left alone.
    if (LookupCompletion(Text(), typed, g.LookupItems(), g.LookupCaseSensitive(), completed) < 0) return;
    SetText(completed);
    SetSelStart(typed);
    // If the typed text is "ap" with the caret at 2 and the completion is "apple", the tail "ple"
    // stays selected, so typing on replaces it.
    SetSelLength(int(completed.size()) - typed);
}

void TGridEditBtn::KeyPress(Char& Key) {
    // Return and Tab characters are dropped because KeyDown has already handled those keys.
    if (Key == VK_RETURN || Key == VK_TAB) {
        Key = 0;
        return;
    }
    // The filter works from the grid's current editor kind, so the plain and mask kinds pass every
    // character.
    FilterNumberKey(*this, FGrid->EditControl(), Key);
    if (Key != 0) TExgEditBtn::KeyPress(Key);
}

void TGridEditBtn::DoExit() {
    FGrid->HideInplaceEdit();
    TExgEditBtn::DoExit();
}

void TGridEditBtn::Change() {
    TExgEditBtn::Change();
    if (FGrid->OnEditChange && Visible()) FGrid->OnEditChange(FGrid, FGrid->Col(), FGrid->Row(), Text());
}

void TGridEditBtn::DblClick() {
    TExgEditBtn::DblClick();
    // The cell handler receives the row before the column.
    if (FGrid->OnDblClickCell) FGrid->OnDblClickCell(FGrid, FGrid->Row(), FGrid->Col());
}

// ---------------------------------------------------------------------------
// TGridUnitEditBtn

TGridUnitEditBtn::TGridUnitEditBtn(TExStringGrid* AGrid) : TExgUnitEditBtn(AGrid), FGrid(AGrid) {
    SetEnabled(false);
    SetVisible(false);
    SetButtonCaption(u"...");
    SetIsWinXP(IsWinXPOrLater());
    OnClickBtn = [this](TObject* Sender) { ButtonClicked(Sender); };
}

void TGridUnitEditBtn::ReCreate() {
    if (HandleAllocated()) RecreateWnd();
}

void TGridUnitEditBtn::ButtonClicked(TObject*) {
    // Unlike the edit button, this click never ends the edit.
    SetText(FGrid->DoEllipsClick(Text()));
    SelectAll();
}

void TGridUnitEditBtn::CMWantSpecialKey(TCMWantSpecialKey& Message) {
    const Word k = Message.CharCode();
    // Claims the same keys as the spin editor: Return and Escape always, Tab only under goTabs.
    if (k == VK_RETURN || k == VK_ESCAPE || (k == VK_TAB && FGrid->Options().Contains(goTabs))) Message.Result = 1;
    else TExgUnitEditBtn::CMWantSpecialKey(Message);
}

void TGridUnitEditBtn::KeyDown(Word& Key, TShiftState Shift) {
    TExStringGrid& g = *FGrid;
    if (!IsOneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN})) {
        TExgUnitEditBtn::KeyDown(Key, Shift);
        return;
    }
    if (IsOneOf(Key, {VK_TAB, VK_RETURN, VK_UP, VK_DOWN})) {
        // Validates number and unit together; on refusal the text shows the current cell and the
        // key is passed on as it is.
        if (!g.WriteAndValidate(TextAndUnit())) {
            SetText(g.GetCurrentCell());
            return;
        }
        // The accepted value is split again into number and unit from what the cell holds.
        SetTextAndUnit(g.GetCurrentCell());
    }
    // With AdvanceOnEnter, Return hides the editor, focuses the grid and moves on with AdvanceCell
    // instead of DoneInplaceEdit.
    if (Key == VK_RETURN && g.Navigation().AdvanceOnEnter()) {
        g.HideInplaceEdit();
        g.SetFocus();
        Key = 0;
        g.AdvanceCell(g.Col(), g.Row(), false, true, false, false);
        return;
    }
    if (Key == VK_TAB && g.Options().Contains(goTabs)) {
        g.DoneInplaceEdit(Key, Shift);
        Key = 0;
        return;
    }
    // Escape clears the unit and shows the current cell text before the edit ends.
    if (Key == VK_ESCAPE) {
        SetUnitID(String());
        SetText(g.GetCurrentCell());
    }
    g.DoneInplaceEdit(Key, Shift);
    Key = 0;
}

void TGridUnitEditBtn::KeyPress(Char& Key) {
    if (Key == VK_RETURN) {
        Key = 0;
        return;
    }
    FilterNumberKey(*this, FGrid->EditControl(), Key);
    if (Key != 0) TExgUnitEditBtn::KeyPress(Key);
}

void TGridUnitEditBtn::DoExit() {
    FGrid->HideInplaceEdit();
    TExgUnitEditBtn::DoExit();
}

// ---------------------------------------------------------------------------
// TGridButton

TGridButton::TGridButton(TExStringGrid* AGrid) : TButton(AGrid), FGrid(AGrid) {
    SetEnabled(false);
    SetVisible(false);
    OnClick = [this](TObject*) {
        // A click reports the grid's current column and row to DoButtonClick.
        FGrid->DoButtonClick(FGrid->Col(), FGrid->Row());
    };
}

void TGridButton::ReCreate() {
    if (HandleAllocated()) RecreateWnd();
}

void TGridButton::CMWantSpecialKey(TCMWantSpecialKey& Message) {
    // Claims Escape and the arrows so KeyDown sees them; Return and Space keep their usual button
    // behaviour.
    if (IsOneOf(Message.CharCode(), {VK_ESCAPE, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN})) Message.Result = 1;
    else TButton::CMWantSpecialKey(Message);
}

void TGridButton::Leave() {
    // Ends editing (the button writes nothing) before the grid takes the
    // focus, so that entering the grid does not open the button again.
    FGrid->HideInplaceEdit();
    SetVisible(false);
    SetEnabled(false);
    if (FGrid->CanFocus()) FGrid->SetFocus();
}

void TGridButton::KeyDown(Word& Key, TShiftState Shift) {
    if (IsOneOf(Key, {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN})) {
        // The key is copied before Leave so that the grid can move the selection with the same
        // arrow.
        Word k = Key;
        Leave();
        FGrid->KeyDown(k, Shift);
        Key = 0;
        return;
    }
    if (Key == VK_ESCAPE) {
        Leave();
        // After the button closes, the old value is restored and the grid handles Escape as its
        // own key press.
        FGrid->RestoreEditValue();
        Char esc = VK_ESCAPE;
        FGrid->KeyPress(esc);
        Key = 0;
        return;
    }
    TButton::KeyDown(Key, Shift);
}

void TGridButton::TakeCaption() {
    // The caption goes through DoEllipsClick, so a handler can replace it, and the result becomes
    // the current cell's text.
    const String s = FGrid->DoEllipsClick(Caption());
    SetCaption(s);
    FGrid->SetCurrentCell(s);
}

void TGridButton::KeyUp(Word& Key, TShiftState Shift) {
    // Space acts on key-up, the same moment at which the button itself clicks.
    if (Key == VK_SPACE) {
        TakeCaption();
        Invalidate();
    }
    TButton::KeyUp(Key, Shift);
}

void TGridButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Only the left button counts, and only while the button sits on the grid.
    if (Button == mbLeft && Parent() == FGrid) TakeCaption();
    TButton::MouseUp(Button, Shift, X, Y);
}

// ---------------------------------------------------------------------------
// TGridCheckBox

TGridCheckBox::TGridCheckBox(TExStringGrid* AGrid) : TCheckBox(AGrid), FGrid(AGrid) {
    SetEnabled(false);
    SetVisible(false);
}

void TGridCheckBox::ReCreate() {
    if (HandleAllocated()) RecreateWnd();
}

void TGridCheckBox::CMWantSpecialKey(TCMWantSpecialKey& Message) {
    // Claims Return, Escape and the arrows; Space still toggles the box.
    if (IsOneOf(Message.CharCode(), {VK_RETURN, VK_ESCAPE, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN})) Message.Result = 1;
    else TCheckBox::CMWantSpecialKey(Message);
}

void TGridCheckBox::KeyDown(Word& Key, TShiftState Shift) {
    // Any other key goes to the check box's own handling.
    if (!IsOneOf(Key, {VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})) {
        TCheckBox::KeyDown(Key, Shift);
        return;
    }
    TExStringGrid& g = *FGrid;
    // Escape shows the cell's text as the caption again; the state is not restored.
    if (Key == VK_ESCAPE) SetCaption(g.GetCurrentCell());
    // Kept because Key is zeroed before the grid acts on it.
    const Word k = Key;
    g.HideInplaceEdit();
    if (g.CanFocus()) g.SetFocus();
    Key = 0;
    // Return advances the cell; Up and Down go on to the grid to move the row; Escape, Left,
    // Right, the Page keys and End only close.
    if (k == VK_RETURN) g.AdvanceCell(g.Col(), g.Row(), false, true, false, false);
    if (k == VK_UP || k == VK_DOWN) {
        Word pass = k;
        g.KeyDown(pass, Shift);
    }
}

// ---------------------------------------------------------------------------
// TGridDatePicker

TGridDatePicker::TGridDatePicker(TExStringGrid* AGrid) : TExgDateTimePicker(AGrid), FGrid(AGrid) {
    SetEnabled(false);
    SetVisible(false);
    // Typed digits move on to the next field.
    SetAutoTab(true);
}

void TGridDatePicker::ReCreate() {
    if (HandleAllocated()) RecreateWnd();
}

String TGridDatePicker::ValueText() const {
    // A set format decides the text; otherwise the kind chooses TimeToStr or DateToStr.
    if (!Format().empty()) return FormatDateTime(Format(), DateTime());
    return Kind() == dtkTime ? TimeToStr(Time()) : DateToStr(Date());
}

void TGridDatePicker::CMWantSpecialKey(TCMWantSpecialKey& Message) {
    const Word k = Message.CharCode();
    if (FGrid->EditorClaimsKey(k)) Message.Result = 1;
    else TExgDateTimePicker::CMWantSpecialKey(Message);
}

void TGridDatePicker::KeyDown(Word& Key, TShiftState Shift) {
    TExStringGrid& g = *FGrid;
    // Arrows are not claimed here, so they stay with the picker for changing its fields.
    if (!IsOneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END})) {
        TExgDateTimePicker::KeyDown(Key, Shift);
        return;
    }
    if (Key == VK_ESCAPE) {
        const String cell = g.GetCurrentCell();
        TDateTime v = 0;
        const bool ok = Kind() == dtkTime ? TryStrToTime(cell, v) : TryStrToDate(cell, v);
        // Escape takes the value back from the cell, falling back to Now() when it does not parse.
        SetDateTime(ok ? v : Now());
    } else if (Key == VK_RETURN || Key == VK_TAB) {
        // Return steps to the next field before the value is validated.
        if (Key == VK_RETURN) SetField(Field() + 1);
        if (!g.WriteAndValidate(ValueText())) {
            TDateTime v = 0;
            // After a refusal the picker shows the grid's FNewCellText when it parses, and stays
            // open.
            if (TryStrToDateTime(g.FNewCellText, v)) SetDateTime(v);
            Invalidate();
            Key = 0;
            return;
        }
    }
    // While the calendar is dropped down, Tab is not turned into leaving the cell.
    if (Key == VK_TAB && !g.Options().Contains(goTabs) && !DroppedDown()) {
        // Claimed only to validate: the form moves the focus on as for the combo.
        Key = 0;
        g.HideInplaceEdit();
        g.TabFromEditor(Shift);
        return;
    }
    // While the calendar is dropped down, keys do not end the edit.
    if (!DroppedDown()) g.DoneInplaceEdit(Key, Shift);
    Key = 0;
}

void TGridDatePicker::KeyPress(Char& Key) {
    TExgDateTimePicker::KeyPress(Key);
    // The grid's OnKeyPress sees the character after the picker's own handling, Key possibly
    // changed.
    if (FGrid->OnKeyPress) FGrid->OnKeyPress(FGrid, Key);
}

void TGridDatePicker::DoExit() {
    // Losing the focus while the calendar is dropped down does not end the edit.
    if (!DroppedDown()) FGrid->HideInplaceEdit();
    TExgDateTimePicker::DoExit();
}

void TGridDatePicker::RememberFields() {
    // Records the current day, month, year and time parts for ShiftFocus to compare against.
    DecodeDate(DateTime(), FYear, FMonth, FDay);
    DecodeTime(DateTime(), Fh, Fm, Fs, Fms);
}

void TGridDatePicker::ShiftFocus() {
    if (Kind() == dtkTime) {
        TExgDateTimePicker::ShiftFocus();
        return;
    }
    Word y, m, d;
    DecodeDate(DateTime(), y, m, d);
    // Compares the current value with the parts last recorded by RememberFields.
    const bool day = d != FDay, month = m != FMonth, year = y != FYear;
    const String format = Format();
    bool next;
    if (!format.empty()) {
        // Only the format's last character counts: "dd.MM.yyyy" ends in 'Y'.
        const Char last = UpperCase(format.substr(format.size() - 1))[0];
        // A digit that completed the format's last field has nowhere to move.
        if ((day && last == u'D') || (!day && month && last == u'M') || (!day && !month && year && last == u'Y'))
            return;
        // With "dd.MM.yyyy", a digit that changed the day moves to the month, while one that
        // changed only the year stays in place.
        next = day || month || year;
    } else {
        // Without a format, only a changed day or month moves on.
        next = day || month;
    }
    // Posted rather than sent, so the Right key arrives after the current key is finished.
    if (next) PostMessage(Handle(), WM_KEYDOWN, VK_RIGHT);
}

// ---------------------------------------------------------------------------
// TGridDateTimePicker

TGridDateTimePicker::TGridDateTimePicker(TExStringGrid* AGrid) : TExDateTimePicker(AGrid), FGrid(AGrid) {
    SetEnabled(false);
    SetVisible(false);
    SetAutoTab(true);
}

String TGridDateTimePicker::ValueText() const {
    // An unchecked picker writes an empty cell.
    if (!Checked()) return String();
    const TDateTime v = GetDateTime();
    // The date, a space, then the time in the short time format.
    return DateToStr(v) + u" " + FormatDateTime(FormatSettings().ShortTimeFormat, v);
}

void TGridDateTimePicker::CMWantSpecialKey(TCMWantSpecialKey& Message) {
    const Word k = Message.CharCode();
    if (FGrid->EditorClaimsKey(k)) Message.Result = 1;
    else TExDateTimePicker::CMWantSpecialKey(Message);
}

void TGridDateTimePicker::KeyDown(Word& Key, TShiftState Shift) {
    TExStringGrid& g = *FGrid;
    // Tab is handled here only when EditorTakesTab allows it; otherwise it goes to the base.
    const bool tab = Key == VK_TAB && g.EditorTakesTab();
    if (Key != VK_ESCAPE && Key != VK_RETURN && !tab) {
        TExDateTimePicker::KeyDown(Key, Shift);
        return;
    }
    const Word k = Key;
    Key = 0;
    // Escape brings back the value remembered when the picker was placed.
    if (k == VK_ESCAPE) SetDateTime(g.FOriginalDateTime);
    // Tab leaves only with a value the validation accepts; a refused one stays in the editor.
    if (tab && !g.WriteAndValidate(ValueText())) {
        TDateTime v = 0;
        if (TryStrToDateTime(g.FNewCellText, v)) SetDateTime(v);
        return;
    }
    // Escape, Return and an accepted Tab all end the edit here.
    g.HideInplaceEdit();
    if (tab) {
        g.TabFromEditor(Shift);
        return;
    }
    if (g.CanFocus()) g.SetFocus();
    // Return advances the cell after the grid takes the focus back.
    if (k == VK_RETURN) g.AdvanceCell(g.Col(), g.Row(), false, true, false, false);
}

void TGridDateTimePicker::DoExit() {
    // The focus left for another window: the value goes into the cell as validated.
    if (!DroppedDown()) FGrid->HideInplaceEdit();
    // Base exit handling runs after the edit has ended.
    TExDateTimePicker::DoExit();
}
