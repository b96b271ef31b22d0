#pragma once
// The columns where a grid's held rows hold a cell, shared by the walks
// that measure the columns without cells once (sizing, printing).

#include "framework/Grids.h"

#include <vector>

// The real columns below Total where a row of Rows holds a cell (a text or
// an object), ascending, each once: the walk along each row goes from held
// cell to held cell, so a row of two far cells is two steps.
std::vector<int> HeldColumnsOf(TGridCells& Cells, const std::vector<int>& Rows, int Total);
