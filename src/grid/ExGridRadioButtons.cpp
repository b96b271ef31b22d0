// Radio buttons standing before a cell's text, one per row of a column, and
// the kind queries that answer for the base cell of a merged area.
#include "grid/ExGrid.h"

#include <algorithm>

// Negative coordinates answer false. Otherwise the cell type is read at the base cell of any
// merged area covering the cell, so every cell of the area answers alike. An empty Kinds list
// always answers false.
bool TExStringGrid::HasGraphicOfKinds(int ACol, int ARow, std::initializer_list<TCellType> Kinds) {
    if (ACol < 0 || ARow < 0) return false;
    const TPoint b = BaseCell(ACol, ARow);
    const TCellType kind = GetCellType(b.X, b.Y);
    return std::find(Kinds.begin(), Kinds.end(), kind) != Kinds.end();
}

// The graphic goes on the given cell itself, not on a merged area's base. Adding a button as
// checked leaves the column's other buttons as they are; only ToggleCellRadio unchecks them.
void TExStringGrid::AddRadioButton(int ACol, int ARow, bool State) {
    TCellGraphic* g = CreateCellGraphic(ACol, ARow);
    g->CellType = ctRadioButton;
    g->CellBoolean = State;
    SetBoxPlacement(*g);
    RepaintDisplCell(ACol, ARow);
}

void TExStringGrid::RemoveRadioButton(int ACol, int ARow) { RemoveCellGraphicOfType(ACol, ARow, ctRadioButton); }

void TExStringGrid::AddRadioButtonColumn(int ACol) {
    CheckColumnGraphics(ACol, FixedRows(), u"adding radio buttons to ");
    // Fixed rows get no button; each row below them gets an unchecked one.
    for (int r = FixedRows(); r < RowCount(); ++r) AddRadioButton(ACol, r, false);
}

void TExStringGrid::RemoveRadioButtonColumn(int ACol) {
    for (int r = FixedRows(); r < RowCount(); ++r) RemoveRadioButton(ACol, r);
}

bool TExStringGrid::IsRadioButtonChecked(int ACol, int ARow) {
    if (!HasRadioButton(ACol, ARow)) return false;
    const TPoint b = BaseCell(ACol, ARow);
    return GetCellGraphic(b.X, b.Y)->CellBoolean;
}

// Only this button changes, and the column's others keep their state. It returns true whenever the
// cell has a radio button, even when the state was already State, and it repaints only on a
// change.
bool TExStringGrid::SetRadioButtonState(int ACol, int ARow, bool State) {
    if (!HasRadioButton(ACol, ARow)) return false;
    const TPoint b = BaseCell(ACol, ARow);
    TCellGraphic* g = GetCellGraphic(b.X, b.Y);
    if (g->CellBoolean != State) {
        g->CellBoolean = State;
        RepaintDisplCell(b.X, b.Y);
    }
    return true;
}

void TExStringGrid::SetRadioButtonColumnIndex(int ACol, int Index) {
    // Index is a grid row number, not a count from the first non-fixed row. With one fixed row,
    // Index 3 checks row 3. An Index outside the rows unchecks them all, and rows without a button
    // are passed over.
    for (int r = FixedRows(); r < RowCount(); ++r) SetRadioButtonState(ACol, r, r == Index);
}

// The first checked row is found by searching down from the first non-fixed row; -1 when no button
// is checked.
int TExStringGrid::GetRadioButtonColumnIndex(int ACol) {
    for (int r = FixedRows(); r < RowCount(); ++r)
        if (IsRadioButtonChecked(ACol, r)) return r;
    return -1;
}

// Clicking a checked button returns true and changes nothing, so a button can't be unchecked this
// way. A user toggle needs an editable cell unless CheckAlwaysActive is set.
bool TExStringGrid::ToggleCellRadio(int ACol, int ARow, bool User) {
    TCellGraphic* g = ACol >= 0 && ARow >= 0 ? GetCellGraphic(ACol, ARow) : nullptr;
    if (!g || g->CellType != ctRadioButton) return false;
    if (User && !FControlLook.CheckAlwaysActive) {
        bool editable = true;
        CellEditable(ACol, ARow, editable);
        if (!editable) return false;
    }
    if (g->CellBoolean) return true;
    g->CellBoolean = true;
    RepaintDisplCell(ACol, ARow);
    // This scan starts at row 0, so buttons in fixed rows give way too.
    for (int r = 0; r < RowCount(); ++r) {
        if (r == ARow) continue;
        TCellGraphic* other = GetCellGraphic(ACol, r);
        if (!other || other->CellType != ctRadioButton || !other->CellBoolean) continue;
        other->CellBoolean = false;
        RepaintDisplCell(ACol, r);
    }
    // Hidden rows keep their cells aside; their buttons give way too, so the
    // column still has one checked when they are shown again.
    for (const TGridItem& item : FGridItems) {
        auto* props = dynamic_cast<TCellProperties*>(item.Object(ACol));
        auto* other = props ? dynamic_cast<TCellGraphic*>(props->GraphicObject()) : nullptr;
        if (other && other->CellType == ctRadioButton) other->CellBoolean = false;
    }
    return true;
}
