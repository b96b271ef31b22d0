// The grid with hidden columns beside the grid of its shown columns: the
// input's bytes choose the grids' shape and the operations applied to both,
// and any disagreement between them is a finding.

#include "Fuzz_Grids.h"
#include "Fuzz_Support.h"
#include "Fuzz_Targets.h"
#include "HiddenColumnsTwins.h"

#include <cstdio>
#include <cstdlib>

void Fuzz_Grid_Twins(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    // Kept for the process; the runner sets both up anew, hidden columns first.
    TExStringGrid& a = Fuzz_Kept<TExStringGrid, struct Twins_Hidden>();
    TExStringGrid& b = Fuzz_Kept<TExStringGrid, struct Twins_Shown>();
    const std::string failure =
        RunHiddenColumnsTwins(a, b, std::string_view(reinterpret_cast<const char*>(Data), Size), Fuzz_Folder());
    if (failure.empty()) return;
    std::fprintf(stderr, "the grid with hidden columns and the grid of its shown columns disagree:\n%s",
                 failure.c_str());
    std::abort();
}
