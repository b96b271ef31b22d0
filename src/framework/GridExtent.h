#pragma once
// A position along a grid axis moved by Amount (cell extents and lines).
// A cell may be as large as an int holds, so the sum is taken in 64 bits and
// kept within int: a position past every window stays past it, instead of
// wrapping round to the front.
inline int GridAdvance(int Pos, long long Amount) {
    const long long Sum = Pos + Amount;
    return Sum > 0x7FFFFFFFLL ? 0x7FFFFFFF : Sum < -0x7FFFFFFFLL - 1 ? -0x7FFFFFFF - 1 : int(Sum);
}

// The cell store keeps a row whole, a slot for every column up to its last
// cell, until a cell comes so far past the slots it keeps (Slots: one past
// its last cell so far), in a row holding so few cells, that the row keeps
// its cells alone from then on: a row of a few cells far apart. Held gives
// the cells the row holds, asked only for a cell that far. The store's
// decision and the load limits' count of what the store will hold both
// take it from here, so that they cannot part.
constexpr int GridFarColumns = 4096;
template <class THeld>
bool GridCellGoesFar(long long ACol, long long Slots, THeld Held) {
    return ACol - Slots > GridFarColumns && 8LL * (long long)Held() < ACol + 1;
}
// A row kept by its far cells that would hold a cell for a quarter of its
// columns (Width: one past its last) is kept whole again from that cell on.
constexpr bool GridFarRowCrowded(long long Cells, long long Width) { return 4 * Cells >= Width; }
