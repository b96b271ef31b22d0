#pragma once
// The clipboard target's parts: the grid's and the tree's headers cannot
// meet in one unit, so the tree receives in a unit of its own.

#include "framework/DataTransfer.h"

#include <memory>
#include <vector>

// The formats in the order of the byte that names one (modulo their count).
std::vector<CLIPFORMAT> Fuzz_Clipboard_Formats();

// A string tree of three nodes pastes the clipboard (Drop false) or takes
// Data dropped on its first node.
void Fuzz_Tree_Receives(const std::shared_ptr<IDataObject>& Data, bool Drop);
