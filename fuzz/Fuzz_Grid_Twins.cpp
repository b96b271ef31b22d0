// The grid with hidden columns beside the grid of its shown columns, and
// rows removed in one step beside the same rows removed one at a time: the
// input's bytes choose the grids' shape and the operations applied to both
// of each pair, and any disagreement between them is a finding.

#include "Fuzz_Grids.h"
#include "Fuzz_Support.h"
#include "Fuzz_Targets.h"
#include "HiddenColumnsTwins.h"
#include "RowRemovalTwins.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

void Fuzz_Grid_Twins(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    // Kept for the process; the runner sets both up anew, hidden columns first.
    TExStringGrid& a = Fuzz_Kept<TExStringGrid, struct Twins_Hidden>();
    TExStringGrid& b = Fuzz_Kept<TExStringGrid, struct Twins_Shown>();
    // A byte is about one operation, each followed by a comparison of both
    // grids (the boxes' states of cells without a box once, at the end);
    // the suite's runs take about 40. Inputs of hundreds of
    // operations ran for seconds under the sanitizers, which the fuzzer takes
    // for a hang, so past 160 the rest is left unread.
    const std::size_t read = std::min<std::size_t>(Size, 160);
    const std::string_view choices(reinterpret_cast<const char*>(Data), read);
    const std::string failure = RunHiddenColumnsTwins(a, b, choices, Fuzz_Folder());
    if (!failure.empty()) {
        std::fprintf(stderr, "the grid with hidden columns and the grid of its shown columns disagree:\n%s",
                     failure.c_str());
        std::abort();
    }
    // The same bytes lay out the removal twins anew: new grids, as their
    // set-up takes a new grid's state (no hidden rows, merges or marks).
    TExStringGrid once(nullptr);
    TOneRowAtATimeGrid oneByOne(nullptr);
    const std::string removal = RunRowRemovalTwins(once, oneByOne, choices);
    if (removal.empty()) return;
    std::fprintf(stderr, "rows removed in one step and one at a time differ:\n%s", removal.c_str());
    std::abort();
}
