// Every reader that writes into an existing grid treats a grid with hidden
// columns as the grid of its shown columns: each value lands in the real
// column behind its shown place, and the hidden cells stay as they were.
// A file written with SaveHiddenCells holds every real column in its
// place, and reads back into the same places.

#include "ExGridLoadDoors.h"

#include "grid/ExGrid.h"

#include "framework/SysUtils.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

String P(const TempDir& t, const std::string& name) { return Utf8ToString(t.file(name)); }

// The real columns of the grid with hidden columns: names, hidden, shown, hidden, shown.
constexpr bool Hidden[] = {false, true, false, true, false};
constexpr int RealCols = 5, ShownCols = 3, Rows = 3;

// Real column C of A; its shown place when shown.
int Shown(int C) {
    int d = 0;
    for (int c = 0; c < C; ++c) d += Hidden[c] ? 0 : 1;
    return d;
}

// A with its hidden columns, B with only A's shown ones; the data cells
// name their grid's Tag, the hidden ones hold "H", column and row.
void Fill(TExStringGrid& A, TExStringGrid* B, const std::string& Tag) {
    for (TExStringGrid* g : {&A, B}) {
        if (!g) continue;
        g->UnHideColumnsAll();
        g->SetColCount(g == &A ? RealCols : ShownCols);
        g->SetRowCount(Rows);
        g->SetFixedCols(1);
        g->SetFixedRows(1);
    }
    for (int c = 0; c < RealCols; ++c)
        for (int r = 0; r < Rows; ++r) {
            const String text = Utf8ToString(r == 0 ? "c" + std::to_string(c)
                                                    : (Hidden[c] ? "H" : Tag) + std::to_string(c) + std::to_string(r));
            A.SetCellEx(c, r, text);
            if (B && !Hidden[c]) B->SetCellEx(Shown(c), r, text);
        }
    for (int c = RealCols - 1; c >= 0; --c)
        if (Hidden[c]) A.HideColumn(c);
}

TEST(ExGridHiddenColumnLoads, EachReaderFillsTheShownColumnsAndLeavesTheHiddenOnes) {
    for (const TLoadDoor& l : LoadDoors()) {
        if (!l.FillsShownColumns) continue;
        SCOPED_TRACE(l.Name);
        TempDir t;
        TExStringGrid source(nullptr), a(nullptr), b(nullptr);
        Fill(source, nullptr, "p");
        source.UnHideColumnsAll();
        source.RemoveCols(3, 1);
        source.RemoveCols(1, 1);
        for (TExStringGrid* g : {&source, &a, &b}) g->Tools().SaveFixedCells = l.FixedCells;
        l.Write(source, t);
        Fill(a, &b, "a");
        const auto before = CellsByRealColumn(a), untouched = CellsByRealColumn(b);
        l.Load(a, t);
        l.Load(b, t);

        ASSERT_NE(CellsByRealColumn(b), untouched) << "the load changed nothing";
        ASSERT_EQ(a.ColCount(), b.ColCount());
        ASSERT_EQ(a.RowCount(), b.RowCount());
        ASSERT_EQ(a.NumHiddenColumns(), 2);
        for (int r = 0; r < b.RowCount(); ++r)
            for (int c = 0; c < a.TotalColCount(); ++c) {
                SCOPED_TRACE("real column " + std::to_string(c) + ", row " + std::to_string(r));
                if (!a.IsHiddenColumn(c)) EXPECT_EQ(a.GetGridCell(c, r), b.GetGridCell(a.DisplColIndex(c), r));
                else if (r < Rows) EXPECT_EQ(a.GetGridCell(c, r), before[std::size_t(r)][std::size_t(c)]);
                else EXPECT_EQ(a.GetGridCell(c, r), u"");
            }
    }
}

TEST(ExGridHiddenColumnLoads, AFileWithTheHiddenCellsReadsBackIntoTheirPlaces) {
    for (const TLoadDoor& l : LoadDoors()) {
        if (!l.FillsShownColumns || !l.HiddenCells) continue;
        SCOPED_TRACE(l.Name);
        TempDir t;
        TExStringGrid written(nullptr), a(nullptr);
        Fill(written, nullptr, "w");
        // Other texts in the hidden cells too, so that a load that leaves them shows.
        for (int c = 0; c < RealCols; ++c)
            for (int r = 1; r < Rows; ++r)
                if (Hidden[c]) written.SetCellEx(c, r, u"W" + IntToStr(c) + IntToStr(r));
        Fill(a, nullptr, "a");
        for (TExStringGrid* g : {&written, &a}) {
            g->Tools().SaveFixedCells = l.FixedCells;
            g->Tools().SaveHiddenCells = true;
        }
        l.Write(written, t);
        l.Load(a, t);

        EXPECT_EQ(a.ColCount(), ShownCols);
        EXPECT_EQ(a.NumHiddenColumns(), 2);
        // The save range's cells of the written grid, each in its real
        // column of the same row, or of the row appended for it.
        const int from = l.FixedCells ? 0 : 1;
        ASSERT_EQ(a.RowCount(), l.Appends ? Rows + Rows - from : Rows);
        for (int r = from; r < Rows; ++r)
            for (int c = from; c < RealCols; ++c)
                EXPECT_EQ(a.GetGridCell(c, l.Appends ? Rows + r - from : r), written.GetGridCell(c, r))
                    << "real column " << c << ", row " << r;
    }
}

// A file of fewer columns than the grid shows: the shown columns past the
// file's go, and the hidden ones, one among the shown columns and one at
// the right, stay hidden with their cells, each row's behind it. They can
// be reached and shown again, and a save with SaveHiddenCells writes them.
TEST(ExGridHiddenColumnLoads, ANarrowerFileLeavesTheHiddenColumnsWithTheirCells) {
    // The grid's real columns: names, shown, hidden, shown, shown, hidden.
    constexpr bool WideHidden[] = {false, false, true, false, false, true};
    constexpr int WideCols = 6;
    // One loader; a failed assertion ends that loader's case only.
    auto loadNarrower = [&](const TLoadDoor& l) {
        TempDir t;
        TExStringGrid source(nullptr), a(nullptr), b(nullptr);
        // The file: names and one data column.
        source.SetColCount(2);
        source.SetRowCount(Rows);
        for (int c = 0; c < 2; ++c)
            for (int r = 0; r < Rows; ++r) source.SetCellEx(c, r, Utf8ToString("f" + std::to_string(c) + std::to_string(r)));
        for (TExStringGrid* g : {&source, &a, &b}) g->Tools().SaveFixedCells = l.FixedCells;
        l.Write(source, t);
        a.SetColCount(WideCols);
        b.SetColCount(4);
        for (TExStringGrid* g : {&a, &b}) g->SetRowCount(Rows);
        for (int c = 0, d = 0; c < WideCols; ++c) {
            for (int r = 0; r < Rows; ++r) {
                const String text = Utf8ToString((WideHidden[c] ? "H" : "a") + std::to_string(c) + std::to_string(r));
                a.SetCellEx(c, r, text);
                if (!WideHidden[c]) b.SetCellEx(d, r, text);
            }
            d += WideHidden[c] ? 0 : 1;
        }
        for (int c = WideCols - 1; c >= 0; --c)
            if (WideHidden[c]) a.HideColumn(c);
        l.Load(a, t);
        l.Load(b, t);

        ASSERT_EQ(a.ColCount(), b.ColCount());
        ASSERT_EQ(a.RowCount(), b.RowCount());
        ASSERT_EQ(a.NumHiddenColumns(), 2);
        ASSERT_EQ(a.TotalColCount(), a.ColCount() + 2);
        // The hidden columns in their order, with the cells they had.
        std::vector<int> hidden;
        for (int c = 0; c < a.TotalColCount(); ++c)
            if (a.IsHiddenColumn(c)) hidden.push_back(c);
        ASSERT_EQ(hidden.size(), 2u) << "a hidden column lies past the real columns";
        for (int r = 0; r < a.RowCount(); ++r) {
            for (int d = 0; d < b.ColCount(); ++d)
                EXPECT_EQ(a.GetCellEx(a.RealColIndex(d), r), b.GetCellEx(d, r)) << "shown column " << d << ", row " << r;
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(a.GetCellEx(hidden[std::size_t(i)], r),
                          r < Rows ? Utf8ToString("H" + std::to_string(i == 0 ? 2 : 5) + std::to_string(r)) : String())
                    << "hidden column " << i << ", row " << r;
        }
        // Written with them: the file holds each in its real place.
        a.Tools().SaveHiddenCells = true;
        a.Tools().SaveToCSV(P(t, "all.csv"));
        const String all = Utf8ToString(t.read("all.csv"));
        EXPECT_NE(all.find(u"H21"), String::npos);
        EXPECT_NE(all.find(u"H51"), String::npos);
        a.Tools().SaveHiddenCells = false;
        ASSERT_NO_THROW(a.UnHideColumnsAll());
        EXPECT_EQ(a.NumHiddenColumns(), 0);
        EXPECT_EQ(a.Cells(hidden[0], 1), u"H21");
        EXPECT_EQ(a.Cells(hidden[1], 1), u"H51");
    };
    for (const TLoadDoor& l : LoadDoors()) {
        if (!l.FillsShownColumns) continue;
        SCOPED_TRACE(l.Name);
        loadNarrower(l);
    }
}

}  // namespace
