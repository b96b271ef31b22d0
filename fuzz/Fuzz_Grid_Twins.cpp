// The grid with hidden columns beside the grid of its shown columns: the
// input's bytes choose the grids' shape and the operations applied to both,
// and any disagreement between them is a finding.

#include "Fuzz_Grids.h"
#include "Fuzz_Support.h"
#include "Fuzz_Targets.h"
#include "HiddenColumnsTwins.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

void Fuzz_Grid_Twins(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    // Kept for the process; the runner sets both up anew, hidden columns first.
    TExStringGrid& a = Fuzz_Kept<TExStringGrid, struct Twins_Hidden>();
    TExStringGrid& b = Fuzz_Kept<TExStringGrid, struct Twins_Shown>();
    // A byte is about one operation, each followed by a comparison of both
    // grids whole; the suite's runs take about 40. Inputs of hundreds of
    // operations ran for seconds under the sanitizers, which the fuzzer takes
    // for a hang, so past 160 the rest is left unread.
    const std::size_t read = std::min<std::size_t>(Size, 160);
    const std::string failure =
        RunHiddenColumnsTwins(a, b, std::string_view(reinterpret_cast<const char*>(Data), read), Fuzz_Folder());
    if (failure.empty()) return;
    std::fprintf(stderr, "the grid with hidden columns and the grid of its shown columns disagree:\n%s",
                 failure.c_str());
    std::abort();
}
