// The cell store of the string grid.
#include "framework/Grids.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <type_traits>

#include <sys/mman.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define GRID_CELLS_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(GRID_CELLS_LEAK_CHECKED)
#define GRID_CELLS_LEAK_CHECKED 1
#endif
#ifdef GRID_CELLS_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

// Under the address sanitizer the arena marks what no row owns (free blocks,
// the unused end of each chunk, a guard after every block) as unaddressable,
// so that a write past a row's block or a read of a freed row is reported as
// it would be for memory of the allocator's own.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRID_CELLS_POISONED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(GRID_CELLS_POISONED)
#define GRID_CELLS_POISONED 1
#endif
#ifdef GRID_CELLS_POISONED
#include <sanitizer/asan_interface.h>
#endif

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

// ---------------------------------------------------------------------------
// The rows' arena. A fill of many rows asks for as many blocks; taken from the
// allocator one by one, each page of them is fresh memory that the system
// maps on first touch (a fault per 4 KiB, tens of microseconds each on a busy
// virtual machine). The arena takes its memory in chunks and hands out blocks
// of a few size classes; a freed block goes to its class's list for the next
// row of that size. Most stores are small (a form's grid of a few rows): the
// first chunk is a few KiB from the allocator and each next one twice the
// last, so that a store holds at most about twice what its rows need. Once a
// store would grow past kLargeFromBytes, its chunks are 2 MiB, one large page
// each where the system gives them. Those go back when the store is
// cleared or destroyed (and no taken row holds a block), to a keeper that
// gives them to the next large store: their pages have been touched once
// already.

namespace {

constexpr std::size_t kFirstChunkBytes = std::size_t(4) << 10;
constexpr std::size_t kChunkBytes = std::size_t(2) << 20;
// A large page is zeroed whole on its first touch, in the time of some 20
// faults of small pages on a busy virtual machine (measured: a first fill of
// 10,000 rows of 20 cells took 9.6 ms and 563 faults in small pages, 2.7 ms
// and 116 faults in large pages after its first 256 KiB). A store that has
// filled 256 KiB (64 faults) and goes on growing gains by them; a smaller
// one would hold 2 MiB for the little it needs.
constexpr std::size_t kLargeFromBytes = std::size_t(256) << 10;

// Classes 1 to 64 are 16-byte steps up to 1 KiB; 65 to 96 quarter steps of
// each doubling up to 256 KiB. Class 0 is a block of its own from the allocator.
constexpr int kClasses = 97;
constexpr std::size_t kLargestClassed = std::size_t(256) << 10;

int SizeClass(std::size_t Bytes) {
    if (Bytes <= 1024) return int((std::max<std::size_t>(Bytes, 1) + 15) / 16);
    if (Bytes > kLargestClassed) return 0;
    const int o = std::bit_width(Bytes - 1) - 1;  // 2^o < Bytes <= 2^(o+1)
    const std::size_t base = std::size_t(1) << o, step = base / 4;
    const int sub = int((Bytes - base + step - 1) / step);
    return 64 + (o - 10) * 4 + sub;
}

std::size_t ClassBytes(int Class) {
    if (Class <= 64) return std::size_t(Class) * 16;
    const int o = 10 + (Class - 65) / 4, sub = (Class - 65) % 4 + 1;
    const std::size_t base = std::size_t(1) << o;
    return base + std::size_t(sub) * (base / 4);
}

#ifdef GRID_CELLS_POISONED
// Unaddressable bytes after every block, as the allocator leaves: a write
// that runs off a row's end lands there, not in the next row.
constexpr std::size_t kGuardBytes = 16;
void Poison(const void* At, std::size_t Bytes) { ASAN_POISON_MEMORY_REGION(At, Bytes); }
void Unpoison(const void* At, std::size_t Bytes) { ASAN_UNPOISON_MEMORY_REGION(At, Bytes); }
#else
constexpr std::size_t kGuardBytes = 0;
void Poison(const void*, std::size_t) {}
void Unpoison(const void*, std::size_t) {}
#endif

// Chunks given up by stores, for the next one; the system may take their
// pages back meanwhile under memory pressure.
class TSpareRowChunks {
public:
    static constexpr std::size_t KeptChunks = 32;  // 64 MiB

    std::byte* Take() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (chunks_.empty()) return nullptr;
        std::byte* data = chunks_.back();
        chunks_.pop_back();
        return data;
    }
    // False when the keeper is full: the caller unmaps the chunk.
    bool Keep(std::byte* Data) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (chunks_.size() >= KeptChunks) return false;
#ifdef MADV_FREE
        ::madvise(Data, kChunkBytes, MADV_FREE);
#endif
        chunks_.push_back(Data);
        return true;
    }

private:
    std::mutex mutex_;
    std::vector<std::byte*> chunks_;
};

// Never destroyed: grids may be freed during the program's exit.
TSpareRowChunks& SpareRowChunks() {
    static TSpareRowChunks* spare = new TSpareRowChunks;
    return *spare;
}

// A fresh chunk aligned to its size (so that it can be one large page), nil
// when the system has none.
std::byte* MapRowChunk() {
    void* raw = ::mmap(nullptr, 2 * kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kChunkBytes - 1) & ~(std::uintptr_t(kChunkBytes) - 1);
    if (aligned > start) ::munmap(raw, aligned - start);
    if (const std::uintptr_t tail = start + 2 * kChunkBytes - (aligned + kChunkBytes); tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + kChunkBytes), tail);
    auto* data = reinterpret_cast<std::byte*>(aligned);
#ifdef MADV_HUGEPAGE
    ::madvise(data, kChunkBytes, MADV_HUGEPAGE);
#endif
    return data;
}

}  // namespace

class TGridCells::TRowArena {
public:
    TRowArena() = default;
    TRowArena(const TRowArena&) = delete;
    TRowArena& operator=(const TRowArena&) = delete;
    ~TRowArena() { ReleaseChunks(); }

    // A block of at least Bytes; Class receives its size class, Bytes its size.
    void* Allocate(std::size_t& Bytes, unsigned char& Class) {
        const int c = SizeClass(Bytes);
        Class = static_cast<unsigned char>(c);
        if (c == 0) {
            void* block = ::operator new(Bytes);
            large_ += static_cast<long long>(Bytes);
            ++live_;
            return block;
        }
        Bytes = ClassBytes(c);
        if (void* block = free_[size_t(c)]) {
            Unpoison(block, Bytes);
            free_[size_t(c)] = *static_cast<void**>(block);
            ++live_;
            return block;
        }
        const std::size_t taken = Bytes + kGuardBytes;
        if (left_ < taken) NewChunk(taken);
        ++live_;
        void* block = next_;
        Unpoison(block, Bytes);
        next_ += taken;
        left_ -= taken;
        return block;
    }
    void Release(void* Block, unsigned char Class, std::size_t LargeBytes) {
        --live_;
        if (Class == 0) {
            large_ -= static_cast<long long>(LargeBytes);
            ::operator delete(Block);
            return;
        }
        *static_cast<void**>(Block) = free_[Class];
        free_[Class] = Block;
        Poison(Block, ClassBytes(Class));
    }
    // With no block in use, the chunks go back (a cleared store).
    void ReleaseIfUnused() {
        if (live_ == 0) ReleaseChunks();
    }
    long long Bytes() const { return static_cast<long long>(chunkBytes_) + large_; }

private:
    struct TChunk {
        std::byte* Data;
        std::size_t Bytes;
        bool Mapped;
    };
    // A chunk with room for a block of Least bytes: twice the last one, or a
    // large page once the store would grow past kLargeFromBytes.
    void NewChunk(std::size_t Least) {
        chunks_.reserve(chunks_.size() + 1);
        const std::size_t last = chunks_.empty() ? 0 : chunks_.back().Bytes;
        const std::size_t bytes = std::max({kFirstChunkBytes, 2 * last, std::bit_ceil(Least)});
        if (chunkBytes_ + bytes > kLargeFromBytes) NewLargeChunk();
        else chunks_.push_back({new std::byte[bytes], bytes, false});
        next_ = chunks_.back().Data;
        left_ = chunks_.back().Bytes;
        chunkBytes_ += left_;
        // Only the blocks handed out become addressable.
        Poison(next_, left_);
    }
    void NewLargeChunk() {
        std::byte* data = SpareRowChunks().Take();
        if (!data) data = MapRowChunk();
        const bool mapped = data != nullptr;
        if (!data) data = new std::byte[kChunkBytes];
#ifdef GRID_CELLS_LEAK_CHECKED
        // The leak checker looks for pointers in the heap and in the program's
        // own variables, not in mapped pages: a row's texts held here would
        // count as lost while the store lives.
        if (mapped) __lsan_register_root_region(data, kChunkBytes);
#endif
        chunks_.push_back({data, kChunkBytes, mapped});
    }
    void ReleaseChunks() {
        for (const TChunk& chunk : chunks_) {
            // Memory going back to the allocator or the system, or to the
            // next store (which marks it anew), is left addressable.
            Unpoison(chunk.Data, chunk.Bytes);
            if (!chunk.Mapped) {
                delete[] chunk.Data;
                continue;
            }
#ifdef GRID_CELLS_LEAK_CHECKED
            __lsan_unregister_root_region(chunk.Data, kChunkBytes);
#endif
            if (!SpareRowChunks().Keep(chunk.Data)) ::munmap(chunk.Data, kChunkBytes);
        }
        chunks_.clear();
        chunkBytes_ = 0;
        free_.fill(nullptr);
        next_ = nullptr;
        left_ = 0;
    }
    std::vector<TChunk> chunks_;
    std::size_t chunkBytes_ = 0;
    std::array<void*, kClasses> free_{};
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
    long long live_ = 0;
    long long large_ = 0;
};

TGridCells::TGridCells() : arena_(std::make_shared<TRowArena>()) {}

long long TGridCells::ArenaBytes() const { return arena_->Bytes(); }

namespace {

std::size_t RowBytes(std::size_t Header, int EndCap, int CharCap) {
    return Header + size_t(EndCap) * sizeof(int) + size_t(CharCap) * sizeof(Char);
}

}  // namespace

TGridCells::Row* TGridCells::Row::Make(TRowArena& A, int EndCap, int CharCap) {
    std::size_t bytes = RowBytes(sizeof(Row), EndCap, CharCap);
    unsigned char cls = 0;
    void* block = A.Allocate(bytes, cls);
    Row* r = new (block) Row;
    r->sizeClass = cls;
    r->endCap = EndCap;
    // The room the size class leaves over holds more characters.
    const std::size_t room = (bytes - RowBytes(sizeof(Row), EndCap, 0)) / sizeof(Char);
    r->packedCap = static_cast<int>(std::min<std::size_t>(room, INT_MAX));
    return r;
}

void TGridCells::Row::Free(TRowArena& A, Row* R) {
    if (!R) return;
    const unsigned char cls = R->sizeClass;
    const std::size_t bytes = RowBytes(sizeof(Row), R->endCap, R->packedCap);
    R->~Row();
    A.Release(R, cls, bytes);
}

void TGridCells::Row::Reserve(TRowArena& A, Row*& R, int Ends, int Chars) {
    if (Ends <= R->endCap && Chars <= R->packedCap) return;
    // Doubling what runs short keeps a row that keeps growing at a few moves.
    const auto grow = [](int Need, int Cap, int Least) {
        if (Need <= Cap) return Cap;
        const long long doubled = std::max(2LL * Cap, static_cast<long long>(Least));
        return static_cast<int>(std::clamp<long long>(doubled, Need, INT_MAX));
    };
    Row* grown = Make(A, grow(Ends, R->endCap, 4), grow(Chars, R->packedCap, 16));
    grown->endCount = R->endCount;
    grown->packedLen = R->packedLen;
    grown->objects = std::move(R->objects);
    std::copy_n(R->Ends(), R->endCount, grown->Ends());
    std::copy_n(R->Chars(), R->packedLen, grown->Chars());
    Free(A, R);
    R = grown;
}

// Short texts are copied here in two overlapping pieces and not by the
// library's block copy: on processors with wide vector registers that copy
// slows down the plain code run after it, which a fill does for every cell
// (filling 100,000 x 20 cells took twice the time).
inline void TGridCells::Row::AppendPacked(TRowArena& A, Row*& R, std::u16string_view Text) {
    const int n = static_cast<int>(Text.size());
    if (R->endCount == R->endCap || R->packedLen + n > R->packedCap) Reserve(A, R, R->endCount + 1, R->packedLen + n);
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
    Row::Free(*arena_, rows_[ARow]);
    rows_[ARow] = nullptr;
}

bool TGridCells::Row::Empty() const {
    // The last text or object is mostly held (the ends are trimmed): a wide
    // row need not be looked along for it.
    if (!isPacked && !texts.empty() && !texts.back().empty()) return false;
    if (!objects.empty() && objects.back()) return false;
    const bool noText = isPacked ? packedLen == 0
                                 : std::all_of(texts.begin(), texts.end(), [](const String& s) { return s.empty(); });
    return noText && std::all_of(objects.begin(), objects.end(), [](TObject* o) { return o == nullptr; });
}

void TGridCells::Row::Unpack(TRowArena& A, Row*& R) {
    if (!R->isPacked) return;
    std::vector<String> texts(size_t(R->endCount));
    int start = 0;
    for (int i = 0; i < R->endCount; ++i) {
        const int end = R->Ends()[i];
        texts[size_t(i)].assign(R->Chars() + start, size_t(end - start));
        start = end;
    }
    Row* single = Make(A, 0, 0);
    single->isPacked = false;
    single->texts = std::move(texts);
    single->objects = std::move(R->objects);
    Free(A, R);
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
        // above: taking its width at once spares growing cell by cell. Only
        // as many cells as that row holds characters, though: a row of a
        // few far cells would give every new row under it its whole width.
        int ends = 0, chars = 0;
        if (ARow > 0 && rows_[ARow - 1] && rows_[ARow - 1]->isPacked) {
            const Row& above = *rows_[ARow - 1];
            ends = std::min(above.endCount, above.packedLen);
            chars = above.packedLen;
        }
        rows_[ARow] = Row::Make(*arena_, ends, chars);
    }
    return rows_[ARow];
}

// Rows at the end that hold nothing are given back.
void TGridCells::Trim() {
    while (!rows_.empty() && (!rows_.back() || rows_.back()->Empty())) {
        Row::Free(*arena_, rows_.back());
        rows_.pop_back();
    }
}

const String& TGridCells::Text(int ACol, int ARow) const {
    Row* r = RowAt(ARow);
    if (!r || ACol < 0 || ACol >= r->TextCount()) return kEmpty;
    Row::Unpack(*arena_, rows_[size_t(ARow)]);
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
        if (row_) Row::Free(*arena_, row_);
        row_ = Other.row_;
        arena_ = std::move(Other.arena_);
        Other.row_ = nullptr;
    }
    return *this;
}

TGridCells::TTakenRow::~TTakenRow() {
    if (row_) Row::Free(*arena_, row_);
}

std::u16string_view TGridCells::TTakenRow::TextView(int ACol) const { return ViewOf(row_, ACol); }

TObject* TGridCells::TTakenRow::Object(int ACol) const {
    return !row_ || ACol < 0 || ACol >= static_cast<int>(row_->objects.size()) ? nullptr : row_->objects[size_t(ACol)];
}

int TGridCells::TTakenRow::CellExtent() const {
    return row_ ? std::max(row_->TextCount(), static_cast<int>(row_->objects.size())) : 0;
}

TGridCells::TTakenRow TGridCells::CopyRow(int ARow) const {
    const Row* r = RowAt(ARow);
    if (!r) return TTakenRow();
    Row* copy = Row::Make(*arena_, r->isPacked ? r->endCount : 0, r->isPacked ? r->packedLen : 0);
    copy->isPacked = r->isPacked;
    if (r->isPacked) {
        copy->endCount = r->endCount;
        copy->packedLen = r->packedLen;
        std::copy_n(r->Ends(), r->endCount, copy->Ends());
        std::copy_n(r->Chars(), r->packedLen, copy->Chars());
    } else {
        copy->texts = r->texts;
    }
    copy->objects = r->objects;
    return TTakenRow(copy, arena_);
}

TGridCells::TTakenRow TGridCells::TakeRow(int ARow) {
    ShapeChanging();
    rowKeys_.Set(ARow, 0);
    Row* r = RowAt(ARow);
    if (!r) return TTakenRow();
    rows_[size_t(ARow)] = nullptr;
    Trim();
    return TTakenRow(r, arena_);
}

void TGridCells::SetText(int ACol, int ARow, std::u16string_view Value) {
    // The next cell of a row filled from left to right, with room left in
    // its block: nearly every cell of a fill, so this way makes no call.
    // Negative indexes never come this way (no row, no such next cell).
    if (Row* r = RowAt(ARow); r && r->isPacked && ACol == r->endCount && !Value.empty() && r->endCount < r->endCap &&
                              r->packedLen + static_cast<int>(Value.size()) <= r->packedCap) {
        Row::AppendPacked(*arena_, rows_[size_t(ARow)], Value);
        return;
    }
    CheckIndex(ACol, ARow);
    SetTextElsewhere(ACol, ARow, Value);
}

// Also the next cell of a row filled from left to right when its block is
// full or the row is new.
void TGridCells::SetTextElsewhere(int ACol, int ARow, std::u16string_view Value) {
    if (Value.empty()) {
        // An empty cell stays as it is: a whole row cleared cell by cell
        // would otherwise unpack it and look along it at every cell.
        if (!RowAt(ARow) || ACol >= RowAt(ARow)->TextCount() || TextView(ACol, ARow).empty()) return;
        Row*& r = rows_[size_t(ARow)];
        Row::Unpack(*arena_, r);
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
            Row::Reserve(*arena_, r, ACol + 1, r->packedLen + static_cast<int>(Value.size()));
            std::fill(r->Ends() + r->endCount, r->Ends() + ACol, r->packedLen);
            r->endCount = ACol;
        }
        Row::AppendPacked(*arena_, r, Value);
        return;
    }
    Row::Unpack(*arena_, r);
    if (ACol >= static_cast<int>(r->texts.size())) r->texts.resize(ACol + 1);
    r->texts[ACol].assign(Value);
}

void TGridCells::SetObject(int ACol, int ARow, TObject* Value) {
    CheckIndex(ACol, ARow);
    if (!Value) {
        Row* r = RowAt(ARow);
        if (!r || ACol >= static_cast<int>(r->objects.size())) return;
        if (!r->objects[ACol]) return;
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

void TGridCells::InsertRow(int ARow, int Count) {
    if (Count > 0) ShapeChanging();
    rowKeys_.Insert(ARow, Count);
    if (ARow < 0 || ARow >= static_cast<int>(rows_.size()) || Count <= 0) return;
    rows_.insert(rows_.begin() + ARow, size_t(Count), nullptr);
}

void TGridCells::DeleteRow(int ARow) { DeleteRows(ARow, 1); }

void TGridCells::DeleteRows(int ARow, int Count) {
    if (ARow < 0 || Count <= 0) return;
    ShapeChanging();
    rowKeys_.Erase(ARow, Count);
    if (ARow >= static_cast<int>(rows_.size())) return;
    const int end = ARow + std::min(Count, static_cast<int>(rows_.size()) - ARow);
    for (int r = ARow; r < end; ++r) FreeRow(r);
    rows_.erase(rows_.begin() + ARow, rows_.begin() + end);
    Trim();
}

void TGridCells::MoveRow(int FromIndex, int ToIndex) {
    if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0) return;
    ShapeChanging();
    rowKeys_.Move(FromIndex, ToIndex);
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
    ShapeChanging();
    rowKeys_.Swap(A, B);
    const int extent = static_cast<int>(rows_.size());
    if (A >= extent && B >= extent) return;  // two rows that hold nothing
    if (std::max(A, B) >= extent) rows_.resize(std::max(A, B) + 1, nullptr);
    std::swap(rows_[A], rows_[B]);
    Trim();
}

void TGridCells::InsertColumn(int ACol, int Count) {
    if (ACol < 0 || Count <= 0) return;
    ShapeChanging();
    colKeys_.Insert(ACol, Count);
    for (auto& r : rows_) {
        if (!r) continue;
        Row::Unpack(*arena_, r);
        if (ACol < static_cast<int>(r->texts.size())) r->texts.insert(r->texts.begin() + ACol, size_t(Count), String());
        if (ACol < static_cast<int>(r->objects.size()))
            r->objects.insert(r->objects.begin() + ACol, size_t(Count), nullptr);
    }
}

void TGridCells::DeleteColumn(int ACol) {
    if (ACol < 0) return;
    ShapeChanging();
    colKeys_.Erase(ACol);
    for (auto& r : rows_) {
        if (!r) continue;
        Row::Unpack(*arena_, r);
        if (ACol < static_cast<int>(r->texts.size())) r->texts.erase(r->texts.begin() + ACol);
        if (ACol < static_cast<int>(r->objects.size())) r->objects.erase(r->objects.begin() + ACol);
        while (!r->texts.empty() && r->texts.back().empty()) r->texts.pop_back();
        while (!r->objects.empty() && !r->objects.back()) r->objects.pop_back();
        if (r->Empty()) {
            Row::Free(*arena_, r);
            r = nullptr;
        }
    }
    Trim();
}

void TGridCells::MoveColumn(int FromIndex, int ToIndex) {
    if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0) return;
    ShapeChanging();
    colKeys_.Move(FromIndex, ToIndex);
    const int need = std::max(FromIndex, ToIndex) + 1;
    for (auto& r : rows_) {
        if (!r) continue;
        Row::Unpack(*arena_, r);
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

void TGridCells::ClearRow(int ARow) {
    if (!RowAt(ARow)) return;
    FreeRow(ARow);
    Trim();
}

void TGridCells::ClearRowsFrom(int ARow) {
    ARow = std::max(ARow, 0);
    ShapeChanging();
    rowKeys_.CutFrom(ARow);
    for (int i = ARow; i < static_cast<int>(rows_.size()); ++i) Row::Free(*arena_, rows_[i]);
    if (ARow < static_cast<int>(rows_.size())) rows_.resize(ARow);
    Trim();
}

void TGridCells::ClearColumnsFrom(int ACol) {
    ACol = std::max(ACol, 0);
    ShapeChanging();
    colKeys_.CutFrom(ACol);
    for (auto& r : rows_) {
        if (!r) continue;
        Row::Unpack(*arena_, r);
        if (static_cast<int>(r->texts.size()) > ACol) r->texts.resize(ACol);
        if (static_cast<int>(r->objects.size()) > ACol) r->objects.resize(ACol);
        if (r->Empty()) {
            Row::Free(*arena_, r);
            r = nullptr;
        }
    }
    Trim();
}

void TGridCells::Clear() {
    rowKeys_.Clear();
    colKeys_.Clear();
    for (Row* r : rows_) Row::Free(*arena_, r);
    rows_.clear();
    arena_->ReleaseIfUnused();
}

// ---------------------------------------------------------------------------
// Row and column keys: one counter for every store, so that a key found in
// one grid never names a row of another.

namespace {
std::atomic<std::int64_t> gLastCellKey{0};
}

std::int64_t TGridCells::TKeys::Key(int I) {
    if (I < 0) return 0;
    if (I >= static_cast<int>(keys_.size())) keys_.resize(size_t(I) + 1, 0);
    std::int64_t& k = keys_[size_t(I)];
    if (k == 0) k = ++gLastCellKey;
    return k;
}

int TGridCells::TKeys::Find(std::int64_t Key) const {
    if (Key == 0) return -1;
    const auto it = std::find(keys_.begin(), keys_.end(), Key);
    return it == keys_.end() ? -1 : int(it - keys_.begin());
}

void TGridCells::TKeys::Set(int I, std::int64_t Key) {
    if (I < 0 || (Key == 0 && I >= static_cast<int>(keys_.size()))) return;
    if (I >= static_cast<int>(keys_.size())) keys_.resize(size_t(I) + 1, 0);
    keys_[size_t(I)] = Key;
}

void TGridCells::TKeys::Insert(int I, int Count) {
    if (I >= 0 && Count > 0 && I < static_cast<int>(keys_.size())) keys_.insert(keys_.begin() + I, size_t(Count), 0);
}

void TGridCells::TKeys::Erase(int I, int Count) {
    const int n = static_cast<int>(keys_.size());
    if (I >= 0 && I < n && Count > 0) keys_.erase(keys_.begin() + I, keys_.begin() + I + std::min(Count, n - I));
}

void TGridCells::TKeys::Move(int FromIndex, int ToIndex) {
    const int n = static_cast<int>(keys_.size());
    if (FromIndex >= n && ToIndex >= n) return;
    keys_.resize(size_t(std::max({n, FromIndex + 1, ToIndex + 1})), 0);
    MoveItem(keys_, FromIndex, ToIndex);
}

void TGridCells::TKeys::Swap(int A, int B) {
    const int n = static_cast<int>(keys_.size());
    if (A >= n && B >= n) return;
    keys_.resize(size_t(std::max({n, A + 1, B + 1})), 0);
    std::swap(keys_[size_t(A)], keys_[size_t(B)]);
}

void TGridCells::TKeys::CutFrom(int I) {
    if (I >= 0 && I < static_cast<int>(keys_.size())) keys_.resize(size_t(I));
}

int TGridCells::TextExtent(int ARow) const {
    const Row* r = RowAt(ARow);
    return r ? r->TextCount() : 0;
}

int TGridCells::CellExtent(int ARow) const {
    const Row* r = RowAt(ARow);
    return r ? std::max(r->TextCount(), static_cast<int>(r->objects.size())) : 0;
}

int TGridCells::NextHeldRow(int ARow) const {
    const int n = RowExtent();
    for (int r = std::max(ARow, 0); r < n; ++r)
        if (const Row* row = rows_[size_t(r)]; row && (row->TextCount() > 0 || !row->objects.empty())) return r;
    return INT_MAX;
}

int TGridCells::PrevHeldRow(int ARow) const {
    for (int r = std::min(ARow, RowExtent() - 1); r >= 0; --r)
        if (const Row* row = rows_[size_t(r)]; row && (row->TextCount() > 0 || !row->objects.empty())) return r;
    return -1;
}

long long TGridCells::SlotsInUse() const {
    long long n = 0;
    for (const auto& r : rows_)
        if (r) n += static_cast<long long>(r->TextCount()) + static_cast<long long>(r->objects.size());
    return n;
}
