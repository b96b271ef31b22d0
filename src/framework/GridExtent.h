#pragma once
// A position along a grid axis moved by Amount (cell extents and lines).
// A cell may be as large as an int holds, so the sum is taken in 64 bits and
// kept within int: a position past every window stays past it, instead of
// wrapping round to the front.
inline int GridAdvance(int Pos, long long Amount) {
    const long long Sum = Pos + Amount;
    return Sum > 0x7FFFFFFFLL ? 0x7FFFFFFF : Sum < -0x7FFFFFFFLL - 1 ? -0x7FFFFFFF - 1 : int(Sum);
}
