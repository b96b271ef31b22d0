// A grid declared far larger than the cells it holds: the walks that can
// follow its cells do, and give what the cell-by-cell walks give; a save of
// the own formats writes its counts and the cells it holds, and loads back.
#include "grid/ExGrid.h"

#include "framework/Clipboard.h"
#include "framework/Encoding.h"
#include "framework/Files.h"
#include "framework/GridExtent.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"
#include "framework/Windows.h"

#include "ExGridFindModel.h"
#include "ExGridLoadDoors.h"
#include "support/Measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

void LoadOwnText(TExStringGrid& G, const String& Text) {
    TMemoryStream s;
    s.WriteBytes(StringToUtf16LE(Text));
    s.SetPosition(0);
    G.Tools().LoadFromStream(s);
}

String SavedOwnText(TExStringGrid& G) {
    TMemoryStream s;
    G.Tools().SaveToStream(s);
    return Utf16LEToString(s.Bytes());
}

// The own text stream of a grid of Cols x Rows at width 64 holding Cells.
struct TCell {
    int Col, Row;
    const char16_t* Text;
};
String OwnText(int Cols, int Rows, const std::vector<TCell>& Cells) {
    String t = IntToStr(Cols) + u"," + IntToStr(Rows) + u"\r\n";
    for (int c = 0; c < Cols; ++c) t += u"cw " + IntToStr(c) + u",64\r\n";
    for (const TCell& c : Cells) t += IntToStr(c.Col) + u"," + IntToStr(c.Row) + u"," + c.Text + u"\r\n";
    return t;
}

// A grid that counts the cells a search looks at (one notice each).
class TCountingGrid : public TExStringGrid {
public:
    TCountingGrid() : TExStringGrid(nullptr) {}
    long long Looked = 0;
    void ExportNotification(int AState, int ARow) override {
        if (AState == 1) ++Looked;
        TExStringGrid::ExportNotification(AState, ARow);
    }
};

}  // namespace

// The largest head a grid takes, 2^24 x 2^24 (its rows' heights and its
// columns' widths, about 150 MB), with a cell in each corner: taken, the
// walks over it give what they give over the four cells. The tallest of
// them, 8 columns by 2^24 rows, saves back at its counts with its cells.
// (A save writes a width line for each column: 2^24 of them would write
// about 270 MB, so the wide saves are those of the test below.)
TEST(ExGridHeldCells, TheLargestHeadIsTakenSavesBackAndItsWalksFollowItsCells) {
    constexpr int last = GridExtentLimit - 1;
    {
        const std::vector<TCell> corners = {{0, 0, u"b"}, {last, 0, u"a"}, {0, last, u"a"}, {last, last, u"c"}};
        TCountingGrid g;
        Shape(g, 2, 2, 0, 0);
        LoadOwnText(g, String(u"16777216,16777216\r\n") + u"0,0,b\r\n" + IntToStr(last) + u",0,a\r\n0," +
                           IntToStr(last) + u",a\r\n" + IntToStr(last) + u"," + IntToStr(last) + u",c\r\n");
        ASSERT_EQ(g.ColCount(), GridExtentLimit);
        ASSERT_EQ(g.RowCount(), GridExtentLimit);
        for (const TCell& c : corners) EXPECT_EQ(g.GetGridCell(c.Col, c.Row), c.Text);
        // A search by rows looks at the cells held, not at every cell.
        const TPoint p = g.Tools().FindFirst(u"C", {fnDirectionLeftRight});
        EXPECT_EQ(p.X, last);
        EXPECT_EQ(p.Y, last);
        EXPECT_LE(g.Looked, 4);
        // Column 0 holds "b", "a" and empty rows: the first empty row stays, the rest go.
        g.RemoveDuplicates(0, true);
        ASSERT_EQ(g.RowCount(), 3);
        EXPECT_EQ(g.GetGridCell(0, 0), u"b");
        EXPECT_EQ(g.GetGridCell(last, 0), u"a");
        EXPECT_EQ(g.GetGridCell(0, 1), u"");
        EXPECT_EQ(g.GetGridCell(0, 2), u"a");
        EXPECT_EQ(g.GetGridCell(last, 2), u"c");
        g.Clear();
        EXPECT_EQ(g.Data().RowExtent(), 0);
    }
    constexpr int Cols = 8;
    const std::vector<TCell> corners = {{0, 0, u"b"}, {Cols - 1, 0, u"a"}, {0, last, u"a"}, {Cols - 1, last, u"c"}};
    TExStringGrid g(nullptr);
    Shape(g, 2, 2, 0, 0);
    LoadOwnText(g, OwnText(Cols, GridExtentLimit, corners));
    ASSERT_EQ(g.RowCount(), GridExtentLimit);
    EXPECT_EQ(SavedOwnText(g), OwnText(Cols, GridExtentLimit, corners));
    {
        TempDir t;
        g.Tools().SaveToFile(LoadDoorFile(t, "tall.txt"));
        TExStringGrid back(nullptr);
        back.Tools().LoadFromFile(LoadDoorFile(t, "tall.txt"));
        EXPECT_EQ(SavedOwnText(back), OwnText(Cols, GridExtentLimit, corners));
    }
    // A search looks at the cells held, not at every row.
    {
        TCountingGrid c;
        Shape(c, 2, 2, 0, 0);
        LoadOwnText(c, OwnText(Cols, GridExtentLimit, corners));
        const TPoint p = c.Tools().FindFirst(u"C", {});
        EXPECT_EQ(p.X, Cols - 1);
        EXPECT_EQ(p.Y, last);
        EXPECT_LE(c.Looked, 4);
        const TPoint q = c.Tools().FindFirst(u"A", {fnDirectionLeftRight, fnBackward});
        EXPECT_EQ(q.X, 0);
        EXPECT_EQ(q.Y, last);
    }
    // The column's width is the one its cells give in a grid of their rows alone.
    {
        TExStringGrid s(nullptr);
        Shape(s, Cols, 3, 0, 0);
        s.SetCells(Cols - 1, 0, u"a");
        s.SetCells(Cols - 1, 2, u"a far longer text than the others");
        g.SetCells(Cols - 1, last, u"a far longer text than the others");
        g.AutoSizeCol(Cols - 1, 0);
        s.AutoSizeCol(Cols - 1, 0);
        EXPECT_EQ(g.ColWidths(Cols - 1), s.ColWidths(Cols - 1));
    }
}

// Grids of the largest width or height holding a few cells, one at the far
// right or the far bottom: a search down the columns finds them in the
// walk's order (column by column, row by row), forward and backward, to the
// miss and from the start again, looking at no more than the cells held.
TEST(ExGridHeldCells, ASearchDownTheColumnsOfTheLargestGridsMeetsItsCellsInOrder) {
    constexpr int last = GridExtentLimit - 1;
    struct TCase {
        const char* Name;
        int Cols, Rows;
        std::vector<TCell> Cells;
    };
    const TCase cases[] = {
        {"2^24 x 2, far right", GridExtentLimit, 2, {{0, 1, u"ab"}, {last, 0, u"ba"}, {last / 2, 1, u"a"}, {last, 1, u"b"}}},
        {"8 x 2^24, far down", 8, GridExtentLimit, {{0, last, u"ba"}, {7, last, u"b"}, {3, last / 2, u"a"}, {0, 0, u"ab"}}},
        {"2^24 x 2^24, corners", GridExtentLimit, GridExtentLimit,
         {{0, 0, u"b"}, {last, 0, u"a"}, {0, last, u"a"}, {last, last, u"ca"}}},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        String text = IntToStr(t.Cols) + u"," + IntToStr(t.Rows) + u"\r\n";
        for (const TCell& c : t.Cells) text += IntToStr(c.Col) + u"," + IntToStr(c.Row) + u"," + c.Text + u"\r\n";
        TCountingGrid g;
        Shape(g, 2, 2, 0, 0);
        LoadOwnText(g, text);
        ASSERT_EQ(g.ColCount(), t.Cols);
        ASSERT_EQ(g.RowCount(), t.Rows);
        // The cells holding an "a", column by column and down each column.
        std::vector<TCell> want;
        for (const TCell& c : t.Cells)
            if (String(c.Text).find(u'a') != String::npos) want.push_back(c);
        std::sort(want.begin(), want.end(), [](const TCell& A, const TCell& B) {
            return A.Col != B.Col ? A.Col < B.Col : A.Row < B.Row;
        });
        for (const bool back : {false, true}) {
            SCOPED_TRACE(back ? "backward" : "forward");
            TFindParams p;
            if (back) p.Include(fnBackward);
            std::vector<TPoint> found;
            long long looked = g.Looked;
            TPoint at = g.Tools().FindFirst(u"A", p);
            for (;;) {
                EXPECT_LE(g.Looked - looked, (long long)t.Cells.size());
                looked = g.Looked;
                if (at.X < 0 || found.size() > want.size()) break;
                found.push_back(at);
                at = g.Tools().FindNext();
            }
            ASSERT_EQ(found.size(), want.size());
            for (std::size_t i = 0; i < want.size(); ++i) {
                const TCell& w = want[back ? want.size() - 1 - i : i];
                EXPECT_EQ(found[i].X, w.Col) << i;
                EXPECT_EQ(found[i].Y, w.Row) << i;
            }
            // After the miss the next search starts from the first cell again.
            const TPoint again = g.Tools().FindNext();
            EXPECT_EQ(again.X, found.front().X);
            EXPECT_EQ(again.Y, found.front().Y);
        }
    }
}

// A grid of many columns and few rows: the save writes a width line for each
// column and a line for each cell held, where it looked at every cell.
TEST(ExGridHeldCells, AWideGridsOwnSaveWritesItsCellsWithoutLookingAtEveryCell) {
    struct TCase {
        const char* Name;
        int Cols, Rows;
    };
    const TCase cases[] = {
        {"2^17 x 2", 1 << 17, 2},
        {"2^15 x 8", 1 << 15, 8},
        {"2 x 2", 2, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TCell> cells = {{0, 0, u"first"}, {c.Cols - 1, 0, u"right"}, {c.Cols / 2, c.Rows - 1, u"low"}};
        TCountingGrid g;
        Shape(g, 2, 2, 0, 0);
        LoadOwnText(g, OwnText(c.Cols, c.Rows, cells));
        EXPECT_EQ(SavedOwnText(g), OwnText(c.Cols, c.Rows, cells));
        // A search that finds nothing looks at no more than the cells held.
        EXPECT_EQ(g.Tools().FindFirst(u"none", {fnDirectionLeftRight}).X, -1);
        EXPECT_EQ(g.Tools().FindFirst(u"none", {fnBackward}).X, -1);
        EXPECT_LE(g.Looked, 6);
    }
}

// Rows and columns inserted past what a grid holds are refused with the counts named.
TEST(ExGridHeldCells, GrowingPastTheGridsExtentNamesTheCounts) {
    TExStringGrid g(nullptr);
    Shape(g, 3, GridExtentLimit, 0, 0);
    try {
        g.InsertRows(5, 2);
        ADD_FAILURE() << "inserted";
    } catch (const EInvalidGridOperation& e) {
        EXPECT_EQ(e.Message(), u"Grid too large for operation: 3 columns by 16777218 rows, where a grid holds at most "
                               u"16777216 of each");
    }
    EXPECT_EQ(g.RowCount(), GridExtentLimit);
}

// The cell store: a row emptied cell by cell, far end first or last, is
// emptied as the model of its cells says, and gives its place back.
TEST(ExGridHeldCells, AStoreRowClearedCellByCellHoldsWhatTheModelHolds) {
    std::mt19937 rnd(102);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        TGridCells store;
        std::vector<std::vector<String>> model(4, std::vector<String>(40));
        const auto check = [&] {
            int rows = 0;
            for (int r = 0; r < 4; ++r) {
                int extent = 0;
                for (int c = 0; c < 40; ++c) {
                    ASSERT_EQ(String(store.TextView(c, r)), model[size_t(r)][size_t(c)]) << c << "," << r;
                    if (!model[size_t(r)][size_t(c)].empty()) extent = c + 1;
                }
                ASSERT_EQ(store.TextExtent(r), extent) << r;
                if (extent) rows = r + 1;
            }
            ASSERT_EQ(store.RowExtent(), rows);
        };
        for (int step = 0; step < 60; ++step) {
            const int r = int(rnd() % 4), c = int(rnd() % 40);
            const String v = rnd() % 3 == 0 ? String() : u"t" + IntToStr(int(rnd() % 5));
            if (rnd() % 4 == 0) (void)store.Text(c, r);  // a read unpacks the row
            if (rnd() % 12 == 0) {
                store.ClearRow(r);
                for (String& m : model[size_t(r)]) m.clear();
            } else {
                store.SetText(c, r, v);
                model[size_t(r)][size_t(c)] = v;
            }
            check();
        }
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 40; ++k) {
                const int c = round % 2 ? k : 39 - k;
                store.SetText(c, r, String());
                model[size_t(r)][size_t(c)].clear();
            }
        check();
    }
}

// A cleared rectangle empties its cells, texts and objects, and no other:
// rows it covers whole go at once, the others cell by cell.
TEST(ExGridHeldCells, ClearingARectangleEmptiesItsCellsAndNoOther) {
    std::mt19937 rnd(1021);
    const auto pick = [&](int N) { return int(rnd() % unsigned(N)); };
    TObject marker;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        TExStringGrid g(nullptr);
        const int cols = 2 + pick(8), rows = 2 + pick(8);
        g.SetColCount(cols);
        g.SetRowCount(rows);
        std::vector<std::vector<String>> texts(static_cast<size_t>(rows), std::vector<String>(static_cast<size_t>(cols)));
        std::vector<std::vector<bool>> objects(static_cast<size_t>(rows), std::vector<bool>(static_cast<size_t>(cols)));
        for (int k = pick(3 * cols); k > 0; --k) {
            const int c = pick(cols), r = pick(rows);
            if (pick(4) == 0) {
                g.SetGridObject(c, r, &marker);
                objects[size_t(r)][size_t(c)] = true;
            } else {
                texts[size_t(r)][size_t(c)] = u"t" + IntToStr(pick(9) + 1);
                g.SetGridCell(c, r, texts[size_t(r)][size_t(c)]);
            }
        }
        if (pick(2) == 0) (void)g.Cells(pick(cols), pick(rows));  // a read unpacks a row
        // From column 0 and past the last column now and then: whole rows.
        const int c1 = pick(3) == 0 ? 0 : pick(cols), c2 = pick(3) == 0 ? cols + 5 : c1 + pick(cols - c1);
        const int r1 = pick(rows), r2 = r1 + pick(rows - r1);
        g.ClearRect(c1, r1, c2, r2);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const bool inside = c >= c1 && c <= c2 && r >= r1 && r <= r2;
                EXPECT_EQ(g.GetGridCell(c, r), inside ? String() : texts[size_t(r)][size_t(c)]) << c << "," << r;
                EXPECT_EQ(g.GetGridObject(c, r), inside || !objects[size_t(r)][size_t(c)] ? nullptr : &marker)
                    << c << "," << r;
            }
    }
}

namespace {

// A small grid of random counts, fixed cells, hidden columns, texts (some
// with markup), check boxes on empty cells and a merged area.
void RandomGrid(TExStringGrid& G, std::mt19937& Rnd) {
    const auto pick = [&](int N) { return int(Rnd() % unsigned(N)); };
    const int cols = 2 + pick(9), rows = 2 + pick(20);
    Shape(G, cols, rows, pick(2), pick(2), pick(2), pick(2));
    const char16_t* texts[] = {u"a", u"A", u"ab", u"b", u"<b>a</b>", u"x y", u"Ba", u"1.5"};
    for (int k = pick(12); k > 0; --k) G.SetCells(pick(cols), pick(rows), texts[pick(8)]);
    for (int k = pick(3); k > 0; --k) {
        const int c = pick(cols), r = pick(rows);
        if (G.GetGridCell(c, r).empty()) G.AddCheckBox(c, r, pick(2) == 0);
    }
    if (pick(3) == 0 && cols > 3 && rows > 3) G.MergeCells(1, 1, 2, 2);
    if (pick(2) == 0) G.HideColumn(pick(cols - 1));
    G.Tools().SaveFixedCells = pick(2) == 0;
    G.Tools().SaveHiddenCells = pick(2) == 0;
}

}  // namespace

// The own save by the cells held against the save that looks at every cell
// (an OnSaveCell that changes nothing makes it look), over generated grids,
// their columns as made, moved (by hand, and back to their first order)
// and hidden among the moved ones, hidden cells saved or not.
TEST(ExGridHeldCells, TheOwnSaveByTheCellsHeldWritesWhatTheCellByCellSaveWrites) {
    std::mt19937 rnd(4);
    const auto pick = [&](int N) { return int(rnd() % unsigned(N)); };
    const auto move = [&](TExStringGrid& G) {
        for (int k = 1 + pick(3); k > 0; --k) G.MoveColumn(pick(G.ColCount()), pick(G.ColCount()));
    };
    const auto hide = [&](TExStringGrid& G) {
        if (G.ColCount() > 2) G.HideColumn(pick(G.ColCount() - 1));
    };
    const std::pair<const char*, std::function<void(TExStringGrid&)>> arrangements[] = {
        {"as made", [](TExStringGrid&) {}},
        {"moved", move},
        {"moved and back", [&](TExStringGrid& G) {
             G.SetColumnOrder();
             move(G);
             G.ResetColumnOrder();
         }},
        {"moved, then hidden", [&](TExStringGrid& G) {
             move(G);
             hide(G);
         }},
        {"hidden, then moved", [&](TExStringGrid& G) {
             hide(G);
             hide(G);
             move(G);
         }},
    };
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const auto& [name, arrange] = arrangements[round % std::size(arrangements)];
        SCOPED_TRACE(name);
        TExStringGrid g(nullptr);
        RandomGrid(g, rnd);
        arrange(g);
        g.Tools().SaveHiddenCells = round / std::size(arrangements) % 2 == 0;
        const String held = SavedOwnText(g);
        TempDir t;
        g.Tools().SaveToFile(LoadDoorFile(t, "held.txt"));
        g.OnSaveCell = [](TObject*, int, int, String&) {};
        EXPECT_EQ(held, SavedOwnText(g));
        g.Tools().SaveToFile(LoadDoorFile(t, "each.txt"));
        EXPECT_EQ(ReadFileBytes(LoadDoorFile(t, "held.txt")), ReadFileBytes(LoadDoorFile(t, "each.txt")));
    }
}

namespace {

// Where two texts of ten thousand lines part: the line of each there, or
// nothing where they are the same.
std::string FirstDifference(const String& A, const String& B) {
    if (A == B) return "";
    const std::size_t at = std::mismatch(A.begin(), A.end(), B.begin(), B.end()).first - A.begin();
    const std::size_t from = A.rfind(u'\n', at == 0 ? 0 : at - 1);
    const std::size_t start = from == String::npos ? 0 : from + 1;
    const auto line = [&](const String& T) { return StringToUtf8(T.substr(start, std::min<std::size_t>(T.find(u'\r', start), T.size()) - start)); };
    return "at unit " + std::to_string(at) + ": \"" + line(A) + "\" where the model has \"" + line(B) + "\"";
}

}  // namespace

// Rows of a few cells far apart (the store keeps those cells alone) are
// saved by their cells, not by every column up to the last: the model is
// the save that looks at every cell, over generated grids widened past
// ten thousand columns, with far cells in some rows (some of them check boxes,
// some hidden among hidden columns), empty rows between, moved columns.
TEST(ExGridHeldCells, TheOwnSaveOfRowsOfFarCellsWritesWhatTheCellByCellSaveWrites) {
    std::mt19937 rnd(21);
    const auto pick = [&](int N) { return int(rnd() % unsigned(N)); };
    TempDir t;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        TExStringGrid g(nullptr);
        RandomGrid(g, rnd);
        const int near = g.ColCount();
        g.SetColCount(near + 10000 + pick(3000));
        for (int k = 1 + pick(5); k > 0; --k) {
            const int r = pick(g.RowCount()), c = near + 4200 + pick(g.ColCount() - near - 4200);
            if (pick(4) == 0) g.AddCheckBox(c, r, pick(2) == 0);
            else g.SetGridCell(c, r, u"far" + IntToStr(k));
            if (pick(3) == 0) g.SetGridCell(c - pick(3), r, u"near it");
        }
        if (pick(2) == 0) g.HideColumn(near + 4200 + pick(g.ColCount() - near - 4200));
        if (pick(3) == 0) g.MoveColumn(pick(near), near + pick(10000));
        g.Tools().SaveHiddenCells = pick(2) == 0;
        const String held = SavedOwnText(g);
        g.Tools().SaveToFile(LoadDoorFile(t, "held.txt"), true);
        g.OnSaveCell = [](TObject*, int, int, String&) {};
        EXPECT_EQ(FirstDifference(held, SavedOwnText(g)), "");
        g.Tools().SaveToFile(LoadDoorFile(t, "each.txt"), true);
        EXPECT_EQ(FirstDifference(Utf16LEToString(ReadFileBytes(LoadDoorFile(t, "held.txt"))),
                                  Utf16LEToString(ReadFileBytes(LoadDoorFile(t, "each.txt")))),
                  "");
    }
}

// The search by the cells held against the search written in the test
// (ExGridFindModel.h), over generated grids, texts and options, from the
// first find through the next ones: the same cells, after the same notices.
TEST(ExGridHeldCells, TheSearchByTheCellsHeldFindsWhatTheCellByCellSearchFinds) {
    std::mt19937 rnd(9);
    const TFindParameters options[] = {fnMatchCase,   fnMatchFull, fnDirectionLeftRight, fnMatchStart,
                                       fnIncludeFixed, fnBackward,  fnIncludeHiddenColumns};
    const char16_t* searched[] = {u"A", u"a", u"B", u"AB", u"X", u"1", u"<B>", u"Z"};
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(round);
        findmodel::TNoticeGrid g;
        RandomGrid(g, rnd);
        TFindParams p;
        for (TFindParameters o : options)
            if (rnd() % 3 == 0) p.Include(o);
        const String s = searched[rnd() % 8];
        findmodel::TNotices notices;
        std::vector<TPoint> each{findmodel::Find(g, {-1, -1}, s, p, notices)};
        while (each.back().X >= 0 && each.size() < 12) each.push_back(findmodel::Find(g, each.back(), s, p, notices));
        g.Notices.clear();
        std::vector<TPoint> held{g.Tools().FindFirst(s, p)};
        while (held.back().X >= 0 && held.size() < 12) held.push_back(g.Tools().FindNext());
        ASSERT_EQ(held.size(), each.size());
        for (std::size_t i = 0; i < held.size(); ++i) {
            EXPECT_EQ(held[i].X, each[i].X) << i;
            EXPECT_EQ(held[i].Y, each[i].Y) << i;
        }
        ASSERT_EQ(g.Notices, notices);
    }
}

namespace {

// A grid of random counts and fixed cells, its texts few and far between
// or in most cells, hidden columns among them, check boxes on empty cells,
// the current cell and a selection anywhere among its data cells.
void RandomColumnsGrid(TExStringGrid& G, std::mt19937& Rnd) {
    const auto pick = [&](int N) { return int(Rnd() % unsigned(N)); };
    const int cols = 3 + pick(12), rows = 3 + pick(40);
    Shape(G, cols, rows, pick(2), pick(2), pick(2), pick(2));
    const char16_t* texts[] = {u"a", u"A", u"ab", u"b", u"<b>a</b>", u"x y", u"Ba", u"1.5"};
    const int filled = pick(2) == 0 ? pick(5) : cols * rows / (1 + pick(3));
    for (int k = filled; k > 0; --k) G.SetCells(pick(cols), pick(rows), texts[pick(8)]);
    for (int k = pick(4); k > 0; --k) {
        const int c = pick(cols), r = pick(rows);
        if (G.GetGridCell(c, r).empty()) G.AddCheckBox(c, r, pick(2) == 0);
    }
    G.SetCol(G.FixedCols() + pick(G.ColCount() - G.FixedCols()));
    G.SetRow(G.FixedRows() + pick(G.RowCount() - G.FixedRows()));
    const int left = G.FixedCols() + pick(G.ColCount() - G.FixedCols()), top = G.FixedRows() + pick(G.RowCount() - G.FixedRows());
    G.SetSelection({left, top, left + pick(G.ColCount() - left), top + pick(G.RowCount() - top)});
    // Hidden last: the current cell and the selection stay where they were set.
    for (int k = pick(4); k > 0 && G.ColCount() > 2; --k) G.HideColumn(pick(G.ColCount() - 1));
    G.Tools().FindCol = pick(cols);
    G.Tools().FindRow = pick(rows);
}

}  // namespace

// Down the columns, forward and backward, the search by the held cells
// (by their list where the grid holds few, else cell by cell) against the
// search written in the test (ExGridFindModel.h), from any start cell
// (outside the range too) through each next find, over generated grids
// and every option: the same cells, after the same notices.
TEST(ExGridHeldCells, TheSearchDownTheColumnsByTheHeldCellsFindsWhatTheFullWalkFinds) {
    std::mt19937 rnd(2412);
    const TFindParameters options[] = {fnMatchCase,        fnMatchFull,       fnMatchRegular,    fnMatchStart,
                                       fnIncludeFixed,     fnBackward,        fnIncludeHiddenColumns,
                                       fnFindInCurrentCol, fnFindInCurrentRow, fnFindInPresetCol, fnFindInPresetRow,
                                       fnSelectedCells,    fnIgnoreHTMLTags,  fnIncludeHiddenRows};
    const char16_t* searched[] = {u"A", u"a", u"B", u"AB", u"X", u"1", u"<B>", u"Z", u"\"\"", u"A*", u"*A"};
    constexpr int searchedCount = sizeof searched / sizeof *searched;
    for (int round = 0; round < 1500; ++round) {
        SCOPED_TRACE(round);
        findmodel::TNoticeGrid g;
        RandomColumnsGrid(g, rnd);
        TFindParams p;
        for (TFindParameters o : options)
            if (rnd() % 4 == 0) p.Include(o);
        if (rnd() % 2 == 0) p.Include(fnBackward);
        const String s = searched[rnd() % searchedCount];
        const TPoint start = rnd() % 3 == 0 ? TPoint{-1, -1}
                                            : TPoint{int(rnd() % unsigned(g.ColCount() + 3)) - 1,
                                                     int(rnd() % unsigned(g.RowCount() + 3)) - 1};
        findmodel::TNotices notices;
        std::vector<TPoint> each{findmodel::Find(g, start, s, p, notices)};
        while (each.back().X >= 0 && each.size() < 60) each.push_back(findmodel::Find(g, each.back(), s, p, notices));
        g.Notices.clear();
        std::vector<TPoint> held{g.Tools().Find(start, s, p)};
        while (held.back().X >= 0 && held.size() < 60) held.push_back(g.Tools().Find(held.back(), s, p));
        ASSERT_EQ(held.size(), each.size());
        for (std::size_t i = 0; i < held.size(); ++i) {
            EXPECT_EQ(held[i].X, each[i].X) << i;
            EXPECT_EQ(held[i].Y, each[i].Y) << i;
        }
        ASSERT_EQ(g.Notices, notices);
    }
}

namespace {

// RemoveDuplicates as the Part walks it: from the first data row down, a row
// whose text a row kept above it has goes, one at a time.
std::vector<String> DuplicatesModel(TExStringGrid& G, int ACol, bool DoCase) {
    std::vector<String> kept;
    std::vector<String> rows;
    for (int r = G.FixedRows(); r < G.RowCount() - G.FixedFooters(); ++r) {
        const String s = G.GetCellEx(ACol, r);
        bool dup = false;
        for (const String& k : kept) dup = dup || (DoCase ? k == s : AnsiCompareText(k, s) == 0);
        if (dup) continue;
        kept.push_back(s);
        rows.push_back(G.GetGridCell(0, r));
    }
    return rows;
}

}  // namespace

// Duplicates removed in runs against the model, over generated columns of
// few texts; each row carries its label in column 0.
namespace {

// A generated grid for the whole-grid walks: texts (some in blanks to
// trim), empty rows, check boxes on empty cells, buttons, merged areas,
// hidden columns, fixed rows and columns, and in some grids cells near
// the last of thousands of columns (rows the store keeps sparse).
void WalkedGrid(TExStringGrid& G, unsigned Seed) {
    std::mt19937 rnd(Seed);
    const auto pick = [&](int N) { return int(rnd() % unsigned(N)); };
    const bool far = pick(3) == 0;
    const int cols = far ? 5000 + pick(100) : 3 + pick(10), rows = 3 + pick(30);
    Shape(G, cols, rows, pick(2), pick(2), pick(2), pick(2));
    const auto col = [&] { return far && pick(2) == 0 ? cols - 1 - pick(3) : pick(std::min(cols, 12)); };
    const char16_t* texts[] = {u"a", u" a", u"a ", u"b", u"  ", u"x y", u"B", u"1.5"};
    for (int k = pick(2) == 0 ? pick(6) : 2 * rows; k > 0; --k) G.SetCells(col(), pick(rows), texts[pick(8)]);
    for (int k = pick(4); k > 0; --k) {
        const int c = col(), r = pick(rows);
        if (G.GetGridCell(c, r).empty()) G.AddCheckBox(c, r, pick(2) == 0);
    }
    for (int k = pick(4); k > 0; --k) G.AddButton(col(), pick(rows), 20, 16, u"go", haBeforeText, vaCenter);
    for (int k = pick(4); k > 0; --k) {
        const int c = std::min(col(), cols - 3), r = pick(rows - 1), w = 1 + pick(2), h = 1 + pick(2);
        bool free = true;
        for (int i = c; i < c + w; ++i)
            for (int j = r; j < r + h; ++j) free = free && !G.IsMergedCell(i, j);
        if (free && w * h > 1) G.MergeCells(c, r, w, h);
    }
    G.SetColWidths(pick(G.ColCount()), pick(2) == 0 ? 0 : 3 + pick(90));
    G.SetRowHeights(pick(rows), pick(2) == 0 ? 0 : 3 + pick(40));
    for (int k = pick(3); k > 0 && G.ColCount() > 2; --k) G.HideColumn(pick(std::min(G.ColCount() - 1, 12)));
    G.Tools().SaveHiddenCells = pick(2) == 0;
}

// What a walk may change, cell by cell over every real column: texts,
// kinds, areas, widths and heights.
std::vector<String> Picture(TExStringGrid& G) {
    std::vector<String> p;
    for (int r = 0; r < G.RowCount(); ++r) {
        p.push_back(u"h" + IntToStr(G.RowHeights(r)));
        for (int c = 0; c < G.TotalColCount(); ++c) {
            // The generated grids hold nothing between their first 12 columns and their last 6.
            if (c >= 12 && c < G.TotalColCount() - 6) continue;
            const TPoint span = G.CellSpan(c, r);
            p.push_back(G.GetGridCell(c, r) + u"|" + IntToStr(int(G.GetCellType(c, r))) + u"|" + IntToStr(span.X) +
                        u"," + IntToStr(span.Y) + (G.IsMergedCell(c, r) ? u"m" : u""));
        }
    }
    for (int c = 0; c < G.ColCount(); ++c) p.push_back(u"w" + IntToStr(G.ColWidths(c)));
    return p;
}

String Place(bool Found, int C, int R) { return Found ? IntToStr(C) + u"," + IntToStr(R) : String(u"none"); }

}  // namespace

// The walks over the whole grid that go from held cell to held cell,
// each against the cell-by-cell walk written here, on twin grids
// generated alike: the same answer, the same cells after.
TEST(ExGridHeldCells, WholeGridWalksByTheHeldCellsGiveWhatTheCellByCellWalksGive) {
    struct TWalk {
        const char* Name;
        std::function<String(TExStringGrid&)> Held, EachCell;
    };
    const auto isCell = [](const String& S) {
        return TWalk{"IsCell", [S](TExStringGrid& g) {
                         int c = -1, r = -1;
                         const bool found = g.IsCell(S, c, r);
                         return Place(found, c, r);
                     },
                     [S](TExStringGrid& g) {
                         for (int r = 0; r < g.RowCount(); ++r)
                             for (int c = 0; c < g.ColCount(); ++c)
                                 if (g.GetGridCell(c, r) == S) return Place(true, c, r);
                         return Place(false, 0, 0);
                     }};
    };
    const auto zoom = [](int Delta) {
        return TWalk{"Zoom", [Delta](TExStringGrid& g) {
                         g.Zoom(Delta);
                         return String();
                     },
                     [Delta](TExStringGrid& g) {
                         for (int c = 0; c < g.ColCount(); ++c)
                             if (const int w = g.ColWidths(c); w > 0 && w + Delta > 0) g.SetColWidths(c, w + Delta);
                         for (int r = 0; r < g.RowCount(); ++r)
                             if (const int h = g.RowHeights(r); h > 0 && h + Delta > 0) g.SetRowHeights(r, h + Delta);
                         return String();
                     }};
    };
    const TWalk walks[] = {
        isCell(u"a"),
        isCell(u"B"),
        isCell(u" a"),
        isCell(u"none here"),
        isCell(u""),
        {"UsedCells",
         [](TExStringGrid& g) {
             const TGridRect u = g.UsedCells();
             return Place(true, u.Left, u.Top) + u":" + Place(true, u.Right, u.Bottom);
         },
         [](TExStringGrid& g) {
             int left = INT_MAX, top = -1, right = -1, bottom = -1;
             for (int r = 0; r < g.RowCount(); ++r)
                 for (int c = 0; c < g.ColCount(); ++c)
                     if (!g.GetGridCell(c, r).empty()) {
                         if (top < 0) top = r;
                         bottom = r;
                         left = std::min(left, c);
                         right = std::max(right, c);
                     }
             return top < 0 ? Place(true, 0, 0) + u":" + Place(true, 0, 0)
                            : Place(true, left, top) + u":" + Place(true, right, bottom);
         }},
        {"TrimAll",
         [](TExStringGrid& g) {
             g.TrimAll();
             return String();
         },
         [](TExStringGrid& g) {
             for (int r = 0; r < g.RowCount(); ++r)
                 for (int c = 0; c < g.ColCount(); ++c) {
                     const int a = g.Tools().SaveHiddenCells ? g.RealColIndex(c) : c;
                     if (const String t = g.GetGridCell(a, r); Trim(t) != t) g.SetCells(a, r, Trim(t));
                 }
             return String();
         }},
        {"SplitAllCells",
         [](TExStringGrid& g) {
             g.SplitAllCells();
             return String();
         },
         [](TExStringGrid& g) {
             for (int r = 0; r < g.RowCount(); ++r)
                 for (int c = 0; c < g.TotalColCount(); ++c)
                     if (g.IsMergedCell(c, r)) g.SplitCells(c, r);
             return String();
         }},
        {"RemoveAllButtons",
         [](TExStringGrid& g) {
             g.RemoveAllButtons();
             return String();
         },
         [](TExStringGrid& g) {
             for (int r = 0; r < g.RowCount(); ++r)
                 for (int c = 0; c < g.TotalColCount(); ++c)
                     if (g.CellPropsAssigned(c, r)) g.RemoveButton(c, r);
             return String();
         }},
        zoom(3),
        zoom(-4),
        {"AutoFitColumns",
         [](TExStringGrid& g) {
             g.AutoFitColumns(g.FixedCols() == 0);
             return String();
         },
         [](TExStringGrid& g) {
             // Column by column, as the fit shares the grid's width out.
             const bool fixedToo = g.FixedCols() == 0;
             const bool vertBar = g.ScrollBarAlways() == saVert ||
                                  (g.ScrollBars() != ssNone && g.VisibleRowCount() + g.FixedRows() < g.RowCount());
             const int sb = vertBar ? GetSystemMetrics(SM_CXVSCROLL) : 0;
             const int bw = g.BorderStyle() != bsSingle ? 0 : g.Ctl3D() ? 4 : 2;
             const int first = fixedToo ? 0 : g.FixedCols();
             const int last = fixedToo ? g.ColCount() - 1 : g.ColCount() - 1 - g.FixedRightCols();
             int room = g.Width();
             if (!fixedToo)
                 for (int c = 0; c < g.ColCount(); ++c)
                     if (c < first || c > last) room -= g.ColWidths(c);
             int lw = g.Options().Contains(goVertLine)
                          ? g.GridLineWidth() * (g.ColCount() - g.FixedCols() - g.FixedRightCols())
                          : 0;
             if (g.Options().Contains(goFixedVertLine) && fixedToo) lw += g.FixedCols() + g.FixedRightCols();
             const auto rangeSum = [&] {
                 int sum = 0;
                 for (int c = first; c <= last; ++c) sum = GridAdvance(sum, g.ColWidths(c));
                 return sum;
             };
             if (last < first) return String();
             const int sum = rangeSum();
             if (sum == 0 || sum == room - sb - bw) return String();
             const double f = double(room - sb - bw - lw) / sum;
             long long total = 0;
             for (int c = first; c <= last; ++c) total += std::llround(std::nearbyint(g.ColWidths(c) * f));
             for (int c = first; c <= last; ++c)
                 g.SetColWidths(c, int(std::nearbyint(double(g.ColWidths(c)) * double(total) / sum)));
             const int n = last - first + 1;
             int rest = room - (rangeSum() + sb + bw);
             if (n > 1 && rest > n) {
                 const int d = rest / n;
                 for (int c = first; c <= last; ++c) g.SetColWidths(c, g.ColWidths(c) + d);
                 rest -= n * d;
             }
             int widest = first;
             for (int c = first; c <= last; ++c)
                 if (g.ColWidths(c) > g.ColWidths(widest)) widest = c;
             g.SetColWidths(widest, g.ColWidths(widest) + rest);
             return String();
         }},
        // A display hook that gives each cell its own text takes the walk
        // over every column and row: the twin sized cell by cell.
        {"AutoSizeCells",
         [](TExStringGrid& g) {
             g.SetSizeGrowOnly(g.FixedRows() == 1);
             g.AutoSizeCells(g.FixedCols() == 0, 3, 2);
             return String();
         },
         [](TExStringGrid& g) {
             g.SetSizeGrowOnly(g.FixedRows() == 1);
             g.OnGetDisplText = [](TObject*, int, int, String&) {};
             g.AutoSizeCells(g.FixedCols() == 0, 3, 2);
             g.OnGetDisplText = nullptr;
             return String();
         }},
    };
    for (unsigned seed = 0; seed < 80; ++seed)
        for (const TWalk& w : walks) {
            SCOPED_TRACE(std::string(w.Name) + " on grid " + std::to_string(seed));
            TExStringGrid held(nullptr), each(nullptr);
            WalkedGrid(held, seed);
            WalkedGrid(each, seed);
            ASSERT_EQ(StringToUtf8(w.Held(held)), StringToUtf8(w.EachCell(each)));
            ASSERT_TRUE(Picture(held) == Picture(each));
        }
}

// The sizings measure one cell for the empty ones alike and go from held
// cell to held cell: each against the same sizing with a display hook,
// which takes it over every column and row one by one, on twin grids
// generated alike, each after a zoom in or out and with a row hidden.
// Widths, heights and the zoom factor must agree.
TEST(ExGridHeldCells, SizingsByTheHeldCellsGiveWhatTheOneByOneSizingsGive) {
    struct TSizing {
        const char* Name;
        std::function<void(TExStringGrid&)> Size;
    };
    const TSizing sizings[] = {
        {"AutoSizeColumns",
         [](TExStringGrid& g) {
             g.SetSizeGrowOnly(g.FixedRows() == 1);
             g.AutoSizeColumns(g.FixedCols() == 0, g.RowCount() % 3);
         }},
        {"AutoSizeRows by content",
         [](TExStringGrid& g) {
             g.SetWordWrap(true);
             g.AutoSizeRows(g.FixedRows() == 0, g.ColCount() % 3);
         }},
        {"AutoSizeRow of each row",
         [](TExStringGrid& g) {
             for (int r = 0; r < g.RowCount(); ++r) g.AutoSizeRow(r, r % 2);
         }},
        {"a wheel's zoom", [](TExStringGrid& g) { g.AutoSizeCells(true, 4, 4); }},
    };
    const auto run = [](TExStringGrid& g, const TSizing& S, bool OneByOne) {
        g.Zoom(g.RowCount() % 7 - 3);
        if (g.RowCount() > 4) g.HideRow(g.RowCount() / 2);
        if (OneByOne) g.OnGetDisplText = [](TObject*, int, int, String&) {};
        S.Size(g);
        g.OnGetDisplText = nullptr;
        if (g.RowCount() > 4) g.UnHideRowsAll();
        return g.ZoomFactor();
    };
    for (unsigned seed = 0; seed < 60; ++seed)
        for (const TSizing& s : sizings) {
            SCOPED_TRACE(std::string(s.Name) + " on grid " + std::to_string(seed));
            TExStringGrid held(nullptr), each(nullptr);
            WalkedGrid(held, seed);
            WalkedGrid(each, seed);
            ASSERT_EQ(run(held, s, false), run(each, s, true));
            ASSERT_TRUE(Picture(held) == Picture(each));
        }
}

TEST(ExGridHeldCells, RemoveDuplicatesInRunsKeepsWhatTheModelKeeps) {
    std::mt19937 rnd(33);
    const char16_t* texts[] = {u"", u"a", u"A", u"b"};
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        TExStringGrid g(nullptr);
        const int rows = 2 + int(rnd() % 30), held = int(rnd() % unsigned(rows));
        Shape(g, 3, rows, 1, int(rnd() % 2), int(rnd() % 2));
        for (int r = 0; r < rows; ++r) g.SetCells(0, r, u"L" + IntToStr(r));
        for (int r = 0; r < held; ++r) g.SetCells(1, r, texts[rnd() % 4]);
        g.SetRow(std::min(rows - 1, std::max(g.FixedRows(), int(rnd() % unsigned(rows)))));
        const bool doCase = rnd() % 2 == 0;
        const std::vector<String> want = DuplicatesModel(g, 1, doCase);
        g.RemoveDuplicates(1, doCase);
        std::vector<String> got;
        for (int r = g.FixedRows(); r < g.RowCount() - g.FixedFooters(); ++r) got.push_back(g.GetGridCell(0, r));
        EXPECT_EQ(got, want);
    }
}

// Checked rows removed in runs against one at a time, from the last row up.
TEST(ExGridHeldCells, RemoveCheckedRowsInRunsRemovesWhatOneAtATimeRemoves) {
    std::mt19937 rnd(71);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int rows = 2 + int(rnd() % 30);
        std::vector<bool> boxed(static_cast<std::size_t>(rows), false), checked(static_cast<std::size_t>(rows), false);
        for (int r = 0; r < rows; ++r) {
            boxed[size_t(r)] = rnd() % 3 != 0;
            checked[size_t(r)] = rnd() % 2 == 0;
        }
        const bool removeChecked = rnd() % 2 == 0;
        const int fixed = int(rnd() % 2);
        TExStringGrid g(nullptr);
        Shape(g, 3, rows, 1, fixed);
        for (int r = 0; r < rows; ++r) {
            g.SetCells(0, r, u"L" + IntToStr(r));
            if (boxed[size_t(r)]) g.AddCheckBox(1, r, checked[size_t(r)]);
        }
        std::vector<String> want;
        for (int r = 0; r < rows; ++r) {
            const bool isChecked = boxed[size_t(r)] && checked[size_t(r)];
            if (r < fixed || isChecked != removeChecked) want.push_back(u"L" + IntToStr(r));
        }
        // A grid keeps a data row: one that would lose them all is another case.
        if (int(want.size()) <= fixed) continue;
        g.RemoveCheckedRows(1, removeChecked);
        std::vector<String> got;
        for (int r = 0; r < g.RowCount(); ++r) got.push_back(g.GetGridCell(0, r));
        EXPECT_EQ(got, want);
    }
}

// 8 columns by 2^24 rows with cells in the first rows and the last one:
// the sorts put the rows that hold cells where their keys go among the
// empty ones, each with all its cells, and the unsort puts every row back.
// Ascending, the empty rows come first (the empty text sorts before any);
// the row whose key cell is empty but that holds "x" further right follows
// them (Full: the next columns decide), then "10", "a" and "b" (numbers as
// text before letters, as "10" and "a" are not both numbers).
TEST(ExGridHeldCells, TheSortsAndTheUnsortOfTheTallestGridPutItsHeldRowsInPlace) {
    constexpr int last = GridExtentLimit - 1;
    TExStringGrid g(nullptr);
    LoadOwnText(g, OwnText(8, GridExtentLimit,
                           {{0, 0, u"head"}, {0, 1, u"b"}, {7, 1, u"a"}, {0, 2, u"10"}, {3, 3, u"x"}, {0, last, u"a"}, {7, last, u"c"}}));
    ASSERT_EQ(g.RowCount(), GridExtentLimit);
    ASSERT_EQ(g.FixedRows(), 1);
    const long long arena = g.Data().ArenaBytes();
    // The rows that hold cells, each as (column 0, column 3, column 7).
    using TRowCells = std::tuple<String, String, String>;
    auto at = [&](int R) { return TRowCells{g.GetGridCell(0, R), g.GetGridCell(3, R), g.GetGridCell(7, R)}; };
    const TRowCells b{u"b", u"", u"a"}, ten{u"10", u"", u""}, x{u"", u"x", u""}, a{u"a", u"", u"c"}, none{};
    g.InitSortXRef();

    g.Tools().Sort(0, sdAscending);
    EXPECT_EQ(at(0), (TRowCells{u"head", u"", u""}));
    EXPECT_EQ(at(1), none);
    EXPECT_EQ(at(last - 4), none);
    EXPECT_EQ(at(last - 3), x);
    EXPECT_EQ(at(last - 2), ten);
    EXPECT_EQ(at(last - 1), a);
    EXPECT_EQ(at(last), b);
    EXPECT_EQ(g.Tools().SortedRowIndex(last), 1);
    EXPECT_EQ(g.Tools().SortedRowIndex(last - 3), 3);
    // The moves swapped rows in the store: it holds what it held.
    EXPECT_EQ(g.Data().ArenaBytes(), arena);

    g.Tools().Sort(0, sdDescending);
    // Descending, the next columns order descending too: "x" before empty.
    EXPECT_EQ(at(1), b);
    EXPECT_EQ(at(2), a);
    EXPECT_EQ(at(3), ten);
    EXPECT_EQ(at(4), x);
    EXPECT_EQ(at(5), none);
    EXPECT_EQ(at(last), none);

    g.QUnSort();
    EXPECT_EQ(at(0), (TRowCells{u"head", u"", u""}));
    EXPECT_EQ(at(1), b);
    EXPECT_EQ(at(2), ten);
    EXPECT_EQ(at(3), x);
    EXPECT_EQ(at(4), none);
    EXPECT_EQ(at(last - 1), none);
    EXPECT_EQ(at(last), a);
    EXPECT_EQ(g.Tools().SortedRowIndex(last), last);

    // By column 7 descending, then column 0: "c", "a", then the rows
    // without a cell there by column 0, the empty texts first and "10" last.
    g.SortIndexes().Clear();
    g.SortIndexes().AddIndex(7, false);
    g.SortIndexes().AddIndex(0, true);
    g.QSortIndexed();
    EXPECT_EQ(at(1), a);
    EXPECT_EQ(at(2), b);
    EXPECT_EQ(at(3), none);
    EXPECT_EQ(at(last), ten);
    g.QUnSort();
    EXPECT_EQ(at(1), b);
    EXPECT_EQ(at(last), a);

    // With a fixed column kept (NormalCellsOnly), column 0's texts stay
    // where they are while the rows move: "c" then "a" by column 7.
    g.SetFixedCols(1);
    g.SortSettings().SetNormalCellsOnly(true);
    g.Tools().Sort(7, sdDescending);
    EXPECT_EQ(at(0), (TRowCells{u"head", u"", u""}));
    EXPECT_EQ(at(1), (TRowCells{u"b", u"", u"c"}));
    EXPECT_EQ(g.GetGridCell(0, 2), u"10");
    EXPECT_EQ(g.GetGridCell(7, 2), u"a");
    EXPECT_EQ(at(last), (TRowCells{u"a", u"", u""}));
    g.QUnSort();
    EXPECT_EQ(at(1), b);
    EXPECT_EQ(at(2), ten);
    EXPECT_EQ(at(3), x);
    EXPECT_EQ(at(last), a);
}

// The group sort of the tallest grid sorts the children of its nodes, one
// in the first rows and one in the last (a node gives each of its rows a
// level of their own: their rows hold cells); the node rows stay and the
// empty rows between do not move.
TEST(ExGridHeldCells, TheGroupSortOfTheTallestGridSortsItsNodesChildren) {
    constexpr int last = GridExtentLimit - 1;
    TExStringGrid g(nullptr);
    LoadOwnText(g, OwnText(8, GridExtentLimit,
                           {{1, 1, u"first"}, {1, 2, u"b"}, {1, 3, u"c"}, {1, 4, u"a"}, {1, last - 3, u"second"},
                            {1, last - 2, u"y"}, {1, last, u"z"}, {1, 6, u"between"}}));
    g.Tools().AddNode(1, 4);
    g.Tools().AddNode(last - 3, 4);
    g.SortSettings().SetColumn(1);
    g.SortSettings().SetDirection(sdDescending);
    g.QSortGroup();
    auto column = [&](int From, int To) {
        std::vector<String> v;
        for (int r = From; r <= To; ++r) v.push_back(g.GetGridCell(1, r));
        return v;
    };
    EXPECT_TRUE(g.IsNode(1));
    EXPECT_TRUE(g.IsNode(last - 3));
    EXPECT_EQ(column(1, 6), (std::vector<String>{u"first", u"c", u"b", u"a", u"", u"between"}));
    EXPECT_EQ(column(last - 3, last), (std::vector<String>{u"second", u"z", u"y", u""}));
}

// A row of the widest grid hidden and shown again keeps the cells it holds
// at their columns, read while hidden as while shown.
TEST(ExGridHeldCells, ARowOfTheWidestGridHiddenAndShownKeepsItsCells) {
    constexpr int last = GridExtentLimit - 1;
    TExStringGrid g(nullptr);
    LoadOwnText(g, IntToStr(GridExtentLimit) + u",3\r\n0,1,x\r\n" + IntToStr(last) + u",1,y\r\n5,2,z\r\n");
    g.HideRow(1);
    ASSERT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.AllCells(0, 1), u"x");
    EXPECT_EQ(g.AllCells(last, 1), u"y");
    EXPECT_EQ(g.AllCells(1, 1), u"");
    EXPECT_EQ(g.GetGridCell(5, 1), u"z");  // the row below moved up
    g.UnHideRowsAll();
    ASSERT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.GetGridCell(0, 1), u"x");
    EXPECT_EQ(g.GetGridCell(last, 1), u"y");
    EXPECT_EQ(g.GetGridCell(1, 1), u"");
    EXPECT_EQ(g.GetGridCell(5, 2), u"z");
    EXPECT_EQ(g.Data().CellExtent(1), GridExtentLimit);
}

namespace {

// A writer of the grid's text formats that repeats the text of a row
// without cells: each writes into a temporary folder or gives its text.
struct TRowWriter {
    const char* Name;
    std::function<ByteString(TExStringGrid&, const TempDir&)> Write;
};

ByteString WrittenFile(const TempDir& T, const std::function<void(const String&)>& Save) {
    const String f = LoadDoorFile(T, "out.txt");
    Save(f);
    return ReadFileBytes(f);
}

TGridRect SaveRangeOf(TExStringGrid& G) {
    TExGridTools& t = G.Tools();
    return TGridRect{t.SaveStartCol(), t.SaveStartRow(), t.SaveEndCol(), t.SaveEndRow()};
}

std::vector<TRowWriter> RowWriters() {
    using G = TExStringGrid;
    const auto csv = [](const char* Name, std::function<void(TExGridTools&)> Options) {
        return TRowWriter{Name, [Options](G& g, const TempDir& t) {
                              Options(g.Tools());
                              return WrittenFile(t, [&](const String& f) { g.Tools().SaveToCSV(f); });
                          }};
    };
    TStringList* none = nullptr;
    return {
        csv("CSV", [](TExGridTools&) {}),
        csv("CSV, Java style", [](TExGridTools& t) { t.JavaCSV = true; }),
        csv("CSV, empty cells unquoted", [](TExGridTools& t) { t.QuoteEmptyCells = false; }),
        csv("CSV, always quoted, ';'", [](TExGridTools& t) {
            t.AlwaysQuotes = true;
            t.Delimiter = u';';
        }),
        {"CSV appended", [](G& g, const TempDir& t) {
             t.write("out.txt", "before\r\n");
             return WrittenFile(t, [&](const String& f) { g.Tools().AppendToCSV(f); });
         }},
        {"ASCII", [](G& g, const TempDir& t) { return WrittenFile(t, [&](const String& f) { g.Tools().SaveToASCII(f); }); }},
        {"own text file", [](G& g, const TempDir& t) {
             return WrittenFile(t, [&](const String& f) { g.Tools().SaveToFile(f, true); });
         }},
        {"own text stream", [](G& g, const TempDir&) {
             TMemoryStream s;
             g.Tools().SaveToStream(s);
             return ByteString(s.Bytes());
         }},
        {"ASCII, multi-line, UTF-16", [](G& g, const TempDir& t) {
             g.Tools().Multilinecells = true;
             return WrittenFile(t, [&](const String& f) { g.Tools().SaveToASCII(f, true); });
         }},
        {"XML", [none](G& g, const TempDir& t) {
             return WrittenFile(t, [&](const String& f) { g.Tools().SaveToXML(f, u"LIST", u"REC", none, true); });
         }},
        {"XML, empty cells left out", [none](G& g, const TempDir& t) {
             return WrittenFile(t, [&](const String& f) { g.Tools().SaveToXML(f, u"LIST", u"REC", none, false); });
         }},
        {"XML, named fields, UTF-8", [](G& g, const TempDir& t) {
             g.Tools().XMLEncoding = u"UTF-8";
             TStringList names;
             names.Add(u"first");
             names.Add(u"second");
             return WrittenFile(t, [&](const String& f) { g.Tools().SaveToXML(f, u"LIST", u"REC", &names, true); });
         }},
        {"copied text of the save range", [](G& g, const TempDir&) {
             return StringToUtf16LE(g.Tools().GetRectAsText(SaveRangeOf(g), false));
         }},
        {"copied text of one column", [](G& g, const TempDir&) {
             const int last = g.ColCount() - 1;
             return StringToUtf16LE(g.Tools().GetRectAsText(TGridRect{last, 0, last, g.RowCount() - 1}, false));
         }},
        {"copied text of the selected columns", [](G& g, const TempDir&) {
             g.MouseActions().SetDisjunctColSelect(true);
             g.SetColSelect(g.ColCount() - 1, true);
             return StringToUtf16LE(g.Tools().GetRectAsText(SaveRangeOf(g), true));
         }},
        {"copied text of the rows selected apart", [](G& g, const TempDir&) {
             g.MouseActions().SetDisjunctRowSelect(true);
             for (int r = 0; r < g.RowCount(); r += 3) g.SetRowSelect(r, true);
             const TGridRect rows{g.FixedCols(), g.Tools().SaveStartRow(), g.ColCount() - g.FixedRightCols() - 1,
                                  g.Tools().SaveEndRow()};
             return StringToUtf16LE(g.Tools().GetRectAsText(rows, true));
         }},
        {"the clipboard's copy of the save range", [](G& g, const TempDir&) {
             g.Tools().CopyToClipBoard();
             return StringToUtf16LE(Clipboard().AsText());
         }},
    };
}

}  // namespace

// Every text writer passes the rows that hold no cell by the text such a
// row gives, written once and repeated; the model is the same writer
// looking at every cell (an OnSaveCell that changes nothing makes it look),
// over generated grids: empty rows between held ones and after them, fixed
// rows and footers, check boxes on empty cells, a merged area, hidden
// columns, a hidden row and a filter.
TEST(ExGridHeldCells, TheTextWritersByTheRowsWithoutCellsWriteWhatTheCellByCellWalkWrites) {
    std::mt19937 rnd(11);
    TempDir t;
    for (const TRowWriter& w : RowWriters())
        for (int round = 0; round < 30; ++round) {
            SCOPED_TRACE(std::string(w.Name) + ", round " + std::to_string(round));
            TExStringGrid g(nullptr);
            RandomGrid(g, rnd);
            // Rows far below the cells, some of them a tail without any.
            if (round % 3 == 0) g.SetRowCount(g.RowCount() + 40);
            if (round % 4 == 1) g.HideRow(g.FixedRows() + int(rnd() % unsigned(g.RowCount() - g.FixedRows())));
            if (round % 5 == 2) {
                g.Filter().GetColFilter(g.ColCount() - 1)->SetCondition(u"a*");
                g.SetFilterActive(true);
            }
            const ByteString byRows = w.Write(g, t);
            g.OnSaveCell = [](TObject*, int, int, String&) {};
            EXPECT_EQ(byRows, w.Write(g, t));
        }
}

// Sizing the rows measures one row without cells for all of them, wherever
// they lie among the rows that hold cells; the model is the walk that
// measures each row (a colour hook, which may give any row another font,
// makes it). Generated grids as above, by lines and by content (word wrap),
// growing only or not, with padding, from the fixed rows or not, some rows
// already of their own heights, the current row anywhere.
TEST(ExGridHeldCells, SizingTheRowsByTheRowsWithoutCellsGivesTheHeightsOfTheRowByRowWalk) {
    for (int round = 0; round < 240; ++round) {
        SCOPED_TRACE(round);
        const bool wrap = round % 2 == 0, growOnly = round % 3 == 0, fixedToo = round % 5 < 2;
        const int padding = round % 7 == 0 ? 3 : 0;
        std::vector<int> heights[2];
        for (int model = 0; model < 2; ++model) {
            std::mt19937 rnd(1000 + round);  // the same grid for both
            TExStringGrid g(nullptr);
            RandomGrid(g, rnd);
            if (round % 4 == 0) g.SetRowCount(g.RowCount() + 30);
            g.Tools().Multilinecells = round % 6 < 3;
            if (round % 5 == 0) g.SetCells(1, g.RowCount() / 2, u"two\r\nlines");
            for (int k = 0; k < 3; ++k) g.SetRowHeights(int(rnd() % unsigned(g.RowCount())), 5 + int(rnd() % 60));
            g.SetRow(std::max(g.FixedRows(), int(rnd() % unsigned(g.RowCount()))));
            g.SetWordWrap(wrap);
            g.SetSizeGrowOnly(growOnly);
            if (model == 1) g.OnGetCellColor = [](TObject*, int, int, TGridDrawState, TBrush&, TFont&) {};
            g.AutoSizeRows(fixedToo, padding);
            for (int r = 0; r < g.RowCount(); ++r) heights[model].push_back(g.RowHeights(r));
        }
        EXPECT_EQ(heights[0], heights[1]);
    }
}

namespace {

// 8 columns by 2^20 rows holding "b", "a", "a", "c" in its corners (the
// shape of a file of a few bytes, at a size a test writes quickly).
void TallCorners(TExStringGrid& G) {
    constexpr int rows = 1 << 20;
    LoadOwnText(G, OwnText(8, rows, {{0, 0, u"b"}, {7, 0, u"a"}, {0, rows - 1, u"a"}, {7, rows - 1, u"c"}}));
}

// The text of the tall grid: Row of the first and last columns' texts for
// every row (empty texts between the corners).
std::string TallText(const std::function<std::string(const std::string&, const std::string&)>& Row) {
    constexpr int rows = 1 << 20;
    const std::string empty = Row("", "");
    std::string text = Row("b", "a");
    text.reserve(empty.size() * rows);
    for (int r = 1; r < rows - 1; ++r) text += empty;
    return text + Row("a", "c");
}

// 8 fields, Empty for an empty one, joined by Between, ended by CR LF.
std::string Fields(const std::string& First, const std::string& Last, const std::string& Empty,
                   const std::string& Between) {
    std::string s = First.empty() ? Empty : First;
    for (int c = 1; c < 7; ++c) s += Between + Empty;
    return s + Between + (Last.empty() ? Empty : Last) + "\r\n";
}

}  // namespace

// The writers of a grid of a few cells and a million rows write every row,
// as the format asks, with the texts of its cells where they stand.
TEST(ExGridHeldCells, TheTextWritersOfATallGridWriteEveryRowAndItsCells) {
    TExStringGrid g(nullptr);
    TallCorners(g);
    ASSERT_EQ(g.RowCount(), 1 << 20);
    TempDir t;
    const String csv = LoadDoorFile(t, "g.csv");
    g.Tools().SaveToCSV(csv);
    EXPECT_TRUE(ReadFileBytes(csv) ==
                TallText([](const std::string& F, const std::string& L) { return Fields(F, L, "\"\"", ","); }));
    const String text = g.Tools().GetRectAsText(TGridRect{0, 0, 7, g.RowCount() - 1}, false);
    EXPECT_TRUE(StringToUtf8(text) ==
                TallText([](const std::string& F, const std::string& L) { return Fields(F, L, "", "\t"); }));
    // Each column as wide as its longest line and a blank: the corner
    // columns 1 + 1 (their texts are one character), the six between 0 + 1.
    const String ascii = LoadDoorFile(t, "g.txt");
    g.Tools().SaveToASCII(ascii);
    EXPECT_TRUE(ReadFileBytes(ascii) == TallText([](const std::string& F, const std::string& L) {
                    return (F.empty() ? " " : F) + " " + std::string(6, ' ') + (L.empty() ? " " : L) + " \r\n";
                }));
}

namespace {

// A grid that counts the copies it starts making (the notification a
// copy's text begins with).
class TCopyCountingGrid : public TExStringGrid {
public:
    TCopyCountingGrid() : TExStringGrid(nullptr) {}
    int Started = 0;
    void ExportNotification(int AState, int ARow) override {
        if (AState == 0) ++Started;
        TExStringGrid::ExportNotification(AState, ARow);
    }
};

}  // namespace

// A copy that carries the grid's own cells, which the tallest grid's 134
// million cells take past what a copy may hold, is refused before its text
// is made, by the copy of the whole grid and of everything selected alike.
// The text used to be made first (over 20 s) and the copy refused after.
TEST(ExGridHeldCells, ACopyOfTheTallestGridsOwnCellsIsRefusedBeforeItsTextIsMade) {
    constexpr int rows = GridExtentLimit;
    const String refusal = u"Grid too large for operation: copying 8 columns by " + IntToStr(rows) +
                           u" rows takes more than the " + IntToStr(1LL << 31) + u" bytes a copy may hold";
    const std::pair<const char*, std::function<void(TExStringGrid&)>> doors[] = {
        {"the whole grid", [](TExStringGrid& g) { g.Tools().CopyToClipBoard(); }},
        {"everything selected", [](TExStringGrid& g) {
             g.SetSelection(TGridRect{0, 0, g.ColCount() - 1, g.RowCount() - 1});
             g.Tools().CopySelectionToClipboard();
         }},
    };
    for (const auto& [name, copy] : doors) {
        SCOPED_TRACE(name);
        TCopyCountingGrid g;
        LoadOwnText(g, OwnText(8, rows, {{0, 0, u"b"}, {7, rows - 1, u"c"}}));
        g.Navigation().SetAllowFmtClipboard(true);
        String message;
        try {
            copy(g);
        } catch (const EExGridError& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, refusal);
        EXPECT_EQ(g.Started, 0);
    }
}

// The tallest grid's text, 2^24 lines of at least seven TABs and CR LF,
// is past what the clipboard's text carries (its 256 MiB block): its copy
// is refused before the text is made, the clipboard as it was. It used to
// be made (302 MB) and left out of the clipboard, the copy seeming to work.
TEST(ExGridHeldCells, TheTallestGridsTextPastWhatTheClipboardCarriesIsRefusedBeforeItIsMade) {
    constexpr long long rows = GridExtentLimit;
    // Every line seven TABs and CR LF; two of them with a cell of one letter.
    const long long length = rows * 9 + 2, limit = (256LL << 20) / 2 - 1;
    TExStringGrid g(nullptr);
    LoadOwnText(g, OwnText(8, int(rows), {{0, 0, u"b"}, {7, int(rows) - 1, u"c"}}));
    Clipboard().SetAsText(u"before");
    const PeakMemory peak;
    String message;
    try {
        g.Tools().CopyToClipBoard();
    } catch (const EExGridError& e) {
        message = e.Message();
    }
    EXPECT_EQ(message, u"Grid too large for operation: copying 8 columns by " + IntToStr(rows) + u" rows takes " +
                           IntToStr(2 * length) + u" bytes of text, more than the " + IntToStr(2 * limit) +
                           u" bytes the clipboard's text may hold");
    EXPECT_LT(peak.Rise(), 64LL << 20);
    EXPECT_EQ(Clipboard().AsText(), u"before");
}

// Running numbers write a cell into every row (or column) they number: in
// the tallest grid that is more than a load of the same cells may hold,
// and it is refused before the first number, naming the counts; to the
// last byte a load may hold they are written.
TEST(ExGridHeldCells, RunningNumbersPastWhatALoadMayHoldAreRefusedBeforeTheFirst) {
    constexpr long long row = TExGridTools::LoadRowBytes, slot = TExGridTools::LoadSlotBytes;
    // Column 2 of rows 1 to 10: ten rows of three slots. Row 0 of columns 1
    // to 10: one row of eleven.
    const long long colBytes = 10 * row + 30 * slot, rowBytes = row + 11 * slot;
    const String over = u" takes more than the ";
    const struct {
        const char* Name;
        bool ByRow;
        long long Limit;
        const char16_t* Refusal;  // nullptr: numbered
    } cases[] = {
        {"a column, to the last byte", false, colBytes, nullptr},
        {"a column, one byte short", false, colBytes - 1,
         u"Grid too large for operation: numbering 10 rows as wide as their last cells (30 cells, 3 in the widest row)"},
        {"a row, to the last byte", true, rowBytes, nullptr},
        {"a row, one byte short", true, rowBytes - 1,
         u"Grid too large for operation: numbering 1 rows as wide as their last cells (11 cells, 11 in the widest row)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TExStringGrid g(nullptr);
        g.SetColCount(11);
        g.SetRowCount(11);
        g.SetFixedCols(1);
        g.SetFixedRows(1);
        g.Tools().SetLoadSizeLimitForTest(c.Limit);
        String message;
        try {
            c.ByRow ? g.AutoNumberRow(0) : g.AutoNumberCol(2);
        } catch (const EExGridError& e) {
            message = e.Message();
        }
        g.Tools().SetLoadSizeLimitForTest(0);
        if (!c.Refusal) {
            EXPECT_EQ(message, u"");
            for (int i = 1; i <= 10; ++i) EXPECT_EQ(c.ByRow ? g.Cells(i, 0) : g.Cells(2, i), IntToStr(i));
        } else {
            EXPECT_EQ(message, String(c.Refusal) + over + IntToStr(c.Limit) + u" bytes a load may hold");
            for (int i = 1; i <= 10; ++i) EXPECT_EQ(c.ByRow ? g.Cells(i, 0) : g.Cells(2, i), u"");
        }
    }

    // 20 bytes declaring 8 x 2^24, with cells in the corners: rows 1 to the
    // last numbered in column 0, the two corner rows already eight wide.
    constexpr int rows = GridExtentLimit;
    TExStringGrid g(nullptr);
    LoadOwnText(g, OwnText(8, rows, {{0, 0, u"b"}, {7, 0, u"a"}, {0, rows - 1, u"a"}, {7, rows - 1, u"c"}}));
    g.SetFixedRows(1);
    String message;
    try {
        g.AutoNumberCol(0);
    } catch (const EExGridError& e) {
        message = e.Message();
    }
    EXPECT_EQ(message, u"Grid too large for operation: numbering " + IntToStr(rows - 1) +
                           u" rows as wide as their last cells (" + IntToStr(16 + (rows - 2LL)) +
                           u" cells, 8 in the widest row)" + over + IntToStr(1LL << 31) + u" bytes a load may hold");
    EXPECT_EQ(g.Cells(0, 1), u"");
    EXPECT_EQ(g.Cells(0, rows - 1), u"a");
}

// A merged area keeps every cell's place in it, and a node every spanned
// row's level, in properties of their own: past what a load may hold they
// are refused before the grid changes, naming the counts; to the last
// byte they are made.
TEST(ExGridHeldCells, AreasAndNodesPastWhatALoadMayHoldAreRefusedBeforeTheGridChanges) {
    constexpr long long row = TExGridTools::LoadRowBytes, slot = TExGridTools::LoadSlotBytes;
    constexpr long long props = 232;  // each cell's property object, as the README charges it
    constexpr int rows = GridExtentLimit;
    const String over = u" takes more than the ", held = u" bytes a load may hold";
    const struct {
        const char* Name;
        bool Node;
        int Rows;         // the grid's, 8 columns
        long long Limit;  // 0: the program's own
        String Refusal;   // empty: made
    } cases[] = {
        // Columns 1 and 2 of rows 1 to 10: ten rows three slots wide, 20 cells with properties.
        {"an area, to the last byte", false, 11, 10 * row + 30 * slot + 20 * props, u""},
        {"an area, one byte short", false, 11, 10 * row + 30 * slot + 20 * props - 1,
         u"Grid too large for operation: merging 10 rows as wide as their last cells (30 cells, 3 in the widest row)" +
             over + IntToStr(10 * row + 30 * slot + 20 * props - 1) + held},
        // The levels of rows 1 to 10, in column 0, each in properties.
        {"a node, to the last byte", true, 11, 10 * row + 10 * slot + 10 * props, u""},
        {"a node, one byte short", true, 11, 10 * row + 10 * slot + 10 * props - 1,
         u"Grid too large for operation: making a node of 10 rows as wide as their last cells (10 cells, 1 in the "
         u"widest row)" + over + IntToStr(10 * row + 10 * slot + 10 * props - 1) + held},
        {"an area down the tallest grid", false, rows, 0,
         u"Grid too large for operation: merging " + IntToStr(rows - 1) + u" rows as wide as their last cells (" +
             IntToStr(3LL * (rows - 1)) + u" cells, 3 in the widest row)" + over + IntToStr(1LL << 31) + held},
        {"a node over the tallest grid", true, rows, 0,
         u"Grid too large for operation: making a node of " + IntToStr(rows - 1) +
             u" rows as wide as their last cells (" + IntToStr(rows - 1) + u" cells, 1 in the widest row)" + over +
             IntToStr(1LL << 31) + held},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TExStringGrid g(nullptr);
        // A few bytes declaring the grid, its cells in two corners.
        LoadOwnText(g, OwnText(8, c.Rows, {{0, 0, u"b"}, {7, c.Rows - 1, u"c"}}));
        g.SetCells(1, 1, u"m");
        g.Tools().SetLoadSizeLimitForTest(c.Limit);
        String message;
        try {
            c.Node ? g.Tools().AddNode(1, c.Rows - 1) : g.MergeCells(1, 1, 2, c.Rows - 1);
        } catch (const EExGridError& e) {
            message = e.Message();
        }
        g.Tools().SetLoadSizeLimitForTest(0);
        EXPECT_EQ(message, c.Refusal);
        const bool made = c.Refusal.empty();
        if (c.Node)
            EXPECT_EQ(g.Tools().IsNode(1), made);
        else
            EXPECT_EQ(g.GetCellEx(2, 5), made ? u"m" : u"");
    }
}
