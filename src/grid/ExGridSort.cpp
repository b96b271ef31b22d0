// Sorting the data rows by one column, by the sort index or inside node
// groups, and putting them back in the order they had before.
//
// The partition sort runs over a list of row numbers with each row's key
// read once; the rows then move into their places by swaps in the grid's
// cell store, which carries hidden columns along, and every swap is
// recorded in the cross-reference that the unsort reads. Where the keys are
// the cells' alone, the rows that hold no cell share one key: the sort
// reads it once and moves only the rows that hold cells, so that a grid
// declared far larger than it holds sorts at the cost of what it holds.
#include "grid/ExGrid.h"
#include "grid/ExGridTools_p.h"

#include "framework/SysUtils.h"
#include "framework/Threads.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

// ---------------------------------------------------------------------------
// Comparing two sort texts. Automatic mode compares numbers as numbers; the
// rest compares as text, without case when asked.

// ---------------------------------------------------------------------------
// Sort settings in text form

void TSortSettings::Remove() {
    FColumn = -1;
    if (FGrid) {
        FGrid->SortIndexes().Clear();
        if (FGrid->FixedRows() > 0) FGrid->RepaintRow(FGrid->FixedRows() - 1);
    }
}

void TSortSettings::ToggleDirection() { FDirection = FDirection == sdAscending ? sdDescending : sdAscending; }

String TSortSettings::SaveToString() const {
    if (FIndexShow && FGrid) return u"i;" + FGrid->SortIndexes().SaveToString();
    return String(FDirection == sdDescending ? u"d" : u"u") + IntToStr(FColumn);
}

void TSortSettings::LoadFromString(const String& Value) {
    if (Value.empty()) return;
    SetShow(true);
    if (Value.size() < 2) throw Exception(u"Invalid sort settings specifier");
    if (Value.find(u"i;") != String::npos) {
        FIndexShow = true;
        String rest = Value.substr(2);
        if (!rest.empty() && FGrid) {
            FGrid->SortIndexes().LoadFromString(rest);
            FGrid->QSortIndexed();
        }
        return;
    }
    FIndexShow = false;
    FDirection = Value.find(u'u') != String::npos ? sdAscending : sdDescending;
    int col = 0;
    if (TryStrToInt(Value.substr(1), col)) {
        FColumn = col;
        if (FGrid) FGrid->QSort();
    }
}

// ---------------------------------------------------------------------------
// Row order

// The order of rows A and B (original row numbers) from column Col: +1 when
// A goes after B in direction Dir, -1 before, 0 equal. Blanks kept apart
// take their place whatever the direction. With Full, ties go on to the
// next columns, hidden ones among them: they move with their rows, and
// rows that tie so far come out in order when such a column shows again.
int TExGridTools::CompareRows(int A, int B, int Col, int Dir, bool Full) {
    const TSortDirection direction = Dir < 0 ? sdDescending : sdAscending;
    int total = FGrid.TotalColCount();
    const bool passEmpty = Full && FGrid.RowsWithoutCellsAlike(TExStringGrid::rlSortKeys);
    for (int c = Col; c < total; ++c) {
        if (passEmpty) {
            // The columns where neither row holds a cell tie: counted, not read.
            const int next = NextHeldColumn(A, B, c, total);
            Compares += ComparedColumns(c, next);
            if ((c = next) == total) break;
        }
        int res = 0;
        // The grid's comparison keeps blanks in their place for the direction;
        // the direction then turns the answer.
        if (!IgnoreColumns.HasValue(c))
            res = FGrid.CompareCellSortKeys(FGrid.CellSortKey(c, A), FGrid.CellSortKey(c, B), direction) * Dir;
        if (res != 0 || !Full) return res;
    }
    return 0;
}

// Two cells that hold nothing (no text, no object) have one key, where
// nothing answers by row: they tie in every style, so a comparison of
// rows over millions of columns reads the columns where either row holds
// a cell, and the rest are counted as compared.
int TExGridTools::NextHeldColumn(int A, int B, int From, int To) const {
    const TGridCells& cells = FGrid.Data();
    const int from = std::max(From, 0);
    return std::min({To, cells.NextHeldColumn(A, from), cells.NextHeldColumn(B, from)});
}

// The comparisons of columns From .. To - 1 that are not ignored.
long long TExGridTools::ComparedColumns(int From, int To) const {
    if (To <= From) return 0;
    std::vector<int> ignored;
    for (int i = 0; i < IgnoreColumns.Count(); ++i)
        if (const int c = IgnoreColumns.GetInteger(i); c >= From && c < To) ignored.push_back(c);
    std::sort(ignored.begin(), ignored.end());
    return (long long)(To - From) - (long long)(std::unique(ignored.begin(), ignored.end()) - ignored.begin());
}

namespace {

// The keys of one column's cells, read when first compared and kept.
struct TKeptColumn {
    TSortFormat Format;
    // By the rows' places in the sort's list; made on the first tie, as
    // most columns after the key column are never read.
    std::vector<std::unique_ptr<TCellSortKey>> Keys;
};

// What the partition moves per row: the row (its place in the sort's list)
// and, for a key that compares as a number with any other such key, its
// value (see CompareCellSortKeys).
struct TSortSlot {
    double Value = 0;
    int Item = 0;
    bool Numeric = false;
    bool Valid = false;
    bool Blank = false;
};

TSortSlot SortSlot(const TCellSortKey& K, int Item) {
    TSortSlot s;
    s.Item = Item;
    // Automatic keys compare as numbers when both read as numbers, unless
    // both are check boxes; the alphanumeric styles when both read as numbers.
    switch (K.Style) {
    case ssAutomatic: s.Numeric = K.Number && !K.Box; break;
    case ssAlphaNumeric:
    case ssAlphaNumericNoCase: s.Numeric = K.Number; break;
    case ssNumeric:
    case ssFinancial: s.Numeric = true; break;
    default: break;
    }
    s.Value = K.NumberValue;
    s.Valid = K.NumberValid;
    s.Blank = K.NumberBlank;
    return s;
}

// The number rule of CompareCellSortKeys, blanks kept apart as it keeps them.
int CompareNumbers(const TSortSlot& A, const TSortSlot& B, bool IgnoreBlanks, bool BlanksLast, TSortDirection Dir) {
    if (IgnoreBlanks && A.Blank != B.Blank) {
        const int ascending = A.Blank ? (BlanksLast ? 1 : -1) : (BlanksLast ? -1 : 1);
        return Dir == sdAscending ? ascending : -ascending;
    }
    if (!A.Valid && !B.Valid) return 0;
    return A.Value > B.Value ? 1 : (A.Value == B.Value ? 0 : -1);
}

// The partition sort of the rows' slots: the pivot is the middle slot; a
// slot that orders after it (Order gives 1) stays left of i, one before it
// right of j; equal slots are swapped only in an indexed sort.
template <class Order>
void PartitionSort(std::vector<TSortSlot>& Slots, bool Indexed, Order Cmp) {
    std::vector<std::pair<int, int>> stack{{0, int(Slots.size()) - 1}};
    while (!stack.empty()) {
        auto [L, R] = stack.back();
        stack.pop_back();
        const TSortSlot pivot = Slots[size_t((L + R) / 2)];
        int i = L, j = R;
        do {
            while (Cmp(pivot, Slots[size_t(i)]) == 1 && i < R) ++i;
            while (Cmp(Slots[size_t(j)], pivot) == 1 && j > L) --j;
            if (i <= j) {
                if (i != j && (Indexed || Cmp(Slots[size_t(i)], Slots[size_t(j)]) != 0))
                    std::swap(Slots[size_t(i)], Slots[size_t(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        // The left part first, as a recursion would take them: an event
        // that compares cells sees the pairs in that order.
        if (i < R) stack.push_back({i, R});
        if (L < j) stack.push_back({L, j});
    }
}

bool FixedRule(TSortStyle Style) { return Style >= ssAutomatic && Style <= ssAlphaNumericNoCase && Style != ssCustom && Style != ssRaw; }

}  // namespace

// One sort of the rows FromRow .. ToRow, step by step: the columns that
// break ties, whether keys may be kept, the key column read, the slots
// sorted. The key of the sort column (or the first index column) is read
// once per row; the columns after it only when rows tie. When reading keys
// fires no event and every column that may be compared has a fixed rule,
// each cell's key is read once and kept, and a row compares equal to itself
// without its cells being compared again (the comparison counter still
// counts those comparisons). Otherwise ties read their cells afresh at each
// comparison, as an event may answer differently each time.
//
// The rows sorted are FromRow .. ToRow, or the rows listed (see SortRows).
struct TExGridTools::TRowSort {
    TRowSort(TExGridTools& Tools, int FromRow, int ToRow, bool Indexed)
        : T(Tools), G(Tools.FGrid), From(FromRow), Indexed(Indexed), N(size_t(ToRow - FromRow + 1)) {
        TSortSettings& ss = G.SortSettings();
        KeyCol = Indexed ? T.SortIndexes.GetSortColumns(0) : ss.Column();
        T.FSort->Dir = ss.Direction() == sdDescending ? -1 : 1;
        KeyDir = Indexed ? (T.SortIndexes.GetSortDirections(0) ? 1 : -1) : T.FSort->Dir;
        KeyDirection = KeyDir < 0 ? sdDescending : sdAscending;
        Full = ss.Full();
        KeyIgnored = T.IgnoreColumns.HasValue(KeyCol);
        Total = G.TotalColCount();
        IgnoreBlanks = ss.IgnoreBlanks();
        BlanksLast = ss.BlankPos() == blLast;
    }
    // Counted here and added once: the partition compares millions of pairs.
    ~TRowSort() { T.Compares += Counted; }

    // Sorts these rows (in ascending order) instead of the whole range.
    void ListRows(std::vector<int> Rows) {
        Listed = std::move(Rows);
        N = Listed.size();
    }

    // The columns compared after the key column, with the direction of each:
    // the index's entries, or every column after the key column, the hidden
    // ones too, as CompareRows takes them. Where cells that hold nothing
    // tie (PassEmpty), a tie between two rows reads only the columns where
    // either holds a cell.
    void ListTies() {
        PassEmpty = G.RowsWithoutCellsAlike(TExStringGrid::rlSortKeys);
        if (!Full || !Indexed) return;
        for (int k = 1; k < T.SortIndexes.Count(); ++k)
            if (const int c = T.SortIndexes.GetSortColumns(k); c < Total)
                Ties.push_back({c, T.SortIndexes.GetSortDirections(k) ? 1 : -1});
    }

    // Keys are kept when reading them is silent and every column that may be
    // compared has a fixed rule: the index's columns, or the columns after
    // the key column where a sorted row holds a cell (all of them where
    // cells that hold nothing may not tie).
    void ChooseKeptKeys() {
        Keep = G.SortKeysSilent();
        SelfCompares = KeyIgnored ? 0 : 1;
        if (Full) {
            if (Indexed)
                for (const auto& [c, dir] : Ties) SelfCompares += T.IgnoreColumns.HasValue(c) ? 0 : 1;
            else
                SelfCompares += T.ComparedColumns(KeyCol + 1, Total);
        }
        if (!Keep) return;
        KeyFormat = G.SortFormat(KeyCol);
        Keep = FixedRule(KeyFormat.Style);
        if (!Full) return;
        const auto keepColumn = [&](int C) {
            if (!Keep || T.IgnoreColumns.HasValue(C) || Kept.count(C)) return;
            auto col = std::make_unique<TKeptColumn>();
            col->Format = G.SortFormat(C);
            Keep = FixedRule(col->Format.Style);
            Kept[C] = std::move(col);
        };
        if (Indexed) {
            for (const auto& [c, dir] : Ties) keepColumn(c);
        } else if (!PassEmpty) {
            for (int c = KeyCol + 1; c < Total && Keep; ++c) keepColumn(c);
        } else {
            const TGridCells& cells = G.Data();
            const auto keepHeld = [&](int Row) {
                const int end = std::min(Total, cells.CellExtent(Row));
                for (int c = KeyCol + 1; c < end && Keep; ++c)
                    if (!cells.TextView(c, Row).empty() || cells.Object(c, Row)) keepColumn(c);
            };
            if (!Listed.empty())
                for (int r : Listed) keepHeld(r);
            else
                for (int r : T.HeldRows(From, From + int(N) - 1)) keepHeld(r);
        }
    }

    // The key column's keys are read once per row. What the partition moves
    // is a small slot per row: most pairs of a numeric column compare by the
    // slots' values alone, the rest by the rows' whole keys.
    void ReadKeyColumn() {
        PlainNumbers = !KeyIgnored;
        Slots.resize(N);
        for (size_t i = 0; i < N; ++i) {
            if (Keep && PlainNumbers) ReadSlotOnly(i);
            else ReadWholeKey(i);
        }
    }

    void SortSlots() {
        if (PlainNumbers)
            PartitionSort(Slots, Indexed, [this](const TSortSlot& SA, const TSortSlot& SB) { return CompareValues(SA, SB); });
        else
            PartitionSort(Slots, Indexed, [this](const TSortSlot& SA, const TSortSlot& SB) { return CompareSlots(SA, SB); });
    }

    // The original row of each place, in the sorted order.
    std::vector<int> Order() const {
        std::vector<int> perm(N);
        for (size_t i = 0; i < N; ++i) perm[i] = RowOf(Slots[i].Item);
        return perm;
    }

private:
    int RowOf(size_t Item) const { return Listed.empty() ? From + int(Item) : Listed[Item]; }

    // A column of valid numbers, with no blank set apart: two values that
    // differ decide by themselves (as the number rule compares them), and
    // the whole keys are never read again.
    bool PlainNumber(const TSortSlot& S) const { return S.Numeric && S.Valid && !(IgnoreBlanks && S.Blank); }

    // While keys are read silently, they are kept only from the first row
    // that is not such a number on (the rows before it are read again then):
    // a numeric sort holds its slots alone.
    void ReadSlotOnly(size_t I) {
        TCellSortKey key = G.CellSortKey(KeyFormat, KeyCol, RowOf(I));
        Slots[I] = SortSlot(key, int(I));
        PlainNumbers = PlainNumber(Slots[I]);
        if (PlainNumbers) return;
        Keys.resize(N);
        for (size_t k = 0; k < I; ++k) Keys[k] = G.CellSortKey(KeyFormat, KeyCol, RowOf(k));
        Keys[I] = std::move(key);
    }

    void ReadWholeKey(size_t I) {
        const int row = RowOf(I);
        if (Keys.empty()) Keys.resize(N);
        Keys[I] = Keep ? G.CellSortKey(KeyFormat, KeyCol, row) : G.CellSortKey(KeyCol, row);
        Slots[I] = SortSlot(Keys[I], int(I));
        PlainNumbers = PlainNumbers && PlainNumber(Slots[I]);
    }

    // The key of a tie column's cell, read when first compared and kept.
    const TCellSortKey& KeptKey(int C, int Item) {
        TKeptColumn& col = *Kept.at(C);
        if (col.Keys.empty()) col.Keys.resize(N);
        std::unique_ptr<TCellSortKey>& k = col.Keys[size_t(Item)];
        if (!k) k = std::make_unique<TCellSortKey>(G.CellSortKey(col.Format, C, RowOf(size_t(Item))));
        return *k;
    }

    // A column of plain numbers: values that differ decide here.
    int CompareValues(const TSortSlot& SA, const TSortSlot& SB) {
        if (SA.Value != SB.Value) {
            ++Counted;
            return SA.Value > SB.Value ? KeyDir : -KeyDir;
        }
        return CompareWhole(SA, SB);
    }

    // Two different rows with numbers that differ decide here; all else by
    // the whole keys.
    int CompareSlots(const TSortSlot& SA, const TSortSlot& SB) {
        if (!KeyIgnored && SA.Numeric && SB.Numeric && SA.Item != SB.Item) {
            const int res = CompareNumbers(SA, SB, IgnoreBlanks, BlanksLast, KeyDirection) * KeyDir;
            if (res != 0) {
                ++Counted;
                return res;
            }
        }
        return CompareWhole(SA, SB);
    }

    // Out of line: the partition's loops stay small around the common cases.
    __attribute__((noinline)) int CompareWhole(const TSortSlot& SA, const TSortSlot& SB) {
        const int A = SA.Item, B = SB.Item;
        if (Keep && A == B) {
            Counted += SelfCompares;
            return 0;
        }
        const int res = KeyIgnored ? 0 : CompareKeys(SA, SB);
        if (res != 0 || !Full) return res;
        return Keep ? CompareKeptTies(A, B) : CompareTiesAfresh(A, B);
    }

    int CompareKeys(const TSortSlot& SA, const TSortSlot& SB) {
        if (SA.Numeric && SB.Numeric) {
            ++Counted;
            return CompareNumbers(SA, SB, IgnoreBlanks, BlanksLast, KeyDirection) * KeyDir;
        }
        return G.CompareCellSortKeys(Keys[size_t(SA.Item)], Keys[size_t(SB.Item)], KeyDirection) * KeyDir;
    }

    int CompareKeptTies(int A, int B) {
        const auto compare = [&](int C, int Dir) {
            return G.CompareCellSortKeys(KeptKey(C, A), KeptKey(C, B), Dir < 0 ? sdDescending : sdAscending) * Dir;
        };
        if (Indexed) {
            for (const auto& [c, dir] : Ties) {
                if (T.IgnoreColumns.HasValue(c)) continue;
                if (const int res = compare(c, dir); res != 0) return res;
            }
            return 0;
        }
        const int rowA = RowOf(size_t(A)), rowB = RowOf(size_t(B));
        for (int c = KeyCol + 1; c < Total; ++c) {
            if (PassEmpty) {
                const int next = T.NextHeldColumn(rowA, rowB, c, Total);
                Counted += T.ComparedColumns(c, next);
                if ((c = next) == Total) break;
            }
            if (T.IgnoreColumns.HasValue(c)) continue;
            if (const int res = compare(c, T.FSort->Dir); res != 0) return res;
        }
        return 0;
    }

    int CompareTiesAfresh(int ItemA, int ItemB) {
        const int A = RowOf(size_t(ItemA)), B = RowOf(size_t(ItemB));
        if (!Indexed) return KeyCol + 1 < Total ? T.CompareRows(A, B, KeyCol + 1, T.FSort->Dir, true) : 0;
        for (int k = 1; k < T.SortIndexes.Count(); ++k) {
            const int res =
                T.CompareRows(A, B, T.SortIndexes.GetSortColumns(k), T.SortIndexes.GetSortDirections(k) ? 1 : -1, false);
            if (res != 0) return res;
        }
        return 0;
    }

    TExGridTools& T;
    TExStringGrid& G;
    const int From;
    const bool Indexed;
    size_t N;
    std::vector<int> Listed;
    int KeyCol = 0, KeyDir = 1, Total = 0;
    TSortDirection KeyDirection = sdAscending;
    bool Full = false, KeyIgnored = false, IgnoreBlanks = false, BlanksLast = false;
    std::vector<std::pair<int, int>> Ties;  // an indexed sort's
    bool PassEmpty = false;
    bool Keep = false;
    TSortFormat KeyFormat;
    std::unordered_map<int, std::unique_ptr<TKeptColumn>> Kept;
    long long SelfCompares = 0;
    bool PlainNumbers = false;
    std::vector<TCellSortKey> Keys;
    std::vector<TSortSlot> Slots;
    long long Counted = 0;
};

// The rows of FromRow .. ToRow that hold a cell (a text or an object): the
// store answers for each row at once, with no cell read.
std::vector<int> TExGridTools::HeldRows(int FromRow, int ToRow) const {
    std::vector<int> held;
    const TGridCells& cells = FGrid.Data();
    for (int r = cells.NextHeldRow(FromRow); r <= ToRow; r = cells.NextHeldRow(r + 1))
        held.push_back(r);
    return held;
}

void TExGridTools::SortRows(int FromRow, int ToRow, bool Indexed) {
    if (ToRow <= FromRow) return;
    TRowSort sort(*this, FromRow, ToRow, Indexed);
    sort.ListTies();
    // Where nothing answers by row for a row that holds nothing, the rows
    // that hold no cell all have one key, read once, and the rest sort
    // around it; an event that gives each column its format (which knows
    // no row) does not change that, it only has the held rows' keys read
    // afresh at each comparison.
    if (FGrid.RowsWithoutCellsAlike(TExStringGrid::rlSortKeys)) {
        std::vector<int> held = HeldRows(FromRow, ToRow);
        const int empty = ToRow - FromRow + 1 - int(held.size());
        if (empty > 1) {
            const int blank = FirstMissing(held, FromRow);
            held.insert(std::lower_bound(held.begin(), held.end(), blank), blank);
            sort.ListRows(std::move(held));
            sort.ChooseKeptKeys();
            sort.ReadKeyColumn();
            sort.SortSlots();
            PlaceAroundEmpty(FromRow, ToRow, sort.Order(), blank);
            return;
        }
    }
    sort.ChooseKeptKeys();
    sort.ReadKeyColumn();
    sort.SortSlots();
    ApplyOrder(FromRow, sort.Order());
}

// The first row from FromRow on that is not in Rows (ascending).
int TExGridTools::FirstMissing(const std::vector<int>& Rows, int FromRow) {
    int r = FromRow;
    for (int held : Rows) {
        if (held != r) break;
        ++r;
    }
    return r;
}

// Order holds the held rows sorted with one row without cells, Blank,
// standing for all of them: the held rows before it go to the top of
// FromRow .. ToRow, the ones after it to the bottom, and the rows without
// cells fill the places between. Each held row reaches its place in one
// swap, so the rows without cells move only as far as a held row needs
// their place (they are equal, their order among them is free).
void TExGridTools::PlaceAroundEmpty(int FromRow, int ToRow, const std::vector<int>& Order, int Blank) {
    FGrid.CloseEditorBeforeRowsMove();
    const int held = int(Order.size()) - 1;
    const int gap = ToRow - FromRow + 1 - held;  // the rows without cells
    // The place of each held row now, and the held row at a place.
    std::unordered_map<int, int> at;
    std::vector<int> where(Order.size());
    for (int k = 0; k < int(Order.size()); ++k) {
        where[size_t(k)] = Order[size_t(k)];
        if (Order[size_t(k)] != Blank) at[Order[size_t(k)]] = k;
    }
    bool after = false;
    for (int k = 0; k < int(Order.size()); ++k) {
        if (Order[size_t(k)] == Blank) {
            after = true;
            continue;
        }
        const int target = after ? FromRow + k - 1 + gap : FromRow + k;
        const int p = where[size_t(k)];
        if (p == target) continue;
        FGrid.SortSwapRows(p, target);
        at.erase(p);
        if (auto other = at.find(target); other != at.end()) {
            where[size_t(other->second)] = p;
            at[p] = other->second;
        }
        where[size_t(k)] = target;
        at[target] = k;
    }
}

// Moves the rows so that row FromRow + k holds what row Order[k] held.
void TExGridTools::ApplyOrder(int FromRow, const std::vector<int>& Order) {
    FGrid.CloseEditorBeforeRowsMove();
    int n = int(Order.size());
    // where: the position of each original row; at: the original row at each position.
    std::vector<int> where(static_cast<size_t>(n)), at(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) where[size_t(k)] = at[size_t(k)] = k;
    for (int k = 0; k < n; ++k) {
        int want = Order[size_t(k)] - FromRow;
        int p = where[size_t(want)];
        if (p == k) continue;
        int a = FromRow + k, b = FromRow + p;
        FGrid.SortSwapRows(a, b);
        int other = at[size_t(k)];
        at[size_t(k)] = want;
        at[size_t(p)] = other;
        where[size_t(want)] = k;
        where[size_t(other)] = p;
    }
}

// ---------------------------------------------------------------------------
// The sorts

const std::vector<int>& TExGridTools::SortRowXRef() const { return FSort->RowXRef; }
int TExGridTools::SortRow() const { return FSort->Row; }
void TExGridTools::SetSortRow(int Value) { FSort->Row = Value; }

void TExGridTools::SortRowsSwapped(int A, int B, int Column) {
    const auto swapIn = [A, B](std::vector<int>& XRef) {
        const int n = int(XRef.size());
        if (A >= 0 && A < n && B >= 0 && B < n) std::swap(XRef[size_t(A)], XRef[size_t(B)]);
    };
    if (Column >= 0) {
        // The column's cells leave their rows: from here on they have their
        // own cross-reference, starting where their rows' stands.
        auto [at, made] = FSort->ColumnXRef.try_emplace(Column);
        if (made) at->second = FSort->RowXRef;
        swapIn(at->second);
    } else {
        // Whole rows take the cells of every column along, those moved apart too.
        swapIn(FSort->RowXRef);
        for (auto& [c, xref] : FSort->ColumnXRef) swapIn(xref);
    }
    if (FSort->Row == A) FSort->Row = B;
    else if (FSort->Row == B) FSort->Row = A;
    ++Swaps;
}

void TExGridTools::InitSortXRef() {
    FSort->ColumnXRef.clear();
    FSort->RowXRef.resize(size_t(FGrid.RowCount()));
    for (int i = 0; i < FGrid.RowCount(); ++i) FSort->RowXRef[size_t(i)] = i;
}

void TExGridTools::RunSort(bool Indexed, bool Group) {
    TSortSettings& ss = FGrid.SortSettings();
    if (Indexed && FGrid.SortIndexes().Count() == 0) throw EExGridError(u"No indexes specified for indexed sort");
    if (!Indexed && ss.Column() < 0) return;
    // Closed before the rows are counted and read: what the closing runs may change them.
    FGrid.CloseEditorBeforeRowsMove();
    if (int(FSort->RowXRef.size()) != FGrid.RowCount()) InitSortXRef();
    if (!Indexed && !Group) FGrid.SortIndexes().Clear();
    const TColumnZero col0 = KeepColumnZero(FGrid.RowCount());
    int top = FGrid.TopRow();
    int row = FGrid.Row();
    const int oldRow = row;
    TFloatingFooter& ff = FGrid.FloatingFooter();
    bool footer = ff.Visible();
    int fixedFooters = FGrid.FixedFooters();
    int lastWidth = FGrid.ColWidths(FGrid.ColCount() - 1);
    bool moveRow = FGrid.Navigation().MoveRowOnSort();
    FGrid.BeginUpdate();
    auto restore = [&] {
        PutColumnZeroBack(col0);
        FGrid.SetColWidths(FGrid.ColCount() - 1, lastWidth);
        if (FGrid.Navigation().KeepScrollOnSort()) FGrid.SetTopRowEx(top);
        if (!Group && !Indexed) ff.SetVisible(footer);
        FGrid.SetFixedFooters(fixedFooters);
        FGrid.EndUpdate();
        if (Group) return;
        if (ff.Visible() && FFooterPanel) FFooterPanel->Invalidate();
        if (!Indexed && FSearchFooter->Visible() && FSearchPanel && FSearchPanel->Visible()) FSearchPanel->Invalidate();
    };
    try {
        if (!Group && !Indexed) ff.SetVisible(false);
        FSort->Row = row;
        if (!Group) {
            SortRows(FGrid.FixedRows(), FGrid.RowCount() - fixedFooters - 1, Indexed);
        } else {
            // Node rows hold their node in column 0: only held rows can be nodes.
            const int last = FGrid.RowCount() - fixedFooters - 1;
            std::vector<int> nodes;
            for (int r : HeldRows(FGrid.FixedRows(), last))
                if (IsNode(r)) nodes.push_back(r);
            int deepest = 0;
            for (int r : nodes) deepest = std::max(deepest, GetNodeLevel(r));
            // A group's sort moves only its own rows, never a node row.
            for (int r : nodes)
                if (IsNode(r) && GetNodeLevel(r) == deepest && !GetNodeState(r) && GetNodeSpan(r) > 2)
                    SortRows(r + 1, std::min(r + GetNodeSpan(r) - 1, last), Indexed);
        }
        bool disjunct = FGrid.MouseActions().DisjunctRowSelect();
        if (moveRow && (Indexed || Group || !disjunct)) row = FSort->Row;
        if (row >= 0 && row < FGrid.RowCount() && row != FGrid.Row()) FGrid.SetRow(row);
        if (!Indexed && !Group && !moveRow && FGrid.OnRowChanged) FGrid.OnRowChanged(&FGrid, oldRow, FGrid.Row());
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TExGridTools::QSort() { RunSort(false, false); }

void TExGridTools::QSortIndexed() { RunSort(true, false); }

void TExGridTools::QSortGroup() { RunSort(false, true); }

void TExGridTools::QSortGroupIndexed() { RunSort(true, true); }

// Column 0's texts, kept aside while rows move (NormalCellsOnly with fixed
// columns): only the rows that hold one, with their places.
TExGridTools::TColumnZero TExGridTools::KeepColumnZero(int Rows) {
    TColumnZero kept;
    kept.Active = FGrid.SortSettings().NormalCellsOnly() && FGrid.FixedCols() > 0;
    if (!kept.Active) return kept;
    kept.Rows = Rows;
    FGrid.Data().SetColumnKey(0, 0);  // column 0 stays as its rows move: undo drops its changes
    for (int r : HeldRows(0, Rows - 1))
        if (!FGrid.Data().TextView(0, r).empty()) kept.Texts.emplace_back(r, FGrid.GetGridCell(0, r));
    return kept;
}

// Column 0 as it was: the texts the moved rows took along go, the kept
// ones come back to their places.
void TExGridTools::PutColumnZeroBack(const TColumnZero& Kept) {
    if (!Kept.Active) return;
    const int rows = std::min(Kept.Rows, FGrid.RowCount());
    const auto keptAt = [&](int Row) {
        auto k = std::lower_bound(Kept.Texts.begin(), Kept.Texts.end(), Row,
                                  [](const auto& Entry, int R) { return Entry.first < R; });
        return k != Kept.Texts.end() && k->first == Row;
    };
    for (int r : HeldRows(0, rows - 1))
        if (!FGrid.Data().TextView(0, r).empty() && !keptAt(r)) FGrid.SetGridCell(0, r, String());
    for (const auto& [r, text] : Kept.Texts)
        if (r < rows && FGrid.Data().TextView(0, r) != text) FGrid.SetGridCell(0, r, text);
}

// Puts the rows back where the cross-reference says they came from. When it
// is a whole order of the rows (it is unless the row count changed since),
// each misplaced row goes straight to its place, swapping with the row
// there, so the rows a sort left in place cost one look each.
void TExGridTools::UnSortRows(int Rows) {
    std::vector<int>& xref = FSort->RowXRef;
    if (int(xref.size()) != Rows) {
        // Rows came or went: the rows there go by the order of their entries.
        std::vector<int> order(static_cast<size_t>(Rows));
        for (int i = 0; i < Rows; ++i) order[size_t(i)] = i;
        const std::vector<int> from(xref.begin(), xref.begin() + Rows);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return from[size_t(a)] < from[size_t(b)]; });
        ApplyOrder(0, order);
        return;
    }
    FGrid.CloseEditorBeforeRowsMove();
    // Each swap (SortSwapRows) swaps the two entries too: the row that
    // reaches its place leaves its entry there.
    // An entry out of range or named twice would never settle: the rows
    // stay as they are from there.
    for (int i = 0; i < Rows; ++i)
        for (int to = xref[size_t(i)]; to != i; to = xref[size_t(i)]) {
            if (to < 0 || to >= Rows || xref[size_t(to)] == to) return;
            FGrid.SortSwapRows(i, to);
        }
}

// Puts the cells of column Col back where XRef (its own cross-reference,
// the whole rows being back in place) says they came from. Rows that came
// or went since go by the order of their entries, as UnSortRows takes them.
void TExGridTools::UnSortColumn(int Col, std::vector<int>& XRef, int Rows) {
    Rows = std::min(Rows, int(XRef.size()));
    std::vector<int> to(XRef.begin(), XRef.begin() + Rows);
    if (int(XRef.size()) != Rows || int(FSort->RowXRef.size()) != Rows) {
        std::vector<int> order(static_cast<size_t>(Rows));
        for (int i = 0; i < Rows; ++i) order[size_t(i)] = i;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return to[size_t(a)] < to[size_t(b)]; });
        for (int k = 0; k < Rows; ++k) to[size_t(order[size_t(k)])] = k;
    }
    for (int i = 0; i < Rows; ++i)
        for (int t = to[size_t(i)]; t != i; t = to[size_t(i)]) {
            if (t < 0 || t >= Rows || to[size_t(t)] == t) return;
            FGrid.SwapCells(Col, i, Col, t);
            std::swap(to[size_t(i)], to[size_t(t)]);
        }
    FGrid.Data().SetColumnKey(Col, 0);  // its cells changed rows: undo drops the column's changes
}

// Whole rows go back first, taking along the cells of the columns that
// single-column sorts moved apart; then each such column's cells go back
// within it. Each sort's moves are undone, and only those.
void TExGridTools::QUnSort() {
    if (FSort->RowXRef.empty()) return;
    FGrid.CloseEditorBeforeRowsMove();
    if (FSort->RowXRef.empty()) return;
    int n = std::min(int(FSort->RowXRef.size()), FGrid.RowCount());
    TSortSettings& ss = FGrid.SortSettings();
    const TColumnZero col0 = KeepColumnZero(n);
    int lastWidth = FGrid.ColWidths(FGrid.ColCount() - 1);
    bool single = ss.SingleColumn();
    ss.SetSingleColumn(false);
    FGrid.BeginUpdate();
    const auto restore = [&] {
        ss.SetSingleColumn(single);
        PutColumnZeroBack(col0);
        FGrid.SetColWidths(FGrid.ColCount() - 1, lastWidth);
        FGrid.EndUpdate();
    };
    try {
        UnSortRows(n);
        for (auto& [c, xref] : FSort->ColumnXRef) UnSortColumn(c, xref, n);
    } catch (...) {
        restore();
        throw;
    }
    InitSortXRef();
    restore();
}

void TExGridTools::Sort(int Column, TSortDirection Direction) {
    FGrid.SortSettings().SetColumn(Column);
    FGrid.SortSettings().SetDirection(Direction);
    QSort();
}

void TExGridTools::SortByColumn(int Col) {
    if (FGrid.RowCount() < 2) return;
    FGrid.SortSettings().SetColumn(Col);
    QSort();
}

// The row that stood at sorted place ARow before the sort, as a real row
// (hidden ones counted); a place past the cross-reference is its own.
int TExGridTools::SortedRowIndex(int ARow) {
    const std::vector<int>& xref = FSort->RowXRef;
    const int row = ARow >= 0 && ARow < int(xref.size()) ? xref[size_t(ARow)] : ARow;
    return FGrid.RealRowIndex(row);
}

// Where the row that stood at ARow before the sort is now: its first place
// in the cross-reference, or the number of places when none holds it.
int TExGridTools::UnSortedRowIndex(int ARow) {
    const std::vector<int>& xref = FSort->RowXRef;
    if (xref.empty()) return ARow;
    return int(std::find(xref.begin(), xref.end(), ARow) - xref.begin());
}
