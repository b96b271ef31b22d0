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

// The one step past the runner's size, 512 more columns, comes only to a
// grid of the rows the set-up makes, and no step adds rows to it after:
// after a hundred rows grown by pastes, it made fifty thousand cells to
// compare at every step, seconds a run under the fuzzer.
TEST(ExGridHiddenColumnTwins, ManyColumnsComeOnlyToAGridOfFewRows) {
    TempDir t;
    TExStringGrid a(nullptr), b(nullptr);
    const unsigned char run[] = {
        2, 2, 3, 1, 1, 1, 3, 0, 0, 0, 0, 0, 2, 254, 254, 2, 254, 254, 2, 254, 254, 2,
        254, 254, 2, 254, 254, 2, 254, 254, 2, 254, 254, 2, 254, 254, 2, 254, 254, 2, 254, 254, 2, 254,
        254, 2, 254, 254, 2, 254, 121, 66, 189, 242, 33, 6, 240, 132, 119, 98, 240, 243, 203, 77, 118, 77,
        199, 7, 32, 81, 21, 154, 15, 137, 242, 198, 218, 202, 227, 68, 187, 49, 18, 69, 253, 111, 132, 223,
        154, 215, 197, 179, 208, 118, 172, 14, 143, 83, 167, 53, 108, 136, 145, 63, 32, 246, 247, 45, 176, 34,
        210, 77, 10, 150, 218, 212, 60, 22, 23, 193, 169, 142, 120, 18, 158, 3, 39, 55, 16, 101, 208, 149,
        134, 79, 21, 173, 160, 184, 70, 193, 192, 235, 197, 52, 138, 220, 121, 154, 223, 132, 155, 173, 5, 212,
        161, 10, 192, 68, 30, 170};
    const std::string choices(reinterpret_cast<const char*>(run), sizeof run);
    EXPECT_EQ(RunHiddenColumnsTwins(a, b, choices, Utf8ToString(t.path())), "");
    EXPECT_LE(b.ColCount() * b.RowCount(), 4000);
    OleSetClipboard(nullptr);
}

}  // namespace
