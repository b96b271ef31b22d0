#pragma once
// A value for each column of a grid, kept as runs of alike columns: a run
// of one value, or a run that repeats the values of a few columns over and
// over. A print of a grid declared millions of columns wide lays out a
// handful of columns that differ and gives the rest their width and their
// edge by the run, as the strips that repeat the one laid out do; read by
// column it answers as a vector of every column's value would.

#include <cstddef>
#include <functional>
#include <iterator>
#include <vector>

class TColumnRuns {
public:
    // Count columns, each Value.
    void assign(std::size_t Count, int Value);
    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    int operator[](std::size_t Col) const;

    // Column Col takes Value.
    void Set(std::size_t Col, int Value);
    // The columns From..To take Value in one step.
    void Fill(std::size_t From, std::size_t To, int Value);
    // The columns From..To take in turn the values of the Period columns
    // just before From, as a strip repeated across them would.
    void Repeat(std::size_t From, std::size_t To, std::size_t Period);
    // Each value of the columns From..To becomes F of it, a run at a time.
    void Transform(std::size_t From, std::size_t To, const std::function<int(int)>& F);
    // The sum of the values of the columns From..To.
    long long Sum(std::size_t From, std::size_t To) const;
    // The last column from Col on, up to Last, that the columns from Col
    // to it all have Col's value.
    std::size_t SameUntil(std::size_t Col, std::size_t Last) const;
    // How many runs the columns take.
    std::size_t Runs() const { return FRuns.size(); }

    // Every column's value in turn, as a vector's iterator reads them.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = int;
        using difference_type = std::ptrdiff_t;
        using pointer = const int*;
        using reference = int;
        const_iterator() = default;
        const_iterator(const TColumnRuns* Runs, std::size_t Col) : FOwner(Runs), FCol(Col) {}
        int operator*() const { return (*FOwner)[FCol]; }
        const_iterator& operator++() {
            ++FCol;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++FCol;
            return before;
        }
        bool operator==(const const_iterator& O) const { return FCol == O.FCol; }
        bool operator!=(const const_iterator& O) const { return FCol != O.FCol; }

    private:
        const TColumnRuns* FOwner = nullptr;
        std::size_t FCol = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, FSize}; }

private:
    // The columns from Begin to the next run's Begin: Value each where
    // Period is 1, else the Period values of FPattern from Value on, the
    // column Begin taking the one at Phase.
    struct TRun {
        std::size_t Begin;
        int Period;
        int Phase;
        int Value;
    };
    std::size_t RunOf(std::size_t Col) const;
    std::size_t RunEnd(std::size_t Index) const;
    int ValueIn(const TRun& Run, std::size_t Col) const;
    // A run starts at Col (one past the last column needs none); returns its index.
    std::size_t Split(std::size_t Col);
    // The columns From up to End become the one run Run, merged with a
    // neighbour of the same single value.
    void Replace(std::size_t From, std::size_t End, TRun Run);

    std::size_t FSize = 0;
    std::vector<TRun> FRuns;
    std::vector<int> FPattern;
};
