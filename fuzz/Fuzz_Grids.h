#pragma once
// The grids that targets read into, kept for the process (Fuzz_Kept) and put
// back before each input as a new one is made.

#include "Fuzz_Support.h"
#include "grid/ExCGrid.h"
#include "grid/ExGrid.h"

// Gives Grid a new grid's size and fixed rows and columns, and no cells, no
// cell properties and no filter.
void Fuzz_Put_Back(TExStringGrid& Grid);
// A column grid's columns go too: it makes new ones for the size.
void Fuzz_Put_Back(TExColumnGrid& Grid);

// The kept grid of Tag, put back.
template <class Tag, class T = TExStringGrid>
T& Fuzz_Grid_As_New() {
    T& grid = Fuzz_Kept<T, Tag>();
    Fuzz_Put_Back(grid);
    return grid;
}
