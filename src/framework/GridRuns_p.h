#pragma once
// The layout walks along a grid axis take the cells past the last one the
// axis holds a size for in one step: they all have the default size, and a
// few bytes may declare millions of them.
#include "framework/GridExtent.h"

#include <algorithm>
#include <climits>

// How many of Count cells, each Step long (its line included, never
// negative), a walk from Pos takes while each cell's end stays at or below
// Limit, as a walk adding them one by one with GridAdvance would.
inline long long CellsWithin(int Pos, long long Step, long long Count, int Limit) {
    if (Count <= 0 || Pos > Limit) return 0;
    // A sum kept within int never passes the largest int.
    if (Step == 0 || Limit == INT_MAX) return Count;
    return std::min(Count, (0LL + Limit - Pos) / Step);
}

// How many of Count cells, each Step long, a walk backward takes from a
// room of Line while the room left stays at least Least (Least <= 0).
inline long long CellsBackWithin(int Line, long long Step, long long Count, int Least) {
    if (Count <= 0 || 0LL + Line - Least < 0) return 0;
    if (Step == 0) return Count;
    return std::min(Count, (0LL + Line - Least) / Step);
}
