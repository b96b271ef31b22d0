#pragma once
// The grid's search written apart from its walk, cell by cell over the
// whole range as the search rules give it: the range (the data cells, all
// cells, the selection, hidden columns and rows added, narrowed to the
// current or preset row and column), the order (along the rows, ignored
// columns left out, or down the columns; backward from the end), the start
// one cell on from the cell given, the text of each cell (the displayed
// one, by real row with hidden rows), the match (case, markup, a filter
// expression, two quotes for an empty cell, the start or the whole text)
// and the notices (0 before, 1 and the row before each cell tested, 2
// after a miss, 4 after a hit).
//
// What the grid chooses not to test, and so not to announce, is the
// documented one: where an empty cell cannot match and no hook gives a row
// that holds nothing a text (the grid's own list of such hooks), a cell
// that holds nothing (no text, no object) is passed over, and with it the
// rows past the last that holds a cell. The searches are checked against
// this model over generated grids.
#include "grid/ExGrid.h"
#include "grid/foundation/FilterMatch.h"
#include "grid/foundation/MarkupText.h"

#include "framework/SysUtils.h"

#include <utility>
#include <vector>

namespace findmodel {

using TNotices = std::vector<std::pair<int, int>>;

// A grid that keeps every notice a search gives, in order.
class TNoticeGrid : public TExStringGrid {
public:
    TNoticeGrid() : TExStringGrid(nullptr) {}
    TNotices Notices;
    void ExportNotification(int AState, int ARow) override {
        Notices.emplace_back(AState, ARow);
        TExStringGrid::ExportNotification(AState, ARow);
    }
};

inline bool Matches(const String& CellText, const String& Cached, TFindParams P) {
    String text = P.Contains(fnMatchCase) ? CellText : AnsiUpperCase(CellText);
    if (P.Contains(fnIgnoreHTMLTags)) text = StripHTMLTags(text);
    if (Cached == u"\"\"") return text.empty();
    if (P.Contains(fnMatchRegular)) {
        try {
            return MatchFilterExpression(Cached, text, P.Contains(fnMatchCase));
        } catch (const std::exception&) {
            return false;
        }
    }
    const size_t at = text.find(Cached);
    if (at == String::npos) return false;
    if (P.Contains(fnMatchStart) && at != 0) return false;
    return !P.Contains(fnMatchFull) || text == Cached;
}

// Whether the cell of real column Col and row R (a real row with hidden
// rows) holds a text or an object.
inline bool Holds(TExStringGrid& G, bool HiddenRows, int Col, int R) {
    if (HiddenRows)
        if (const TGridItem* item = G.GridItems().FirstCovering(R))
            return !item->Blank() && (!item->Text(Col).empty() || item->Object(Col) != nullptr);
    const int d = HiddenRows ? G.DisplRowIndex(R) : R;
    return !G.Data().TextView(Col, d).empty() || G.Data().Object(Col, d) != nullptr;
}

// One search from Start for S: the cell found, or (-1, -1); each notice it
// gives goes to Notices.
inline TPoint Find(TExStringGrid& G, TPoint Start, const String& S, TFindParams P, TNotices& Notices) {
    Notices.emplace_back(0, -1);
    const auto missed = [&] {
        Notices.emplace_back(2, -1);
        return TPoint{-1, -1};
    };
    const String cached = P.Contains(fnMatchCase) ? S : AnsiUpperCase(S);
    if (G.ColCount() == G.FixedCols() || G.ColCount() == 0 || G.RowCount() + G.NumHiddenRows() == G.FixedRows() ||
        G.RowCount() == 0)
        return missed();
    int c0 = G.FixedCols(), c1 = G.ColCount() - G.FixedRightCols() - 1;
    int r0 = G.FixedRows(), r1 = G.RowCount() - G.FixedFooters() - 1;
    if (P.Contains(fnIncludeFixed)) {
        c0 = r0 = 0;
        c1 = G.ColCount() - 1;
        r1 = G.RowCount() - 1;
    }
    if (P.Contains(fnSelectedCells)) {
        const TGridRect s = G.Selection();
        c0 = s.Left;
        c1 = s.Right;
        r0 = s.Top;
        r1 = s.Bottom;
    }
    const bool hiddenCols = P.Contains(fnIncludeHiddenColumns);
    const bool hiddenRows = P.Contains(fnIncludeHiddenRows) && G.NumHiddenRows() > 0;
    if (hiddenCols) c1 += G.NumHiddenColumns();
    if (P.Contains(fnIncludeHiddenRows)) r1 += G.NumHiddenRows();
    if (P.Contains(fnFindInCurrentRow)) r0 = r1 = G.Row();
    if (P.Contains(fnFindInPresetRow)) r0 = r1 = G.Tools().FindRow;
    if (P.Contains(fnFindInCurrentCol)) c0 = c1 = G.Col();
    if (P.Contains(fnFindInPresetCol)) c0 = c1 = G.Tools().FindCol;
    const long long w = c1 - c0 + 1, h = r1 - r0 + 1;
    if (w <= 0 || h <= 0) return missed();
    const bool byRow = P.Contains(fnDirectionLeftRight), back = P.Contains(fnBackward);
    const long long n = w * h;
    // What the grid passes over (see above).
    const bool heldOnly = !Matches(String(), cached, P) && G.RowsWithoutCellsAlike(TExStringGrid::rlTexts);
    long long i = 0;
    if (Start.X == -1 && Start.Y == -1) i = back ? n - 1 : 0;
    else
        i = (byRow ? (long long)(Start.Y - r0) * w + (Start.X - c0) : (long long)(Start.X - c0) * h + (Start.Y - r0)) +
            (back ? -1 : 1);
    for (; i >= 0 && i < n; i += back ? -1 : 1) {
        const int c = int(byRow ? c0 + i % w : c0 + i / h);
        const int r = int(byRow ? r0 + i / w : r0 + i % h);
        if (byRow && G.IgnoreColumns().HasValue(c)) continue;
        const int col = hiddenCols ? c : G.RealColIndex(c);
        if (heldOnly && !Holds(G, hiddenRows, col, r)) continue;
        Notices.emplace_back(1, r);
        if (Matches(hiddenRows ? G.AllCells(col, r) : G.GetCellEx(col, r), cached, P)) {
            Notices.emplace_back(4, -1);
            return {c, r};
        }
    }
    return missed();
}

}  // namespace findmodel
