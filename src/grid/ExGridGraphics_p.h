// What the units of the cell graphics share.
#pragma once

#include "grid/ExGrid.h"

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
