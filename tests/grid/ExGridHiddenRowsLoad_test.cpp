// Rows hidden before a load, by HideRow or by a filter. A load that
// replaces the grid's rows releases the filter first (its rows come back
// and are replaced with the others) and drops the other hidden rows, so
// that none of the old rows comes back among the loaded ones later or is
// written out with them. A load that appends keeps them hidden, and a
// refused load leaves them as they were.

#include "ExGridLoadDoors.h"
#include "HiddenColumnsTwins.h"

#include "grid/ExGrid.h"

#include "framework/SysUtils.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

String P(const TempDir& t, const std::string& name) { return Utf8ToString(t.file(name)); }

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

// Each load into a grid with hidden rows, against its twin: the same grid
// without the hidden rows (they are dropped, or stay hidden by an appending
// load), or, for a filter that a replacing load releases, with them.
TEST(ExGridHiddenRowsLoad, AReplacingLoadDropsTheHiddenRowsAndAnAppendingOneKeepsThem) {
    for (const TLoadDoor& l : LoadDoors())
        for (const THiding& h : Hidings()) {
            SCOPED_TRACE(std::string(l.Name) + ", " + h.Name);
            TempDir t;
            TExStringGrid file(nullptr), a(nullptr), twin(nullptr);
            FillFile(file);
            l.Write(file, t);
            FillOld(a);
            FillOld(twin);
            h.Hide(a);
            const bool released = !l.Appends && h.Filter;
            if (!released)
                for (int r : h.Rows) twin.RemoveRows(r, 1);
            ASSERT_EQ(a.NumHiddenRows(), int(h.Rows.size()));

            l.Load(a, t);
            l.Load(twin, t);

            if (!l.Appends) {
                EXPECT_EQ(a.NumHiddenRows(), 0);
                EXPECT_FALSE(a.FilterActive());
                // Nothing of the old rows comes back after the load.
                a.UnHideRowsAll();
            } else {
                EXPECT_EQ(a.NumHiddenRows(), int(h.Rows.size()));
                EXPECT_EQ(a.FilterActive(), h.Filter);
            }
            EXPECT_EQ(CellsByRealColumn(a), CellsByRealColumn(twin));
            // A row hidden by HideRow comes back in its place after an appending load.
            if (l.Appends && !h.Filter) {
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
            const auto shown = CellsByRealColumn(a);
            EXPECT_ANY_THROW(k.Load(a, P(t, k.File)));
            EXPECT_EQ(a.NumHiddenRows(), int(h.Rows.size()));
            EXPECT_EQ(a.FilterActive(), h.Filter);
            EXPECT_EQ(CellsByRealColumn(a), shown);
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
