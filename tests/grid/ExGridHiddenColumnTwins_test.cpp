// A grid with hidden columns behaves as the grid of its shown columns:
// random runs of the operations that take a column, the same on both, from
// fixed seeds so that a failure is repeated by its seed.

#include "HiddenColumnsTwins.h"

#include "framework/Clipboard.h"
#include "framework/DataTransfer.h"
#include "framework/SysUtils.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

constexpr unsigned Seeds = 150;
constexpr int StepBytes = 160;  // about forty operations a run

TEST(ExGridHiddenColumnTwins, EveryOperationSeesOnlyTheShownColumnsAndLeavesTheHiddenOnes) {
    TempDir t;
    const String folder = Utf8ToString(t.path());
    TExStringGrid a(nullptr), b(nullptr);
    for (unsigned seed = 1; seed <= Seeds; ++seed) {
        std::mt19937 random(seed);
        std::string choices(StepBytes, '\0');
        for (char& c : choices) c = char(random() & 0xFF);
        const std::string failure = RunHiddenColumnsTwins(a, b, choices, folder);
        ASSERT_EQ(failure, "") << "seed " << seed;
    }
    OleSetClipboard(nullptr);
}

// Each paste of the whole grid into itself can double both grids: a run of
// a few hundred bytes that does little else grew them past a million cells
// and ran for seconds, which the fuzzer takes for a hang. The runner skips a
// step that would take the grids past its size, so such a run stays short.
TEST(ExGridHiddenColumnTwins, PastesOfTheWholeGridIntoItselfStopAtTheRunnersSize) {
    TempDir t;
    TExStringGrid a(nullptr), b(nullptr);
    // The largest grids the set-up makes, then the whole grid pasted near
    // its own last cell again and again.
    std::string choices = {2, 2, 3, 1, 1, 1, 3, 0, 0, 0, 0, 0};
    for (int i = 0; i < 50; ++i) choices += {2, char(0xFE), char(0xFE)};
    EXPECT_EQ(RunHiddenColumnsTwins(a, b, choices, Utf8ToString(t.path())), "");
    EXPECT_LE(b.ColCount() * b.RowCount(), HiddenColumnsTwinsMaxCells);
    EXPECT_GT(b.ColCount() * b.RowCount(), HiddenColumnsTwinsMaxCells / 4) << "the pastes grew the grids";
    EXPECT_EQ(a.ColCount(), b.ColCount());
    EXPECT_EQ(a.RowCount(), b.RowCount());
    OleSetClipboard(nullptr);
}

}  // namespace
