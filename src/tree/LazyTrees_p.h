#pragma once
// Shared by the LazyTrees*.cpp files: the node block pool and small helpers.

#include "tree/LazyTreesBase.h"

#include "framework/SysUtils.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>

// Equal zero-filled blocks carved from large chunks, so that a million
// nodes cost a few allocations and freeing them is a list push each.
// Large chunks are fresh mappings whose pages come zeroed from the system,
// so a block carved from them is not cleared again; blocks from small
// chunks and from the free list are cleared here.
struct TBaseLazyTree::TNodePool {
    struct TChunk {
        std::byte* Data;
        std::size_t Bytes;
        bool Mapped;
    };
    // Blocks start this far into a chunk, so that each block's data area
    // (DataOffset into the block) is aligned for any type.
    static constexpr std::size_t Alignment = alignof(std::max_align_t);
    static constexpr std::size_t Lead = (Alignment - TLazyNode::DataOffset % Alignment) % Alignment;
    // A block's size for Bytes of record, data and internal areas: a whole
    // number of alignment steps, so every block of a chunk keeps the lead's alignment.
    static constexpr std::size_t BlockSizeFor(std::size_t Bytes) {
        return (Bytes + Alignment - 1) / Alignment * Alignment;
    }
    std::size_t BlockSize = 0;
    std::vector<TChunk> Chunks;
    std::size_t ChunkBlocks = 0;
    std::size_t UsedInChunk = 0;
    bool ChunkZeroed = false;
    void* FreeList = nullptr;
    std::size_t Live = 0;

    TNodePool() = default;
    TNodePool(const TNodePool&) = delete;
    TNodePool& operator=(const TNodePool&) = delete;
    ~TNodePool() { ReleaseChunks(); }

    // A pool that would take a chunk of this size or more (where the
    // allocator would map fresh memory for it and unmap it again) takes
    // whole mapped chunks of MappedChunkBytes instead: aligned to their
    // size, so that the system can back each with one large page (one
    // fault instead of hundreds), and all of one size, so that a chunk
    // given up by one tree serves the next tree, of any block size,
    // without faulting again.
    static constexpr std::size_t LargeChunkBytes = std::size_t(128) << 10;
    static constexpr std::size_t MappedChunkBytes = std::size_t(2) << 20;
    void AddChunk(std::size_t Bytes);
    void ReleaseChunks();
    void Reset() {
        ReleaseChunks();
        FreeList = nullptr;
        ChunkBlocks = UsedInChunk = 0;
    }

    // A block of Size bytes; Zeroed tells whether it holds zeros (else it
    // holds what an earlier block left, for the caller to write whole).
    void* Allocate(std::size_t Size, bool& Zeroed) {
        if (Size != BlockSize) {
            // Only ever changed while no block is in use (NodeDataSize and
            // internal areas are fixed while nodes exist).
            Reset();
            BlockSize = Size;
        }
        void* Block;
        if (FreeList) {
            Block = FreeList;
            FreeList = *static_cast<void**>(FreeList);
            Zeroed = false;
        } else {
            if (Chunks.empty() || UsedInChunk == ChunkBlocks) {
                ChunkBlocks = ChunkBlocks == 0 ? 64 : std::min<std::size_t>(ChunkBlocks * 2, 16384);
                std::size_t Bytes = Lead + ChunkBlocks * BlockSize;
                if (Bytes >= LargeChunkBytes && Lead + BlockSize <= MappedChunkBytes) {
                    Bytes = MappedChunkBytes;
                    ChunkBlocks = (Bytes - Lead) / BlockSize;
                }
                AddChunk(Bytes);
                UsedInChunk = 0;
            }
            Block = Chunks.back().Data + Lead + UsedInChunk++ * BlockSize;
            Zeroed = ChunkZeroed;
        }
        ++Live;
        return Block;
    }
    void Release(void* Block) {
        *static_cast<void**>(Block) = FreeList;
        FreeList = Block;
        --Live;
    }
};

// The position cache's walk is stopped and no worker holds the tree: stopping
// it again changes no state.
// Pixel amounts added up wide and held within int: the setters give widths,
// margins and spacings no ceiling, and a few large ones run past it.
inline int PixelSum(long long Value) { return int(std::clamp<long long>(Value, -INT_MAX, INT_MAX)); }

inline bool TBaseLazyTree::CacheValidationStopped() const {
    return FStates.Contains(tsStopValidation) && !FStates.Contains(tsUseCache) && !FStates.Contains(tsValidating) &&
           FStopRequested.load(std::memory_order_relaxed) && !(FWorker && !FInWorkerCall && FWithWorker);
}

inline constexpr TLazyNodeStates PersistentNodeStates{vsInitialized, vsDisabled, vsExpanded,
                                                      vsHasChildren, vsVisible, vsSelected,
                                                      vsMultiline, vsFiltered};

// Runs Init with Node marked as being initialised, the mark undone also
// when a handler raises: InitializeNode's guard, shared with the walks that
// take the initialisation inline. Every node passes here once: a try block
// rather than a guard object (see ToggleNode).
template <class F>
inline void WithInitializingMark(PLazyNode Node, F&& Init) {
    Node->States.Include(vsInitializing);
    try {
        Init();
    } catch (...) {
        Node->States.Exclude(vsInitializing);
        throw;
    }
    Node->States.Exclude(vsInitializing);
}

// The work of InitializeNode; inline for the walks that initialise node after node.
inline void TBaseLazyTree::InitializeNodeUnguarded(PLazyNode Node) {
    TLazyNodeInitStates InitStates;
    bool WasFiltered = Node->States.Contains(vsFiltered);
    if (Node->States.Contains(vsInitialized)) InitStates.Include(ivsReInit);
    Node->States.Include(vsInitialized);
    DoInitNode(Node->Parent == FRoot ? nullptr : Node->Parent, Node, InitStates);
    // Most nodes are answered with no state at all.
    if (InitStates.Empty() && !Node->States.Contains(vsExpanded)) return;
    if (InitStates.Contains(ivsDisabled)) Node->States.Include(vsDisabled);
    if (InitStates.Contains(ivsHasChildren)) Node->States.Include(vsHasChildren);
    if (InitStates.Contains(ivsSelected)) {
        TNodeArray One{Node};
        AddToSelection(One, 1, false);
    }
    if (InitStates.Contains(ivsMultiline)) Node->States.Include(vsMultiline);
    if (InitStates.Contains(ivsFiltered) && !WasFiltered) {
        Node->States.Include(vsFiltered);
        if (!FOptions->PaintOptions().Contains(toShowFilteredNodes)) {
            AddToTotalHeight(Node, -Int64(Node->NodeHeight), true);
            if (GetFullyVisible(Node)) --FVisibleCount;
            if (FUpdateCount == 0) UpdateScrollBars(true);
        }
    }
    if (Node->States.Contains(vsExpanded) != InitStates.Contains(ivsExpanded)) {
        if (InitStates.Contains(ivsExpanded)) ToggleNode(Node);
        else if (Node->States.Contains(vsHasChildren)) InitializeChildren(Node);
    }
}

// Runs a step on leaving a scope, also when a handler raised. A second
// failure while the first one travels is dropped: the first one counts.
template <class F>
struct TFinally {
    // A constructor, not an aggregate: clang 14 deduces no aggregate's type.
    explicit TFinally(F fn) : Fn(std::move(fn)) {}
    F Fn;
    int Pending = std::uncaught_exceptions();
    ~TFinally() noexcept(false) {
        if (std::uncaught_exceptions() > Pending) {
            try {
                Fn();
            } catch (...) {
            }
        } else {
            Fn();
        }
    }
};

// The tree classes of the library in form images (by the set-up).
void RegisterTreeStreamClasses();

// True while no tree hint window exists.
extern bool HintWindowGone;

inline void TreeAssert(bool Condition, const char* Text,
                       TSourceLocation Where = TSourceLocation::Current()) {
    if (!Condition) Assert(false, S(Text), Where);
}
