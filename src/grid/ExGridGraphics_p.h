// What the units of the cell graphics share.
#pragma once

#include "grid/ExGrid.h"

// The graphic of the kind in the cell, nil for another or none.
inline TCellGraphic* GraphicOf(TCellGraphic* Own, TCellType Kind) {
    return Own && Own->CellType == Kind ? Own : nullptr;
}
