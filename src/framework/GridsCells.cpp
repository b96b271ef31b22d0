// The cell store of the string grid.
#include "framework/Grids.h"
#include "framework/GridExtent.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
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

// ---------------------------------------------------------------------------
// The rows' places.

TGridCells::TRowIndex::~TRowIndex() {
    for (TPage* p : pages_) delete p;
}

TGridCells::TRowIndex::TPage* TGridCells::TRowIndex::PageFor(int I) {
    TPage*& p = pages_[size_t(I) >> kPageBits];
    if (!p) p = new TPage;
    return p;
}

TGridCells::Row*& TGridCells::TRowIndex::At(int I) {
    if (I >= extent_) Resize(I + 1);
    return PageFor(I)->Rows[I & kPageMask];
}

void TGridCells::TRowIndex::Put(int I, Row* R) {
    if (!R && (I >= extent_ || !pages_[size_t(I) >> kPageBits])) return;
    At(I) = R;
}

void TGridCells::TRowIndex::Resize(int Count) {
    Count = std::max(Count, 0);
    const size_t pages = (size_t(Count) + kPage - 1) >> kPageBits;
    if (Count < extent_) {
        for (size_t p = pages; p < pages_.size(); ++p) delete pages_[p];
        // The places past Count of its last page are left as new ones are.
        if (pages > 0 && pages_[pages - 1])
            std::fill(pages_[pages - 1]->Rows + ((Count - 1) & kPageMask) + 1, pages_[pages - 1]->Rows + kPage, nullptr);
    }
    pages_.resize(pages, nullptr);
    extent_ = Count;
    if (Count > 0) DropEmptyPages(Count - 1, Count);
}

void TGridCells::TRowIndex::Shift(int First, int Last, int Delta) {
    if (Delta == 0 || First >= Last) return;
    // One run of places within a page at both ends; a run of nil places
    // leaves a page that holds none of them as it is.
    const auto run = [&](int Src, int Dst, int N) {
        const TPage* s = pages_[size_t(Src) >> kPageBits];
        Row* const* from = s ? s->Rows + (Src & kPageMask) : nullptr;
        if (!from || std::all_of(from, from + N, [](const Row* r) { return r == nullptr; })) {
            if (TPage* d = pages_[size_t(Dst) >> kPageBits]) std::fill_n(d->Rows + (Dst & kPageMask), N, nullptr);
            return;
        }
        std::memmove(PageFor(Dst)->Rows + (Dst & kPageMask), from, size_t(N) * sizeof(Row*));
    };
    // Moving up, the highest run goes first; moving down, the lowest.
    if (Delta > 0) {
        for (int end = Last; end > First;) {
            const int n = std::min({end - First, ((end - 1) & kPageMask) + 1, ((end - 1 + Delta) & kPageMask) + 1});
            run(end - n, end - n + Delta, n);
            end -= n;
        }
    } else {
        for (int begin = First; begin < Last;) {
            const int n = std::min({Last - begin, kPage - (begin & kPageMask), kPage - ((begin + Delta) & kPageMask)});
            run(begin, begin + Delta, n);
            begin += n;
        }
    }
}

void TGridCells::TRowIndex::DropEmptyPages(int First, int Last) {
    const size_t end = std::min(pages_.size(), (size_t(std::max(Last, 0)) + kPage - 1) >> kPageBits);
    for (size_t p = size_t(std::max(First, 0)) >> kPageBits; p < end; ++p)
        if (TPage* page = pages_[p];
            page && std::all_of(page->Rows, page->Rows + kPage, [](const Row* r) { return r == nullptr; })) {
            delete page;
            pages_[p] = nullptr;
        }
}

void TGridCells::TRowIndex::Insert(int I, int Count) {
    if (I < 0 || I >= extent_ || Count <= 0) return;
    const int old = extent_;
    Resize(old + Count);
    Shift(I, old, Count);
    // The places the rows left below I + Count are nil now.
    for (int i = I, end = std::min(I + Count, old); i < end;) {
        const int n = std::min(end - i, kPage - (i & kPageMask));
        if (TPage* p = pages_[size_t(i) >> kPageBits]) std::fill_n(p->Rows + (i & kPageMask), n, nullptr);
        i += n;
    }
    DropEmptyPages(I, old + Count);
}

void TGridCells::TRowIndex::Erase(int I, int Count) {
    if (I < 0 || I >= extent_ || Count <= 0) return;
    Count = std::min(Count, extent_ - I);
    const int old = extent_;
    Shift(I + Count, old, -Count);
    Resize(old - Count);
    DropEmptyPages(I, old - Count);
}

void TGridCells::TRowIndex::Move(int FromIndex, int ToIndex) {
    if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0) return;
    const int need = std::max(FromIndex, ToIndex) + 1;
    if (need > extent_) Resize(need);
    Row* moved = Get(FromIndex);
    if (FromIndex < ToIndex) Shift(FromIndex + 1, ToIndex + 1, -1);
    else Shift(ToIndex, FromIndex, 1);
    if (moved) At(ToIndex) = moved;
    else if (TPage* p = pages_[size_t(ToIndex) >> kPageBits]) p->Rows[ToIndex & kPageMask] = nullptr;
    DropEmptyPages(std::min(FromIndex, ToIndex), need);
}

int TGridCells::TRowIndex::NextHeld(int I) const {
    for (int i = std::max(I, 0); i < extent_;) {
        const TPage* p = pages_[size_t(i) >> kPageBits];
        if (!p) {
            i = (i | kPageMask) + 1;
            continue;
        }
        if (p->Rows[i & kPageMask]) return i;
        ++i;
    }
    return extent_;
}

int TGridCells::TRowIndex::LastHeldBefore(int End) const {
    for (int i = std::min(End, extent_) - 1; i >= 0;) {
        const TPage* p = pages_[size_t(i) >> kPageBits];
        if (!p) {
            i = (i & ~kPageMask) - 1;
            continue;
        }
        if (p->Rows[i & kPageMask]) return i;
        --i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// The rows.

namespace {

// A cell written GridFarColumns past the last slot of a row that holds few
// cells makes the row sparse rather than give it a slot for each column
// between (a grid's rows are rarely wider than a few hundred columns); the
// rule is GridCellGoesFar's, which the load limits count by too.

// An empty vector with room for Count items, in large pages where the
// system gives them: a row's slots are mostly fresh memory, which the
// system maps on first touch, a fault each 4 KiB (the 512 MiB of a row of
// 2^24 slots took 2.2 s of faults on a busy virtual machine). Only blocks
// the allocator maps on their own (past its 32 MiB at the most) and only
// the whole large pages within them are asked for, before anything
// touches them; the block stays the allocator's.
template <class T>
std::vector<T> RoomInLargePages(size_t Count) {
    std::vector<T> v;
    v.reserve(Count);
#ifdef MADV_HUGEPAGE
    constexpr std::size_t mappedAlone = std::size_t(32) << 20;
    if (Count * sizeof(T) <= mappedAlone) return v;
    const auto first = reinterpret_cast<std::uintptr_t>(v.data());
    const std::uintptr_t start = (first + kChunkBytes - 1) & ~(std::uintptr_t(kChunkBytes) - 1);
    const std::uintptr_t end = (first + Count * sizeof(T)) & ~(std::uintptr_t(kChunkBytes) - 1);
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
    return v;
}

// A sparse row that would hold a cell for a quarter of its columns, up to
// its last, is no longer a few cells far apart: it takes a slot a column
// again at once, before the cell goes in, rather than insert every further
// cell among the ones it holds (a row numbered along 2^24 columns took 14 s
// that way). A quarter and not the eighth at which a row goes sparse
// (FarPast), so that a row near either share is not turned back and forth:
// its width or its cells must double first (GridFarRowCrowded).
// Whether a cell written at ACol of a sparse row holding cells at the
// Count columns of Ends (in order) would crowd it.
bool CrowdedBy(const int* Ends, int Count, int ACol) {
    const int* at = std::lower_bound(Ends, Ends + Count, ACol);
    if (at != Ends + Count && *at == ACol) return false;  // no new cell
    const long long width = std::max(Count > 0 ? Ends[Count - 1] + 1LL : 0LL, ACol + 1LL);
    return GridFarRowCrowded(Count + 1LL, width);
}

}  // namespace

void TGridCells::FreeRow(int ARow) {
    Row::Free(*arena_, rows_.Get(ARow));
    rows_.Put(ARow, nullptr);
}

bool TGridCells::Row::Empty() const {
    if (isSparse) return endCount == 0;
    // The last text or object is mostly held (the ends are trimmed): a wide
    // row need not be looked along for it.
    if (!isPacked && !texts.empty() && !texts.back().empty()) return false;
    if (!objects.empty() && objects.back()) return false;
    const bool noText = isPacked ? packedLen == 0
                                 : std::all_of(texts.begin(), texts.end(), [](const String& s) { return s.empty(); });
    return noText && std::all_of(objects.begin(), objects.end(), [](TObject* o) { return o == nullptr; });
}

void TGridCells::Row::Unpack(TRowArena& A, Row*& R) {
    if (R->isSparse) {
        // Each cell goes to its own column's slot; the slots end at the last
        // text and the last object, as a row kept whole does.
        // All it takes is had before a cell moves, so that a row short of
        // memory stays as it was.
        std::vector<String> texts = RoomInLargePages<String>(size_t(R->TextCount()));
        std::vector<TObject*> objects = RoomInLargePages<TObject*>(size_t(R->ObjectCount()));
        texts.resize(size_t(R->TextCount()));
        objects.resize(size_t(R->ObjectCount()), nullptr);
        Row* whole = Make(A, 0, 0);
        whole->isPacked = false;
        for (int k = 0; k < R->endCount; ++k) {
            const size_t c = size_t(R->Ends()[k]);
            if (!R->texts[size_t(k)].empty()) texts[c] = std::move(R->texts[size_t(k)]);
            if (R->objects[size_t(k)]) objects[c] = R->objects[size_t(k)];
        }
        whole->texts = std::move(texts);
        whole->objects = std::move(objects);
        Free(A, R);
        R = whole;
        return;
    }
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

int TGridCells::Row::HeldCells(const Row& R) {
    if (R.isSparse) return R.endCount;
    int n = 0;
    const int width = std::max(R.TextCount(), static_cast<int>(R.objects.size()));
    for (int c = 0; c < width; ++c)
        if (!TTakenRow::ViewOf(&R, c).empty() || ObjectOf(&R, c)) ++n;
    return n;
}

bool TGridCells::Row::FarPast(const Row& R, int ACol, int Slots) {
    return GridCellGoesFar(ACol, Slots, [&R] { return HeldCells(R); });
}

TGridCells::Row* TGridCells::Row::MakeSparse(TRowArena& A, int Cap) {
    Row* s = Make(A, std::max(Cap, 4), 0);
    s->isPacked = false;
    s->isSparse = true;
    return s;
}

void TGridCells::Row::ToSparse(TRowArena& A, Row*& R) {
    Row* s = MakeSparse(A, HeldCells(*R));
    const int width = std::max(R->TextCount(), static_cast<int>(R->objects.size()));
    for (int c = 0; c < width; ++c) {
        const std::u16string_view text = TTakenRow::ViewOf(R, c);
        TObject* object = ObjectOf(R, c);
        if (text.empty() && !object) continue;
        s->Ends()[s->endCount++] = c;
        s->texts.emplace_back(text);
        s->objects.push_back(object);
    }
    Free(A, R);
    R = s;
}

int TGridCells::Row::SparsePlace(TRowArena& A, Row*& R, int ACol) {
    int* e = R->Ends();
    const int k = static_cast<int>(std::lower_bound(e, e + R->endCount, ACol) - e);
    if (k < R->endCount && e[k] == ACol) return k;
    if (R->endCount == R->endCap) {
        const int cap = static_cast<int>(std::min(2LL * R->endCap, static_cast<long long>(INT_MAX)));
        // Its texts and objects get the same room at once, not each a room
        // of its own as it outgrows the last; all of it is had before a
        // cell moves.
        std::vector<String> texts = RoomInLargePages<String>(size_t(cap));
        std::vector<TObject*> objects = RoomInLargePages<TObject*>(size_t(cap));
        Row* grown = MakeSparse(A, cap);
        std::copy_n(R->Ends(), R->endCount, grown->Ends());
        grown->endCount = R->endCount;
        texts.insert(texts.end(), std::make_move_iterator(R->texts.begin()), std::make_move_iterator(R->texts.end()));
        objects.insert(objects.end(), R->objects.begin(), R->objects.end());
        grown->texts = std::move(texts);
        grown->objects = std::move(objects);
        Free(A, R);
        R = grown;
        e = R->Ends();
    }
    std::copy_backward(e + k, e + R->endCount, e + R->endCount + 1);
    e[k] = ACol;
    ++R->endCount;
    R->texts.insert(R->texts.begin() + k, String());
    R->objects.insert(R->objects.begin() + k, nullptr);
    return k;
}

void TGridCells::Row::SparseErase(Row& R, int K) {
    int* e = R.Ends();
    std::copy(e + K + 1, e + R.endCount, e + K);
    --R.endCount;
    R.texts.erase(R.texts.begin() + K);
    R.objects.erase(R.objects.begin() + K);
}

inline TGridCells::Row*& TGridCells::RowFor(int ARow) {
    if (rows_.Get(ARow)) return rows_.Ref(ARow);
    return NewRow(ARow);
}

TGridCells::Row*& TGridCells::NewRow(int ARow) {
    Row*& slot = rows_.At(ARow);
    if (!slot) {
        // Rows are mostly filled one after another and as wide as the one
        // above: taking its width at once spares growing cell by cell. Only
        // as many cells as that row holds characters, though: a row of a
        // few far cells would give every new row under it its whole width.
        int ends = 0, chars = 0;
        if (const Row* above = rows_.Get(ARow - 1); above && above->isPacked) {
            ends = std::min(above->endCount, above->packedLen);
            chars = above->packedLen;
        }
        slot = Row::Make(*arena_, ends, chars);
    }
    return slot;
}

// Rows at the end that hold nothing are given back.
void TGridCells::Trim() {
    for (int end = rows_.Extent();;) {
        const int last = rows_.LastHeldBefore(end);
        if (last >= 0 && rows_.Get(last)->Empty()) {
            FreeRow(last);
            end = last;
            continue;
        }
        if (last + 1 < rows_.Extent()) rows_.Resize(last + 1);
        return;
    }
}

const String& TGridCells::Text(int ACol, int ARow) const {
    Row* r = RowAt(ARow);
    if (!r || ACol < 0) return kEmpty;
    if (r->isSparse) {
        const int k = r->SparseAt(ACol);
        return k < 0 ? kEmpty : r->texts[size_t(k)];
    }
    if (ACol >= r->TextCount()) return kEmpty;
    Row*& slot = rows_.Ref(ARow);
    Row::Unpack(*arena_, slot);
    return slot->texts[size_t(ACol)];
}

std::u16string_view TGridCells::TTakenRow::ViewOf(const Row* r, int ACol) {
    if (!r || ACol < 0) return {};
    if (r->isSparse) {
        const int k = r->SparseAt(ACol);
        return k < 0 ? std::u16string_view() : std::u16string_view(r->texts[size_t(k)]);
    }
    if (ACol >= r->TextCount()) return {};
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

TObject* TGridCells::TTakenRow::Object(int ACol) const { return ObjectOf(row_, ACol); }

int TGridCells::TTakenRow::CellExtent() const { return row_ ? std::max(row_->TextCount(), row_->ObjectCount()) : 0; }

TGridCells::TTakenRow TGridCells::CopyRow(int ARow) const {
    const Row* r = RowAt(ARow);
    if (!r) return TTakenRow();
    if (r->isSparse) {
        Row* copy = Row::MakeSparse(*arena_, r->endCount);
        copy->endCount = r->endCount;
        std::copy_n(r->Ends(), r->endCount, copy->Ends());
        copy->texts = r->texts;
        copy->objects = r->objects;
        return TTakenRow(copy, arena_);
    }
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
    rows_.Put(ARow, nullptr);
    Trim();
    return TTakenRow(r, arena_);
}

void TGridCells::SetText(int ACol, int ARow, std::u16string_view Value) {
    // The next cell of a row filled from left to right, with room left in
    // its block: nearly every cell of a fill, so this way makes no call.
    // Negative indexes never come this way (no row, no such next cell).
    if (Row* r = RowAt(ARow); r && r->isPacked && ACol == r->endCount && !Value.empty() && r->endCount < r->endCap &&
                              r->packedLen + static_cast<int>(Value.size()) <= r->packedCap) {
        Row::AppendPacked(*arena_, rows_.Ref(ARow), Value);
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
        if (TextView(ACol, ARow).empty()) return;
        Row*& r = rows_.Ref(ARow);
        if (r->isSparse) {
            const int k = r->SparseAt(ACol);
            r->texts[size_t(k)].clear();
            if (!r->objects[size_t(k)]) Row::SparseErase(*r, k);
        } else {
            Row::Unpack(*arena_, r);
            r->texts[ACol].clear();
            while (!r->texts.empty() && r->texts.back().empty()) r->texts.pop_back();
        }
        if (r->Empty()) FreeRow(ARow);
        Trim();
        return;
    }
    CheckStoredColumn(ACol);
    Row*& r = RowFor(ARow);
    if (r->isSparse && CrowdedBy(r->Ends(), r->endCount, ACol)) Row::Unpack(*arena_, r);
    if (!r->isSparse && Row::FarPast(*r, ACol, r->TextCount())) Row::ToSparse(*arena_, r);
    if (r->isSparse) {
        // The place first: making it may move the row.
        const int k = Row::SparsePlace(*arena_, r, ACol);
        r->texts[size_t(k)].assign(Value);
        return;
    }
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
        if (!Object(ACol, ARow)) return;
        Row*& r = rows_.Ref(ARow);
        if (r->isSparse) {
            const int k = r->SparseAt(ACol);
            r->objects[size_t(k)] = nullptr;
            if (r->texts[size_t(k)].empty()) Row::SparseErase(*r, k);
        } else {
            r->objects[ACol] = nullptr;
            while (!r->objects.empty() && !r->objects.back()) r->objects.pop_back();
        }
        if (r->Empty()) FreeRow(ARow);
        Trim();
        return;
    }
    CheckStoredColumn(ACol);
    Row*& r = RowFor(ARow);
    if (r->isSparse && CrowdedBy(r->Ends(), r->endCount, ACol)) Row::Unpack(*arena_, r);
    if (!r->isSparse && ACol >= static_cast<int>(r->objects.size()) &&
        Row::FarPast(*r, ACol, static_cast<int>(r->objects.size())))
        Row::ToSparse(*arena_, r);
    if (r->isSparse) {
        const int k = Row::SparsePlace(*arena_, r, ACol);
        r->objects[size_t(k)] = Value;
        return;
    }
    if (ACol >= static_cast<int>(r->objects.size())) r->objects.resize(ACol + 1, nullptr);
    r->objects[ACol] = Value;
}

void TGridCells::InsertRow(int ARow, int Count) {
    if (Count > 0) ShapeChanging();
    rowKeys_.Insert(ARow, Count);
    rows_.Insert(ARow, Count);
}

void TGridCells::DeleteRow(int ARow) { DeleteRows(ARow, 1); }

void TGridCells::DeleteRows(int ARow, int Count) {
    if (ARow < 0 || Count <= 0) return;
    ShapeChanging();
    rowKeys_.Erase(ARow, Count);
    if (ARow >= rows_.Extent()) return;
    const int end = ARow + std::min(Count, rows_.Extent() - ARow);
    for (int r = rows_.NextHeld(ARow); r < end; r = rows_.NextHeld(r + 1)) FreeRow(r);
    rows_.Erase(ARow, end - ARow);
    Trim();
}

void TGridCells::MoveRow(int FromIndex, int ToIndex) {
    if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0) return;
    ShapeChanging();
    rowKeys_.Move(FromIndex, ToIndex);
    // Moving rows that hold nothing changes nothing.
    if (FromIndex >= rows_.Extent() && ToIndex >= rows_.Extent()) return;
    rows_.Move(FromIndex, ToIndex);
    Trim();
}

void TGridCells::SwapRows(int A, int B) {
    if (A == B || A < 0 || B < 0) return;
    ShapeChanging();
    rowKeys_.Swap(A, B);
    if (A >= rows_.Extent() && B >= rows_.Extent()) return;  // two rows that hold nothing
    Row* a = rows_.Get(A);
    Row* b = rows_.Get(B);
    rows_.Put(A, b);
    rows_.Put(B, a);
    Trim();
}

void TGridCells::InsertColumn(int ACol, int Count) {
    if (ACol < 0 || Count <= 0) return;
    ShapeChanging();
    colKeys_.Insert(ACol, Count);
    rows_.ForEachHeld([&](int, Row*& r) {
        if (r->isSparse) {
            for (int k = 0; k < r->endCount; ++k)
                if (r->Ends()[k] >= ACol) r->Ends()[k] += Count;
            return;
        }
        Row::Unpack(*arena_, r);
        if (ACol < static_cast<int>(r->texts.size())) r->texts.insert(r->texts.begin() + ACol, size_t(Count), String());
        if (ACol < static_cast<int>(r->objects.size()))
            r->objects.insert(r->objects.begin() + ACol, size_t(Count), nullptr);
    });
}

void TGridCells::DeleteColumn(int ACol) { DeleteColumns(ACol, 1); }

void TGridCells::DeleteColumns(int ACol, int Count) {
    if (ACol < 0 || Count <= 0) return;
    ShapeChanging();
    colKeys_.Erase(ACol, Count);
    // Wide, so that a count up to the last column cannot overflow.
    const int end = int(std::min<long long>((long long)ACol + Count, INT_MAX));
    rows_.ForEachHeld([&](int, Row*& r) {
        if (r->isSparse) {
            const int* e = r->Ends();
            const int first = int(std::lower_bound(e, e + r->endCount, ACol) - e);
            const int last = int(std::lower_bound(e, e + r->endCount, end) - e);
            // The cells in the columns gone leave in one step, the ones after them move left.
            int* ends = r->Ends();
            std::copy(ends + last, ends + r->endCount, ends + first);
            r->endCount -= last - first;
            r->texts.erase(r->texts.begin() + first, r->texts.begin() + last);
            r->objects.erase(r->objects.begin() + first, r->objects.begin() + last);
            for (int k = first; k < r->endCount; ++k) ends[k] -= end - ACol;
        } else {
            Row::Unpack(*arena_, r);
            const auto cut = [&](auto& Slots) {
                const int n = static_cast<int>(Slots.size());
                if (ACol < n) Slots.erase(Slots.begin() + ACol, Slots.begin() + std::min(end, n));
            };
            cut(r->texts);
            cut(r->objects);
            while (!r->texts.empty() && r->texts.back().empty()) r->texts.pop_back();
            while (!r->objects.empty() && !r->objects.back()) r->objects.pop_back();
        }
        if (r->Empty()) {
            Row::Free(*arena_, r);
            r = nullptr;
        }
    });
    Trim();
}

void TGridCells::MoveColumn(int FromIndex, int ToIndex) {
    if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0) return;
    ShapeChanging();
    colKeys_.Move(FromIndex, ToIndex);
    const int need = std::max(FromIndex, ToIndex) + 1;
    rows_.ForEachHeld([&](int, Row*& r) {
        // A cell moved far past the end of a row of few cells makes the row sparse, as a cell written there does.
        if (const int slots = std::max(r->TextCount(), r->ObjectCount());
            !r->isSparse && slots > std::min(FromIndex, ToIndex) && Row::FarPast(*r, need - 1, slots))
            Row::ToSparse(*arena_, r);
        if (r->isSparse) {
            // The cell moved leaves its place, the ones between shift by one, and it comes back at ToIndex.
            String text;
            TObject* object = nullptr;
            const int k = r->SparseAt(FromIndex);
            if (k >= 0) {
                text = std::move(r->texts[size_t(k)]);
                object = r->objects[size_t(k)];
                Row::SparseErase(*r, k);
            }
            for (int i = 0; i < r->endCount; ++i) {
                int& c = r->Ends()[i];
                if (FromIndex < ToIndex && c > FromIndex && c <= ToIndex) --c;
                else if (FromIndex > ToIndex && c >= ToIndex && c < FromIndex) ++c;
            }
            if (k >= 0) {
                const int at = Row::SparsePlace(*arena_, r, ToIndex);
                r->texts[size_t(at)] = std::move(text);
                r->objects[size_t(at)] = object;
            }
            return;
        }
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
    });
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
    for (int r = rows_.NextHeld(ARow); r < rows_.Extent(); r = rows_.NextHeld(r + 1)) FreeRow(r);
    if (ARow < rows_.Extent()) rows_.Resize(ARow);
    Trim();
}

void TGridCells::ClearColumnsFrom(int ACol) {
    ACol = std::max(ACol, 0);
    ShapeChanging();
    colKeys_.CutFrom(ACol);
    rows_.ForEachHeld([&](int, Row*& r) {
        if (r->isSparse) {
            const int k = static_cast<int>(std::lower_bound(r->Ends(), r->Ends() + r->endCount, ACol) - r->Ends());
            r->endCount = k;
            r->texts.resize(size_t(k));
            r->objects.resize(size_t(k));
        } else {
            Row::Unpack(*arena_, r);
            if (static_cast<int>(r->texts.size()) > ACol) r->texts.resize(ACol);
            if (static_cast<int>(r->objects.size()) > ACol) r->objects.resize(ACol);
            // The row ends at its last text and its last object, as after any other change.
            while (!r->texts.empty() && r->texts.back().empty()) r->texts.pop_back();
            while (!r->objects.empty() && !r->objects.back()) r->objects.pop_back();
        }
        if (r->Empty()) {
            Row::Free(*arena_, r);
            r = nullptr;
        }
    });
    Trim();
}

void TGridCells::Clear() {
    rowKeys_.Clear();
    colKeys_.Clear();
    rows_.ForEachHeld([&](int, Row*& r) {
        Row::Free(*arena_, r);
        r = nullptr;
    });
    rows_.Resize(0);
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
    return r ? std::max(r->TextCount(), r->ObjectCount()) : 0;
}

int TGridCells::NextKeptColumn(int ARow, int ACol) const {
    const Row* r = RowAt(ARow);
    if (!r) return INT_MAX;
    ACol = std::max(ACol, 0);
    if (r->isSparse) {
        const int* e = r->Ends();
        const int* at = std::lower_bound(e, e + r->endCount, ACol);
        return at == e + r->endCount ? INT_MAX : *at;
    }
    return ACol < std::max(r->TextCount(), r->ObjectCount()) ? ACol : INT_MAX;
}

int TGridCells::NextHeldRow(int ARow) const {
    for (int r = rows_.NextHeld(ARow); r < rows_.Extent(); r = rows_.NextHeld(r + 1))
        if (!rows_.Get(r)->Empty()) return r;
    return INT_MAX;
}

int TGridCells::NextHeldColumn(int ARow, int ACol) const {
    const Row* r = RowAt(ARow);
    if (!r) return INT_MAX;
    ACol = std::max(ACol, 0);
    if (r->isSparse) {
        const int* e = r->Ends();
        for (const int* at = std::lower_bound(e, e + r->endCount, ACol); at != e + r->endCount; ++at) {
            const size_t k = size_t(at - e);
            if (!r->texts[k].empty() || r->objects[k]) return *at;
        }
        return INT_MAX;
    }
    const int end = std::max(r->TextCount(), r->ObjectCount());
    for (int c = ACol; c < end; ++c)
        if (!TTakenRow::ViewOf(r, c).empty() || ObjectOf(r, c)) return c;
    return INT_MAX;
}

int TGridCells::PrevHeldRow(int ARow) const {
    for (int r = rows_.LastHeldBefore(std::min(ARow, RowExtent() - 1) + 1); r >= 0; r = rows_.LastHeldBefore(r))
        if (!rows_.Get(r)->Empty()) return r;
    return -1;
}

// A sparse row's slots are the cells it holds.
long long TGridCells::SlotsInUse() const {
    long long n = 0;
    rows_.ForEachHeld([&](int, const Row* r) {
        n += r->isSparse ? r->endCount
                         : static_cast<long long>(r->TextCount()) + static_cast<long long>(r->objects.size());
    });
    return n;
}
