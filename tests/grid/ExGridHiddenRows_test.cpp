// The hidden rows' store and its index: what is written into a hidden row's
// saved cells comes back with that row, whichever door hid it and whichever
// shows it again; where an item stands is changed by the store alone; and
// rows put in or taken out among hidden rows keep every row in its order.
#include "GridOnForm.h"

#include "grid/ExCGrid.h"
#include "grid/ExGrid.h"

#include "framework/DataTransfer.h"
#include "framework/Encoding.h"
#include "framework/Simulate.h"
#include "framework/SysUtils.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Read by anyone, changed through the setters that tell the index.
template <class T>
concept PlaceWritable = requires(T& Item) { Item.Idx = 1; } || requires(T& Item) { Item.Run = 1; } ||
                        requires(T& Item) { Item.Level = 1; };
static_assert(!PlaceWritable<TGridItem>, "an item's place is changed through its setters only");
// A read-only grid hands out its hidden rows' cells to read only.
static_assert(std::is_same_v<decltype(std::declval<const TExStringGrid&>().GetHiddenRowCells(0)), const TStringList*>);

std::string Utf8(const String& S) { return StringToUtf8(S); }

// 2 columns by 12 rows; rows 4 .. 7 hold nothing, the others their number in column 0.
void Fill(TExStringGrid& G) {
    G.SetColCount(2);
    G.SetRowCount(12);
    for (int r = 0; r < 12; ++r)
        if (r < 4 || r > 7) G.SetGridCell(0, r, u"a" + IntToStr(r));
}

}  // namespace

// Rows 4 .. 7 hidden together (they share one item while they hold
// nothing): "W" written into one row's saved cells comes back in that row
// alone when the rows show again.
TEST(ExGridHiddenRows, AWriteIntoAHiddenRowsSavedCellsComesBackWithThatRow) {
    struct TCase {
        const char* Name;
        std::function<void(TExStringGrid&)> Hide;
        int Written;  // the real row written into
        std::function<void(TExStringGrid&)> Show;
    };
    const auto hideRows = [](TExStringGrid& g) { g.HideRows(4, 7); };
    const auto hideRowsEx = [](TExStringGrid& g) { g.HideRowsEx(4, 7); };
    // A filter on column 0 "a*" keeps the rows that hold text: 4 .. 7 go.
    const auto filter = [](TExStringGrid& g) {
        g.Filter().GetColFilter(0)->SetCondition(u"a*");
        g.ApplyFilter();
    };
    const auto all = [](TExStringGrid& g) { g.UnHideRowsAll(); };
    const auto range = [](TExStringGrid& g) { g.UnHideRows(4, 7); };
    const auto oneByOne = [](TExStringGrid& g) {
        for (int r = 4; r <= 7; ++r) g.UnHideRow(r);
    };
    const auto release = [](TExStringGrid& g) { g.RemoveLastFilter(); };
    const TCase cases[] = {
        {"HideRows, the second, all shown", hideRows, 5, all},
        {"HideRows, the first, all shown", hideRows, 4, all},
        {"HideRows, the last, all shown", hideRows, 7, all},
        {"HideRows, the third, the range shown", hideRows, 6, range},
        {"HideRows, the second, one by one", hideRows, 5, oneByOne},
        {"HideRowsEx, the second, all shown", hideRowsEx, 5, all},
        {"HideRowsEx, the third, the range shown", hideRowsEx, 6, range},
        {"filter, the second, released", filter, 5, release},
        {"filter, the last, released", filter, 7, release},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TExStringGrid g(nullptr);
        Fill(g);
        c.Hide(g);
        ASSERT_EQ(g.RowCount(), 8);
        TStringList* cells = g.GetHiddenRowCells(c.Written);
        ASSERT_NE(cells, nullptr);
        ASSERT_GE(cells->Count(), 2);
        cells->SetStrings(1, u"W");
        // Seen at once through the real-row readers, in that row only.
        for (int r = 4; r <= 7; ++r) EXPECT_EQ(g.AllCells(1, r), r == c.Written ? u"W" : u"") << r;
        c.Show(g);
        ASSERT_EQ(g.RowCount(), 12);
        EXPECT_EQ(g.NumHiddenRows(), 0);
        for (int r = 0; r < 12; ++r) {
            EXPECT_EQ(Utf8(g.GetGridCell(1, r)), r == c.Written ? "W" : "") << r;
            EXPECT_EQ(Utf8(g.GetGridCell(0, r)), r < 4 || r > 7 ? "a" + std::to_string(r) : "") << r;
        }
    }
}

// A shown row has no saved cells, through either kind of grid.
TEST(ExGridHiddenRows, AShownRowHasNoSavedCells) {
    TExStringGrid g(nullptr);
    Fill(g);
    g.HideRows(4, 7);
    const TExStringGrid& readOnly = g;
    for (int r : {3, 8, 11, 12, -1}) {
        EXPECT_EQ(g.GetHiddenRowCells(r), nullptr) << r;
        EXPECT_EQ(readOnly.GetHiddenRowCells(r), nullptr) << r;
    }
    for (int r = 4; r <= 7; ++r) {
        ASSERT_NE(readOnly.GetHiddenRowCells(r), nullptr) << r;
        EXPECT_EQ(readOnly.GetHiddenRowCells(r)->Count(), 2) << r;
    }
}

// ---------------------------------------------------------------------------
// Rows that keep their order: rows put in or taken out among hidden rows
// leave every row where it belongs once the hidden rows show again.

namespace {

// Rows r1 .. r10 in column 1 under a header row, column 2 saying "odd" or
// "even", and the even rows filtered out (or hidden with HideRows): r1 r3
// r5 r7 r9 are shown.
void TenRowsEvenOnesOut(TExStringGrid& G, bool Filtered) {
    G.SetColCount(3);
    G.SetRowCount(11);
    for (int r = 1; r <= 10; ++r) {
        G.SetGridCell(1, r, u"r" + IntToStr(r));
        G.SetGridCell(2, r, r % 2 ? u"odd" : u"even");
    }
    if (Filtered) {
        G.Filter().GetColFilter(2)->SetCondition(u"o*");
        G.SetFilterActive(true);
    } else {
        for (int r = 2; r <= 10; r += 2) G.HideRow(r);
    }
}

std::vector<std::string> Labels(TExStringGrid& G) {
    std::vector<std::string> labels;
    for (int r = 1; r < G.RowCount(); ++r) labels.push_back(Utf8(G.GetGridCell(1, r)));
    return labels;
}

const std::vector<std::string> kNewAfterR2 = {"r1", "r2", "NEW", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10"};
const std::vector<std::string> kNewLast = {"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "NEW"};

struct TInsertDoor {
    const char* Name;
    // Puts one row "NEW" in: between r1 and r3 as shown (displayed row 2),
    // or after the last row; the new row is real row 3 then.
    std::function<void(TExStringGrid&, const TempDir&)> Insert;
    const std::vector<std::string>& Expected;
};

const TInsertDoor kInsertDoors[] = {
    {"InsertRows",
     [](TExStringGrid& g, const TempDir&) {
         g.InsertRows(2, 1);
         g.SetGridCell(1, 2, u"NEW");
     },
     kNewAfterR2},
    {"two rows inserted, one removed",
     [](TExStringGrid& g, const TempDir&) {
         g.InsertRows(2, 2);
         g.SetGridCell(1, 2, u"NEW");
         g.RemoveRows(3, 1);
     },
     kNewAfterR2},
    {"the framework's row insertion",
     [](TExStringGrid& g, const TempDir&) {
         static_cast<TCustomGrid&>(g).InsertRow(2, 1);
         g.SetGridCell(1, 2, u"NEW");
     },
     kNewAfterR2},
    {"a paste that inserts its rows",
     [](TExStringGrid& g, const TempDir&) {
         g.SetOptions(g.Options() + TGridOptions{goEditing});
         g.Navigation().SetClipboardPasteAction(paInsert);
         int rows = 0, cols = 0;
         g.Tools().PasteText(1, 2, rows, cols, u"NEW\r\n");
     },
     kNewAfterR2},
    {"a drop of text that inserts its rows",
     [](TExStringGrid& g, const TempDir&) {
         g.SetOptions(g.Options() + TGridOptions{goEditing});
         g.DragDropSettings().SetOleDropTarget(true);
         g.DragDropSettings().SetOleInsertRows(true);
         IDropTarget* target = g.Tools().GridDropTarget();
         ASSERT_NE(target, nullptr);
         auto data = std::make_shared<TDataObject>();
         data->SetText(u"NEW");
         const TRect cell = g.CellRect(1, 2);
         const TPoint p = g.ClientToScreen({(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});
         Cardinal e = DROPEFFECT_COPY;
         target->DragEnter(data, 0, p, e);
         target->DragOver(0, p, e);
         target->Drop(data, 0, p, e);
     },
     kNewAfterR2},
    {"the Insert key",
     [](TExStringGrid& g, const TempDir&) {
         g.Navigation().SetAllowInsertRow(true);
         g.SetFocus();
         g.SetRow(2);
         SimulateKey(VK_INSERT);
         // A filter, applied again, takes the new empty row out of view.
         g.SetAllCells(1, 3, u"NEW");
     },
     kNewAfterR2},
    {"a node's child row",
     [](TExStringGrid& g, const TempDir&) {
         g.Tools().AddNode(1, 10);
         g.Tools().InsertChildRow(1, 1);
         g.SetGridCell(1, 2, u"NEW");
     },
     kNewAfterR2},
    {"AddRow",
     [](TExStringGrid& g, const TempDir&) {
         g.AddRow();
         g.SetGridCell(1, g.RowCount() - 1, u"NEW");
     },
     kNewLast},
    {"a CSV file inserted",
     [](TExStringGrid& g, const TempDir& t) {
         t.write("new.csv", "x,NEW\r\n");
         g.Tools().InsertFromCSV(Utf8ToString(t.file("new.csv")));
     },
     kNewLast},
};

}  // namespace

// r1 .. r10 with the even rows filtered out or hidden, a row put in
// between r1 and r3 (or after the last), the filter released or the rows
// shown: every row is where it belongs, through every door that makes
// rows, in the string grid and the column grid. Before, the hidden rows
// below the new one kept their indexes and came back one place too high
// (r1 r2 NEW r4 r3 r6 r5 r8 r7 r10 r9), and the Insert key put its row
// before r5 among rows hidden with HideRows.
TEST(ExGridHiddenRows, ARowPutInAmongHiddenRowsKeepsEveryRowInItsPlace) {
    TempDir t;
    for (const TInsertDoor& door : kInsertDoors)
        for (bool filtered : {true, false})
            for (bool columnGrid : {false, true}) {
                SCOPED_TRACE(::testing::Message() << door.Name << (filtered ? ", filtered" : ", hidden")
                                                  << (columnGrid ? ", column grid" : ""));
                GridOnForm<TExStringGrid> plain(400, 300, !columnGrid);
                GridOnForm<TExColumnGrid> columns(400, 300, columnGrid);
                TExStringGrid& g = columnGrid ? *columns.g : *plain.g;
                TenRowsEvenOnesOut(g, filtered);
                ASSERT_EQ(Labels(g), (std::vector<std::string>{"r1", "r3", "r5", "r7", "r9"}));
                door.Insert(g, t);
                if (filtered) g.SetFilterActive(false);
                else g.UnHideRowsAll();
                EXPECT_EQ(Labels(g), door.Expected);
                EXPECT_EQ(g.NumHiddenRows(), 0);
            }
}

// ---------------------------------------------------------------------------
// The rows as a user sees them: every row in its order, each shown or
// hidden (by HideRows, or by a filter level). Rows come and go where the
// user puts them or takes them: a new row goes just before the shown row it
// is put in front of (after the hidden rows before that one), or last;
// releasing a level shows its rows where they stand. Nothing here counts
// indexes as the grid's store does.

namespace {

constexpr int kByHideRows = 1000;

struct TSeenRow {
    String Label, Mark;  // columns 1 and 2; both empty for a row without cells
    int Height;
    int HiddenBy = -1;  // -1 shown, a filter level, or kByHideRows
};

struct TSeen {
    std::vector<TSeenRow> Rows;  // the header first
    int Levels = 0;

    int Shown() const {
        return int(std::count_if(Rows.begin(), Rows.end(), [](const TSeenRow& r) { return r.HiddenBy < 0; }));
    }
    int Hidden() const { return int(Rows.size()) - Shown(); }
    bool HiddenByRows() const {
        return std::any_of(Rows.begin(), Rows.end(), [](const TSeenRow& r) { return r.HiddenBy == kByHideRows; });
    }
    // The place of shown row D among all rows; past the last for D past the last shown.
    size_t PlaceOf(int D) const {
        for (size_t i = 0; i < Rows.size(); ++i)
            if (Rows[i].HiddenBy < 0 && D-- == 0) return i;
        return Rows.size();
    }
    // The framework keeps fewer fixed rows than rows; the one header row
    // comes back as soon as a row stands beside it.
    int Fixed() const { return std::min(1, Shown() - 1); }
    void Insert(int D, const std::vector<TSeenRow>& New) {
        Rows.insert(Rows.begin() + std::ptrdiff_t(PlaceOf(D)), New.begin(), New.end());
    }
    void Remove(int D, int N) {
        for (int k = 0; k < N; ++k) Rows.erase(Rows.begin() + std::ptrdiff_t(PlaceOf(D)));
    }
    void HideRows(int From, int To) {
        for (int i = From; i <= To; ++i)
            if (Rows[size_t(i)].HiddenBy < 0) Rows[size_t(i)].HiddenBy = kByHideRows;
    }
    void UnHideRowsAll() {
        for (TSeenRow& r : Rows)
            if (r.HiddenBy == kByHideRows) r.HiddenBy = -1;
    }
    // The shown rows past the fixed ones that Match refuses.
    void Filter(const std::function<bool(const TSeenRow&)>& Match) {
        const int fixed = Fixed();
        int d = 0;
        for (TSeenRow& r : Rows)
            if (r.HiddenBy < 0 && d++ >= fixed && !Match(r)) r.HiddenBy = Levels;
        ++Levels;
    }
    void Release() {
        --Levels;
        for (TSeenRow& r : Rows)
            if (r.HiddenBy == Levels) r.HiddenBy = -1;
    }
};

std::string Describe(const TSeen& M) {
    std::string s;
    for (const TSeenRow& r : M.Rows) {
        s += " " + (r.Label.empty() ? std::string("-") : Utf8(r.Label));
        if (r.HiddenBy >= 0) s += r.HiddenBy == kByHideRows ? "(h)" : "(f" + std::to_string(r.HiddenBy) + ")";
    }
    return s;
}

// The grid shows what the model shows, hides as many rows and keeps its
// fixed rows; while the hidden rows are counted one way (rows hidden
// with HideRows, or one filter level) its real rows are the model's too.
::testing::AssertionResult SameAsSeen(TExStringGrid& G, const TSeen& M) {
    if (G.RowCount() != M.Shown()) return ::testing::AssertionFailure() << "RowCount " << G.RowCount();
    for (int d = 0; d < G.RowCount(); ++d) {
        const TSeenRow& r = M.Rows[M.PlaceOf(d)];
        if (G.GetGridCell(1, d) != r.Label || G.RowHeights(d) != r.Height)
            return ::testing::AssertionFailure() << "shown row " << d << ": \"" << Utf8(G.GetGridCell(1, d)) << "\"/"
                                                 << G.RowHeights(d);
    }
    if (G.NumHiddenRows() != M.Hidden()) return ::testing::AssertionFailure() << "NumHiddenRows " << G.NumHiddenRows();
    if (G.FixedRows() != M.Fixed()) return ::testing::AssertionFailure() << "FixedRows " << G.FixedRows();
    if (M.Levels > 1) return ::testing::AssertionSuccess();
    for (int d = 0; d < G.RowCount(); ++d)
        if (G.RealRowIndex(d) != int(M.PlaceOf(d)))
            return ::testing::AssertionFailure() << "RealRowIndex(" << d << ") " << G.RealRowIndex(d);
    for (int r = 0; r < int(M.Rows.size()); ++r) {
        if (G.IsHiddenRow(r) != (M.Rows[size_t(r)].HiddenBy >= 0))
            return ::testing::AssertionFailure() << "IsHiddenRow(" << r << ")";
        if (G.AllCells(1, r) != M.Rows[size_t(r)].Label)
            return ::testing::AssertionFailure() << "AllCells(1, " << r << ") \"" << Utf8(G.AllCells(1, r)) << "\"";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// Generated grids of labelled rows and rows without cells (runs of them hide
// as one), two heights: rows inserted, added and removed among rows hidden
// with HideRows or by filters stacked up to three deep, every data row
// hidden or filtered out at times, then every level released and every
// hidden row shown. After each step the grid shows what the model shows;
// at the end it holds every row in the model's order.
TEST(ExGridHiddenRows, RowsPutInAndTakenOutAmongHiddenRowsKeepTheirOrder) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::mt19937 rng(seed);
        const auto pick = [&](int N) { return int(rng() % unsigned(N)); };
        TExStringGrid g(nullptr);
        TSeen m;
        const int rows = 6 + pick(20), tall = g.DefaultRowHeight() + 7;
        g.SetColCount(3);
        g.SetRowCount(rows);
        m.Rows.push_back({u"head", u"", g.DefaultRowHeight()});
        g.SetGridCell(1, 0, u"head");
        for (int r = 1; r < rows; ++r) {
            TSeenRow row{String(), String(), pick(4) == 0 ? tall : g.DefaultRowHeight()};
            if (pick(3) != 0) {
                row.Label = (pick(2) ? u"a" : u"b") + IntToStr(r);
                row.Mark = pick(2) ? u"x" : u"y";
                g.SetGridCell(1, r, row.Label);
                g.SetGridCell(2, r, row.Mark);
            }
            g.SetRowHeights(r, row.Height);
            m.Rows.push_back(row);
        }
        int made = 0;
        std::string trail;
        for (int step = 0; step < 16; ++step) {
            const int shown = m.Shown(), total = int(m.Rows.size());
            switch (pick(9)) {
                case 0:
                case 1: {
                    // Before any shown data row, or after the last.
                    const int d = 1 + pick(shown), n = 1 + pick(3);
                    std::vector<TSeenRow> added;
                    trail += " InsertRows(" + std::to_string(d) + "," + std::to_string(n) + ")";
                    g.InsertRows(d, n);
                    for (int k = 0; k < n; ++k) {
                        added.push_back({u"n" + IntToStr(++made), String(), g.DefaultRowHeight()});
                        g.SetGridCell(1, d + k, added.back().Label);
                    }
                    m.Insert(d, added);
                    break;
                }
                case 2:
                    trail += " AddRow";
                    g.AddRow();
                    g.SetGridCell(1, g.RowCount() - 1, u"n" + IntToStr(++made));
                    m.Insert(shown, {{u"n" + IntToStr(made), String(), g.DefaultRowHeight()}});
                    break;
                case 3: {
                    if (shown < 2) break;
                    const int d = 1 + pick(shown - 1), n = 1 + pick(std::min(3, shown - d));
                    trail += " RemoveRows(" + std::to_string(d) + "," + std::to_string(n) + ")";
                    g.RemoveRows(d, n);
                    m.Remove(d, n);
                    break;
                }
                case 4: {
                    // HideRows counts every row: only where no filter level stands.
                    if (m.Levels > 0) break;
                    const bool every = pick(4) == 0;
                    const int a = every ? 1 : 1 + pick(total - 1);
                    const int b = every ? total - 1 : std::min(total - 1, a + pick(5));
                    trail += " HideRows(" + std::to_string(a) + "," + std::to_string(b) + ")";
                    g.HideRows(a, b);
                    m.HideRows(a, b);
                    break;
                }
                case 5:
                    if (m.Levels > 0) break;
                    trail += " UnHideRowsAll";
                    g.UnHideRowsAll();
                    m.UnHideRowsAll();
                    break;
                case 6:
                case 7: {
                    // A level over the shown data rows; a release of it shows
                    // the rows it hid alone (not those hidden with HideRows).
                    if (m.Levels >= 3 || m.HiddenByRows() || m.Fixed() == 0) break;
                    const bool byMark = pick(2), negated = pick(2);
                    const String start = byMark ? u"x" : u"a";
                    trail += std::string(" Filter(") + (negated ? "!" : "") + Utf8(start) + "*)";
                    g.Filter().Clear();
                    g.Filter().GetColFilter(byMark ? 2 : 1)->SetCondition((negated ? u"!" : u"") + start + u"*");
                    g.ApplyFilter();
                    m.Filter([&](const TSeenRow& r) {
                        return (byMark ? r.Mark : r.Label).starts_with(start) != negated;
                    });
                    break;
                }
                case 8:
                    if (m.Levels == 0) break;
                    trail += " Release";
                    g.RemoveLastFilter();
                    m.Release();
                    break;
            }
            const auto same = SameAsSeen(g, m);
            ASSERT_TRUE(same) << "seed " << seed << ":" << trail << "\n" << Describe(m);
        }
        trail += " (all released)";
        while (m.Levels > 0) {
            g.RemoveLastFilter();
            m.Release();
        }
        g.UnHideRowsAll();
        m.UnHideRowsAll();
        const auto same = SameAsSeen(g, m);
        ASSERT_TRUE(same) << "seed " << seed << ":" << trail << "\n" << Describe(m);
    }
}

// Hiding or removing every data row leaves the header alone, and the
// framework counts no fixed row then: the rows that come back bring the
// header back, so that a sort leaves it where it is. Before, it stayed a
// data row and sorted among them.
TEST(ExGridHiddenRows, TheHeaderComesBackWithTheRows) {
    struct TCase {
        const char* Name;
        std::function<void(TExStringGrid&)> Take, Give;
        std::vector<std::string> Column;  // column 1 after the sort, the header first
    };
    const std::vector<std::string> back = {"head", "a", "b", "c"};
    const TCase cases[] = {
        {"HideRows, UnHideRowsAll", [](TExStringGrid& g) { g.HideRows(1, 3); },
         [](TExStringGrid& g) { g.UnHideRowsAll(); }, back},
        {"HideRows, UnHideRows", [](TExStringGrid& g) { g.HideRows(1, 3); },
         [](TExStringGrid& g) { g.UnHideRows(1, 3); }, back},
        {"HideRows, each row shown", [](TExStringGrid& g) { g.HideRows(1, 3); },
         [](TExStringGrid& g) {
             for (int r = 1; r <= 3; ++r) g.UnHideRow(r);
         },
         back},
        {"a filter hides them, released",
         [](TExStringGrid& g) {
             g.Filter().GetColFilter(1)->SetCondition(u"z*");
             g.SetFilterActive(true);
         },
         [](TExStringGrid& g) { g.SetFilterActive(false); }, back},
        {"removed, rows inserted", [](TExStringGrid& g) { g.RemoveRows(1, 3); },
         [](TExStringGrid& g) {
             g.InsertRows(1, 3);
             for (int r = 1; r <= 3; ++r) g.SetGridCell(1, r, String(1, Char(u'd' - r)));
         },
         back},
        {"removed, rows added", [](TExStringGrid& g) { g.RemoveRows(1, 3); },
         [](TExStringGrid& g) {
             for (const char16_t* t : {u"c", u"a", u"b"}) {
                 g.AddRow();
                 g.SetGridCell(1, g.RowCount() - 1, t);
             }
         },
         back},
        {"removed, the row count raised", [](TExStringGrid& g) { g.RemoveRows(1, 3); },
         [](TExStringGrid& g) {
             g.SetRowCount(4);
             for (int r = 1; r <= 3; ++r) g.SetGridCell(1, r, String(1, Char(u'd' - r)));
         },
         back},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TExStringGrid g(nullptr);
        g.SetColCount(2);
        g.SetRowCount(4);
        for (int r = 0; r < 4; ++r) g.SetGridCell(1, r, r == 0 ? u"head" : String(1, Char(u'd' - r)));
        c.Take(g);
        ASSERT_EQ(g.RowCount(), 1);
        EXPECT_EQ(g.FixedRows(), 0);
        c.Give(g);
        EXPECT_EQ(g.FixedRows(), 1);
        g.Tools().Sort(1, sdAscending);
        EXPECT_EQ(Labels(g).size() + 1, c.Column.size());
        std::vector<std::string> column = {Utf8(g.GetGridCell(1, 0))};
        for (const std::string& l : Labels(g)) column.push_back(l);
        EXPECT_EQ(column, c.Column);
    }
    // A fixed row count set while none stood is the one kept.
    TExStringGrid g(nullptr);
    g.SetRowCount(4);
    g.RemoveRows(1, 3);
    g.SetFixedRows(0);
    g.AddRow();
    EXPECT_EQ(g.FixedRows(), 0);
}
