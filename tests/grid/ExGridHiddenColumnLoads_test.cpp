// Every reader that writes into an existing grid treats a grid with hidden
// columns as the grid of its shown columns: each value lands in the real
// column behind its shown place, and the hidden cells stay as they were.
// A file written with SaveHiddenCells holds every real column in its
// place, and reads back into the same places.

#include "GridTestFiles.h"

#include "grid/ExGrid.h"

#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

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

// The grid's cells by real column, row by row.
std::vector<std::vector<String>> Cells(TExStringGrid& G) {
    std::vector<std::vector<String>> cells;
    for (int r = 0; r < G.RowCount(); ++r) {
        cells.emplace_back();
        for (int c = 0; c < G.TotalColCount(); ++c) cells.back().push_back(G.GetGridCell(c, r));
    }
    return cells;
}

struct TLoader {
    const char* Name;
    // Writes the file from a grid (the database is made by another program).
    std::function<void(TExStringGrid&, const TempDir&)> Write;
    std::function<void(TExStringGrid&, const TempDir&)> Load;
    bool HiddenCells;  // the grid's writer of the format can write the hidden cells
    bool FixedCells;   // the save range takes the fixed cells (else the data from 1,1)
    bool Appends = false;  // the records go after the grid's rows
};

const std::vector<TLoader>& Loaders() {
    static const std::vector<TLoader> loaders = {
        {"own text file", [](TExStringGrid& g, const TempDir& t) { g.Tools().SaveToFile(P(t, "grid.txt")); },
         [](TExStringGrid& g, const TempDir& t) { g.Tools().LoadFromFile(P(t, "grid.txt")); }, true, true},
        {"own text stream", [](TExStringGrid& g, const TempDir& t) { SaveStreamFile(g, P(t, "grid.stream")); },
         [](TExStringGrid& g, const TempDir& t) { LoadStreamFile(g, P(t, "grid.stream")); }, true, true},
        {"CSV", [](TExStringGrid& g, const TempDir& t) { g.Tools().SaveToCSV(P(t, "grid.csv")); },
         [](TExStringGrid& g, const TempDir& t) { g.Tools().LoadFromCSV(P(t, "grid.csv")); }, true, true},
        {"CSV stream",
         [](TExStringGrid& g, const TempDir& t) {
             g.Tools().SaveToCSV(P(t, "grid.stream"));
         },
         [](TExStringGrid& g, const TempDir& t) {
             TMemoryStream s;
             s.LoadFromFile(P(t, "grid.stream"));
             s.SetPosition(0);
             g.Tools().LoadFromCSVStream(s);
         },
         true, true},
        {"CSV inserted", [](TExStringGrid& g, const TempDir& t) { g.Tools().SaveToCSV(P(t, "grid.csv")); },
         [](TExStringGrid& g, const TempDir& t) { g.Tools().InsertFromCSV(P(t, "grid.csv")); }, true, false, true},
        {"fixed width",
         [](TExStringGrid& g, const TempDir& t) {
             TIntList widths(0, 0);
             g.Tools().SaveToFixed(P(t, "grid.fix"), widths);
             String positions = u"1";
             int at = 1;
             for (int i = 0; i < widths.Count(); ++i) positions += u"," + IntToStr(at += widths.GetInteger(i));
             t.write("grid.pos", StringToUtf8(positions));
         },
         [](TExStringGrid& g, const TempDir& t) {
             TIntList positions(0, 0);
             for (const String& p : SplitString(Utf8ToString(t.read("grid.pos")), u',')) positions.Add(StrToInt(p));
             g.Tools().LoadFromFixed(P(t, "grid.fix"), positions);
         },
         true, false},
        {"XML",
         [](TExStringGrid& g, const TempDir& t) {
             g.Tools().SaveToXML(P(t, "grid.xml"), u"LIST", u"REC", nullptr, true);
         },
         [](TExStringGrid& g, const TempDir& t) { g.Tools().LoadFromXML(P(t, "grid.xml"), false, false); }, true, true},
        {"workbook", [](TExStringGrid& g, const TempDir& t) { g.Tools().SaveToXLS(P(t, "grid.xlsx")); },
         [](TExStringGrid& g, const TempDir& t) { g.Tools().LoadFromXLS(P(t, "grid.xlsx")); }, true, true},
        {"database",
         [](TExStringGrid&, const TempDir& t) {
             ASSERT_TRUE(MakeDatabase(Utf8ToString(t.path()), u"grid.db",
                                      "CREATE TABLE t (a TEXT, b TEXT);"
                                      "INSERT INTO t VALUES ('a1', 'b1'); INSERT INTO t VALUES ('a2', 'b2');"
                                      "INSERT INTO t VALUES ('a3', 'b3');"));
         },
         [](TExStringGrid& g, const TempDir& t) { g.Tools().LoadFromMDBTable(P(t, "grid.db"), u"t"); }, false, true},
    };
    return loaders;
}

TEST(ExGridHiddenColumnLoads, EachReaderFillsTheShownColumnsAndLeavesTheHiddenOnes) {
    for (const TLoader& l : Loaders()) {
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
        const auto before = Cells(a), untouched = Cells(b);
        l.Load(a, t);
        l.Load(b, t);

        ASSERT_NE(Cells(b), untouched) << "the load changed nothing";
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
    for (const TLoader& l : Loaders()) {
        if (!l.HiddenCells) continue;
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
    auto loadNarrower = [&](const TLoader& l) {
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
    for (const TLoader& l : Loaders()) {
        SCOPED_TRACE(l.Name);
        loadNarrower(l);
    }
}

}  // namespace
