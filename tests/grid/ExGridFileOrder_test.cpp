// One pair of grids through several files in turn: what a file reads back
// must not depend on the files the same grids wrote and read before.

#include "grid/ExGrid.h"

#include "framework/Classes.h"
#include "framework/Encoding.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A writer and its reader. Fixed width needs the writer's widths for its reader.
struct TFormat {
    const char* Name;
    void (*Write)(TExStringGrid& Grid, const String& File, TIntList& Widths);
    void (*Read)(TExStringGrid& Grid, const String& File, const TIntList& Widths);
};

const TFormat Formats[] = {
    {"text file", [](TExStringGrid& g, const String& f, TIntList&) { g.SaveToFile(f, true); },
     [](TExStringGrid& g, const String& f, const TIntList&) { g.LoadFromFile(f); }},
    {"text stream",
     [](TExStringGrid& g, const String& f, TIntList&) {
         TMemoryStream s;
         g.SaveToStream(s);
         s.SaveToFile(f);
     },
     [](TExStringGrid& g, const String& f, const TIntList&) {
         TMemoryStream s;
         s.LoadFromFile(f);
         s.SetPosition(0);
         g.LoadFromStream(s);
     }},
    {"XML", [](TExStringGrid& g, const String& f, TIntList&) { g.SaveToXML(f, u"list", u"record", nullptr, true); },
     [](TExStringGrid& g, const String& f, const TIntList&) { g.LoadFromXML(f, false, false); }},
    {"binary", [](TExStringGrid& g, const String& f, TIntList&) { g.SaveToBinFile(f); },
     [](TExStringGrid& g, const String& f, const TIntList&) { g.LoadFromBinFile(f); }},
    {"workbook", [](TExStringGrid& g, const String& f, TIntList&) { g.SaveToXLS(f); },
     [](TExStringGrid& g, const String& f, const TIntList&) { g.LoadFromXLS(f); }},
    {"CSV",
     [](TExStringGrid& g, const String& f, TIntList&) {
         g.Tools().Delimiter = u',';
         g.SaveToCSV(f, true);
     },
     [](TExStringGrid& g, const String& f, const TIntList&) {
         g.Tools().Delimiter = u',';
         g.LoadFromCSV(f);
     }},
    {"fixed width",
     [](TExStringGrid& g, const String& f, TIntList& w) {
         w.Clear();
         g.SaveToFixed(f, w);
     },
     [](TExStringGrid& g, const String& f, const TIntList& w) {
         TIntList positions(0, 0);
         positions.Add(1);
         for (int i = 0; i < w.Count(); ++i) positions.Add(positions.GetInteger(i) + w.GetInteger(i));
         g.LoadFromFixed(f, positions, -1, true);
     }},
};

// Where a program starts a grid again: made small (as a new grid is) and
// cleared; then given the size of the data it holds next.
void Restart(TExStringGrid& g, int Cols, int Rows) {
    g.SetColCount(2);
    g.SetRowCount(4);
    g.ClearAll();
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    g.SetColCount(Cols);
    g.SetRowCount(Rows);
}

// Source filled (every Nth cell holds a text, the others are empty), written
// in Format, read into Target; every cell of the target must be the source's.
void RoundTrip(const TFormat& Format, TExStringGrid& Source, TExStringGrid& Target, const String& File, int Cols,
               int Rows, int Every, const String& Tag) {
    Restart(Source, Cols, Rows);
    Restart(Target, Cols, Rows);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c)
            Source.SetCells(c, r, (r * Cols + c) % Every ? String() : Tag + IntToStr(c) + u"x" + IntToStr(r));
    TIntList widths(0, 0);
    Format.Write(Source, File, widths);
    Format.Read(Target, File, widths);
    ASSERT_GE(Target.RowCount(), Rows) << Format.Name;
    ASSERT_GE(Target.ColCount(), Cols) << Format.Name;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c)
            ASSERT_EQ(StringToUtf8(Target.Cells(c, r)), StringToUtf8(Source.Cells(c, r)))
                << Format.Name << " at column " << c << ", row " << r;
}

}  // namespace

// The grids first hold 7 columns by 16 rows, full; then, started again, 7
// columns by 32 rows, mostly empty. No cell of the second may show a text of
// the first.
TEST(ExGridFileOrder, EachFormatAfterEachOtherReadsOnlyItsOwnFile) {
    TempDir t;
    const String file = Utf8ToString(t.file("grid"));
    TExStringGrid source(nullptr), target(nullptr);
    for (const TFormat& first : Formats)
        for (const TFormat& second : Formats) {
            SCOPED_TRACE(std::string(first.Name) + " then " + second.Name);
            RoundTrip(first, source, target, file, 7, 16, 1, u"first");
            RoundTrip(second, source, target, file, 7, 32, 31, u"second");
        }
}

// What a grid shrinks away is gone: growing it again shows empty cells,
// without the texts or cell properties the rows and columns held.
TEST(ExGridFileOrder, RowsAndColumnsCutOffComeBackEmpty) {
    TExStringGrid g(nullptr);
    g.SetColCount(3);
    g.SetRowCount(16);
    g.SetCells(0, 15, u"gone");
    g.SetCells(2, 9, u"gone too");
    g.GetCellProperties(1, 12)->SetBrushColor(clYellow);
    g.SetCells(1, 4, u"kept");
    g.SetRowCount(5);
    g.SetRowCount(32);
    EXPECT_EQ(g.Cells(0, 15), u"");
    EXPECT_EQ(g.Cells(2, 9), u"");
    EXPECT_EQ(g.Objects(1, 12), nullptr);
    EXPECT_EQ(g.Cells(1, 4), u"kept");
    g.SetCells(2, 20, u"gone");
    g.GetCellProperties(1, 21)->SetBrushColor(clYellow);
    g.SetColCount(1);
    g.SetColCount(3);
    EXPECT_EQ(g.Cells(2, 20), u"");
    EXPECT_EQ(g.Objects(1, 21), nullptr);
    // A hidden column past the shown ones cut off stays, with its cells,
    // right behind the shown ones left; the columns grown again come after it.
    g.SetColCount(4);
    g.SetCells(3, 0, u"hidden");
    g.HideColumn(3);
    g.SetColCount(2);
    EXPECT_EQ(g.TotalColCount(), 3);
    EXPECT_TRUE(g.IsHiddenColumn(2));
    EXPECT_EQ(g.AllCells(2, 0), u"hidden");
    g.SetColCount(3);
    g.UnHideColumnsAll();
    EXPECT_EQ(g.Cells(2, 0), u"hidden");
    EXPECT_EQ(g.Cells(3, 0), u"");
    // A row held out of the grid while the columns are cut loses their
    // cells as the shown rows do, hidden or filtered out.
    struct THolding {
        const char* Name;
        std::function<void(TExStringGrid&)> Out, Back;
    } holdings[] = {
        {"hidden", [](TExStringGrid& h) { h.HideRow(6); }, [](TExStringGrid& h) { h.UnHideRowsAll(); }},
        {"filtered out",
         [](TExStringGrid& h) {
             h.Filter().GetColFilter(1)->SetCondition(u"!out");
             h.SetFilterActive(true);
         },
         [](TExStringGrid& h) { h.SetFilterActive(false); }},
    };
    for (const THolding& k : holdings) {
        TExStringGrid h(nullptr);
        h.SetColCount(4);
        h.SetCells(1, 6, u"out");
        h.SetCells(3, 6, u"gone");
        k.Out(h);
        ASSERT_EQ(h.NumHiddenRows(), 1) << k.Name;
        h.SetColCount(2);
        k.Back(h);
        h.SetColCount(4);
        EXPECT_EQ(h.Cells(1, 6), u"out") << k.Name;
        EXPECT_EQ(h.Cells(3, 6), u"") << k.Name;
    }
}

// A sheet-sized grid holding a few cells shrinks as fast as a small one:
// what the grid holds is walked, not every cell of its size.
TEST(ExGridFileOrder, ASheetSizedGridShrinksByWhatItHolds) {
    TExStringGrid g(nullptr);
    g.SetColCount(16384);
    g.SetRowCount(1048576);
    g.SetCells(16000, 1048575, u"gone");
    g.GetCellProperties(9000, 1048000)->SetBrushColor(clYellow);
    g.SetCells(1, 1048575, u"kept");
    g.SetColCount(2);
    g.SetColCount(16384);
    EXPECT_EQ(g.Cells(16000, 1048575), u"");
    EXPECT_EQ(g.Objects(9000, 1048000), nullptr);
    EXPECT_EQ(g.Cells(1, 1048575), u"kept");
    g.GetCellProperties(3, 1048000)->SetBrushColor(clYellow);
    g.SetRowCount(2);
    g.SetRowCount(1048576);
    EXPECT_EQ(g.Cells(1, 1048575), u"");
    EXPECT_EQ(g.Objects(3, 1048000), nullptr);
}
