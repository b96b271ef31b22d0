#pragma once
// Two grids that must agree: A, whose data has hidden columns among its
// shown ones, and B, which holds only A's shown columns. The same operations
// are applied to both; after each, A's shown cells must equal B's cells and
// A's hidden cells must be as they were, moved with their rows. Driven by a
// run of choice bytes, so that a seeded test and the fuzzer share it.

#include "grid/ExGrid.h"

#include <string>
#include <string_view>

// The columns the step that makes the grids wide inserts, at the least: far
// more than a page shows.
constexpr int HiddenColumnsTwinsManyCols = 512;

// Sets A and B up from the first choices and runs the operations the rest
// pick, writing files into Folder. Returns the first disagreement, with the
// steps that led to it; empty when the two agreed throughout. ManyCols
// narrows the wide step where the wide grids' cost matters more than their
// width (the fuzzer's inputs); it stays more than a page of columns.
std::string RunHiddenColumnsTwins(TExStringGrid& A, TExStringGrid& B, std::string_view Choices, const String& Folder,
                                  int ManyCols = HiddenColumnsTwinsManyCols);

// The most cells either grid may come to: a step that would take it further
// is skipped (each paste of the whole grid into itself doubles it). The one
// step past it, the insert of more than 512 columns in the suite's runs,
// leaves a grid to which no step adds rows.
constexpr int HiddenColumnsTwinsMaxCells = 400;
