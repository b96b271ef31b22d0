// Sorts checked against an order written here from the sort's own rules,
// not from the grid's comparison. The automatic style is decided from both
// cells: two numbers (as the number classification reads them with the
// desktop's separators) compare by value, two dates by day, other texts code
// unit by code unit (A to Z folded with IgnoreCase), an empty cell as the
// empty text; with IgnoreBlanks empty cells go first (blFirst) or last
// (blLast) in both directions; the direction turns the rest; with Full, rows
// equal in the key column go on to the next columns, hidden ones included,
// or to the next index entries; a merged cell sorts by the text it shows.
// Columns of numbers (negative ones and decimals among them), of words in
// upper and lower case (some thousands of characters long) and of dates,
// with empty cells, over generated grids with hidden columns, fixed rows,
// footers, a filter, rows without cells, merged pairs of cells, ignored
// columns, single-column and indexed sorts, and the unsort after each.
#include "grid/ExGrid.h"

#include "framework/DateUtils.h"
#include "framework/DesktopNumbers.h"
#include "framework/SysUtils.h"

#include "support/Desktops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace {

using TRow = std::vector<String>;

// A column holds numbers, words or dates (and empty cells): a text against
// a number orders as texts do and two numbers by value, so a column of both
// has no order that every pair keeps.
enum TKind { kNumbers, kWords, kDates };

// Numbers as the desktop writes them: whole, negative and decimal.
std::vector<String> Numbers() {
    const String d(1, DesktopNumbers().DecimalSeparator);
    return {u"1",           u"2",          u"10",           u"25",          u"-3",
            u"-12",         u"0" + d + u"5", u"-1" + d + u"25", u"2" + d + u"5", u"10" + d + u"75"};
}

// Words in both cases and long ones that part only near their ends.
const std::vector<String>& Words() {
    static const std::vector<String> words = {
        u"a", u"B", u"ab", u"Ab", u"AB", u"ba", u"CA", u"c", u"\u00e9t\u00e9", u"Zoo",
        String(4000, u'm') + u"a", String(4000, u'm') + u"B", String(4000, u'M') + u"a", u"Long" + String(6000, u'z')};
    return words;
}

// Dates as the program writes them (day, month, year, the settings'
// separator), with and without leading zeros, and their days.
const std::map<String, std::tuple<int, int, int>>& Dates() {
    static const std::map<String, std::tuple<int, int, int>> dates = [] {
        std::map<String, std::tuple<int, int, int>> m;
        const std::tuple<int, int, int> days[] = {{2023, 5, 12}, {2023, 6, 1}, {1999, 12, 31},
                                                  {2024, 2, 29}, {2023, 1, 6},  {2000, 1, 1}};
        for (const auto& [y, mo, d] : days)
            for (const char16_t* format : {u"dd/mm/yyyy", u"d/m/yyyy"})
                m[FormatDateTime(format, EncodeDate(Word(y), Word(mo), Word(d)))] = {y, mo, d};
        return m;
    }();
    return dates;
}

struct TModelCase {
    int Cols = 0;  // real columns, hidden ones among them
    std::vector<TKind> Kind;
    std::vector<bool> Hidden;
    std::vector<std::vector<String>> Values;  // each column's few values, so that rows tie
    int FixedRows = 0, Footers = 0, Data = 0;
    int Key = 0;
    bool Indexed = false;
    std::vector<std::pair<int, int>> Index;  // column, direction (+1 / -1)
    std::vector<int> Ignored;
    int Dir = 1;
    bool Full = true, IgnoreBlanks = false, BlanksLast = false, Single = false, IgnoreCase = false;
    int FilterCol = -1;  // a words column filtered to the rows beginning with a or c
    // All rows, fixed and footers included; after the cells of a row, its
    // merged pair of columns: the first column's number, empty for none.
    std::vector<TRow> Rows;
};

// The text a cell shows: a merged pair's second cell shows the first's.
const String& ShownText(const TModelCase& C, const TRow& R, int Col) {
    const String& merged = R[size_t(C.Cols)];
    return !merged.empty() && StrToInt(merged) + 1 == Col ? R[size_t(Col - 1)] : R[size_t(Col)];
}

bool Blank(const String& S) { return S.empty(); }

// The number classification with the desktop's separators: an integer, a
// number with separators or one in scientific notation.
bool IsNumberText(const String& S) {
    if (S.empty()) return false;
    const Char t = DesktopNumbers().ThousandSeparator, d = DesktopNumbers().DecimalSeparator;
    bool isInt = true, isFloat = true, isSci = true, hasE = false;
    int lastThousand = -1, decimals = 0, minus = 0;
    for (int i = 1; i <= int(S.size()); ++i) {
        const Char c = S[size_t(i - 1)];
        const bool digit = c >= u'0' && c <= u'9';
        if (!digit && c != u'-') isInt = false;
        if (c == u'e' || c == u'E') {
            if (hasE) isSci = false;
            hasE = true;
        }
        if (i > 1 && c == u'-') isInt = isFloat = false;
        if (i == 1 && (c == u'e' || c == u'E')) isSci = false;
        if (i == int(S.size()) && (c == u'e' || c == u'E' || c == u'+' || c == u'-')) isSci = false;
        if (!digit && c != u'-' && c != t && c != d) isFloat = false;
        if (!(digit || c == u'-' || c == u'+' || c == u'e' || c == u'E' || c == d) || c == t) isSci = false;
        if (c == t) {
            if (lastThousand != -1 && i - lastThousand < 4) isFloat = false;
            lastThousand = i;
        }
        if (c == d) ++decimals;
        if (c == u'-') ++minus;
    }
    int kind = isInt ? 0 : isFloat && !hasE ? 1 : isSci && hasE ? 5 : 2;
    if (kind == 5 && minus == 2) minus = 1;
    if (minus > 1 || decimals > 1) kind = 2;
    return kind != 2;
}

// The first date separator at the second or third place, digits on both sides.
bool LooksLikeDate(const String& S) {
    const size_t p = S.find(FormatSettings().DateSeparator);
    return p != String::npos && (p == 1 || p == 2) && p + 1 < S.size() && S[p - 1] >= u'0' && S[p - 1] <= u'9' &&
           S[p + 1] >= u'0' && S[p + 1] <= u'9';
}

// The number rule's value: the first decimal separator read as a point, then
// sign, digits and fraction, as far as they go.
double NumberValue(const String& S) {
    const Char d = DesktopNumbers().DecimalSeparator;
    size_t i = 0;
    const bool negative = i < S.size() && S[i] == u'-';
    if (negative || (i < S.size() && S[i] == u'+')) ++i;
    double v = 0;
    while (i < S.size() && S[i] >= u'0' && S[i] <= u'9') v = v * 10 + (S[i++] - u'0');
    if (i < S.size() && (S[i] == d || S[i] == u'.')) {
        double scale = 1;
        for (++i; i < S.size() && S[i] >= u'0' && S[i] <= u'9'; ++i) v += (S[i] - u'0') * (scale /= 10);
    }
    return negative ? -v : v;
}

String FoldAtoZ(String S) {
    for (Char& c : S)
        if (c >= u'a' && c <= u'z') c = Char(c - 32);
    return S;
}

template <class T>
int ThreeWay(const T& A, const T& B) {
    return A < B ? -1 : B < A ? 1 : 0;
}

// One column's order of texts A and B with direction Dir: below 0 when A
// goes first.
int ColumnOrder(const TModelCase& C, const String& A, const String& B, int Dir) {
    if (C.IgnoreBlanks && Blank(A) != Blank(B)) return Blank(A) == C.BlanksLast ? 1 : -1;
    int r = 0;
    if (IsNumberText(A) && IsNumberText(B)) r = ThreeWay(NumberValue(A), NumberValue(B));
    else if (LooksLikeDate(A) && LooksLikeDate(B)) r = ThreeWay(Dates().at(A), Dates().at(B));
    else r = C.IgnoreCase ? ThreeWay(FoldAtoZ(A), FoldAtoZ(B)) : ThreeWay(A, B);
    return r * Dir;
}

bool IsIgnored(const TModelCase& C, int Col) {
    return std::find(C.Ignored.begin(), C.Ignored.end(), Col) != C.Ignored.end();
}

// The order of two rows: the key column (or the first index entry), then,
// with Full, every later column (or entry) while they tie.
int RowOrder(const TModelCase& C, const TRow& A, const TRow& B) {
    const auto cell = [&](int Col, int Dir) {
        return IsIgnored(C, Col) ? 0 : ColumnOrder(C, ShownText(C, A, Col), ShownText(C, B, Col), Dir);
    };
    if (C.Indexed) {
        for (size_t k = 0; k < C.Index.size(); ++k) {
            const int r = cell(C.Index[k].first, C.Index[k].second);
            if (r != 0 || !C.Full) return r;
        }
        return 0;
    }
    for (int col = C.Key; col < C.Cols; ++col) {
        const int r = cell(col, C.Dir);
        if (r != 0 || !C.Full) return r;
    }
    return 0;
}

TModelCase Generate(unsigned Seed) {
    std::mt19937 gen(Seed);
    const auto pick = [&](int N) { return int(gen() % unsigned(N)); };
    TModelCase c;
    c.Cols = 2 + pick(5);
    for (int k = 0; k < c.Cols; ++k) {
        c.Kind.push_back(TKind(pick(3)));
        c.Hidden.push_back(k > 0 && pick(3) == 0);
        // A few of the kind's values, so that rows tie in the key and later columns decide.
        std::vector<String> all;
        if (c.Kind[size_t(k)] == kNumbers) all = Numbers();
        if (c.Kind[size_t(k)] == kWords) all = Words();
        if (c.Kind[size_t(k)] == kDates)
            for (const auto& [text, day] : Dates()) all.push_back(text);
        std::shuffle(all.begin(), all.end(), gen);
        all.resize(size_t(3 + pick(3)));
        c.Values.push_back(all);
    }
    c.Hidden[0] = false;  // a grid shows one column at least
    c.FixedRows = pick(3);
    c.Footers = pick(2);
    // Few rows, or a few held among hundreds without cells.
    c.Data = pick(4) == 0 ? 200 + pick(200) : 4 + pick(30);
    const bool sparse = c.Data >= 200;
    c.Indexed = pick(4) == 0;
    c.Single = !c.Indexed && pick(4) == 0;
    c.Key = pick(c.Cols);
    c.Dir = pick(2) == 0 ? 1 : -1;
    c.Full = pick(4) != 0;
    c.IgnoreBlanks = pick(2) == 0;
    c.BlanksLast = pick(2) == 0;
    c.IgnoreCase = pick(3) == 0;
    for (int k = 0, n = 1 + pick(3); c.Indexed && k < n; ++k) c.Index.push_back({pick(c.Cols), pick(2) == 0 ? 1 : -1});
    if (c.Indexed) c.Key = c.Index[0].first;
    if (pick(5) == 0) {
        const int col = pick(c.Cols);
        if (col != c.Key) c.Ignored.push_back(col);
    }
    // Column 0 is never hidden: its shown and real index agree.
    if (c.Kind[0] == kWords && pick(3) == 0) c.FilterCol = 0;
    const int rows = c.FixedRows + c.Data + c.Footers;
    c.Rows.assign(size_t(rows), TRow(size_t(c.Cols + 1)));
    // Merged pairs of neighbours in some data rows: they move with their
    // rows. Not where cells move alone or columns are hidden.
    const bool merges = !c.Single && std::find(c.Hidden.begin(), c.Hidden.end(), true) == c.Hidden.end() &&
                        c.Cols > 2 && pick(3) == 0;
    for (int r = 0; r < rows; ++r) {
        const bool data = r >= c.FixedRows && r < c.FixedRows + c.Data;
        if (data && sparse && pick(10) != 0) continue;  // a row without cells
        for (int k = 0; k < c.Cols; ++k) {
            if (!data) {
                c.Rows[size_t(r)][size_t(k)] = (r < c.FixedRows ? u"head" : u"foot") + IntToStr(k);
                continue;
            }
            if (pick(4) == 0) continue;
            const std::vector<String>& values = c.Values[size_t(k)];
            c.Rows[size_t(r)][size_t(k)] = values[size_t(pick(int(values.size())))];
        }
        // A pair of one kind, so that the shown texts of a column stay of its kind.
        if (data && merges && pick(3) == 0) {
            const int m = 1 + pick(c.Cols - 2);
            if (c.Kind[size_t(m)] == c.Kind[size_t(m + 1)]) {
                c.Rows[size_t(r)][size_t(m + 1)] = String();
                c.Rows[size_t(r)][size_t(c.Cols)] = IntToStr(m);
            }
        }
    }
    // The filter keeps a row whose cell begins with a or c: one row at least.
    if (c.FilterCol >= 0) c.Rows[size_t(c.FixedRows)][size_t(c.FilterCol)] = u"a";
    return c;
}

void Fill(TExStringGrid& G, const TModelCase& C) {
    G.SetColCount(C.Cols);
    G.SetRowCount(int(C.Rows.size()));
    G.SetFixedRows(C.FixedRows);
    G.SetFixedCols(0);
    G.SetFixedFooters(C.Footers);
    for (int r = 0; r < int(C.Rows.size()); ++r)
        for (int k = 0; k < C.Cols; ++k)
            if (!C.Rows[size_t(r)][size_t(k)].empty()) G.SetGridCell(k, r, C.Rows[size_t(r)][size_t(k)]);
    for (int r = 0; r < int(C.Rows.size()); ++r)
        if (const String& m = C.Rows[size_t(r)][size_t(C.Cols)]; !m.empty()) G.MergeCells(StrToInt(m), r, 2, 1);
    // From the last: each hidden column keeps its real index.
    for (int k = C.Cols - 1; k >= 0; --k)
        if (C.Hidden[size_t(k)]) G.HideColumn(k);
    TSortSettings& ss = G.SortSettings();
    ss.SetDirection(C.Dir < 0 ? sdDescending : sdAscending);
    ss.SetFull(C.Full);
    ss.SetIgnoreBlanks(C.IgnoreBlanks);
    ss.SetBlankPos(C.BlanksLast ? blLast : blFirst);
    ss.SetIgnoreCase(C.IgnoreCase);
    ss.SetSingleColumn(C.Single);
    ss.SetColumn(C.Key);
    for (int col : C.Ignored) G.IgnoreColumns().Add(col);
    for (const auto& [col, dir] : C.Index) G.SortIndexes().AddIndex(col, dir > 0);
    if (C.FilterCol >= 0) {
        G.Filter().GetColFilter(C.FilterCol)->SetCondition(u"a*|c*");
        G.SetFilterActive(true);
    }
}

// The shown rows' texts, hidden columns included, and the merged pair of each.
std::vector<TRow> Shown(TExStringGrid& G, int Cols) {
    std::vector<TRow> rows;
    for (int r = 0; r < G.RowCount(); ++r) {
        TRow row;
        for (int k = 0; k < Cols; ++k) row.push_back(G.GetGridCell(k, r));
        String merged;
        for (int k = 0; k + 1 < Cols; ++k)
            if (G.IsMergedNonBaseCell(k + 1, r) && G.BaseCell(k + 1, r).X == k) merged = IntToStr(k);
        row.push_back(merged);
        rows.push_back(row);
    }
    return rows;
}

// What the sort should leave: the data rows in the model's order (equal
// rows are alike in every compared column, but may differ in the others:
// the test checks order and content, not the place of each equal row), or
// with a single-column sort the key cells alone in the order of their own
// column and every other cell where it was.
void ExpectSorted(const TModelCase& C, const std::vector<TRow>& Before, const std::vector<TRow>& After, int Footers) {
    const int from = C.FixedRows, to = int(Before.size()) - Footers;  // data rows from .. to - 1
    for (int r = 0; r < int(Before.size()); ++r)
        if (r < from || r >= to) {
            ASSERT_EQ(After[size_t(r)], Before[size_t(r)]) << "fixed row " << r;
        }
    if (C.Single) {
        // The key cells in order (texts that compare equal in any order), the same ones as before.
        std::vector<String> was, is;
        for (int r = from; r < to; ++r) {
            was.push_back(Before[size_t(r)][size_t(C.Key)]);
            is.push_back(After[size_t(r)][size_t(C.Key)]);
            if (r + 1 < to) {
                ASSERT_LE(ColumnOrder(C, is.back(), After[size_t(r + 1)][size_t(C.Key)], C.Dir), 0)
                    << "key cells of rows " << r << " and " << r + 1;
            }
            for (int k = 0; k < C.Cols; ++k) {
                if (k != C.Key) {
                    ASSERT_EQ(After[size_t(r)][size_t(k)], Before[size_t(r)][size_t(k)]) << "row " << r << " column " << k;
                }
            }
        }
        std::sort(was.begin(), was.end());
        std::sort(is.begin(), is.end());
        ASSERT_EQ(is, was) << "the key cells changed";
        return;
    }
    for (int r = from; r + 1 < to; ++r)
        ASSERT_LE(RowOrder(C, After[size_t(r)], After[size_t(r + 1)]), 0) << "rows " << r << " and " << r + 1;
    std::vector<TRow> was(Before.begin() + from, Before.begin() + to), is(After.begin() + from, After.begin() + to);
    std::sort(was.begin(), was.end());
    std::sort(is.begin(), is.end());
    ASSERT_EQ(is, was) << "the data rows changed";
}

// On desktops that write numbers with a decimal point and with a decimal
// comma (the grid reads them with the desktop's separators).
using ExGridSortModelOnDesktop = OnDesktop;

TEST_P(ExGridSortModelOnDesktop, SortsAsTheRulesOrderAndTheUnsortPutsBackWhatMoved) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        const TModelCase c = Generate(seed);
        TExStringGrid g(nullptr);
        Fill(g, c);
        const std::vector<TRow> all = c.Rows, shown = Shown(g, c.Cols);
        g.InitSortXRef();
        c.Indexed ? g.QSortIndexed() : g.QSort();
        ExpectSorted(c, shown, Shown(g, c.Cols), c.Footers);
        // A second sort with the other direction, then the unsort: every row
        // comes back to where it was before the first.
        if (!c.Indexed) {
            g.SortSettings().SetDirection(c.Dir < 0 ? sdAscending : sdDescending);
            g.QSort();
        }
        g.QUnSort();
        ASSERT_EQ(Shown(g, c.Cols), shown) << "unsorted";
        if (c.FilterCol >= 0) {
            g.SetFilterActive(false);
            EXPECT_EQ(Shown(g, c.Cols), all) << "filter released";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, ExGridSortModelOnDesktop, ::testing::ValuesIn(Desktops), DesktopName);

// Rows r1 .. r6 with keys d b f a e c, sorted by the key column alone and
// unsorted (as the third header click with UndoSort does): every cell is
// back in its row, with or without rows without cells after them.
TEST(ExGridSortModel, UnsortAfterASingleColumnSortPutsBackTheKeyCellsAlone) {
    struct {
        int EmptyRows;
        bool Single;
        std::vector<String> SortedKeys, SortedLabels;
    } const cases[] = {
        {0, true, {u"a", u"b", u"c", u"d", u"e", u"f"}, {u"r1", u"r2", u"r3", u"r4", u"r5", u"r6"}},
        {300, true, {u"a", u"b", u"c", u"d", u"e", u"f"}, {u"r1", u"r2", u"r3", u"r4", u"r5", u"r6"}},
        {0, false, {u"a", u"b", u"c", u"d", u"e", u"f"}, {u"r4", u"r2", u"r6", u"r1", u"r5", u"r3"}},
        {300, false, {u"a", u"b", u"c", u"d", u"e", u"f"}, {u"r4", u"r2", u"r6", u"r1", u"r5", u"r3"}},
    };
    const std::vector<String> keys = {u"d", u"b", u"f", u"a", u"e", u"c"},
                               labels = {u"r1", u"r2", u"r3", u"r4", u"r5", u"r6"};
    for (const auto& tc : cases) {
        SCOPED_TRACE(::testing::Message() << tc.EmptyRows << " empty rows, single " << tc.Single);
        TExStringGrid g(nullptr);
        g.SetColCount(3);
        g.SetRowCount(7 + tc.EmptyRows);
        for (int r = 1; r <= 6; ++r) {
            g.SetGridCell(1, r, labels[size_t(r - 1)]);
            g.SetGridCell(2, r, keys[size_t(r - 1)]);
        }
        g.SortSettings().SetSingleColumn(tc.Single);
        g.SortSettings().SetIgnoreBlanks(true);
        g.SortSettings().SetBlankPos(blLast);
        g.SortSettings().SetColumn(2);
        g.InitSortXRef();
        g.QSort();
        for (int r = 1; r <= 6; ++r) {
            EXPECT_EQ(g.GetGridCell(2, r), tc.SortedKeys[size_t(r - 1)]) << "sorted, row " << r;
            EXPECT_EQ(g.GetGridCell(1, r), tc.SortedLabels[size_t(r - 1)]) << "sorted, row " << r;
        }
        g.QUnSort();
        for (int r = 1; r <= 6; ++r) {
            EXPECT_EQ(g.GetGridCell(1, r), labels[size_t(r - 1)]) << "unsorted, row " << r;
            EXPECT_EQ(g.GetGridCell(2, r), keys[size_t(r - 1)]) << "unsorted, row " << r;
        }
    }
}

// Two single-column sorts of different columns, a whole-row sort between:
// the unsort undoes each.
TEST(ExGridSortModel, UnsortUndoesSingleColumnAndWholeRowSortsTogether) {
    TExStringGrid g(nullptr);
    g.SetColCount(4);
    g.SetRowCount(5);
    const char16_t* const cells[4][4] = {
        {u"r1", u"3", u"c", u"y"}, {u"r2", u"1", u"a", u"z"}, {u"r3", u"4", u"d", u"w"}, {u"r4", u"2", u"b", u"x"}};
    for (int r = 1; r <= 4; ++r)
        for (int k = 0; k < 4; ++k) g.SetGridCell(k, r, cells[r - 1][k]);
    g.InitSortXRef();
    g.SortSettings().SetSingleColumn(true);
    g.Tools().Sort(1, sdAscending);  // column 1 alone: 1 2 3 4
    g.SortSettings().SetSingleColumn(false);
    g.Tools().Sort(3, sdAscending);  // whole rows by column 3: w x y z
    g.SortSettings().SetSingleColumn(true);
    g.Tools().Sort(2, sdDescending);  // column 2 alone: d c b a
    // Rows by w x y z are r3 r4 r1 r2; column 1 went with them as 1 2 3 4 had placed it.
    const char16_t* const sorted[4][4] = {
        {u"r3", u"3", u"d", u"w"}, {u"r4", u"4", u"c", u"x"}, {u"r1", u"1", u"b", u"y"}, {u"r2", u"2", u"a", u"z"}};
    for (int r = 1; r <= 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(g.GetGridCell(k, r), sorted[r - 1][k]) << "sorted " << k << "," << r;
    g.QUnSort();
    for (int r = 1; r <= 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(g.GetGridCell(k, r), cells[r - 1][k]) << "unsorted " << k << "," << r;
}

// Rows equal in the key column are ordered by the next columns, hidden
// ones included: shown again, the hidden column is in order.
TEST(ExGridSortModel, TiesGoOnThroughHiddenColumns) {
    struct {
        bool Indexed;
        TSortDirection Dir;
        std::vector<String> Hidden;  // column 2 after the sort
    } const cases[] = {
        {false, sdAscending, {u"1", u"2", u"3", u"4"}},
        {false, sdDescending, {u"4", u"3", u"2", u"1"}},
        {true, sdAscending, {u"1", u"2", u"3", u"4"}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(::testing::Message() << "indexed " << tc.Indexed << " direction " << int(tc.Dir));
        TExStringGrid g(nullptr);
        g.SetColCount(4);
        g.SetRowCount(5);
        const char16_t* const cells[4][4] = {
            {u"r1", u"k", u"3", u"x"}, {u"r2", u"k", u"1", u"x"}, {u"r3", u"k", u"4", u"x"}, {u"r4", u"k", u"2", u"x"}};
        for (int r = 1; r <= 4; ++r)
            for (int k = 0; k < 4; ++k) g.SetGridCell(k, r, cells[r - 1][k]);
        g.HideColumn(2);
        g.SortSettings().SetDirection(tc.Dir);
        g.InitSortXRef();
        if (tc.Indexed) {
            g.SortIndexes().AddIndex(1, true);
            g.SortIndexes().AddIndex(2, true);
            g.QSortIndexed();
        } else {
            g.SortSettings().SetColumn(1);
            g.QSort();
        }
        // A forced read of every row (an event that answers nothing) takes the other path.
        for (bool forced : {false, true}) {
            if (forced) {
                g.QUnSort();
                g.OnGetFormat = [](TObject*, int, TSortStyle&, String&, String&) {};
                g.InitSortXRef();
                tc.Indexed ? g.QSortIndexed() : g.QSort();
            }
            for (int r = 1; r <= 4; ++r)
                EXPECT_EQ(g.GetGridCell(2, r), tc.Hidden[size_t(r - 1)]) << "row " << r << " forced " << forced;
        }
        g.UnHideColumn(2);
    }
}

}  // namespace
