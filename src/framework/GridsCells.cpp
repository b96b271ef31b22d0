// The cell store of the string grid.
#include "framework/Grids.h"

#include <algorithm>
#include <climits>
#include <new>
#include <type_traits>

namespace {

const String kEmpty;

void CheckIndex(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0) throw EInvalidGridOperation("Grid index out of range");
}

// A row holds at most INT_MAX cells (its extent is an int): a cell stored at
// INT_MAX would make it one longer.
void CheckStoredColumn(int ACol) {
    if (ACol == INT_MAX) throw EInvalidGridOperation("Grid index out of range");
}

// Moves the item at FromIndex of v to ToIndex, the ones between shifting by one.
template <class T>
void MoveItem(std::vector<T>& v, int FromIndex, int ToIndex) {
    if (FromIndex < ToIndex)
        std::rotate(v.begin() + FromIndex, v.begin() + FromIndex + 1, v.begin() + ToIndex + 1);
    else
        std::rotate(v.begin() + ToIndex, v.begin() + FromIndex, v.begin() + FromIndex + 1);
}

}  // namespace

TGridCells::Row* TGridCells::Row::Make(int EndCap, int CharCap) {
    void* block = ::operator new(sizeof(Row) + size_t(EndCap) * sizeof(int) + size_t(CharCap) * sizeof(Char));
    Row* r = new (block) Row;
    r->endCap = EndCap;
    r->packedCap = CharCap;
    return r;
}

void TGridCells::Row::Free(Row* R) {
    if (!R) return;
    R->~Row();
    ::operator delete(R);
}

void TGridCells::Row::Reserve(Row*& R, int Ends, int Chars) {
    if (Ends <= R->endCap && Chars <= R->packedCap) return;
    // Doubling what runs short keeps a row that keeps growing at a few moves.
    const auto grow = [](int Need, int Cap, int Least) {
        if (Need <= Cap) return Cap;
        const long long doubled = std::max(2LL * Cap, static_cast<long long>(Least));
        return static_cast<int>(std::clamp<long long>(doubled, Need, INT_MAX));
    };
    Row* grown = Make(grow(Ends, R->endCap, 4), grow(Chars, R->packedCap, 16));
    grown->endCount = R->endCount;
    grown->packedLen = R->packedLen;
    grown->objects = std::move(R->objects);
    std::copy_n(R->Ends(), R->endCount, grown->Ends());
    std::copy_n(R->Chars(), R->packedLen, grown->Chars());
    Free(R);
    R = grown;
}

// Short texts are copied here in two overlapping pieces and not by the
// library's block copy: on processors with wide vector registers that copy
// slows down the plain code run after it, which a fill does for every cell
// (filling 100,000 x 20 cells took twice the time).
inline void TGridCells::Row::AppendPacked(Row*& R, const String& Text) {
    const int n = static_cast<int>(Text.size());
    if (R->endCount == R->endCap || R->packedLen + n > R->packedCap) Reserve(R, R->endCount + 1, R->packedLen + n);
    Row& r = *R;
    Char* d = r.Chars() + r.packedLen;
    const Char* s = Text.data();
    const auto piece = [&]<int Chars>(std::integral_constant<int, Chars>) {
        __builtin_memcpy(d, s, Chars * sizeof(Char));
        __builtin_memcpy(d + n - Chars, s + n - Chars, Chars * sizeof(Char));
    };
    if (n > 16) std::copy_n(s, n, d);
    else if (n >= 8) piece(std::integral_constant<int, 8>());
    else if (n >= 4) piece(std::integral_constant<int, 4>());
    else if (n >= 2) piece(std::integral_constant<int, 2>());
    else if (n == 1) d[0] = s[0];
    r.packedLen += n;
    r.Ends()[r.endCount++] = r.packedLen;
}

TGridCells::~TGridCells() { Clear(); }

void TGridCells::FreeRow(int ARow) {
    Row::Free(rows_[ARow]);
    rows_[ARow] = nullptr;
}

bool TGridCells::Row::Empty() const {
    const bool noText = isPacked ? packedLen == 0
                                 : std::all_of(texts.begin(), texts.end(), [](const String& s) { return s.empty(); });
    return noText && std::all_of(objects.begin(), objects.end(), [](TObject* o) { return o == nullptr; });
}

void TGridCells::Row::Unpack(Row*& R) {
    if (!R->isPacked) return;
    std::vector<String> texts(size_t(R->endCount));
    int start = 0;
    for (int i = 0; i < R->endCount; ++i) {
        const int end = R->Ends()[i];
        texts[size_t(i)].assign(R->Chars() + start, size_t(end - start));
        start = end;
    }
    Row* single = Make(0, 0);
    single->isPacked = false;
    single->texts = std::move(texts);
    single->objects = std::move(R->objects);
    Free(R);
    R = single;
}

inline TGridCells::Row*& TGridCells::RowFor(int ARow) {
    if (ARow < static_cast<int>(rows_.size()) && rows_[ARow]) return rows_[ARow];
    return NewRow(ARow);
}

TGridCells::Row*& TGridCells::NewRow(int ARow) {
    if (ARow >= static_cast<int>(rows_.size())) rows_.resize(ARow + 1, nullptr);
    if (!rows_[ARow]) {
        // Rows are mostly filled one after another and as wide as the one
        // above: taking its width at once spares growing cell by cell.
        int ends = 0, chars = 0;
        if (ARow > 0 && rows_[ARow - 1]) {
            const Row& above = *rows_[ARow - 1];
            ends = above.TextCount();
            if (above.isPacked) chars = above.packedLen;
        }
        rows_[ARow] = Row::Make(ends, chars);
    }
    return rows_[ARow];
}

// Rows at the end that hold nothing are given back.
void TGridCells::Trim() {
    while (!rows_.empty() && (!rows_.back() || rows_.back()->Empty())) {
        Row::Free(rows_.back());
        rows_.pop_back();
    }
}

const String& TGridCells::Text(int ACol, int ARow) const {
    Row* r = RowAt(ARow);
    if (!r || ACol < 0 || ACol >= r->TextCount()) return kEmpty;
    Row::Unpack(rows_[size_t(ARow)]);
    return rows_[size_t(ARow)]->texts[size_t(ACol)];
}

std::u16string_view TGridCells::TTakenRow::ViewOf(const Row* r, int ACol) {
    if (!r || ACol < 0 || ACol >= r->TextCount()) return {};
    if (!r->isPacked) return r->texts[size_t(ACol)];
    const int start = ACol == 0 ? 0 : r->Ends()[ACol - 1];
    return r->Packed().substr(size_t(start), size_t(r->Ends()[ACol] - start));
}

std::u16string_view TGridCells::TextView(int ACol, int ARow) const { return TTakenRow::ViewOf(RowAt(ARow), ACol); }

TGridCells::TTakenRow& TGridCells::TTakenRow::operator=(TTakenRow&& Other) noexcept {
    if (this != &Other) {
        Row::Free(row_);
        row_ = Other.row_;
        Other.row_ = nullptr;
    }
    return *this;
}

TGridCells::TTakenRow::~TTakenRow() { Row::Free(row_); }

std::u16string_view TGridCells::TTakenRow::TextView(int ACol) const { return ViewOf(row_, ACol); }

TObject* TGridCells::TTakenRow::Object(int ACol) const {
    return !row_ || ACol < 0 || ACol >= static_cast<int>(row_->objects.size()) ? nullptr : row_->objects[size_t(ACol)];
}

TGridCells::TTakenRow TGridCells::TakeRow(int ARow) {
    Row* r = RowAt(ARow);
    if (!r) return TTakenRow();
    rows_[size_t(ARow)] = nullptr;
    Trim();
    return TTakenRow(r);
}

void TGridCells::SetText(int ACol, int ARow, const String& Value) {
    // The next cell of a row filled from left to right, with room left in
    // its block: nearly every cell of a fill, so this way makes no call.
    // Negative indexes never come this way (no row, no such next cell).
    if (Row* r = RowAt(ARow); r && r->isPacked && ACol == r->endCount && !Value.empty() && r->endCount < r->endCap &&
                              r->packedLen + static_cast<int>(Value.size()) <= r->packedCap) {
        Row::AppendPacked(rows_[size_t(ARow)], Value);
        return;
    }
    CheckIndex(ACol, ARow);
    SetTextElsewhere(ACol, ARow, Value);
}

// Also the next cell of a row filled from left to right when its block is
// full or the row is new.
void TGridCells::SetTextElsewhere(int ACol, int ARow, const String& Value) {
    if (Value.empty()) {
        if (!RowAt(ARow) || ACol >= RowAt(ARow)->TextCount()) return;
        Row*& r = rows_[size_t(ARow)];
        Row::Unpack(r);
        r->texts[ACol].clear();
        while (!r->texts.empty() && r->texts.back().empty()) r->texts.pop_back();
        if (r->Empty()) FreeRow(ARow);
        Trim();
        return;
    }
    CheckStoredColumn(ACol);
    Row*& r = RowFor(ARow);
    if (r->isPacked && ACol >= r->endCount) {
        // The cells skipped stay empty.
        if (ACol > r->endCount) {
            Row::Reserve(r, ACol + 1, r->packedLen + static_cast<int>(Value.size()));
            std::fill(r->Ends() + r->endCount, r->Ends() + ACol, r->packedLen);
            r->endCount = ACol;
        }
        Row::AppendPacked(r, Value);
        return;
    }
    Row::Unpack(r);
    if (ACol >= static_cast<int>(r->texts.size())) r->texts.resize(ACol + 1);
    r->texts[ACol] = Value;
}

void TGridCells::SetObject(int ACol, int ARow, TObject* Value) {
    CheckIndex(ACol, ARow);
    if (!Value) {
        Row* r = RowAt(ARow);
        if (!r || ACol >= static_cast<int>(r->objects.size())) return;
        r->objects[ACol] = nullptr;
        while (!r->objects.empty() && !r->objects.back()) r->objects.pop_back();
        if (r->Empty()) FreeRow(ARow);
        Trim();
        return;
    }
    CheckStoredColumn(ACol);
    Row& r = *RowFor(ARow);
    if (ACol >= static_cast<int>(r.objects.size())) r.objects.resize(ACol + 1, nullptr);
    r.objects[ACol] = Value;
}

void TGridCells::InsertRow(int ARow) {
    if (ARow < 0 || ARow >= static_cast<int>(rows_.size())) return;
    rows_.insert(rows_.begin() + ARow, nullptr);
}

void TGridCells::DeleteRow(int ARow) {
    if (ARow < 0 || ARow >= static_cast<int>(rows_.size())) return;
    FreeRow(ARow);
    rows_.erase(rows_.begin() + ARow);
    Trim();
}

void TGridCells::MoveRow(int FromIndex, int ToIndex) {
    if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0) return;
    const int need = std::max(FromIndex, ToIndex) + 1;
    if (need > static_cast<int>(rows_.size())) {
        // Moving rows that hold nothing changes nothing.
        if (FromIndex >= static_cast<int>(rows_.size()) && ToIndex >= static_cast<int>(rows_.size())) return;
        rows_.resize(need, nullptr);
    }
    MoveItem(rows_, FromIndex, ToIndex);
    Trim();
}

void TGridCells::SwapRows(int A, int B) {
    if (A == B || A < 0 || B < 0) return;
    const int extent = static_cast<int>(rows_.size());
    if (A >= extent && B >= extent) return;  // two rows that hold nothing
    if (std::max(A, B) >= extent) rows_.resize(std::max(A, B) + 1, nullptr);
    std::swap(rows_[A], rows_[B]);
    Trim();
}

void TGridCells::InsertColumn(int ACol) {
    if (ACol < 0) return;
    for (auto& r : rows_) {
        if (!r) continue;
        Row::Unpack(r);
        if (ACol < static_cast<int>(r->texts.size())) r->texts.insert(r->texts.begin() + ACol, String());
        if (ACol < static_cast<int>(r->objects.size())) r->objects.insert(r->objects.begin() + ACol, nullptr);
    }
}

void TGridCells::DeleteColumn(int ACol) {
    if (ACol < 0) return;
    for (auto& r : rows_) {
        if (!r) continue;
        Row::Unpack(r);
        if (ACol < static_cast<int>(r->texts.size())) r->texts.erase(r->texts.begin() + ACol);
        if (ACol < static_cast<int>(r->objects.size())) r->objects.erase(r->objects.begin() + ACol);
        while (!r->texts.empty() && r->texts.back().empty()) r->texts.pop_back();
        while (!r->objects.empty() && !r->objects.back()) r->objects.pop_back();
        if (r->Empty()) {
            Row::Free(r);
            r = nullptr;
        }
    }
    Trim();
}

void TGridCells::MoveColumn(int FromIndex, int ToIndex) {
    if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0) return;
    const int need = std::max(FromIndex, ToIndex) + 1;
    for (auto& r : rows_) {
        if (!r) continue;
        Row::Unpack(r);
        if (static_cast<int>(r->texts.size()) > std::min(FromIndex, ToIndex)) {
            if (static_cast<int>(r->texts.size()) < need) r->texts.resize(need);
            MoveItem(r->texts, FromIndex, ToIndex);
            while (!r->texts.empty() && r->texts.back().empty()) r->texts.pop_back();
        }
        if (static_cast<int>(r->objects.size()) > std::min(FromIndex, ToIndex)) {
            if (static_cast<int>(r->objects.size()) < need) r->objects.resize(need, nullptr);
            MoveItem(r->objects, FromIndex, ToIndex);
            while (!r->objects.empty() && !r->objects.back()) r->objects.pop_back();
        }
    }
}

void TGridCells::ClearRowsFrom(int ARow) {
    ARow = std::max(ARow, 0);
    for (int i = ARow; i < static_cast<int>(rows_.size()); ++i) Row::Free(rows_[i]);
    if (ARow < static_cast<int>(rows_.size())) rows_.resize(ARow);
    Trim();
}

void TGridCells::ClearColumnsFrom(int ACol) {
    ACol = std::max(ACol, 0);
    for (auto& r : rows_) {
        if (!r) continue;
        Row::Unpack(r);
        if (static_cast<int>(r->texts.size()) > ACol) r->texts.resize(ACol);
        if (static_cast<int>(r->objects.size()) > ACol) r->objects.resize(ACol);
        if (r->Empty()) {
            Row::Free(r);
            r = nullptr;
        }
    }
    Trim();
}

void TGridCells::Clear() {
    for (Row* r : rows_) Row::Free(r);
    rows_.clear();
}

int TGridCells::TextExtent(int ARow) const {
    const Row* r = RowAt(ARow);
    return r ? r->TextCount() : 0;
}

long long TGridCells::SlotsInUse() const {
    long long n = 0;
    for (const auto& r : rows_)
        if (r) n += static_cast<long long>(r->TextCount()) + static_cast<long long>(r->objects.size());
    return n;
}
