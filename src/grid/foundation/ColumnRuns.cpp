/*
 * Stores one int per column as a sorted vector of runs. Each run starts at Begin and ends where
 * the next one begins, or at FSize for the last. A run holds either a single value or an offset
 * into the shared FPattern pool, which it cycles through with Period and Phase. Reads find the run
 * by binary search on Begin and work out the value from it. Writes first call Split, which cuts
 * runs so a range starts and ends on run boundaries, then Replace, which overwrites the range with
 * one run and merges equal single-valued neighbours. Between calls to assign, FPattern only grows:
 * Repeat and Transform append new copies and never edit values that another run may still point
 * at.
 */
#include "grid/foundation/ColumnRuns.h"

#include <algorithm>

// Starts over with one single-valued run at column 0. With Count 0 there are no runs at all.
void TColumnRuns::assign(std::size_t Count, int Value) {
    FSize = Count;
    FRuns.clear();
    FPattern.clear();
    if (Count > 0) FRuns.push_back({0, 1, 0, Value});
}

// upper_bound finds the first run that starts after Col, and the run before it holds Col. Example:
// runs start at 0, 5 and 9, and Col is 7; the bound is the run at 9, so the result is index 1.
std::size_t TColumnRuns::RunOf(std::size_t Col) const {
    const auto after =
        std::upper_bound(FRuns.begin(), FRuns.end(), Col, [](std::size_t C, const TRun& R) { return C < R.Begin; });
    return std::size_t(after - FRuns.begin()) - 1;
}

// One past the last column of run Index: the next run's Begin, or FSize for the last run.
std::size_t TColumnRuns::RunEnd(std::size_t Index) const {
    return Index + 1 < FRuns.size() ? FRuns[Index + 1].Begin : FSize;
}

// For a repeating run, the position in the pattern is Phase plus the distance from Begin, modulo
// Period. Example: Begin 10, Period 3, Phase 2 and Col 12 give (2+2)%3 = 1, so the value is
// FPattern[Value+1].
int TColumnRuns::ValueIn(const TRun& Run, std::size_t Col) const {
    if (Run.Period == 1) return Run.Value;
    const std::size_t at = (std::size_t(Run.Phase) + (Col - Run.Begin)) % std::size_t(Run.Period);
    return FPattern[std::size_t(Run.Value) + at];
}

int TColumnRuns::operator[](std::size_t Col) const { return ValueIn(FRuns[RunOf(Col)], Col); }

// Returns the index of the run that starts at Col. A Col at or past FSize returns FRuns.size(), so
// callers can use the result as an end index. The new tail keeps the values it showed before,
// because its Phase advances by the number of columns cut off. Example: cutting the run above at
// 11 gives the tail Phase (2+1)%3 = 0.
std::size_t TColumnRuns::Split(std::size_t Col) {
    if (Col >= FSize) return FRuns.size();
    const std::size_t i = RunOf(Col);
    if (FRuns[i].Begin == Col) return i;
    TRun tail = FRuns[i];
    tail.Begin = Col;
    if (tail.Period > 1)
        tail.Phase = int((std::size_t(tail.Phase) + (Col - FRuns[i].Begin)) % std::size_t(tail.Period));
    FRuns.insert(FRuns.begin() + std::ptrdiff_t(i + 1), tail);
    return i + 1;
}

// From is split before End, because splitting at End can only insert after first, so first stays
// valid. Runs first to past-1 cover exactly From..End-1; the first is overwritten and the rest are
// erased. For merging, the following equal run is erased first. Then erasing Run's own entry lets
// an equal run before it stretch over it, since a run ends where the next one begins.
void TColumnRuns::Replace(std::size_t From, std::size_t End, TRun Run) {
    const std::size_t first = Split(From);
    const std::size_t past = Split(End);
    Run.Begin = From;
    FRuns[first] = Run;
    FRuns.erase(FRuns.begin() + std::ptrdiff_t(first + 1), FRuns.begin() + std::ptrdiff_t(past));
    if (Run.Period != 1) return;
    auto alike = [&](std::size_t I) { return FRuns[I].Period == 1 && FRuns[I].Value == Run.Value; };
    if (first + 1 < FRuns.size() && alike(first + 1)) FRuns.erase(FRuns.begin() + std::ptrdiff_t(first + 1));
    if (first > 0 && alike(first - 1)) FRuns.erase(FRuns.begin() + std::ptrdiff_t(first));
}

void TColumnRuns::Set(std::size_t Col, int Value) {
    // An unchanged value returns early, so no runs are split for nothing.
    if (Col >= FSize || (*this)[Col] == Value) return;
    Replace(Col, Col + 1, {Col, 1, 0, Value});
}

void TColumnRuns::Fill(std::size_t From, std::size_t To, int Value) {
    if (From > To || To >= FSize) return;
    // To is inclusive, hence To + 1 as Replace's end.
    Replace(From, To + 1, {From, 1, 0, Value});
}

void TColumnRuns::Repeat(std::size_t From, std::size_t To, std::size_t Period) {
    // The strip From-Period..From-1 must exist, so Period cannot exceed From. Example: From 6 and
    // Period 2 copy columns 4 and 5, and columns 6..To then read col4, col5, col4, and so on,
    // because Phase 0 starts at the strip's first value.
    if (Period == 0 || From < Period || From > To || To >= FSize) return;
    std::vector<int> values;
    for (std::size_t c = From - Period; c < From; ++c) values.push_back((*this)[c]);
    // Columns alike in the strip repeated are alike across the run.
    if (std::all_of(values.begin(), values.end(), [&](int V) { return V == values.front(); })) {
        Fill(From, To, values.front());
        return;
    }
    // The strip is appended to FPattern, and the new run stores its offset there as Value.
    const int at = int(FPattern.size());
    FPattern.insert(FPattern.end(), values.begin(), values.end());
    Replace(From, To + 1, {From, int(Period), 0, at});
}

void TColumnRuns::Transform(std::size_t From, std::size_t To, const std::function<int(int)>& F) {
    if (From > To || To >= FSize) return;
    // Splitting at both ends keeps the change inside whole runs within From..To. F is called once
    // per single-valued run and once per pattern entry, not once per column.
    std::size_t i = Split(From);
    Split(To + 1);
    for (; i < FRuns.size() && FRuns[i].Begin <= To; ++i) {
        TRun& r = FRuns[i];
        if (r.Period == 1) {
            r.Value = F(r.Value);
            continue;
        }
        // A run's own copy of its values: a run split from it keeps the old.
        const int at = int(FPattern.size());
        for (int k = 0; k < r.Period; ++k) {
            const int v = FPattern[std::size_t(r.Value + k)];
            FPattern.push_back(F(v));
        }
        r.Value = at;
    }
}

// Walks the runs from From's run on. A single-valued piece adds its value times its length. A
// repeating piece adds the pattern's sum times the number of whole periods, then the leftover
// values starting at the piece's phase. Example: pattern 1,2,3, phase 1 and 5 columns give one
// whole period of 6, plus 2 and 3 left over, for 11.
long long TColumnRuns::Sum(std::size_t From, std::size_t To) const {
    if (From > To || To >= FSize) return 0;
    long long sum = 0;
    std::size_t c = From;
    for (std::size_t i = RunOf(From); c <= To; ++i) {
        const TRun& r = FRuns[i];
        const std::size_t end = std::min(RunEnd(i), To + 1), n = end - c;
        if (r.Period == 1) {
            sum += (long long)r.Value * (long long)n;
        } else {
            const std::size_t period = std::size_t(r.Period);
            const std::size_t phase = (std::size_t(r.Phase) + (c - r.Begin)) % period;
            long long whole = 0;
            for (std::size_t k = 0; k < period; ++k) whole += FPattern[std::size_t(r.Value) + k];
            sum += whole * (long long)(n / period);
            for (std::size_t k = 0; k < n % period; ++k)
                sum += FPattern[std::size_t(r.Value) + (phase + k) % period];
        }
        c = end;
    }
    return sum;
}

// A single-valued run is accepted or rejected as a whole, while a repeating run is checked column
// by column. The result is the column before the first difference. If every column matches, c
// reaches Last + 1 and the result is Last.
std::size_t TColumnRuns::SameUntil(std::size_t Col, std::size_t Last) const {
    const int v = (*this)[Col];
    std::size_t c = Col;
    for (std::size_t i = RunOf(Col); i < FRuns.size() && c <= Last; ++i) {
        const TRun& r = FRuns[i];
        const std::size_t end = std::min(RunEnd(i), Last + 1);
        if (r.Period == 1) {
            if (r.Value != v) return c - 1;
            c = end;
            continue;
        }
        for (; c < end; ++c)
            if (ValueIn(r, c) != v) return c - 1;
    }
    return c - 1;
}
