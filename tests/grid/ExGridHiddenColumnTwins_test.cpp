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

}  // namespace
