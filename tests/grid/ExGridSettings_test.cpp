#include "grid/ExGrid.h"

#include "framework/Encoding.h"
#include "framework/IniFiles.h"
#include "framework/SysUtils.h"

#include "support/TempDir.h"
#include "support/TestData.h"

#include "GridMemberCheck.h"
#include "GridRefusal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

namespace {

std::string Golden(const std::string& name) {
    std::ifstream f(TestDataDir() + "/" + name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

TEST(ExGridPrintSettingsFile, GoldenFileAndReadBack) {
    TempDir t;
    const String ini = Utf8ToString(t.file("print.ini"));
    TExStringGrid g(nullptr);
    TPrintSettings& p = g.PrintSettings();
    p.ColumnSpacing = 30;
    p.RepeatFixedRows = true;
    p.Centered = false;
    p.Borders = pbAround;
    p.BorderStyle = psDot;
    p.PageNr = ppBottomRight;
    p.DateFormat = u"yyyy-mm-dd";
    p.LeftSize = 150;
    p.FitToPage = fpShrink;
    p.Font().SetName(u"Courier");
    p.Font().SetSize(12);
    p.Font().SetStyle({fsBold, fsUnderline});
    p.Font().SetColor(TColor(0x0000FF));
    p.HeaderFont().SetStyle({});
    p.Orientation = poLandscape;
    TStringList title;
    title.Add(u"first");
    title.Add(u"second");
    p.SetTitleLines(title);
    p.PrintGraphics = true;
    g.Tools().SavePrintSettings(ini, u"Print");
    EXPECT_EQ(t.read("print.ini"), Golden("print.ini"));

    TExStringGrid h(nullptr);
    TPrintSettings& q = h.PrintSettings();
    q.Font().SetStyle({fsItalic});
    q.HeaderFont().SetStyle({fsBold});
    h.Tools().LoadPrintSettings(ini, u"Print");
    EXPECT_EQ(q.ColumnSpacing, 30);
    EXPECT_TRUE(q.RepeatFixedRows);
    EXPECT_FALSE(q.Centered);
    EXPECT_EQ(q.Borders, pbAround);
    EXPECT_EQ(q.BorderStyle, psDot);
    EXPECT_EQ(q.PageNr, ppBottomRight);
    EXPECT_EQ(q.DateFormat, u"yyyy-mm-dd");
    EXPECT_EQ(q.LeftSize, 150);
    EXPECT_EQ(q.FitToPage, fpShrink);
    EXPECT_EQ(q.Font().Name(), u"Courier");
    EXPECT_EQ(q.Font().Size(), 12);
    EXPECT_EQ(q.Font().Style(), (TFontStyles{fsBold, fsItalic, fsUnderline}));
    EXPECT_EQ(q.Font().Color(), TColor(0x0000FF));
    // The stored plain style adds nothing: the bold header font stays bold.
    EXPECT_EQ(q.HeaderFont().Style(), TFontStyles{fsBold});
    EXPECT_EQ(q.Orientation, poLandscape);
    EXPECT_EQ(q.TitleLines().Count(), 2);
    EXPECT_EQ(q.TitleLines()[1], u"second");
    EXPECT_TRUE(q.PrintGraphics);
}

TEST(ExGridPrintSettingsFile, EmptySectionAndValuesOutOfRange) {
    TempDir t;
    t.write("p.ini", "[Print]\r\nBorders=9\r\nBorderStyle=7\r\nFitToPage=-1\r\nOrientation=2\r\nDate=7\r\nCentered=y\r\n");
    TExStringGrid g(nullptr);
    TPrintSettings& p = g.PrintSettings();
    p.Borders = pbDouble;
    p.BorderStyle = psDash;
    p.FitToPage = fpGrow;
    p.Orientation = poLandscape;
    p.Date = ppTopLeft;
    p.Font().SetStyle({fsItalic});
    g.Tools().LoadPrintSettings(Utf8ToString(t.file("p.ini")), u"Print");
    EXPECT_EQ(p.Borders, pbDouble);
    EXPECT_EQ(p.BorderStyle, psDash);
    EXPECT_EQ(p.FitToPage, fpGrow);
    EXPECT_EQ(p.Orientation, poLandscape);
    EXPECT_EQ(p.Date, ppNone);
    EXPECT_FALSE(p.Centered);  // only exactly "Y" is true

    g.Tools().LoadPrintSettings(Utf8ToString(t.file("p.ini")), u"Other");
    EXPECT_EQ(p.ColumnSpacing, 20);
    EXPECT_EQ(p.TitleSpacing, 20);
    EXPECT_EQ(p.FooterSize, 100);
    EXPECT_EQ(p.RightSize, 100);
    EXPECT_EQ(p.FixedHeight, 0);
    for (TFont* f : {&p.Font(), &p.HeaderFont(), &p.FooterFont()}) {
        EXPECT_EQ(f->Name(), u"Arial");
        EXPECT_EQ(f->Size(), 10);
    }
    EXPECT_TRUE(p.Centered);
    EXPECT_EQ(p.DateFormat, u"");
}

namespace {

// Four columns named by their first cell, widths 64, 64, 80 and 100.
void FillColumns(TExStringGrid& g) {
    g.SetColCount(4);
    g.SetRowCount(2);
    const int widths[] = {64, 64, 80, 100};
    for (int c = 0; c < 4; ++c) {
        g.SetCellEx(c, 0, u"c" + IntToStr(c));
        g.SetColWidths(c, widths[c]);
    }
}

// The first cells of the shown columns, left to right, with their widths.
String Shown(TExStringGrid& g) {
    String s;
    for (int c = 0; c < g.ColCount(); ++c) s += g.Cells(g.RealColIndex(c), 0) + u":" + IntToStr(g.ColWidths(c)) + u" ";
    return s;
}

// The registry store of the run kept in the test's folder.
struct TempRegistry {
    TempDir dir;
    TempRegistry() { TRegistryStore::SetDefaultFileName(Utf8ToString(dir.file("registry.ini"))); }
    ~TempRegistry() { TRegistryStore::SetDefaultFileName(String()); }
};

}  // namespace

TEST(ExGridColumnStates, StringAndApplyingIt) {
    TExStringGrid g(nullptr);
    FillColumns(g);
    EXPECT_EQ(g.Tools().ColumnStatesToString(), u"4#64,64,80,100#0,1,2,3#1,1,1,1");

    // Moved and hidden columns come back in a grid of the same cells.
    g.MoveColumn(0, 3);
    g.HideColumn(1);
    const String state = g.Tools().ColumnStatesToString();
    EXPECT_EQ(state, u"4#64,80,100,64#1,2,3,0#1,0,1,1");
    TExStringGrid h(nullptr);
    FillColumns(h);
    h.Tools().StringToColumnStates(state);
    EXPECT_EQ(Shown(h), Shown(g));
    EXPECT_EQ(Shown(h), u"c1:64 c3:100 c0:64 ");
    EXPECT_TRUE(h.IsHiddenColumn(1));
    EXPECT_EQ(h.Tools().ColumnStatesToString(), state);
    h.UnHideColumnsAll();
    EXPECT_EQ(Shown(h), u"c1:64 c2:80 c3:100 c0:64 ");

    // Without "#" nothing changes; bad items stop with the platform's errors.
    const String before = Shown(h);
    h.Tools().StringToColumnStates(u"4,64,64");
    EXPECT_EQ(Shown(h), before);
    EXPECT_THROW(h.Tools().StringToColumnStates(u"x#1#0#1"), EConvertError);
    EXPECT_THROW(h.Tools().StringToColumnStates(u"4#64,64#0,1,2,3#1,1,1,1"), EListError);
    EXPECT_THROW(h.Tools().StringToColumnStates(u"3#64,64,64#0,1,2#1"), EListError);
    // Lists shorter than the count are refused before the grid changes,
    // however many columns the count asks for.
    EXPECT_THROW(h.Tools().StringToColumnStates(u"122622686#64#0#1"), EListError);
    EXPECT_EQ(Shown(h), before);
    EXPECT_EQ(h.ColCount(), 4);
    // A large count with an item for every column is applied.
    const int many = 20000;
    String widths, order, shown;
    for (int i = 0; i < many; ++i) {
        widths += String(i ? u"," : u"") + u"30";
        order += String(i ? u"," : u"") + IntToStr(i);
        shown += String(i ? u"," : u"") + (i == 5 ? u"0" : u"1");
    }
    h.Tools().StringToColumnStates(IntToStr(many) + u"#" + widths + u"#" + order + u"#" + shown);
    EXPECT_EQ(h.ColCount(), many - 1);
    EXPECT_TRUE(h.IsHiddenColumn(5));
    EXPECT_EQ(h.ColWidths(many - 2), 30);
}

namespace {

// The reader as it was, searching the order for each column: the model of
// the one-pass reader, which must give the same grid for every state.
void OldResetColumnOrder(TExStringGrid& G) {
    std::vector<int> order = G.ColumnOrder();
    const int n = std::min(int(order.size()), G.TotalColCount());
    const bool enh = G.EnhRowColMove(), flag = G.ColMoveFlg();
    G.SetEnhRowColMove(true);
    for (int k = 0; k < n; ++k) {
        const auto it = std::find(order.begin() + k, order.begin() + n, k);
        if (it == order.begin() + n) continue;
        const int j = int(it - order.begin());
        if (j == k) continue;
        G.MoveColumn(G.DisplColIndex(j), G.DisplColIndex(k));
        const int entry = order[j];
        order.erase(order.begin() + j);
        order.insert(order.begin() + k, entry);
    }
    G.SetEnhRowColMove(enh);
    G.SetColMoveFlg(flag);
}

const String& OldItem(const std::vector<String>& L, int I) {
    if (I < 0 || I >= int(L.size())) throw EListError(u"List index out of bounds (" + IntToStr(I) + u")");
    return L[I];
}

std::vector<String> OldItems(const String& Part) {
    return Part.empty() ? std::vector<String>() : SplitString(Part, u',');
}

void OldStringToColumnStates(TExStringGrid& G, const String& Value) {
    if (Value.find(u'#') == String::npos) return;
    const std::vector<String> parts = SplitString(Value, u'#');
    const int n = StrToInt(OldItem(parts, 0));
    const std::vector<String> widths = OldItems(OldItem(parts, 1)), shown = OldItems(OldItem(parts, 3));
    for (const std::vector<String>* list : {&widths, &shown})
        if (n > int(list->size())) (void)OldItem(*list, int(list->size()));
    G.SetColumnOrder({});
    G.UnHideColumnsAll();
    G.SetColCount(n);
    const std::vector<String> order = OldItems(OldItem(parts, 2));
    if (!order.empty()) {
        std::vector<int> stored;
        for (int i = 0; i < std::min(n, int(order.size())); ++i)
            if (const int v = StrToInt(order[i]); v != -1) stored.push_back(v);
        std::vector<int> inverse(stored.size(), -1);
        for (int p = 0; p < int(stored.size()); ++p) {
            const auto it = std::find(stored.begin(), stored.end(), p);
            if (it != stored.end()) inverse[p] = int(it - stored.begin());
        }
        std::vector<int> hidden;
        for (int c = 0; c < G.TotalColCount(); ++c)
            if (G.IsHiddenColumn(c)) hidden.push_back(c);
        G.UnHideColumnsAll();
        G.SetColumnOrder(inverse);
        if (!inverse.empty()) OldResetColumnOrder(G);
        for (int c : hidden) G.HideColumn(c);
        G.SetColumnOrder(stored);
    }
    TColumnSize& cs = G.ColumnSize();
    const bool stretch = cs.Stretch();
    cs.SetStretch(false);
    if (stretch) {
        const int sc = cs.StretchColumn() < 0 || cs.StretchColumn() >= G.ColCount() ? G.ColCount() - 1 : cs.StretchColumn();
        G.SetDefaultColWidth(G.ColWidths(sc));
    }
    for (int i = 0; i < G.ColCount(); ++i) G.SetColWidths(i, StrToInt(OldItem(widths, i)));
    cs.SetStretch(stretch);
    for (int c = n - 1; c >= 0; --c)
        if (OldItem(shown, c) == u"0") G.HideColumn(c);
}

// Everything a column state touches: the columns' cells in their places,
// shown or hidden, the widths, the order and the state written back.
std::string ColumnsOf(TExStringGrid& g) {
    String s = IntToStr(g.ColCount()) + u"/" + IntToStr(g.TotalColCount()) + u" ";
    for (int c = 0; c < g.TotalColCount(); ++c) {
        s += g.Cells(c, 0) + (g.IsHiddenColumn(c) ? u"-" : u"+") + IntToStr(g.RealColWidth(c)) + u" ";
        // A second row's cells and their colours (the cells' objects) go with their columns.
        if (g.RowCount() > 1 && (!g.Cells(c, 1).empty() || g.Colors(c, 1) != clNone))
            s += u"[" + g.Cells(c, 1) + u"#" + IntToStr(int(g.Colors(c, 1))) + u"] ";
    }
    s += u"| shown " + Shown(g) + u"| order";
    for (int v : g.ColumnOrder()) s += u" " + IntToStr(v);
    s += u" | at " + IntToStr(g.Col()) + u" from " + IntToStr(g.LeftCol()) + u" fixed " + IntToStr(g.FixedCols()) +
         u" sorted by " + IntToStr(g.SortSettings().Column());
    if (g.MouseActions().DisjunctColSelect()) {
        s += u" chosen";
        for (int c = 0; c < g.ColCount(); ++c)
            if (g.GetColSelect(c)) s += u" " + IntToStr(c);
    }
    return StringToUtf8(s + u" | " + g.Tools().ColumnStatesToString());
}

}  // namespace

// States as a hand edit or a hostile file holds them: counts of none to
// more than the grid has, lists short and long, orders with moved,
// repeated, out-of-range and -1 entries, hidden columns, items that are no
// numbers. The reader gives what the old reader gave, refuses what it
// refused, and a refused state leaves the grid as it was.
TEST(ExGridColumnStates, ReaderEqualsTheOldOneOnGeneratedStates) {
    std::mt19937 rnd(113);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
    const auto list = [&](int count, const std::function<String()>& item) {
        String s;
        for (int i = 0; i < count; ++i) s += (i ? u"," : u"") + item();
        return s;
    };
    int accepted = 0, refused = 0;
    // The last rounds: wider grids whose state names a whole new order
    // (reversed, turned round, shuffled), every column moving far, with
    // runs of hidden columns.
    for (int round = 0; round < 1800; ++round) {
        const bool wide = round >= 1500;
        const int cols = wide ? pick(10, 60) : pick(1, 7);
        const auto make = [&](TExStringGrid& g, std::mt19937 r) {
            const auto at = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); };
            g.SetColCount(cols);
            g.SetRowCount(3);
            for (int c = 0; c < cols; ++c) {
                g.SetCellEx(c, 0, u"c" + IntToStr(c));
                g.SetColWidths(c, 10 + c);
                // Texts and colours here and there in a second row.
                if (at(0, 2) == 0) g.SetCellEx(c, 1, u"t" + IntToStr(c));
                if (at(0, 3) == 0) g.SetColors(c, 1, TColor(0x100 + c));
            }
            if (cols > 2 && at(0, 3) == 0) g.SetFixedCols(1);
            for (int m = at(0, 2); m > 0; --m) g.MoveColumn(at(0, g.ColCount() - 1), at(0, g.ColCount() - 1));
            for (int h = at(0, 2); h > 0 && g.ColCount() > 1; --h) g.HideColumn(at(0, g.TotalColCount() - 1));
            // Now and then a hidden row, a stretched column or a cell chosen
            // by its column, which the moves of a new order keep in step too.
            if (at(0, 7) == 0) g.HideRow(2);
            if (at(0, 7) == 0) g.ColumnSize().SetStretch(true);
            if (at(0, 3) == 0) g.SortSettings().SetColumn(at(0, g.TotalColCount() - 1));
            if (at(0, 5) == 0) {
                g.MouseActions().SetDisjunctColSelect(true);
                g.SetColSelect(at(0, g.ColCount() - 1), true);
            }
            g.SetCol(at(0, g.ColCount() - 1));
        };
        const std::mt19937 shape(rnd());
        const int n = wide ? cols + pick(-2, 2) : pick(0, 9) == 0 ? pick(-1, 0) : pick(1, 9);
        const int bad = wide ? -1 : pick(0, 11);  // which list, if any, holds an item that is no number
        const auto number = [&](int lo, int hi, bool spoil) { return spoil && pick(0, 4) == 0 ? String(u"x") : IntToStr(pick(lo, hi)); };
        const String widths = list(std::max(n, 1) + pick(-1, 2), [&] { return number(0, 90, bad == 0); });
        String order;
        if (wide) {
            std::vector<int> places(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) places[size_t(i)] = i;
            const int how = pick(0, 2);
            if (how == 0) std::reverse(places.begin(), places.end());
            else if (how == 1) std::rotate(places.begin(), places.begin() + pick(0, n - 1), places.end());
            else std::shuffle(places.begin(), places.end(), rnd);
            for (int i = 0; i < n; ++i) order += (i ? u"," : u"") + IntToStr(places[size_t(i)]);
        } else if (pick(0, 4) != 0) {
            order = list(pick(0, n + 3), [&] {
                return pick(0, 5) == 0 ? String(u"-1") : number(-2, 2 * n + 1, bad == 1);
            });
        }
        // Now and then every column hidden, or runs of hidden ones.
        const int hiding = pick(0, 5);
        int run = 0;
        const String shown = list(std::max(n, 0) + pick(-1, 2), [&] {
            if (hiding == 0) return String(u"0");
            if (wide) {
                if (run == 0 && pick(0, 5) == 0) run = pick(1, 6);
                if (run == 0) return String(u"1");
                --run;
                return String(u"0");
            }
            const int k = pick(0, hiding == 1 ? 3 : 9);
            return k < 3 ? String(u"0") : k == 3 ? String(u" 0") : String(u"1");
        });
        const String state = IntToStr(n) + u"#" + widths + u"#" + order + u"#" + shown;
        SCOPED_TRACE(StringToUtf8(state));
        TExStringGrid model(nullptr), g(nullptr);
        make(model, shape);
        make(g, shape);
        const std::string before = ColumnsOf(g);
        bool modelRefused = false, refusedHere = false;
        try {
            OldStringToColumnStates(model, state);
        } catch (const Exception&) {
            modelRefused = true;
        }
        try {
            g.Tools().StringToColumnStates(state);
        } catch (const Exception&) {
            refusedHere = true;
        }
        ASSERT_EQ(refusedHere, modelRefused);
        if (refusedHere) {
            ++refused;
            EXPECT_EQ(ColumnsOf(g), before);
        } else {
            ++accepted;
            std::string got = ColumnsOf(g), want = ColumnsOf(model);
            EXPECT_EQ(got, want);
        }
    }
    // Both kinds of state were met.
    EXPECT_GT(accepted, 300);
    EXPECT_GT(refused, 100);
}

// Hiding a set of columns at once gives what hiding them one at a time,
// from the last to the first, gives: over grids with columns moved, hidden
// already, fixed, a current column anywhere, and sets that take in hidden
// columns, columns past the grid and every column.
TEST(ExGridColumnStates, HidingASetEqualsHidingEachFromTheLast) {
    std::mt19937 rnd(4113);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
    for (int round = 0; round < 1500; ++round) {
        const int cols = pick(1, 9);
        const std::mt19937 shape(rnd());
        const auto make = [&](TExStringGrid& g) {
            std::mt19937 r = shape;
            const auto at = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); };
            g.SetColCount(cols);
            g.SetRowCount(2);
            for (int c = 0; c < cols; ++c) {
                g.SetCellEx(c, 0, u"c" + IntToStr(c));
                g.SetColWidths(c, 10 + c);
            }
            if (cols > 2 && at(0, 3) == 0) g.SetFixedCols(at(1, 2));
            for (int m = at(0, 2); m > 0; --m) g.MoveColumn(at(0, g.ColCount() - 1), at(0, g.ColCount() - 1));
            for (int h = at(0, 3); h > 0 && g.ColCount() > 1; --h) g.HideColumn(at(0, g.TotalColCount() - 1));
            g.SetCol(at(0, g.ColCount() - 1));
            g.SetLeftCol(at(0, g.ColCount() - 1));
        };
        std::vector<int> set;
        const int often = pick(0, 4);
        for (int c = -1; c <= cols; ++c)
            if (often == 0 ? c >= 0 && c < cols : pick(0, 4) < often) set.push_back(c);
        TExStringGrid model(nullptr), g(nullptr);
        make(model);
        make(g);
        String named;
        for (int c : set) named += IntToStr(c) + u" ";
        SCOPED_TRACE(StringToUtf8(named) + "of " + ColumnsOf(g));
        for (auto c = set.rbegin(); c != set.rend(); ++c) model.HideColumn(*c);
        TExGridMemberCheck::HideColumnSet(g, set);
        EXPECT_EQ(ColumnsOf(g), ColumnsOf(model));
    }
}

// The states an hostile file may hold within the limit a state may take:
// 80,000 columns with every other one hidden, and every one hidden (the
// first then stays shown, a grid keeping one column). The state read
// writes back as it was (the first column shown), each column with its
// cells and its width.
TEST(ExGridColumnStates, ManyHiddenColumnsReadBackAsTheyWere) {
    const int n = 80000;
    for (const bool every : {false, true}) {
        SCOPED_TRACE(every ? "every column hidden" : "every other column hidden");
        String widths, order, shown, kept;
        for (int i = 0; i < n; ++i) {
            const String sep = i ? u"," : u"";
            widths += sep + IntToStr(20 + i % 50);
            order += sep + IntToStr(i);
            shown += sep + (every || i % 2 == 1 ? u"0" : u"1");
            kept += sep + (i > 0 && (every || i % 2 == 1) ? u"0" : u"1");
        }
        const String state = IntToStr(n) + u"#" + widths + u"#" + order + u"#" + shown;
        TExStringGrid g(nullptr);
        g.SetColCount(n);
        g.SetRowCount(2);
        for (int c = 0; c < n; ++c) g.SetCellEx(c, 1, IntToStr(c));
        g.Tools().StringToColumnStates(state);
        const int hidden = every ? n - 1 : n / 2;
        EXPECT_EQ(g.NumHiddenColumns(), hidden);
        EXPECT_EQ(g.ColCount(), n - hidden);
        EXPECT_TRUE(g.Tools().ColumnStatesToString() == IntToStr(n) + u"#" + widths + u"#" + order + u"#" + kept);
        for (int c = 0; c < n; ++c) {
            ASSERT_EQ(g.Cells(c, 1), IntToStr(c)) << c;
            ASSERT_EQ(g.IsHiddenColumn(c), every ? c > 0 : c % 2 == 1) << c;
            ASSERT_EQ(g.RealColWidth(c), 20 + c % 50) << c;
        }
        for (int d = 0; d < g.ColCount(); d += 97) ASSERT_EQ(g.RealColIndex(d), every ? 0 : 2 * d) << d;
        EXPECT_EQ(g.RealColIndex(g.ColCount() - 1), every ? 0 : n - 2);
    }
}

// A state that names a new place for every one of many columns, as a hand
// edit or a hostile file may: the order reversed, every other column
// hidden. Column c, named for place n - 1 - c, stands there with its cells
// and their colours; the widths and the hidden marks are those the state
// gives each place, and the order is the state's.
TEST(ExGridColumnStates, ManyColumnsReversedAreEachPlacedWhereTheStateNames) {
    const int n = 80000;
    String widths, order, shown;
    std::vector<int> stored;
    for (int i = 0; i < n; ++i) {
        const String sep = i ? u"," : u"";
        widths += sep + IntToStr(20 + i % 50);
        order += sep + IntToStr(n - 1 - i);
        shown += sep + (i % 2 == 1 ? u"0" : u"1");
        stored.push_back(n - 1 - i);
    }
    TExStringGrid g(nullptr);
    g.SetColCount(n);
    g.SetRowCount(3);
    for (int c = 0; c < n; ++c) {
        g.SetCellEx(c, 0, u"c" + IntToStr(c));
        if (c % 7 == 0) g.SetColors(c, 1, TColor(0x100 + c));
    }
    g.Tools().StringToColumnStates(IntToStr(n) + u"#" + widths + u"#" + order + u"#" + shown);
    EXPECT_EQ(g.TotalColCount(), n);
    EXPECT_EQ(g.NumHiddenColumns(), n / 2);
    EXPECT_TRUE(g.ColumnOrder() == stored);
    for (int p = 0; p < n; ++p) {
        const int c = n - 1 - p;
        ASSERT_EQ(g.Cells(p, 0), u"c" + IntToStr(c)) << p;
        ASSERT_EQ(g.Colors(p, 1), c % 7 == 0 ? TColor(0x100 + c) : clNone) << p;
        ASSERT_EQ(g.IsHiddenColumn(p), p % 2 == 1) << p;
        ASSERT_EQ(g.RealColWidth(p), 20 + p % 50) << p;
    }
}

// A count the grid cannot hold is refused, naming it, before the grid
// changes, however many items the lists hold.
TEST(ExGridColumnStates, CountPastTheGridRefusedFirst) {
    TExStringGrid g(nullptr);
    FillColumns(g);
    g.HideColumn(2);
    const std::string before = ColumnsOf(g);
    const int hostile = GridExtentLimit + 1;
    const String empties(size_t(hostile - 1), u',');
    // Such a text is past the most a state may take, refused by its length
    // first; with that limit raised the count is refused all the same.
    g.Tools().SetColumnStateLimitForTest(1LL << 30);
    try {
        g.Tools().StringToColumnStates(IntToStr(hostile) + u"#" + empties + u"##" + empties);
        ADD_FAILURE() << "accepted";
    } catch (const EInvalidGridOperation& e) {
        EXPECT_NE(e.Message().find(u"16777217 columns"), String::npos) << StringToUtf8(e.Message());
    }
    EXPECT_EQ(ColumnsOf(g), before);
}

TEST(ExGridColumnStates, SizesAndPositionsInIniFileAndRegistry) {
    TempRegistry reg;
    for (TColumnSizeLocation where : {clIniFile, clRegistry}) {
        SCOPED_TRACE(int(where));
        auto setUp = [&](TExStringGrid& g) {
            FillColumns(g);
            g.ColumnSize().SetLocation(where);
            g.ColumnSize().SetKey(where == clIniFile ? Utf8ToString(reg.dir.file("cols.ini")) : String(u"Software\\Grid"));
            g.ColumnSize().SetSection(u"Main" + IntToStr(int(where)));
        };
        TExStringGrid g(nullptr);
        setUp(g);

        // An empty store leaves every width and the order.
        TExStringGrid fresh(nullptr);
        setUp(fresh);
        fresh.SetColWidths(2, 33);
        fresh.Tools().LoadColSizes();
        fresh.Tools().LoadColPositions();
        EXPECT_EQ(Shown(fresh), u"c0:64 c1:64 c2:33 c3:100 ");

        g.SetColWidths(1, 120);
        g.MoveColumn(3, 0);
        g.Tools().SaveColSizes();
        g.Tools().SaveColPositions();
        EXPECT_EQ(Shown(g), u"c3:100 c0:64 c1:120 c2:80 ");

        TExStringGrid h(nullptr);
        setUp(h);
        h.Tools().LoadColPositions();
        h.Tools().LoadColSizes();
        EXPECT_EQ(Shown(h), Shown(g));
        EXPECT_EQ(h.ColumnOrder(), g.ColumnOrder());

        // Without a section nothing is read or written.
        TExStringGrid none(nullptr);
        setUp(none);
        none.ColumnSize().SetSection(String());
        none.Tools().LoadColSizes();
        EXPECT_EQ(Shown(none), u"c0:64 c1:64 c2:80 c3:100 ");
    }
    const std::string ini = reg.dir.read("cols.ini");
    EXPECT_NE(ini.find("Col2=120"), std::string::npos);
    EXPECT_NE(ini.find("Pos0=3"), std::string::npos);
}

TEST(ExGridColumnStates, GridKeepsWidthsWhenSaveIsSet) {
    TempDir t;
    const String ini = Utf8ToString(t.file("keep.ini"));
    {
        TExStringGrid g(nullptr);
        FillColumns(g);
        g.ColumnSize().SetSave(true);
        g.ColumnSize().SetLocation(clIniFile);
        g.ColumnSize().SetKey(ini);
        g.ColumnSize().SetSection(u"Grid");
        g.SetColWidths(3, 140);
    }
    EXPECT_NE(t.read("keep.ini").find("Col3=140"), std::string::npos);
    // Read back once the grid is loaded as a form loads it.
    TExStringGrid h(nullptr);
    h.BeginLoading();
    FillColumns(h);
    h.ColumnSize().SetSave(true);
    h.ColumnSize().SetLocation(clIniFile);
    h.ColumnSize().SetKey(ini);
    h.ColumnSize().SetSection(u"Grid");
    h.EndLoading();
    EXPECT_EQ(h.ColWidths(3), 140);
}

namespace {

// The state string as its format reads, built from the grid's own answers:
// the count, then each real column's width, its place (the grid's order, or
// the columns where they stand without one) and whether it shows.
String StateModel(TExStringGrid& g) {
    const auto joined = [](const std::vector<long long>& v) {
        String s;
        for (size_t i = 0; i < v.size(); ++i) s += (i ? u"," : u"") + IntToStr(v[i]);
        return s;
    };
    std::vector<long long> widths, places, shown;
    for (int c = 0; c < g.TotalColCount(); ++c) {
        widths.push_back(g.RealColWidth(c));
        shown.push_back(g.IsHiddenColumn(c) ? 0 : 1);
    }
    for (int v : g.ColumnOrder()) places.push_back(v);
    if (g.ColumnOrder().empty())
        for (int c = 0; c < g.TotalColCount(); ++c) places.push_back(c);
    return IntToStr(g.TotalColCount()) + u"#" + joined(widths) + u"#" + joined(places) + u"#" + joined(shown);
}

}  // namespace

// The state is written at its length with each number in place; it equals
// the format's own reading of the grid on generated grids with hidden,
// moved, fixed and merged columns, an order of the grid's own (of any
// length, with its -1 entries), widths of any digits and far cells; and a
// state of moved and hidden columns comes back whole through the reader.
TEST(ExGridColumnStates, TheStateIsTheFormatsReadingOfTheGrid) {
    std::mt19937 rng(113);
    const auto pick = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(rng); };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TExStringGrid g(nullptr);
        const int cols = pick(1, 14);
        g.SetColCount(cols);
        g.SetRowCount(pick(2, 6));
        for (int c = 0; c < cols; ++c) {
            g.SetCellEx(c, 0, u"c" + IntToStr(c));
            // Widths of none to five digits.
            const int widths[] = {0, 7, 64, 123, 4567, 98765};
            if (pick(0, 2) == 0) g.SetColWidths(c, widths[pick(0, 5)]);
        }
        if (pick(0, 3) == 0) g.SetCellEx(cols - 1, g.RowCount() - 1, u"far");
        if (cols > 2 && pick(0, 3) == 0) g.SetFixedCols(pick(0, 1));
        if (cols > 3 && pick(0, 3) == 0) g.MergeCells(1, 0, 2, 1);
        const bool ownOrder = pick(0, 3) == 0;
        for (int m = pick(0, 3); m > 0 && cols > 1; --m) g.MoveColumn(pick(0, g.ColCount() - 1), pick(0, g.ColCount() - 1));
        for (int h = pick(0, 3); h > 0 && g.ColCount() > 1; --h) g.HideColumn(pick(0, g.TotalColCount() - 1));
        if (ownOrder) {
            std::vector<int> order;
            for (int i = pick(0, cols + 2); i > 0; --i) order.push_back(pick(-1, 2 * cols));
            g.SetColumnOrder(order);
        }
        const String state = g.Tools().ColumnStatesToString();
        EXPECT_EQ(StringToUtf8(state), StringToUtf8(StateModel(g)));
        if (ownOrder) continue;
        // The reader takes it back into a grid of the same cells.
        TExStringGrid h(nullptr);
        h.SetColCount(cols);
        h.SetRowCount(g.RowCount());
        for (int c = 0; c < cols; ++c) h.SetCellEx(c, 0, u"c" + IntToStr(c));
        h.Tools().StringToColumnStates(state);
        EXPECT_EQ(StringToUtf8(h.Tools().ColumnStatesToString()), StringToUtf8(state));
        EXPECT_EQ(Shown(h), Shown(g));
    }
}

namespace {

// The doors of a column state: the grid's own members and its tools'.
struct TStateDoors {
    const char* Name;
    String (*Write)(TExStringGrid&);
    void (*Read)(TExStringGrid&, const String&);
};
const TStateDoors StateDoors[] = {
    {"grid", [](TExStringGrid& G) { return G.ColumnStatesToString(); },
     [](TExStringGrid& G, const String& S) { G.StringToColumnStates(S); }},
    {"tools", [](TExStringGrid& G) { return G.Tools().ColumnStatesToString(); },
     [](TExStringGrid& G, const String& S) { G.Tools().StringToColumnStates(S); }},
};

// What a refusal past the limit a column state may take says.
String StatePast(const String& Doing, const String& Takes, long long Limit) {
    return u"Grid too large for operation: " + Doing + u" takes " + Takes + u" bytes of text, more than the " +
           IntToStr(Limit) + u" bytes a column state may hold";
}

}  // namespace

// The writer and the reader share one limit, two bytes a character of the
// state: a state of exactly the limit is written and read back through
// either door; one character more is refused by both, the writer naming
// the columns and what the state takes (at the least where a digit for
// each number passes it already), the reader the text's bytes, and neither
// grid changes. Over generated grids with hidden, moved and fixed columns,
// widths of none to five digits and far cells.
TEST(ExGridColumnStates, AStateAtTheLimitGoesBothWaysAndOneCharacterMoreIsRefused) {
    std::mt19937 rng(4113);
    const auto pick = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(rng); };
    for (int round = 0; round < 60; ++round) {
        const TStateDoors& door = StateDoors[round % 2];
        SCOPED_TRACE(std::string("round ") + std::to_string(round) + " through the " + door.Name);
        TExStringGrid g(nullptr), h(nullptr);
        const int cols = pick(1, 14);
        for (TExStringGrid* x : {&g, &h}) {
            x->SetColCount(cols);
            x->SetRowCount(pick(2, 5));
            for (int c = 0; c < cols; ++c) x->SetCellEx(c, 0, u"c" + IntToStr(c));
        }
        const int widths[] = {0, 7, 64, 123, 4567, 98765};
        for (int c = 0; c < cols; ++c)
            if (pick(0, 1)) g.SetColWidths(c, widths[pick(0, 5)]);
        if (pick(0, 3) == 0) g.SetCellEx(cols - 1, g.RowCount() - 1, u"far");
        if (cols > 2 && pick(0, 3) == 0) g.SetFixedCols(1);
        for (int m = pick(0, 3); m > 0 && cols > 1; --m) g.MoveColumn(pick(0, g.ColCount() - 1), pick(0, g.ColCount() - 1));
        for (int k = pick(0, 3); k > 0 && g.ColCount() > 1; --k) g.HideColumn(pick(0, g.TotalColCount() - 1));
        const String state = StateModel(g);
        const long long bytes = 2LL * (long long)state.size();
        // A digit for each of the count's columns' three numbers, the commas between, the count and its three "#".
        const long long n = g.TotalColCount(), places = g.ColumnOrder().empty() ? n : (long long)g.ColumnOrder().size();
        const long long least = 2 * ((long long)IntToStr(n).size() + 3 + 2 * (2 * n - 1) + (2 * places - 1));

        g.Tools().SetColumnStateLimitForTest(bytes);
        EXPECT_EQ(StringToUtf8(door.Write(g)), StringToUtf8(state));
        h.Tools().SetColumnStateLimitForTest(bytes);
        door.Read(h, state);
        EXPECT_EQ(Shown(h), Shown(g));
        EXPECT_EQ(StringToUtf8(door.Write(h)), StringToUtf8(state));

        const long long past = bytes - 2;
        g.Tools().SetColumnStateLimitForTest(0);
        const std::string gBefore = ColumnsOf(g);
        g.Tools().SetColumnStateLimitForTest(past);
        TExStringGrid k(nullptr);
        FillColumns(k);
        const std::string kBefore = ColumnsOf(k);
        k.Tools().SetColumnStateLimitForTest(past);
        EXPECT_EQ(RefusalOf([&] { door.Write(g); }),
                  StatePast(u"writing the state of " + IntToStr(n) + u" columns",
                            least > past ? u"at least " + IntToStr(least) : IntToStr(bytes), past));
        EXPECT_EQ(RefusalOf([&] { door.Read(k, state); }), StatePast(u"reading a column state", IntToStr(bytes), past));
        g.Tools().SetColumnStateLimitForTest(0);
        k.Tools().SetColumnStateLimitForTest(0);
        EXPECT_EQ(ColumnsOf(g), gBefore);
        EXPECT_EQ(ColumnsOf(k), kBefore);
    }
}

// Without a lowered limit: the state of a million columns, each taking the
// most the format gives it (a width of ten digits, a place of eleven with
// its sign), is written and read back; the 2^24 columns a few bytes
// declare are refused at the least a column takes, before the text is
// made, and a text one character past the limit is refused before the
// grid changes.
TEST(ExGridColumnStates, AMillionColumnsGoBothWaysAndTheLargestHeadIsRefused) {
    const int million = 1000000;
    TExStringGrid g(nullptr);
    g.SetColCount(million);
    g.SetDefaultColWidth(INT_MAX);
    g.SetColumnOrder(std::vector<int>(size_t(million), INT_MIN));
    // "1000000", three "#", the three lists of a million numbers with their commas.
    const long long length = 7 + 3 + (10 + 11 + 1) * (long long)million + 3 * (million - 1LL);
    for (const TStateDoors& door : StateDoors) {
        SCOPED_TRACE(door.Name);
        const String state = door.Write(g);
        ASSERT_EQ((long long)state.size(), length);
        EXPECT_EQ(state.substr(0, 30), u"1000000#2147483647,2147483647,");
        TExStringGrid h(nullptr);
        door.Read(h, state);
        EXPECT_EQ(h.TotalColCount(), million);
        EXPECT_TRUE(door.Write(h) == state);
    }

    TExStringGrid whole(nullptr);
    const int last = GridExtentLimit - 1;
    const String head = u"16777216,16777216\r\n0,0,b\r\n" + IntToStr(last) + u",0,a\r\n0," + IntToStr(last) +
                        u",a\r\n" + IntToStr(last) + u"," + IntToStr(last) + u",c\r\n";
    TempDir t;
    std::ofstream(t.file("head.txt"), std::ios::binary) << StringToUtf8(head);
    whole.Tools().LoadFromFile(Utf8ToString(t.file("head.txt")));
    ASSERT_EQ(whole.TotalColCount(), GridExtentLimit);
    const long long limit = 67108864;
    // "16777216", three "#", three lists of 2^24 digits and their commas.
    const long long least = 2 * (8 + 3 + 3 * (2LL * GridExtentLimit - 1));
    const String tooLong = u"1#" + String(size_t(limit / 2 - 6), u'0') + u"#0#1,";
    ASSERT_EQ((long long)tooLong.size() * 2, limit + 2);
    for (const TStateDoors& door : StateDoors) {
        SCOPED_TRACE(door.Name);
        EXPECT_EQ(RefusalOf([&] { door.Write(whole); }),
                  StatePast(u"writing the state of 16777216 columns", u"at least " + IntToStr(least), limit));
        EXPECT_EQ(RefusalOf([&] { door.Read(whole, tooLong); }),
                  StatePast(u"reading a column state", IntToStr(limit + 2), limit));
        EXPECT_EQ(whole.ColCount(), GridExtentLimit);
        EXPECT_EQ(whole.Cells(last, last), u"c");
    }
}

// The grid's own members reach the exchange of its tools.
TEST(ExGridColumnStates, GridMembersReachTheTools) {
    TempDir t;
    TExStringGrid g(nullptr);
    FillColumns(g);
    g.SetCellEx(2, 1, u"x,y");
    TExStringGrid h(nullptr);
    g.SaveToCSV(Utf8ToString(t.file("a.csv")));
    h.LoadFromCSV(Utf8ToString(t.file("a.csv")));
    EXPECT_EQ(h.Cells(2, 1), u"x,y");
    g.SaveToXLS(Utf8ToString(t.file("a.xlsx")));
    TExStringGrid k(nullptr);
    k.LoadFromXLS(Utf8ToString(t.file("a.xlsx")));
    EXPECT_EQ(k.Cells(3, 0), u"c3");
    g.HideColumn(2);
    h.StringToColumnStates(g.ColumnStatesToString());
    EXPECT_EQ(Shown(h), Shown(g));
}

namespace {

// A look every value of which differs from a new grid's.
void DressGrid(TExStringGrid& g) {
    g.SetLook(glSoft);
    g.SetColor(TColor(0x00F0E0D0));
    g.SetHintColor(clInfoBk);
    g.SetSelectionColor(TColor(0x00123456));
    g.SetSelectionColorTo(clNavy);
    g.SetSelectionMirrorColor(clNone);
    g.SetSelectionMirrorColorTo(TColor(0x00ABCDEF));
    g.SetSelectionTextColor(clWhite);
    g.SetURLColor(clGreen);
    g.SetURLShow(true);
    g.SetURLShowInText(true);
    g.SetScrollColor(TColor(0x00332211));
    g.SetActiveRowColor(TColor(0x00C0FFEE));
    g.SetActiveRowShow(true);
    g.SetActiveCellShow(true);
    g.Font().SetName(u"Courier");
    g.Font().SetSize(11);
    g.Font().SetStyle({fsBold, fsStrikeOut});
    g.Font().SetColor(clMaroon);
    g.SetActiveCellColor(clYellow);
    g.SetActiveCellColorTo(TColor(0x00010203));
    g.ActiveCellFont().SetStyle({fsItalic});
    g.ActiveCellFont().SetSize(9);
    g.FixedFont().SetName(u"Arial");
    g.FixedFont().SetStyle({});
    g.FixedFont().SetColor(clBlue);
    g.Balloon().SetBackgroundColor(clAqua);
    g.Balloon().SetTextColor(clPurple);
    g.Balloon().SetTransparency(120);
    g.Bands().SetPrimaryColor(clLime);
    g.Bands().SetSecondaryColor(TColor(0x00EEEEEE));
    g.Bands().SetActive(true);
    g.SortSettings().SetIndexColor(clRed);
    g.FloatingFooter().SetColor(clTeal);
    TControlLook& cl = g.ControlLook();
    cl.CheckSize = 13;
    cl.Color = clOlive;
    cl.CommentColor = clFuchsia;
    cl.ControlStyle = csFlat;
    cl.SetFixedGradientFrom(TColor(0x00FAFAFA));
    cl.SetFixedGradientTo(clGray);
    cl.RadioSize = 12;
    cl.FlatButton = true;
    cl.ProgressBorderColor = clBlack;
    cl.ProgressXP = true;
    g.SearchFooter().SetColor(TColor(0x00112233));
    g.SearchFooter().SetColorTo(clSilver);
    TGrouping& gr = g.Grouping();
    gr.SetHeaderColor(clWhite);
    gr.SetHeaderColorTo(clBtnFace);
    gr.SetHeaderTextColor(clBlack);
    gr.SetHeaderUnderline(true);
    gr.SetHeaderLineColor(clRed);
    gr.SetHeaderLineWidth(3);
    gr.SetSummaryColor(clCream);
    gr.SetSummaryColorTo(clMoneyGreen);
    gr.SetSummaryTextColor(clNavy);
    gr.SetSummaryLine(true);
    gr.SetSummaryLineColor(clGreen);
    gr.SetSummaryLineWidth(4);
    g.SetGridLineColor(TColor(0x00D0D0D0));
    g.SetGridFixedLineColor(clDkGray);
    TBackGround& bg = g.BackGround();
    bg.SetTop(7);
    bg.SetLeft(5);
    bg.SetDisplay(bdGradientVert);
    bg.SetCells(bcAll);
    bg.SetColor(clSkyBlue);
    bg.SetColorTo(TColor(0x00FEDCBA));
}

// Every value the file holds, as one comparable text.
std::string LookOf(TExStringGrid& g) {
    TempDir t;
    g.SaveVisualProps(Utf8ToString(t.file("look.txt")));
    return t.read("look.txt");
}

}  // namespace

TEST(ExGridVisualProps, GoldenFileAndSecondGrid) {
    TempDir t;
    const String file = Utf8ToString(t.file("look.txt"));
    TExStringGrid g(nullptr);
    DressGrid(g);
    g.SaveVisualProps(file);
    EXPECT_EQ(t.read("look.txt"), Golden("visual_props.txt"));

    TExStringGrid h(nullptr);
    ASSERT_NE(LookOf(h), LookOf(g));
    h.LoadVisualProps(file);
    EXPECT_EQ(LookOf(h), LookOf(g));
    EXPECT_EQ(h.Look(), glSoft);
    EXPECT_EQ(h.ControlLook().FixedGradientFrom, TColor(0x00FAFAFA));
    EXPECT_EQ(h.Font().Style(), TFontStyles({fsBold, fsStrikeOut}));
    EXPECT_EQ(h.Balloon().Transparency(), 120);
    EXPECT_TRUE(h.URLShowInText());
    EXPECT_EQ(h.ScrollColor(), TColor(0x00332211));
    EXPECT_TRUE(h.ControlLook().ProgressXP);
    EXPECT_EQ(h.BackGround().Display(), bdGradientVert);
}

TEST(ExGridVisualProps, KeysAndValuesReadWithoutRegardToCase) {
    struct Case {
        const char* Line;
        std::function<bool(TExStringGrid&)> Holds;
    };
    const Case cases[] = {
        {"Balloon.BackGroundColor=clRed", [](TExStringGrid& g) { return g.Balloon().BackgroundColor() == clRed; }},
        {"balloon.backgroundcolor=$000000ff", [](TExStringGrid& g) { return g.Balloon().BackgroundColor() == clRed; }},
        {"URLShow=TRUE", [](TExStringGrid& g) { return g.URLShow(); }},
        {"Bands.Active=yes", [](TExStringGrid& g) { return !g.Bands().Active(); }},
        {"Color=", [](TExStringGrid& g) { return g.Color() == clNone; }},
        {"ControlLook.ControlStyle=CSGLYPH", [](TExStringGrid& g) { return g.ControlLook().ControlStyle == csGlyph; }},
        {"ControlLook.ControlStyle=csNothing", [](TExStringGrid& g) { return g.ControlLook().ControlStyle == csTheme; }},
        {"BackGround.Cells=bcfixed", [](TExStringGrid& g) { return g.BackGround().Cells() == bcFixed; }},
        {"BackGround.Display=nowhere", [](TExStringGrid& g) { return g.BackGround().Display() == bdTile; }},
        {"Look=GLXP", [](TExStringGrid& g) { return g.Look() == glXP; }},
        {"FixedFont.Style=fsUnderline,fsItalic", [](TExStringGrid& g) {
             return g.FixedFont().Style() == TFontStyles({fsItalic, fsUnderline});
         }},
        {"Grouping.HeaderLineWidth=6", [](TExStringGrid& g) { return g.Grouping().HeaderLineWidth() == 6; }},
    };
    TempDir t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        t.write("look.txt", std::string(c.Line) + "\r\n");
        TExStringGrid g(nullptr);
        g.Bands().SetActive(true);
        g.LoadVisualProps(Utf8ToString(t.file("look.txt")));
        EXPECT_TRUE(c.Holds(g));
    }
}

TEST(ExGridVisualProps, EmptyFileKeepsDefaultsAndFailuresAreNamed) {
    TempDir t;
    t.write("empty.txt", "");
    TExStringGrid fresh(nullptr), g(nullptr);
    g.LoadVisualProps(Utf8ToString(t.file("empty.txt")));
    EXPECT_EQ(LookOf(g), LookOf(fresh));

    auto expectMessage = [](const std::function<void()>& Call, const String& Message) {
        try {
            Call();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), Message);
        }
    };
    const String missing = Utf8ToString(t.file("missing.txt"));
    expectMessage([&] { g.LoadVisualProps(missing); }, u"Cannot open file " + missing);
    const String unwritable = Utf8ToString(t.file("no/such/folder/look.txt"));
    expectMessage([&] { g.SaveVisualProps(unwritable); }, u"Cannot Create " + unwritable);
    t.write("bad.txt", "Balloon.Transparency=12x\r\n");
    EXPECT_THROW(g.LoadVisualProps(Utf8ToString(t.file("bad.txt"))), EConvertError);
}
