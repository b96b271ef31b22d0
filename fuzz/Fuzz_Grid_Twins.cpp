// Twin grids that must agree, each pair a target of its own: the grid with
// hidden columns beside the grid of its shown columns (grid_twins), and rows
// removed in one step beside the same rows removed one at a time
// (grid_row_twins). The input's bytes choose the grids' shape and the
// operations applied to both of a pair, and any disagreement between them is
// a finding.

#include "Fuzz_Grids.h"
#include "Fuzz_Support.h"
#include "Fuzz_Targets.h"
#include "HiddenColumnsTwins.h"
#include "RowRemovalTwins.h"
#include "framework/Forms.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// A byte is about one operation, each followed by a comparison of both
// grids; the suite's runs take about 40. Inputs of hundreds of operations ran
// for seconds under the sanitizers, which the fuzzer takes for a hang, so
// past 160 the rest is left unread.
std::string_view Choices(const std::uint8_t* Data, std::size_t Size) {
    return {reinterpret_cast<const char*>(Data), std::min<std::size_t>(Size, 160)};
}

// The columns the step that makes a grid wide inserts, at the least. Its
// shape (far more columns than a page shows, hidden ones among them, cells
// far right) is the same at this width; the suite's seeded runs insert more
// than 512, where each step's compare, load and layout over thousands of
// cells took a quarter of all the fuzzer's time.
constexpr int Fuzz_Many_Cols = 24;

}  // namespace

void Fuzz_Grid_Twins(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    // Kept for the process; the runner sets both up anew, hidden columns first.
    TExStringGrid& a = Fuzz_Kept<TExStringGrid, struct Twins_Hidden>();
    TExStringGrid& b = Fuzz_Kept<TExStringGrid, struct Twins_Shown>();
    const std::string failure = RunHiddenColumnsTwins(a, b, Choices(Data, Size), Fuzz_Folder(), Fuzz_Many_Cols);
    if (failure.empty()) return;
    std::fprintf(stderr, "the grid with hidden columns and the grid of its shown columns disagree:\n%s",
                 failure.c_str());
    std::abort();
}

void Fuzz_Grid_Row_Twins(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    // New grids, as the runner's set-up takes a new grid's state (no hidden
    // rows, merges or marks); the forms that show them are kept, shown for
    // the input and hidden after it: making and showing new ones took a
    // tenth of an input.
    TExStringGrid once(nullptr);
    TOneRowAtATimeGrid oneByOne(nullptr);
    const std::string failure = RunRowRemovalTwins(once, oneByOne, Choices(Data, Size),
                                                   &Fuzz_Kept<TForm, struct Row_Twins_Form_Once>(),
                                                   &Fuzz_Kept<TForm, struct Row_Twins_Form_One_By_One>());
    if (failure.empty()) return;
    std::fprintf(stderr, "rows removed in one step and one at a time differ:\n%s", failure.c_str());
    std::abort();
}
