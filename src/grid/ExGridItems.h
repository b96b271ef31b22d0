#pragma once
// The grid's hidden columns and its validation companion; the hidden rows
// have a unit of their own.

#include "grid/ExGridHiddenRows.h"
#include "grid/ExGridTypes.h"

#include <algorithm>
#include <utility>
#include <vector>

// The hidden columns: their real indexes in ascending order, each with the
// width it had when it was hidden. Any real column can be hidden, however
// wide the grid; the mappings cost nothing while no column is hidden and
// grow with the number of hidden columns, not with the grid's width.
class THiddenColumns {
public:
    int Count() const { return int(FCols.size()); }
    bool Hidden(int ACol) const;
    // The width parked for a hidden column; 0 for a shown one.
    int Width(int ACol) const;
    void SetWidth(int ACol, int Value);
    void Hide(int ACol, int Width);
    void Show(int ACol);
    // Hides the columns of Cols (ascending, none hidden yet) with their
    // widths, in one merge.
    void Hide(const std::vector<std::pair<int, int>>& ColsAndWidths);
    // The real column of shown place ADispl, and the shown place of real
    // column ACol (for a hidden one, where it would stand).
    int RealOf(int ADispl) const;
    int DisplOf(int ACol) const;
    // The hidden columns at or past real column ACol, in order.
    std::vector<int> From(int ACol) const;
    // The real columns changed: Count shown ones inserted at ACol; Count
    // removed at ACol; the one at From moved to To, those between shifting.
    void Inserted(int ACol, int Count);
    void Removed(int ACol, int Count = 1);
    void Moved(int From, int To);

private:
    struct TEntry {
        int Col;
        int Width;
    };
    std::vector<TEntry>::const_iterator Find(int ACol) const;
    std::vector<TEntry> FCols;
};

// Corrects and marks cell values on validation; the base leaves them as they are.
class TExStringGridCheck : public TComponent {
public:
    explicit TExStringGridCheck(TComponent* AOwner) : TComponent(AOwner) {}
    bool AutoCorrect = false;
    bool AutoMarkError = false;
    // ----- used by the grid's checking of ranges
    bool GotoCell = false;
    bool UseCorrect = false;
    bool UseMarkError = false;
    virtual void StartCheck() {}
    virtual void StopCheck() {}
    // -----
    virtual String Correct(TExStringGrid* Grid, int ACol, int ARow, const String& Value);
    virtual String MarkError(TExStringGrid* Grid, int ACol, int ARow, const String& Value);
};
