#pragma once
// Rows removed in one step beside the same rows removed one at a time, the
// model of the one step: two grids laid out alike (hidden rows, a filter,
// footers, merged cells, heights, marks, boxes, undo) take the same
// operations, A removing each run of rows at once and B one row after the
// other; after each operation they must be the same throughout, and neither
// raises. A text typed into an open editor, while rows go, come, hide and
// sort under it, columns come, go and move and the counts change, must
// stand in one cell at most, the one it was typed into or another of its
// merged area (a model of the areas by row and column keys). Driven by a
// run of choice bytes, so that a seeded test and the fuzzer share it.

#include "grid/ExGrid.h"

class TForm;

#include <string>
#include <string_view>

// A grid whose RemoveRows takes the rows one at a time, from the first: what
// removing N rows must come to. Every door that removes rows through
// RemoveRows (duplicates, checked rows, a dragged range) takes it too.
class TOneRowAtATimeGrid : public TExStringGrid {
public:
    using TExStringGrid::TExStringGrid;
    void RemoveRows(int RowIndex, int RCount) override;
};

// Lays both grids out from the first choices and runs the operations the
// rest pick, each grid shown on a form of its own: FormA and FormB when
// given (hidden again at the end), new ones otherwise. Returns the first
// difference, with the steps that led to it; empty when the two were the
// same throughout.
std::string RunRowRemovalTwins(TExStringGrid& A, TOneRowAtATimeGrid& B, std::string_view Choices,
                               TForm* FormA = nullptr, TForm* FormB = nullptr);
