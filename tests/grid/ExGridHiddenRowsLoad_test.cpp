// Rows hidden before a load, by HideRow or by a filter. A load that
// replaces the grid's rows releases the filter first (its rows come back
// and are replaced with the others) and drops the other hidden rows, so
// that none of the old rows comes back among the loaded ones later or is
// written out with them. A load that appends keeps them hidden, and a
// refused load leaves them as they were.

#include "GridTestFiles.h"
#include "HiddenColumnsTwins.h"

#include "grid/ExGrid.h"

#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

String P(const TempDir& t, const std::string& name) { return Utf8ToString(t.file(name)); }

struct TLoader {
    const char* Name;
    // Writes the file from a grid (the database is made by another program).
    std::function<void(TExStringGrid&, const TempDir&)> Write;
    std::function<void(TExStringGrid&, const TempDir&)> Load;
    bool Replaces = true;  // else the records go after the grid's rows
};

const std::vector<TLoader>& Loaders() {
    static const std::vector<TLoader> loaders = {
        {"own text file", [](TExStringGrid& g, const TempDir& t) { g.Tools().SaveToFile(P(t, "grid.txt")); },
         [](TExStringGrid& g, const TempDir& t) { g.Tools().LoadFromFile(P(t, "grid.txt")); }},
        {"own text stream", [](TExStringGrid& g, const TempDir& t) { SaveStreamFile(g, P(t, "grid.stream")); },
         [](TExStringGrid& g, const TempDir& t) { LoadStreamFile(g, P(t, "grid.stream")); }},
        {"CSV", [](TExStringGrid& g, const TempDir& t) { g.Tools().SaveToCSV(P(t, "grid.csv")); },
         [](TExStringGrid& g, const TempDir& t) { g.Tools().LoadFromCSV(P(t, "grid.csv")); }},
        {"CSV stream", [](TExStringGrid& g, const TempDir& t) { g.Tools().SaveToCSV(P(t, "grid.csv")); },
         [](TExStringGrid& g, const TempDir& t) {
             TMemoryStream s;
             s.LoadFromFile(P(t, "grid.csv"));
             s.SetPosition(0);
             g.Tools().LoadFromCSVStream(s);
         }},
        {"CSV inserted", [](TExStringGrid& g, const TempDir& t) { g.Tools().SaveToCSV(P(t, "grid.csv")); },
         [](TExStringGrid& g, const TempDir& t) { g.Tools().InsertFromCSV(P(t, "grid.csv")); }, false},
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
         }},
        {"XML",
         [](TExStringGrid& g, const TempDir& t) { g.Tools().SaveToXML(P(t, "grid.xml"), u"LIST", u"REC", nullptr, true); },
         [](TExStringGrid& g, const TempDir& t) { g.Tools().LoadFromXML(P(t, "grid.xml"), false, false); }},
        {"workbook", [](TExStringGrid& g, const TempDir& t) { g.Tools().SaveToXLS(P(t, "grid.xlsx")); },
         [](TExStringGrid& g, const TempDir& t) { g.Tools().LoadFromXLS(P(t, "grid.xlsx")); }},
        {"binary file", [](TExStringGrid& g, const TempDir& t) { g.Tools().SaveToBinFile(P(t, "grid.bin")); },
         [](TExStringGrid& g, const TempDir& t) { g.Tools().LoadFromBinFile(P(t, "grid.bin")); }},
        {"database",
         [](TExStringGrid&, const TempDir& t) {
             ASSERT_TRUE(MakeDatabase(Utf8ToString(t.path()), u"grid.db",
                                      "CREATE TABLE t (a TEXT, b TEXT);"
                                      "INSERT INTO t VALUES ('a1', 'f10'); INSERT INTO t VALUES ('a2', 'f11');"
                                      "INSERT INTO t VALUES ('a3', 'f12'); INSERT INTO t VALUES ('a4', 'f13');"));
         },
         [](TExStringGrid& g, const TempDir& t) { g.Tools().LoadFromMDBTable(P(t, "grid.db"), u"t"); }},
    };
    return loaders;
}

// A header row and the four records f10 .. f13.
void FillFile(TExStringGrid& G) {
    G.SetColCount(3);
    G.SetRowCount(5);
    for (int c = 0; c < 3; ++c) {
        G.SetCellEx(c, 0, u"h" + IntToStr(c));
        for (int r = 1; r < 5; ++r) G.SetCellEx(c, r, u"f" + IntToStr(c) + IntToStr(r - 1));
    }
}

// Six rows of old texts o<column><row>.
void FillOld(TExStringGrid& G) {
    G.SetColCount(3);
    G.SetRowCount(6);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 6; ++r) G.SetCellEx(c, r, u"o" + IntToStr(c) + IntToStr(r));
}

// How the rows are hidden, and the rows the grid shows then.
struct THiding {
    const char* Name;
    std::function<void(TExStringGrid&)> Hide;
    std::vector<int> Rows;  // the rows hidden, last first
    bool Filter;
};

const std::vector<THiding>& Hidings() {
    static const std::vector<THiding> hidings = {
        {"row 2 hidden", [](TExStringGrid& g) { g.HideRow(2); }, {2}, false},
        {"rows 2 and 4 filtered out",
         [](TExStringGrid& g) {
             g.Filter().GetColFilter(1)->SetCondition(u"o11|o13|o15");
             g.SetFilterActive(true);
         },
         {4, 2}, true},
    };
    return hidings;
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

// Each load into a grid with hidden rows, against its twin: the same grid
// without the hidden rows (they are dropped, or stay hidden by an appending
// load), or, for a filter that a replacing load releases, with them.
TEST(ExGridHiddenRowsLoad, AReplacingLoadDropsTheHiddenRowsAndAnAppendingOneKeepsThem) {
    for (const TLoader& l : Loaders())
        for (const THiding& h : Hidings()) {
            SCOPED_TRACE(std::string(l.Name) + ", " + h.Name);
            TempDir t;
            TExStringGrid file(nullptr), a(nullptr), twin(nullptr);
            FillFile(file);
            l.Write(file, t);
            FillOld(a);
            FillOld(twin);
            h.Hide(a);
            const bool released = l.Replaces && h.Filter;
            if (!released)
                for (int r : h.Rows) twin.RemoveRows(r, 1);
            ASSERT_EQ(a.NumHiddenRows(), int(h.Rows.size()));

            l.Load(a, t);
            l.Load(twin, t);

            if (l.Replaces) {
                EXPECT_EQ(a.NumHiddenRows(), 0);
                EXPECT_FALSE(a.FilterActive());
                // Nothing of the old rows comes back after the load.
                a.UnHideRowsAll();
            } else {
                EXPECT_EQ(a.NumHiddenRows(), int(h.Rows.size()));
                EXPECT_EQ(a.FilterActive(), h.Filter);
            }
            EXPECT_EQ(Cells(a), Cells(twin));
            // A row hidden by HideRow comes back in its place after an appending load.
            if (!l.Replaces && !h.Filter) {
                a.UnHideRowsAll();
                EXPECT_EQ(a.GetGridCell(1, 2), u"o12");
                EXPECT_EQ(a.RowCount(), twin.RowCount() + 1);
            }
        }
}

// Files each loader refuses before the grid changes: the hidden rows and
// the filter stay as they were.
TEST(ExGridHiddenRowsLoad, ARefusedLoadLeavesTheHiddenRows) {
    struct Case {
        const char* Name;
        const char* File;
        std::string Bytes;
        std::function<void(TExStringGrid&, const String&)> Load;
    };
    const Case cases[] = {
        {"XML cut short", "cut.xml", "<LIST><REC><F>a</F>",
         [](TExStringGrid& g, const String& f) { g.Tools().LoadFromXML(f, false, false); }},
        {"workbook that is no package", "book.xlsx", "not a workbook",
         [](TExStringGrid& g, const String& f) { g.Tools().LoadFromXLS(f); }},
        {"binary file of another kind", "grid.bin", "not a grid",
         [](TExStringGrid& g, const String& f) { g.Tools().LoadFromBinFile(f); }},
    };
    for (const Case& k : cases)
        for (const THiding& h : Hidings()) {
            SCOPED_TRACE(std::string(k.Name) + ", " + h.Name);
            TempDir t;
            t.write(k.File, k.Bytes);
            TExStringGrid a(nullptr);
            FillOld(a);
            h.Hide(a);
            const auto shown = Cells(a);
            EXPECT_ANY_THROW(k.Load(a, P(t, k.File)));
            EXPECT_EQ(a.NumHiddenRows(), int(h.Rows.size()));
            EXPECT_EQ(a.FilterActive(), h.Filter);
            EXPECT_EQ(Cells(a), shown);
        }
}

// The twin grids (one with hidden columns, one of its shown columns),
// filtered alike and then saved and loaded in each format of their runner:
// both release the filter and agree. The words "ab" leave some rows shown,
// "9" none, which leaves the grids no fixed row while filtered.
TEST(ExGridHiddenRowsLoad, TwinGridsFilteredAlikeAgreeAfterALoad) {
    // Three shown columns and one hidden, seven rows; then a filter of
    // column 1 by the word, and a save and load in the format.
    const std::string setUp = {0, 0, 3, 1, 0, 0, 0, 1, 2, 0};
    const char filter = 10, load = 20;
    TempDir t;
    TExStringGrid a(nullptr), b(nullptr);
    for (char format = 0; format < 5; ++format)
        for (char word : {0, 11}) {
            SCOPED_TRACE("format " + std::to_string(format) + ", word " + std::to_string(word));
            const std::string choices = setUp + std::string{filter, 0, word, load, format, 0, 0};
            EXPECT_EQ(RunHiddenColumnsTwins(a, b, choices, Utf8ToString(t.path())), "");
            for (TExStringGrid* g : {&a, &b}) {
                EXPECT_FALSE(g->FilterActive());
                EXPECT_EQ(g->NumHiddenRows(), 0);
            }
        }
}

}  // namespace
