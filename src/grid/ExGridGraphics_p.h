// What the units of the cell graphics share.
#pragma once

#include "grid/ExGrid.h"

#include <algorithm>

// The graphic of the kind in the cell, nil for another or none.
inline TCellGraphic* GraphicOf(TCellGraphic* Own, TCellType Kind) {
    return Own && Own->CellType == Kind ? Own : nullptr;
}

// The graphic of the kind that a merged area's base cell carries for the
// whole area (for a cell outside any area, its own); nil for another or none.
inline TCellGraphic* BaseGraphicOf(TExStringGrid& Grid, int ACol, int ARow, TCellType Kind) {
    if (ACol < 0 || ARow < 0) return nullptr;
    const TPoint b = Grid.BaseCell(ACol, ARow);
    return GraphicOf(Grid.GetCellGraphic(b.X, b.Y), Kind);
}

// One past the last row whose box in column ACol a walk over the column's
// boxes may find: past the last row the store holds a row has a box only
// when each of them has one (a column of data boxes, the row boxes), so the
// first of them tells (a grid may have millions of such rows).
inline int BoxRowsEnd(TExStringGrid& Grid, int ACol) {
    const int first = std::max(Grid.FixedRows(), Grid.Data().RowExtent());
    return first < Grid.RowCount() && !Grid.GetCellGraphic(ACol, first) ? first : Grid.RowCount();
}
