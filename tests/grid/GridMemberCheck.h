#pragma once

#include "grid/ExGrid.h"

#include <vector>

// The grid's own one-step members, which its readers call, checked against
// the public operations they stand for.
struct TExGridMemberCheck {
    static void HideColumnSet(TExStringGrid& G, const std::vector<int>& Cols) { G.HideColumnSet(Cols); }
    static bool PlaceColumns(TExStringGrid& G, const std::vector<int>& From) { return G.PlaceColumns(From); }
};
