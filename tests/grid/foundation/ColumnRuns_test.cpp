#include "grid/foundation/ColumnRuns.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Every column's value, read by index and in turn, against a vector that
// keeps one value per column.
void ExpectSameColumns(const TColumnRuns& Runs, const std::vector<int>& Model) {
    ASSERT_EQ(Runs.size(), Model.size());
    for (std::size_t c = 0; c < Model.size(); ++c) ASSERT_EQ(Runs[c], Model[c]) << "column " << c;
    EXPECT_EQ(std::vector<int>(Runs.begin(), Runs.end()), Model);
}

}  // namespace

// Generated sequences of what a print layout does to its columns (one
// column set, a run filled, a strip repeated across the columns after it,
// every value scaled) against a vector of one value per column: every
// column answers the same, and so do the sums and the ends of alike runs
// asked from any column.
TEST(ColumnRuns, AnswersEveryColumnAsAVectorOfEachColumnsValue) {
    std::mt19937 rnd(2718);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const auto pick = [&](std::size_t N) { return std::size_t(rnd() % N); };
        const std::size_t size = 1 + pick(60);
        const int start = int(pick(4));
        TColumnRuns runs;
        runs.assign(size, start);
        std::vector<int> model(size, start);
        for (int step = 0; step < 30; ++step) {
            const std::size_t a = pick(size), b = a + pick(size - a);
            const int v = int(pick(4));
            switch (pick(4)) {
                case 0:
                    runs.Set(a, v);
                    model[a] = v;
                    break;
                case 1:
                    runs.Fill(a, b, v);
                    for (std::size_t c = a; c <= b; ++c) model[c] = v;
                    break;
                case 2: {
                    const std::size_t period = 1 + pick(4);
                    if (a < period) break;
                    runs.Repeat(a, b, period);
                    for (std::size_t c = a; c <= b; ++c) model[c] = model[c - period];
                    break;
                }
                default:
                    runs.Transform(a, b, [v](int W) { return W * 3 + v; });
                    for (std::size_t c = a; c <= b; ++c) model[c] = model[c] * 3 + v;
                    break;
            }
            ExpectSameColumns(runs, model);
            long long sum = 0;
            for (std::size_t c = a; c <= b; ++c) sum += model[c];
            EXPECT_EQ(runs.Sum(a, b), sum) << a << ".." << b;
            std::size_t same = a;
            while (same < b && model[same + 1] == model[a]) ++same;
            EXPECT_EQ(runs.SameUntil(a, b), same) << a << ".." << b;
        }
    }
}

// Millions of columns take the runs their differences make, not an entry
// each: a few columns of their own, one run of alike columns and a strip of
// three repeated to the end, every one of them still answered.
TEST(ColumnRuns, AWideLayoutTakesARunForEachDifferenceNotAnEntryForEachColumn) {
    constexpr std::size_t wide = std::size_t(1) << 24;
    TColumnRuns runs;
    runs.assign(wide, 0);
    runs.Set(0, 90);
    runs.Set(1, 40);
    runs.Fill(2, wide - 1, 25);
    runs.Set(5, 10);
    runs.Set(6, 45);
    runs.Set(7, 70);
    runs.Repeat(8, wide - 2, 3);
    // One run for each column of its own, the run of 25, the repeated strip and the last column.
    EXPECT_LE(runs.Runs(), 8u);
    EXPECT_EQ(runs[wide - 1], 25);
    EXPECT_EQ(runs[wide - 2], std::vector<int>({10, 45, 70})[(wide - 2 - 5) % 3]);
    EXPECT_EQ(runs[8 + 3 * 1000 + 1], 45);
    // The widths 10, 45 and 70 over the columns 5 .. 2^24 - 2, and 90, 40, 25, 25, 25, 25 around them.
    const long long strips = (long long)(wide - 2 - 5 + 1) / 3, rest = (long long)(wide - 2 - 5 + 1) % 3;
    EXPECT_EQ(runs.Sum(0, wide - 1), 90 + 40 + 3 * 25 + 25 + strips * 125 + (rest > 0 ? 10 : 0) + (rest > 1 ? 45 : 0));
    EXPECT_EQ(runs.SameUntil(2, wide - 1), 4u);
}
