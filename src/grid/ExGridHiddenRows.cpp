// The grid control's hidden rows: the store of rows kept out of the grid,
// its index by real row, and the mapping between real and displayed rows.
#include "grid/ExGridGraphics_p.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// The store's index

// A moved item pays what it owes first, or its new place would pay it again.
TGridItem::~TGridItem() {
    if (auto* store = static_cast<TGridItems*>(Collection())) store->Settle();
}

int TGridItem::Idx() const {
    if (auto* store = static_cast<const TGridItems*>(Collection())) store->Settle();
    return FIdx;
}

void TGridItem::Placed() {
    if (auto* store = static_cast<TGridItems*>(Collection())) store->Moved();
}

void TGridItem::SetIdx(int Value) {
    if (auto* store = static_cast<TGridItems*>(Collection())) store->Settle();
    FIdx = Value;
    Placed();
}

void TGridItem::SetRun(int Value) {
    FRun = Value;
    Placed();
}

void TGridItem::SetLevel(int Value) {
    FLevel = Value;
    Placed();
}

// The items go first, while the store still knows them all.
TGridItems::~TGridItems() {
    FOwed = false;
    Clear();
}

void TGridItems::SettleOwed() const {
    FOwed = false;
    long long owed = 0;
    for (size_t k = FOwedFrom; k < FByIndex.size(); ++k) {
        owed += FOwes[k];
        FByIndex[k]->FIdx -= int(owed);
    }
    FOwes.clear();
    FOwedTree.clear();
    FPlacesChanged = true;
}

long long TGridItems::OwedAt(size_t K) const {
    if (!FOwed || K < FOwedFrom) return 0;
    long long owed = 0;
    for (size_t i = K + 1; i > 0; i &= i - 1) owed += FOwedTree[i - 1];
    return owed;
}

void TGridItems::Owe(size_t K, long long Rows) const {
    const size_t n = FSpans.size();
    if (!FOwed) {
        FOwes.assign(n, 0);
        FOwedTree.assign(n, 0);
        FOwedFrom = K;
        FOwed = true;
    }
    FOwes[K] += Rows;
    for (size_t i = K + 1; i <= n; i += i & (~i + 1)) FOwedTree[i - 1] += Rows;
    FOwedFrom = std::min(FOwedFrom, K);
}

void TGridItems::Reindex() const {
    Settle();
    const int n = Count();
    const bool sameItems = !FItemsChanged && int(FByIndex.size()) == n;
    if (!sameItems) {
        FByIndex.resize(size_t(n));
        for (int k = 0; k < n; ++k) FByIndex[size_t(k)] = &(*this)[k];
    }
    for (int k = 0; k < n; ++k) (*this)[k].FPos = k;
    const auto before = [](const TGridItem* A, const TGridItem* B) {
        return A->FIdx != B->FIdx ? A->FIdx < B->FIdx : A->FPos < B->FPos;
    };
    // Rows removed or put in above hidden ones move them all alike: their
    // order mostly holds, and is checked before it is made again.
    if (!std::is_sorted(FByIndex.begin(), FByIndex.end(), before)) std::sort(FByIndex.begin(), FByIndex.end(), before);
    FItemsChanged = FPlacesChanged = false;
    FSpans.clear();
    FTotal = 0;
    FDisjoint = true;
    long long reach = LLONG_MIN;
    FStacked = false;
    for (const TGridItem* i : FByIndex) {
        // An item standing for no row is left to the sweep: a span stands
        // for each item of disjoint ones.
        if (i->FRun <= 0 || i->FIdx < reach) FDisjoint = false;
        reach = std::max(reach, (long long)i->FIdx + i->FRun);
        if (std::max(i->FLevel, 0) != std::max(FByIndex.front()->FLevel, 0)) FStacked = true;
    }
    if (FDisjoint) {
        for (TGridItem* i : FByIndex) {
            FSpans.push_back({i->FIdx, (long long)i->FIdx + i->FRun, FTotal, 0, 1, i});
            FTotal += i->FRun;
        }
    } else {
        SweepOverlaps();
    }
    long long most = LLONG_MIN;
    for (TSpan& s : FSpans) s.Reach = most = std::max(most, s.From - s.Before);
}

// Where items overlap (filter levels naming the same rows), the spans come
// from a sweep over the items' starts and ends.
void TGridItems::SweepOverlaps() const {
    using TEnd = std::pair<long long, int>;  // where an item ends, and its place
    std::priority_queue<TEnd, std::vector<TEnd>, std::greater<TEnd>> ends;
    std::set<int> standing;  // the places of the items standing over the sweep
    size_t next = 0;
    long long at = LLONG_MIN;
    while (next < FByIndex.size() || !ends.empty()) {
        long long to = LLONG_MAX;
        if (next < FByIndex.size()) to = FByIndex[next]->FIdx;
        if (!ends.empty()) to = std::min(to, ends.top().first);
        if (!standing.empty() && to > at) {
            const int cover = int(standing.size());
            FSpans.push_back({at, to, FTotal, 0, cover, &(*this)[*standing.begin()]});
            FTotal += (long long)cover * (to - at);
        }
        at = to;
        while (!ends.empty() && ends.top().first == at) {
            standing.erase(ends.top().second);
            ends.pop();
        }
        while (next < FByIndex.size() && FByIndex[next]->FIdx == at) {
            const TGridItem* i = FByIndex[next++];
            if (i->FRun <= 0) continue;
            standing.insert(i->FPos);
            ends.emplace((long long)i->FIdx + i->FRun, i->FPos);
        }
    }
}

// An owing span's Reach is its own From - Before: owing spans are disjoint,
// and From - Before grows along disjoint spans.
TGridItems::TSpan TGridItems::TrueSpan(size_t K) const {
    TSpan s = FSpans[K];
    if (!FOwed || K < FOwedFrom) return s;
    const long long owed = OwedAt(K);
    s.From -= owed;
    s.To -= owed;
    s.Reach = s.From - s.Before;
    return s;
}

template <class F>
size_t TGridItems::FirstSpan(F&& Past) const {
    size_t lo = 0, hi = FSpans.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (Past(TrueSpan(mid))) hi = mid;
        else lo = mid + 1;
    }
    return lo;
}

size_t TGridItems::SpanFrom(long long ARow) const {
    const std::vector<TSpan>& spans = Spans();
    const auto past = [ARow](const TSpan& S) { return S.To > ARow; };
    for (size_t h = FHint; h < std::min(FHint + 2, spans.size()); ++h)
        if (past(TrueSpan(h)) && (h == 0 || !past(TrueSpan(h - 1)))) return FHint = h;
    const size_t k = FirstSpan(past);
    if (k < spans.size()) FHint = k;
    return k;
}

int TGridItems::RowCount() const {
    Spans();
    return int(FTotal);
}

TGridItem* TGridItems::FirstCovering(int ARow) const {
    if (Empty()) return nullptr;
    const size_t k = SpanFrom(ARow);
    if (k == FSpans.size()) return nullptr;
    const TSpan s = TrueSpan(k);
    return s.From <= ARow ? s.First : nullptr;
}

long long TGridItems::CountedBelow(int ARow) const {
    if (Empty()) return 0;
    const size_t k = SpanFrom(ARow);
    if (k == FSpans.size()) return FTotal;
    const TSpan s = TrueSpan(k);
    return s.Before + (long long)s.Cover * std::max<long long>(0, ARow - s.From);
}

// Spans are passed while their first row is at or below the real row found
// so far, which is ADispl and the rows counted before the span: the first
// span not passed is the first whose From - Before lies past ADispl.
long long TGridItems::RealOf(int ADispl) const {
    if (Empty()) return ADispl;
    const std::vector<TSpan>& spans = Spans();
    const auto past = [ADispl](const TSpan& S) { return S.Reach > ADispl; };
    for (size_t h = FRealHint; h < std::min(FRealHint + 2, spans.size()); ++h)
        if (past(TrueSpan(h)) && (h == 0 || !past(TrueSpan(h - 1)))) {
            FRealHint = h;
            return ADispl + spans[h].Before;
        }
    const size_t k = FirstSpan(past);
    if (k < spans.size()) FRealHint = k;
    return ADispl + (k == spans.size() ? FTotal : spans[k].Before);
}

// With the moves owed paid, every span stands where its rows are. A row
// next to the last one looked at lies in the same span or the next one.
const TGridItem* TGridItems::TRowCursor::At(int ARow, long long& Below) {
    FStore.Settle();
    const std::vector<TSpan>& spans = FStore.Spans();
    const size_t n = spans.size();
    // Span K is the first that ends past ARow.
    const auto first = [&](size_t K) { return (K == n || spans[K].To > ARow) && (K == 0 || spans[K - 1].To <= ARow); };
    size_t k = std::min(FSpan, n);
    if (!first(k)) {
        if (k < n && first(k + 1)) ++k;
        else if (k > 0 && first(k - 1)) --k;
        else
            k = size_t(std::upper_bound(spans.begin(), spans.end(), (long long)ARow,
                                        [](long long R, const TSpan& S) { return R < S.To; }) -
                       spans.begin());
    }
    FSpan = k;
    if (k == n) {
        Below = FStore.FTotal;
        return nullptr;
    }
    const TSpan& s = spans[k];
    if (s.From > ARow) {
        Below = s.Before;
        return nullptr;
    }
    Below = s.Before + (long long)s.Cover * (ARow - s.From);
    return s.First;
}

const TGridItem* TGridItems::TRowCursor::At(int ARow, long long& Below, long long& From, long long& To) {
    const TGridItem* item = At(ARow, Below);
    const std::vector<TSpan>& spans = FStore.Spans();
    const size_t k = FSpan;
    if (item) {
        From = spans[k].From;
        To = spans[k].To;
    } else {
        From = k > 0 ? spans[k - 1].To : LLONG_MIN;
        To = k < spans.size() ? spans[k].From : LLONG_MAX;
    }
    return item;
}

bool TGridItems::Disjoint() const {
    Spans();
    return FDisjoint;
}

std::vector<TGridItem*> TGridItems::ByIndex() const {
    Spans();
    return FByIndex;
}

int TGridItems::PlaceOf(const TGridItem& Item) const {
    Spans();
    return Item.FPos;
}

// As removing the rows one at a time: a hidden row among the removed ones
// moves up by the shown rows removed before it, those past them all by
// RCount. Those past them owe the move, so that rows removed above
// thousands of hidden ones move none of them.
std::vector<std::pair<int, int>> TGridItems::ShownRowsRemoved(int ARow, int RCount) {
    std::vector<std::pair<int, int>> runs;
    const long long first = RealOf(ARow);
    const std::vector<TSpan>& spans = Spans();
    const size_t n = spans.size();
    const auto at = [&](size_t k) { return TrueSpan(k).From; };
    // The first hidden item past the first removed row.
    const size_t below = FirstSpan([first](const TSpan& S) { return S.From > first; });
    const long long before = below < n ? spans[below].Before : FTotal;
    // The shown rows removed before item k.
    const auto up = [&](size_t k) { return std::min<long long>(RCount, at(k) - first - (spans[k].Before - before)); };
    size_t within = below;
    while (within < n && up(within) < RCount) ++within;
    long long from = first, left = RCount;
    for (size_t k = below; left > 0; ++k) {
        const long long stop = k < n ? at(k) : LLONG_MAX;
        const long long m = std::min(left, stop - from);
        if (m > 0) runs.emplace_back(int(from), int(m));
        left -= m;
        if (k < n) from = stop + (spans[k].To - spans[k].From);
    }
    // Each item among them moves by itself; an owing one keeps what it owes
    // besides. A span that owes nothing keeps its Reach up to date.
    long long reach = below > 0 ? TrueSpan(below - 1).Reach : LLONG_MIN;
    for (size_t k = below; k < within; ++k) {
        const long long u = up(k);
        TSpan& s = FSpans[k];
        s.From -= u;
        s.To -= u;
        FByIndex[k]->FIdx -= int(u);
        if (!FOwed || k < FOwedFrom) s.Reach = reach = std::max(reach, s.From - s.Before);
    }
    if (within < n) Owe(within, RCount);
    return runs;
}

// The new rows take the real row RealRowIndex gives their place: the
// hidden rows counted before it stay, those past it owe the move down, as
// rows removed above them owe theirs up.
void TGridItems::ShownRowsInserted(int ARow, int RCount) {
    const long long first = RealOf(ARow);
    Spans();
    // The first item past the new rows (none stands at their place).
    const size_t k = FirstSpan([first](const TSpan& S) { return S.From > first; });
    if (k < FSpans.size()) Owe(k, -RCount);
}

// ---------------------------------------------------------------------------
// Row mapping. An item stands for the rows Idx .. Idx + Run - 1. Items of
// different filter levels may name the same index (each level counts the
// rows shown in its own time): such a row counts once for each. Every look
// goes through the store's index.

bool TExStringGrid::IsHiddenRow(int RowIndex) const { return FGridItems.Covers(RowIndex); }

int TExStringGrid::NumHiddenRows() const { return FGridItems.RowCount(); }

// The row's own cells, to change as the caller likes: a row of a run gets
// an item of its own first, so that what is written into it comes back
// with it when it is shown.
TStringList* TExStringGrid::GetHiddenRowCells(int RowIndex) {
    TGridItem* item = OwnHiddenItem(RowIndex);
    return item ? &item->Items() : nullptr;
}

// To read only: the rows of a run read the run's list of empty cells.
const TStringList* TExStringGrid::GetHiddenRowCells(int RowIndex) const {
    const TGridItem* item = FGridItems.FirstCovering(RowIndex);
    return item ? &item->Items() : nullptr;
}

int TExStringGrid::DisplRowIndex(int ARow) const { return int(ARow - FGridItems.CountedBelow(ARow)); }

// Each hidden index at or below the real row found so far moves it one
// further, in ascending order. Where k items cover a stretch of indexes,
// each index of it counts k times: once the stretch's first index is
// reached, so are the others, and the stretch counts whole.
int TExStringGrid::RealRowIndex(int ARow) const { return int(FGridItems.RealOf(ARow)); }

// The store's row and its key are all a hidden row can hold of its own
// besides its height.
bool TExStringGrid::BlankRow(int ARow) { return Data().CellExtent(ARow) == 0 && Data().PeekRowKey(ARow) == 0; }

// Item Index stands for rows from At on no longer: a new item after it does.
void TExStringGrid::SplitRun(int Index, int At) {
    TGridItem* rest = FGridItems.Insert(Index + 1);
    const TGridItem& item = FGridItems[Index];
    rest->SetIdx(At);
    rest->SetRun(item.Idx() + item.Run() - At);
    rest->Height = item.Height;
    rest->SetLevel(item.Level());
    rest->MakeBlank(item.CellCount());
    FGridItems[Index].SetRun(At - item.Idx());
}

void TExStringGrid::SplitRunsAt(int At) {
    // Where no two items stand for a row in common, one at most reaches over At.
    if (FGridItems.Disjoint()) {
        const TGridItem* i = At > INT_MIN ? FGridItems.FirstCovering(At - 1) : nullptr;
        if (i && i->Covers(At)) SplitRun(FGridItems.PlaceOf(*i), At);
        return;
    }
    for (int k = 0; k < FGridItems.Count(); ++k) {
        const TGridItem& i = FGridItems[k];
        if (i.Run() > 1 && i.Idx() < At && At - i.Idx() < i.Run()) SplitRun(k, At);
    }
}

// After this two items either stand for the same rows or for none in common.
void TExStringGrid::SplitRunsAtEdges() {
    std::vector<long long> edges;
    for (const TGridItem& i : FGridItems) {
        edges.push_back(i.Idx());
        edges.push_back((long long)i.Idx() + i.Run());
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for (int k = 0; k < FGridItems.Count(); ++k) {
        const TGridItem& i = FGridItems[k];
        if (i.Run() <= 1) continue;
        const auto e = std::upper_bound(edges.begin(), edges.end(), (long long)i.Idx());
        if (e != edges.end() && *e < (long long)i.Idx() + i.Run()) SplitRun(k, int(*e));
    }
}

TGridItem* TExStringGrid::OwnHiddenItem(int ARow) {
    if (!IsHiddenRow(ARow)) return nullptr;
    SplitRunsAt(ARow);
    if (ARow < INT_MAX) SplitRunsAt(ARow + 1);
    return FGridItems.FirstCovering(ARow);
}

// The row's cells are copied as the store holds them and become the list
// only when it is asked for: hiding a row of a grid of millions of columns
// copies the cells it holds.
void TExStringGrid::CopyRowOut(int ARow, TGridItem& Item) {
    Item.TakeCells(Data().CopyRow(ARow), TotalColCount());
    Item.Height = RowHeights(ARow);
    Item.RowKey = Data().PeekRowKey(ARow);
}

void TGridItem::TakeCells(TGridCells::TTakenRow&& Row, int Count) {
    FItems.Clear();
    FRow = std::move(Row);
    FRowCells = Count;
    FBlank = false;
}

void TGridItem::MakeBlank(int Count) {
    FItems.Clear();
    FRow = TGridCells::TTakenRow();
    FRowCells = Count;
    FBlank = true;
}

// The same list that copying the row out would have made.
void TGridItem::Unpack() const {
    if (FRowCells < 0) return;
    const int n = FRowCells;
    FRowCells = -1;
    FBlank = false;
    TGridCells::TTakenRow row = std::move(FRow);
    FItems.BeginUpdate();
    FItems.Clear();
    FItems.AddItems(n, [&](int c, String& s, TObject*& object) {
        s = row.TextView(c);
        object = row.Object(c);
    });
    FItems.EndUpdate();
}

// A row shorter than At holds nothing there to move. The cells from At on
// are set aside and come back after the new empty ones, so that many
// columns go in at one pass, as they go into the store.
void TGridItem::InsertCells(int At, int Count) {
    if (FBlank) {
        if (At >= 0 && At < FRowCells && Count > 0) FRowCells += Count;
        return;
    }
    TStringList& items = Items();
    const int n = items.Count();
    if (At < 0 || At >= n || Count <= 0) return;
    std::vector<std::pair<String, TObject*>> tail;
    tail.reserve(size_t(n - At));
    for (int c = At; c < n; ++c) tail.emplace_back(items[c], items.Objects(c));
    items.BeginUpdate();
    for (int c = n - 1; c >= At; --c) items.Delete(c);
    items.AddItems(Count + n - At, [&](int i, String& s, TObject*& object) {
        if (i < Count) return;
        s = std::move(tail[size_t(i - Count)].first);
        object = tail[size_t(i - Count)].second;
    });
    items.EndUpdate();
}

void TGridItem::DeleteCells(int At, int Count) {
    if (At < 0) return;
    if (FBlank) {
        FRowCells -= std::max(0, std::min(At + Count, FRowCells) - At);
        return;
    }
    TStringList& items = Items();
    items.BeginUpdate();
    for (int i = std::min(At + Count, items.Count()) - 1; i >= At; --i) items.Delete(i);
    items.EndUpdate();
}

void TGridItem::MoveCell(int From, int To) {
    Grow(std::max(From, To) + 1);
    if (!FBlank) Items().Move(From, To);
}

void TGridItem::ExchangeCells(int A, int B) {
    Grow(std::max(A, B) + 1);
    if (!FBlank) Items().Exchange(A, B);
}

void TExStringGrid::CopyRowIn(const TGridItem& Item, int ARow) {
    if (Item.Run() > 1 || Item.Blank()) {
        // Nothing but the heights: the cells are empty and the key is none.
        const int h = Item.Height;
        // Rows go in at the default height.
        if (h > 0 && h != DefaultRowHeight() && ARow >= 0 && ARow < RowCount())
            SetRowHeightsFrom(ARow, std::min(ARow + Item.Run(), RowCount()), [h](int, int) { return h; });
        return;
    }
    Item.ForEachCell([&](int c, std::u16string_view Text, TObject* Object) {
        SetGridCell(c, ARow, Text);
        SetGridObject(c, ARow, Object);
    });
    if (Item.Height > 0) SetRowHeights(ARow, Item.Height);
    Data().SetRowKey(ARow, Item.RowKey);
}

// Takes the items that Which picks out of the store, the last stored first.
std::vector<std::unique_ptr<TGridItem>> TExStringGrid::TakeGridItems(const std::function<bool(const TGridItem&)>& Which) {
    // A taken item leaves the store with its place paid.
    FGridItems.Settle();
    std::vector<std::unique_ptr<TGridItem>> taken;
    // From the last item back, so that taking them all never searches the store.
    for (int i = FGridItems.Count() - 1; i >= 0; --i) {
        TGridItem& item = FGridItems[i];
        if (!Which(item)) continue;
        item.SetCollection(nullptr);
        taken.emplace_back(&item);
    }
    return taken;
}

// The taken items' rows come back, each at Place(its index) as far as the
// rows go, one after the other in order of index: consecutive ones in one
// insertion. Where items name the same rows (filter levels), or places
// fall before the first row, the rows come back one at a time, in the
// order each would have come back with an item of its own.
void TExStringGrid::ShowTakenItems(const std::vector<std::unique_ptr<TGridItem>>& Taken,
                                   const std::function<int(int)>& Place) {
    // In order of index; of items of one index, the last stored first.
    std::vector<const TGridItem*> byIndex;
    byIndex.reserve(Taken.size());
    for (const auto& item : Taken) byIndex.push_back(item.get());
    std::stable_sort(byIndex.begin(), byIndex.end(), [](const TGridItem* x, const TGridItem* y) { return x->Idx() < y->Idx(); });
    // A place before the first row puts each row first in turn (the
    // later before the earlier): those come back one at a time too.
    bool apart = byIndex.empty() || Place(byIndex.front()->Idx()) >= 0;
    for (size_t k = 1; k < byIndex.size() && apart; ++k)
        apart = (long long)byIndex[k]->Idx() >= (long long)byIndex[k - 1]->Idx() + byIndex[k - 1]->Run();
    if (!apart) {
        struct TRowOf {
            int Idx;
            const TGridItem* Item;
        };
        std::vector<TRowOf> rows;
        for (const auto& item : Taken)
            for (int k = 0; k < item->Run(); ++k) rows.push_back({item->Idx() + k, item.get()});
        // Rows of one index: the last stored first, as the items were taken.
        std::stable_sort(rows.begin(), rows.end(), [](const TRowOf& x, const TRowOf& y) { return x.Idx < y.Idx; });
        for (const TRowOf& r : rows) {
            const int pos = std::clamp(Place(r.Idx), 0, RowCount());
            MakeRowsAt(pos, 1);
            if (r.Item->Run() > 1) {
                if (r.Item->Height > 0) SetRowHeights(pos, r.Item->Height);
            } else {
                CopyRowIn(*r.Item, pos);
            }
        }
        return;
    }
    for (size_t k = 0; k < byIndex.size();) {
        // Consecutive items come back together: past the rows left, they
        // come back last, one after the other, as they would one by one.
        size_t e = k + 1;
        long long rows = byIndex[k]->Run();
        while (e < byIndex.size() && (long long)byIndex[e]->Idx() == (long long)byIndex[k]->Idx() + rows)
            rows += byIndex[e++]->Run();
        const int place = Place(byIndex[k]->Idx());
        const int pos = std::clamp(place, 0, RowCount());
        MakeRowsAt(pos, int(rows));
        int at = pos;
        for (size_t j = k; j < e; ++j) {
            CopyRowIn(*byIndex[j], at);
            at += byIndex[j]->Run();
        }
        k = e;
    }
}

// Displayed row ARow goes to a new item at Pos of the store (-1: at the
// end) standing for hidden index Idx; a blank row joins the blank item
// Last instead when that stands for the rows just before it at the same
// height. Returns the item the row went to.
TGridItem* TExStringGrid::HideOneRow(TGridItem* Last, int Pos, int ARow, int Idx, int Level, bool Take) {
    if (BlankRow(ARow)) {
        const int h = RowHeights(ARow);
        if (Last && Last->Blank() && Last->Level() == Level && Last->Height == h &&
            (long long)Last->Idx() + Last->Run() == Idx) {
            Last->SetRun(Last->Run() + 1);
            return Last;
        }
        TGridItem* item = Pos < 0 || Pos == FGridItems.Count() ? FGridItems.Add() : FGridItems.Insert(Pos);
        item->MakeBlank(TotalColCount());
        item->Height = h;
        item->SetIdx(Idx);
        item->SetLevel(Level);
        return item;
    }
    TGridItem* item = Pos < 0 || Pos == FGridItems.Count() ? FGridItems.Add() : FGridItems.Insert(Pos);
    if (Take) {
        item->RowKey = Data().PeekRowKey(ARow);
        item->TakeCells(Data().TakeRow(ARow), TotalColCount());
        item->Height = RowHeights(ARow);
    } else {
        CopyRowOut(ARow, *item);
    }
    item->SetIdx(Idx);
    item->SetLevel(Level);
    return item;
}

// ---------------------------------------------------------------------------
// Rows put in and taken out under hidden rows

namespace {

// Rows From .. From + Count - 1 of a count of rows.
struct TRowsAt {
    long long From, Count;
};

// Rows put in (Inserted: Runs' one run, before the row at its place) or
// taken out at Runs, counted among the rows that Items leave out, counted
// again with Items' rows in place: each item's rows stand one after another
// from its index on (as RealRowIndex counts them), and a row moves past
// each item's rows at or before it. New rows go after the hidden rows just
// before their place. With Move, each item moves by the rows put in or
// taken out before it. Items: in order of index.
std::vector<TRowsAt> RowsAmongHiddenItems(const std::vector<TGridItem*>& Items, const std::vector<TRowsAt>& Runs,
                                          bool Inserted, bool Move) {
    const size_t n = Items.size();
    std::vector<long long> at(n);
    long long reach = LLONG_MIN;
    for (size_t k = 0; k < n; ++k) {
        at[k] = std::max<long long>(Items[k]->Idx(), reach);
        reach = at[k] + Items[k]->Run();
    }
    std::vector<TRowsAt> among;
    size_t k = 0;
    long long passed = 0;  // the items' rows before the row looked at
    for (const TRowsAt& run : Runs) {
        long long from = run.From + passed, left = run.Count;
        for (;;) {
            while (k < n && at[k] <= from) {
                passed += Items[k]->Run();
                from += Items[k]->Run();
                ++k;
            }
            if (Inserted) {
                among.push_back({from, left});
                break;
            }
            // Taken rows are rows of the count: an item's rows among them part the run.
            const long long m = std::min(left, (k < n ? at[k] : LLONG_MAX) - from);
            among.push_back({from, m});
            from += m;
            if ((left -= m) == 0) break;
        }
    }
    if (Move) {
        size_t r = 0;
        long long before = 0;
        for (size_t j = 0; j < n; ++j) {
            while (r < among.size() && among[r].From < at[j]) before += among[r++].Count;
            if (before != 0) Items[j]->SetIdx(int(Items[j]->Idx() + (Inserted ? before : -before)));
        }
    }
    return among;
}

}  // namespace

// The same as removing the rows one at a time, where each hidden row after
// the one removed moves up by one: a hidden row between the removed ones
// moves up by those before it only.
void TExStringGrid::RealRowsRemoved(int RowIndex, int RCount) {
    if (FGridItems.Empty()) {
        RowRunsRemoved({{RowIndex, RCount}}, true);
        return;
    }
    if (FGridItems.Stacked()) {
        // The lists count real rows as RealRowIndex does; each level's
        // hidden rows move as their own level counts the rows.
        std::vector<TRowRun> runs;
        for (const TRowsAt& r : RowsAmongHiddenItems(FGridItems.ByIndex(), {{RowIndex, RCount}}, false, false))
            runs.push_back({int(r.From), int(r.Count)});
        RowRunsRemoved(runs, true);
        StackedRowsChanged(RowIndex, RCount, false);
        return;
    }
    // Items naming the same index stand for the same rows, and each of
    // their rows stands where the others do: they count as one block.
    if (FGridItems.Disjoint()) {
        std::vector<TRowRun> runs;
        for (const auto& [from, count] : FGridItems.ShownRowsRemoved(RowIndex, RCount)) runs.push_back({from, count});
        RowRunsRemoved(runs, true);
        return;
    }
    SplitRunsAtEdges();
    // In order of index, those of one index in the store's order.
    const std::vector<TGridItem*> items = FGridItems.ByIndex();
    struct TBlock {
        size_t First, Last;  // items[First .. Last - 1]
        long long Rows;      // the hidden rows it counts
        long long Before;    // the hidden rows counted before it
        long long At;        // the real row its first hidden row stands at
    };
    std::vector<TBlock> blocks;
    long long counted = 0;
    for (size_t k = 0; k < items.size();) {
        size_t e = k;
        long long rows = 0;
        while (e < items.size() && items[e]->Idx() == items[k]->Idx()) rows += items[e++]->Run();
        // As RealRowIndex counts them: a filter stacked on another may name
        // an index twice, and the second stands one row after the first.
        const long long at =
            blocks.empty() ? items[k]->Idx() : std::max<long long>(items[k]->Idx(), blocks.back().At + blocks.back().Rows);
        blocks.push_back({k, e, rows, counted, at});
        counted += rows;
        k = e;
    }
    // The first removed row's real index, past the hidden rows before it.
    size_t below = 0;
    long long first = RowIndex;
    while (below < blocks.size() && blocks[below].At <= first) {
        first += blocks[below].Rows;
        ++below;
    }
    // The removed rows in runs between the hidden rows among them.
    std::vector<TRowRun> runs;
    long long from = first, left = RCount;
    for (size_t k = below; left > 0; ++k) {
        const long long stop = k < blocks.size() ? blocks[k].At : LLONG_MAX;
        const long long n = std::min(left, stop - from);
        if (n > 0) runs.push_back({int(from), int(n)});
        left -= n;
        from = k < blocks.size() ? stop + blocks[k].Rows : from;
    }
    RowRunsRemoved(runs, true);
    // The shown rows from the first removed one up to a hidden row are
    // those removed before it, all of them past the last.
    const long long belowRows = below < blocks.size() ? blocks[below].Before : counted;
    for (size_t k = below; k < blocks.size(); ++k) {
        const long long up = std::min<long long>(RCount, blocks[k].At - first - (blocks[k].Before - belowRows));
        for (size_t j = blocks[k].First; j < blocks[k].Last; ++j) items[j]->SetIdx(items[j]->Idx() - int(up));
    }
}

// A level's hidden rows stand among the rows shown when it was made, the
// levels made after it shown: the rows put in or taken out are counted
// among the latest level's rows first, then each earlier level's.
void TExStringGrid::StackedRowsChanged(int RowIndex, int RCount, bool Inserted) {
    std::map<int, std::vector<TGridItem*>, std::greater<int>> levels;
    for (TGridItem* i : FGridItems.ByIndex()) levels[std::max(i->Level(), 0)].push_back(i);
    std::vector<TRowsAt> runs = {{RowIndex, RCount}};
    for (auto& [level, items] : levels) runs = RowsAmongHiddenItems(items, runs, Inserted, true);
}

void TExStringGrid::RealRowsInserted(int RowIndex, int RCount) {
    if (FGridItems.Empty()) return;
    if (FGridItems.Stacked() || !FGridItems.Disjoint()) StackedRowsChanged(RowIndex, RCount, true);
    else FGridItems.ShownRowsInserted(RowIndex, RCount);
}
