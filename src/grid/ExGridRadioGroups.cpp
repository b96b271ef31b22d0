// Radio groups carried by cells: their options and chosen index, toggling
// by click and key, and removing them.
#include "grid/ExGridGraphics_p.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// Radio groups

void TExStringGrid::AddRadio(int ACol, int ARow, int DirRadio, int IdxRadio, TStringList* Options) {
    // The graphic's fields carry the group. CellBitmap holds the option list. CellBoolean set
    // means the options lie side by side, which RadioGroupClick measures across. CellIndex holds
    // the chosen option, and CellAngle holds the list's count at the time of adding.
    TCellGraphic* g = NewGraphic(ACol, ARow, ctRadio);
    g->CellBitmap = Options;
    g->CellBoolean = DirRadio != 0;
    g->CellIndex = IdxRadio;
    g->CellAngle = Options ? Options->Count() : 0;
    RepaintDisplCell(ACol, ARow);
}

// The list is still empty when AddRadio reads it, so the recorded count is 0. The caller fills the
// returned list.
TStringList* TExStringGrid::CreateRadio(int ACol, int ARow, int DirRadio, int IdxRadio) {
    auto* l = new TStringList;
    AddRadio(ACol, ARow, DirRadio, IdxRadio, l);
    OwnGraphic(ACol, ARow)->CellCreated = true;
    return l;
}

// IdxRadio is written from the cell's own graphic even when that graphic is not a radio group; the
// result then is false.
bool TExStringGrid::GetRadioIdx(int ACol, int ARow, int& IdxRadio) {
    TCellGraphic* g = ACol >= 0 && ARow >= 0 ? OwnGraphic(ACol, ARow) : nullptr;
    if (!g) return false;
    IdxRadio = g->CellIndex;
    return g->CellType == ctRadio;
}

// An index of -1 also clears the cell's text. The index is stored on any graphic the cell has, and
// the result tells whether that graphic was a radio group.
bool TExStringGrid::SetRadioIdx(int ACol, int ARow, int Idx) {
    TCellGraphic* g = ACol >= 0 && ARow >= 0 ? OwnGraphic(ACol, ARow) : nullptr;
    if (!g) return false;
    g->CellIndex = Idx;
    if (Idx == -1) SetCellEx(ACol, ARow, String());
    RepaintDisplCell(ACol, ARow);
    return g->CellType == ctRadio;
}

TStringList* TExStringGrid::GetRadioStrings(int ACol, int ARow) {
    TCellGraphic* g = BaseGraphicOf(*this, ACol, ARow, ctRadio);
    return g ? g->Object<TStringList>() : nullptr;
}

bool TExStringGrid::ToggleRadioGroup(int ACol, int ARow, bool User) {
    TCellGraphic* g = ACol >= 0 && ARow >= 0 ? GraphicOf(GetCellGraphic(ACol, ARow), ctRadio) : nullptr;
    if (!g) return false;
    if (User && !FControlLook.RadioAlwaysActive) {
        bool editable = true;
        CellEditable(ACol, ARow, editable);
        if (!editable) return false;
    }
    const TStringList* items = g->Object<TStringList>();
    const int count = items ? items->Count() : 0;
    // From the chosen option, or from the one the text names (an unknown text starts at the first).
    int next = g->CellIndex >= 0 ? g->CellIndex + 1 : (items ? items->IndexOf(GetCellEx(ACol, ARow)) : -1) + 1;
    if (next >= count) next = 0;
    // An index below -1 keeps the choice in the text only.
    if (g->CellIndex >= -1) g->CellIndex = next;
    g->CellVar = next;
    if (next < count) SetCellEx(ACol, ARow, items->Strings(next));
    RepaintDisplCell(ACol, ARow);
    return false;
}

// Editing starts as allowed when the grid edits or range select-and-edit is on. CellEditable may
// then refuse it, and AlwaysActive overrides any refusal.
bool TExStringGrid::KeyMayUseControl(int RCol, int ARow, bool AlwaysActive) {
    bool editable = Options().Contains(goEditing) || FMouseActions.RangeSelectAndEdit();
    CellEditable(RCol, ARow, editable);
    return editable || AlwaysActive;
}

// The key works on the real column of the current cell, while the repaint uses the displayed
// column.
void TExStringGrid::ToggleRadioByKey() {
    const int rc = RealColIndex(Col()), r = Row();
    if (!IsRadio(rc, r) || !KeyMayUseControl(rc, r, FControlLook.RadioAlwaysActive)) return;
    ToggleRadioGroup(rc, r, true);
    const TCellGraphic* g = GetCellGraphic(rc, r);
    if (OnRadioClick && g) OnRadioClick(this, rc, r, g->CellVar);
    RepaintCell(Col(), r);
}

// Hit-testing uses the cell's own font and colours. Side by side, option i spans its text width
// plus the glyph. Stacked, each option spans max(glyph, text height); with a glyph of 16 and a
// text height of 13, a YOffset of 20 falls in 16 to 32, which is option 1. An offset of 0 or one
// past the last option selects nothing.
void TExStringGrid::RadioGroupClick(int ACol, int ARow, int XOffset, int YOffset) {
    TBitmap measure(1, 1);
    TCanvas& m = measure.Canvas();
    m.Font().Assign(&Font());
    DoGetCellColor(ACol, ARow, TGridDrawState{}, m.Brush(), m.Font());
    const TPoint base = BaseCell(ACol, ARow);
    TCellGraphic* g = GraphicOf(GetCellGraphic(base.X, base.Y), ctRadio);
    if (!g) return;
    const int dc = DisplColIndex(base.X);
    if (!IsFixed(dc, base.Y)) MoveColRow(dc, base.Y, true, true);
    const TGridControlStyle style = FControlLook.ControlStyle;
    const int glyph = style == csClassic || style == csFlat ? FControlLook.RadioSize : 16;
    const TStringList* items = g->Object<TStringList>();
    const int count = items ? items->Count() : 0;
    // Side by side each option spans its glyph and text; stacked, one line each.
    const int line = std::max(glyph, m.TextHeight(u"gh"));
    const int offset = g->CellBoolean ? XOffset : YOffset;
    int start = 0, index = -1;
    for (int i = 0; i < count && index < 0; ++i) {
        const int end = start + (g->CellBoolean ? m.TextWidth(items->Strings(i)) + glyph : line);
        if (offset > start && offset <= end) index = i;
        start = end;
    }
    if (index < 0) return;
    // SetRadioIdx below stores the index in either case, so a group that kept its choice in text
    // takes the index as well.
    if (g->CellIndex == -1) SetCellEx(base.X, base.Y, items->Strings(index));
    else g->CellIndex = index;
    SetCellEx(base.X, base.Y, GetCellEx(base.X, base.Y));
    SetRadioIdx(base.X, base.Y, index);
    if (OnRadioClick) OnRadioClick(this, base.X, base.Y, index);
}

// ACol is a displayed column. X becomes an offset inside the cell and Y is measured from the
// cell's top. It returns true once the press is taken, even if it missed every option.
bool TExStringGrid::RadioGroupPress(int ACol, int ARow, int X, int Y) {
    const int rc = RealColIndex(ACol);
    if (!IsRadio(rc, ARow) || (!IsEditable(rc, ARow) && !FControlLook.RadioAlwaysActive)) return false;
    HideInplaceEdit();
    const TRect R = CellRect(ACol, ARow);
    RadioGroupClick(rc, ARow, CellOffsetX(ACol, ARow, X), Y - R.Top);
    if (CanFocus()) SetFocus();
    return true;
}

void TExStringGrid::RemoveRadio(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0) return;
    RemoveCellGraphicOfType(ACol, ARow, ctRadio);
}
