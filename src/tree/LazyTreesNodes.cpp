// The node model: blocks, linking, adding, deleting, initialisation on demand.

#include "tree/LazyTrees_p.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <typeinfo>

#include <sys/mman.h>

// ---------------------------------------------------------------------------
// Node record
// ---------------------------------------------------------------------------

void* TLazyNode::GetData() {
    // Handing out the data pointer sets vsOnFreeNodeCallRequired, so DoFreeNode will call
    // OnFreeNode for this node even if it was never initialized.
    States.Include(vsOnFreeNodeCallRequired);
    return RawData();
}

void TLazyNode::SetData(void* UserData) {
    // Copies the pointer value itself into the first sizeof(void*) bytes of the data area, not
    // what it points to. StoreUserData checks that the area is at least that large.
    std::memcpy(RawData(), &UserData, sizeof(void*));
    States.Include(vsOnFreeNodeCallRequired);
}

void TLazyNode::SetData(std::shared_ptr<void> UserData) {
    // Constructs the shared_ptr in place in the raw data area. vsReleaseCallOnUserDataRequired
    // later tells DoFreeNode to destroy it, and tells SetNodeData to assign to it instead of
    // constructing over a live shared_ptr, which would lose its reference.
    new (RawData()) std::shared_ptr<void>(std::move(UserData));
    States.Include(vsOnFreeNodeCallRequired);
    States.Include(vsReleaseCallOnUserDataRequired);
}

// ---------------------------------------------------------------------------
// Block pool
// ---------------------------------------------------------------------------

namespace {

// The mapped chunks that trees have given up, for the next tree: their pages
// have been touched once already, and touching fresh pages is what costs
// most in building a large tree. Up to KeptChunks are kept for the process;
// the system may take their pages back under memory pressure meanwhile.
class TSpareChunks {
public:
    // The cap on the number of held chunks. Once it is reached, Keep refuses and the caller
    // unmaps.
    static constexpr std::size_t KeptChunks = 64;  // 128 MiB

    // Hands back the most recently kept chunk, or nullptr when none is held. Its pages may still
    // hold old contents, so AddChunk treats it as not zeroed.
    std::byte* Take() {
        std::lock_guard<std::mutex> Lock(FMutex);
        if (FChunks.empty()) return nullptr;
        std::byte* Data = FChunks.back();
        FChunks.pop_back();
        return Data;
    }
    // False when the keeper is full: the caller unmaps the chunk.
    bool Keep(std::byte* Data, std::size_t Bytes) {
        std::lock_guard<std::mutex> Lock(FMutex);
        // A full keeper returns before madvise, leaving the chunk untouched for the caller to
        // unmap.
        if (FChunks.size() >= KeptChunks) return false;
#ifdef MADV_FREE
        ::madvise(Data, Bytes, MADV_FREE);
#else
        (void)Bytes;
#endif
        // MADV_FREE lets the system reclaim the pages lazily, so a reused chunk may read back
        // either old data or zeros.
        FChunks.push_back(Data);
        return true;
    }

private:
    // Guards FChunks for every Take and Keep, since any tree may give up or take chunks.
    std::mutex FMutex;
    std::vector<std::byte*> FChunks;
};

// Never destroyed: trees may be freed during the program's exit.
TSpareChunks& SpareChunks() {
    // Allocated once on first use and never deleted, so no static destructor runs at exit.
    // Function-local static initialisation is thread-safe in C++11.
    static TSpareChunks* Spare = new TSpareChunks;
    return *Spare;
}

// A fresh zeroed chunk of Bytes aligned to Bytes (a power of two), nil when
// the system has none.
std::byte* MapAlignedChunk(std::size_t Bytes) {
    // Maps twice the size so that a Bytes-aligned window of Bytes always lies inside, then trims
    // the unaligned head and tail. Example with Bytes 0x200000 and Raw at 0x7f0000123000: Aligned
    // is 0x7f0000200000, the head trimmed is 0xdd000 and the tail is 0x123000. Together they
    // return exactly Bytes.
    void* Raw = ::mmap(nullptr, 2 * Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Raw == MAP_FAILED) return nullptr;
    const auto Start = reinterpret_cast<std::uintptr_t>(Raw);
    // Rounds Start up to the next multiple of Bytes. The mask trick needs Bytes to be a power of
    // two.
    const std::uintptr_t Aligned = (Start + Bytes - 1) & ~(std::uintptr_t(Bytes) - 1);
    if (Aligned > Start) ::munmap(Raw, Aligned - Start);
    if (const std::uintptr_t Tail = Start + 2 * Bytes - (Aligned + Bytes); Tail > 0)
        ::munmap(reinterpret_cast<void*>(Aligned + Bytes), Tail);
    // Fresh anonymous mappings are zero-filled, which is why AddChunk marks a chunk from here as
    // zeroed. MADV_HUGEPAGE is only a hint to back the range with huge pages.
    auto* Data = reinterpret_cast<std::byte*>(Aligned);
#ifdef MADV_HUGEPAGE
    ::madvise(Data, Bytes, MADV_HUGEPAGE);
#endif
    return Data;
}

}  // namespace

void TBaseLazyTree::TNodePool::AddChunk(std::size_t Bytes) {
    // Reserving first means the push_back below cannot throw after memory has been obtained, so no
    // chunk is leaked. If reserve throws, nothing has been acquired yet.
    Chunks.reserve(Chunks.size() + 1);
    // Only requests of exactly MappedChunkBytes go through the spare keeper and mmap. Other sizes,
    // and a failed mmap, fall back to new[].
    if (Bytes == MappedChunkBytes) {
        if (std::byte* Data = SpareChunks().Take()) {
            Chunks.push_back({Data, Bytes, true});
            // A recycled chunk may contain data from an earlier tree, so blocks carved from it
            // must be cleared by the caller.
            ChunkZeroed = false;
            return;
        }
        if (std::byte* Data = MapAlignedChunk(Bytes)) {
            Chunks.push_back({Data, Bytes, true});
            ChunkZeroed = true;
            return;
        }
    }
    // Heap chunks are not zeroed, and Mapped is false so ReleaseChunks frees them with delete[].
    Chunks.push_back({new std::byte[Bytes], Bytes, false});
    ChunkZeroed = false;
}

void TBaseLazyTree::TNodePool::ReleaseChunks() {
    // The Mapped flag picks the release path that matches how the chunk was obtained. Mapped
    // chunks go back to the keeper when it has room and are unmapped otherwise. Chunks is empty
    // afterwards.
    for (const TChunk& Chunk : Chunks)
        if (!Chunk.Mapped) delete[] Chunk.Data;
        else if (!SpareChunks().Keep(Chunk.Data, Chunk.Bytes)) ::munmap(Chunk.Data, Chunk.Bytes);
    Chunks.clear();
}

// ---------------------------------------------------------------------------
// Blocks and totals
// ---------------------------------------------------------------------------

void TBaseLazyTree::CreateRootNode() {
    // Does nothing when a root already exists.
    if (FRoot) return;
    // The root block holds the node header and the internal data, with no user data area.
    // GetNodeData never returns data for the root.
    FRootBlockSize = TLazyNode::DataOffset + FTotalInternalDataSize;
    void* Block = ::operator new(FRootBlockSize);
    std::memset(Block, 0, FRootBlockSize);
    // Placement new over the zeroed block runs the header's constructor without allocating.
    FRoot = new (Block) TLazyNode;
    // The root is the only node whose NextSibling points to itself. TreeFromNode relies on this
    // marker, and on Parent holding the owning tree, to find the tree from any node.
    FRoot->PrevSibling = FRoot;
    FRoot->NextSibling = FRoot;
    FRoot->Parent = reinterpret_cast<PLazyNode>(this);
    // The root starts initialized, expanded, visible and flagged as having children, so the
    // top-level nodes are always shown.
    FRoot->States = {vsInitialized, vsExpanded, vsHasChildren, vsVisible};
    FRoot->NodeHeight = Word(FDefaultNodeHeight);
    FRoot->TotalHeight = FDefaultNodeHeight;
    FRoot->TotalCount = 1;
    FRoot->Align = 50;
}

std::size_t TBaseLazyTree::NodeBlockSize() {
    // -1 means not yet settled. A handler result below -1 is clamped to -1, so such a result, or
    // -1 itself, leaves the size unsettled and asks again on the next call.
    if (FNodeDataSize == -1) {
        int Size = DoGetNodeDataSize();
        FNodeDataSize = Size < -1 ? -1 : Size;
    }
    // An unsettled (-1) size counts as zero user bytes here. The block covers the header, the user
    // data and the internal data.
    return TNodePool::BlockSizeFor(TLazyNode::DataOffset + std::size_t(std::max(FNodeDataSize, 0)) +
                                   FTotalInternalDataSize);
}

inline PLazyNode TBaseLazyTree::NewNodeBlockOfSize(std::size_t Size) {
    bool Zeroed;
    void* Block = FPool->Allocate(Size, Zeroed);
    // Pool blocks that are not known to be zero get their header constructed and the rest cleared
    // in 8-byte words.
    if (!Zeroed) {
        // Used memory is written once, record and zeroed areas in one pass,
        // rather than cleared first and then written again.
        new (Block) TLazyNode;
        // Points just past the header, at the start of the user and internal data area.
        auto* Rest = reinterpret_cast<std::uint64_t*>(static_cast<std::byte*>(Block) + sizeof(TLazyNode));
        for (std::size_t I = 0, N = (Size - sizeof(TLazyNode)) / sizeof(std::uint64_t); I < N; ++I) Rest[I] = 0;
    }
    // A zeroed block needs only the fields that do not start at zero.
    PLazyNode Node = static_cast<PLazyNode>(Block);
    // These fields are set on both paths because their defaults are not zero.
    Node->TotalCount = 1;
    Node->TotalHeight = FDefaultNodeHeight;
    // NodeHeight is a 16-bit Word, so it is clamped to 65535 while TotalHeight keeps the full
    // default. With a default of 70000, NodeHeight becomes 65535 and TotalHeight 70000.
    Node->NodeHeight = Word(std::min<Cardinal>(FDefaultNodeHeight, 65535));
    Node->States = {vsVisible};
    Node->Align = 50;
    return Node;
}

// Queries the block size each time. SetChildCount calls NodeBlockSize once and reuses it for a
// batch instead.
PLazyNode TBaseLazyTree::NewNodeBlock() { return NewNodeBlockOfSize(NodeBlockSize()); }

// Only returns the memory to the pool. OnFreeNode and shared_ptr destruction must already have
// happened, as DoFreeNode does first.
void TBaseLazyTree::FreeNodeBlock(PLazyNode Node) { FPool->Release(Node); }

// Climbs through Parent until it reaches the self-linked root, whose Parent field holds the tree.
// A lone child has a null NextSibling, not itself, so only the root stops the walk.
TBaseLazyTree* TBaseLazyTree::TreeFromNode(PLazyNode Node) {
    TreeAssert(Node != nullptr, "Node must not be nil.");
    while (Node->NextSibling != Node) Node = Node->Parent;
    return reinterpret_cast<TBaseLazyTree*>(Node->Parent);
}

void TBaseLazyTree::AddToTotalCount(PLazyNode Node, int Value, bool Relative) {
    // In absolute mode Value is the wanted new total. With a TotalCount of 5 and Value 3, the
    // difference is -2, and it is applied to the node and every ancestor up to the root.
    Int64 Difference = Relative ? Value : Int64(Value) - Int64(Node->TotalCount);
    if (Difference == 0) return;
    for (;;) {
        // The arithmetic is done in Int64 and then cast back to Cardinal.
        Node->TotalCount = Cardinal(Int64(Node->TotalCount) + Difference);
        if (Node == FRoot) break;
        Node = Node->Parent;
    }
}

void TBaseLazyTree::AddToTotalHeight(PLazyNode Node, Int64 Value, bool Relative) {
    // The node's own TotalHeight always changes. The change moves upward only while the node
    // contributes to its parent, that is, while it is visible, its parent is expanded and it is
    // not the root.
    Int64 Difference = Relative ? Value : Value - Int64(Node->TotalHeight);
    if (Difference == 0) return;
    for (;;) {
        Node->TotalHeight = Cardinal(Int64(Node->TotalHeight) + Difference);
        if (Node == FRoot || !Node->States.Contains(vsVisible) || !Node->Parent->States.Contains(vsExpanded))
            break;
        Node = Node->Parent;
    }
}

// Rebuilds counts from scratch over the whole subtree, bottom-up. Each node counts itself, so a
// leaf ends with 1.
void TBaseLazyTree::RecountTotals(PLazyNode Node) {
    Node->TotalCount = 1;
    for (PLazyNode Run = Node->FirstChild; Run; Run = Run->NextSibling) {
        RecountTotals(Run);
        Node->TotalCount += Run->TotalCount;
    }
}

// A node's total is its own height, or 0 when it is effectively filtered, plus the totals of its
// visible children when it is expanded. Children of collapsed nodes are still recomputed, so their
// totals are right when the node is expanded.
void TBaseLazyTree::RecomputeTotalHeights(PLazyNode Node) {
    Node->TotalHeight = GetEffectivelyFiltered(Node) ? 0 : Node->NodeHeight;
    for (PLazyNode Run = Node->FirstChild; Run; Run = Run->NextSibling) {
        RecomputeTotalHeights(Run);
        if (Node->States.Contains(vsExpanded) && Run->States.Contains(vsVisible))
            Node->TotalHeight += Run->TotalHeight;
    }
}

bool TBaseLazyTree::ReadOnly() const { return FOptions->MiscOptions().Contains(toReadOnly); }

// Must run while the root is the only node, because existing child blocks would lack the new
// space. The size is rounded up to a multiple of 4, so 5 reserves 8. The returned offset is where
// this reservation starts within the internal area.
std::size_t TBaseLazyTree::ReserveInternalData(std::size_t Size) {
    TreeAssert(FRoot->TotalCount == 1, "Internal data allocation must be done before any node is created.");
    std::size_t Offset = FTotalInternalDataSize;
    FTotalInternalDataSize += (Size + 3) / 4 * 4;
    std::size_t NewSize = TLazyNode::DataOffset + FTotalInternalDataSize;
    // The root is reallocated larger, with the old bytes copied in and the new tail zeroed. Any
    // pointer still holding the old root address is stale after this.
    void* Block = ::operator new(NewSize);
    std::memset(Block, 0, NewSize);
    std::memcpy(Block, FRoot, FRootBlockSize);
    ::operator delete(FRoot);
    FRoot = static_cast<PLazyNode>(Block);
    // The copied sibling links still name the old block, so they are pointed back at the new root
    // to keep the self-link marker.
    FRoot->PrevSibling = FRoot;
    FRoot->NextSibling = FRoot;
    FRootBlockSize = NewSize;
    return Offset;
}

// ---------------------------------------------------------------------------
// Linking
// ---------------------------------------------------------------------------

void TBaseLazyTree::LinkNode(PLazyNode Node, PLazyNode Destination, TLTNodeAttachMode Mode, TBaseLazyTree* TargetTree) {
    // Transient states from a previous place or operation are cleared before the node is linked
    // anew.
    Node->States -= TLazyNodeStates{vsChecking, vsCutOrCopy, vsDeleting};
    PLazyNode Parent;
    switch (Mode) {
    case amInsertBefore: {
        Parent = Destination->Parent;
        // Takes Destination's index before the loop increments it, so the new node takes that slot
        // and Destination and every later sibling shift up by one.
        Node->Index = Destination->Index;
        for (PLazyNode Run = Destination; Run; Run = Run->NextSibling) ++Run->Index;
        Node->Parent = Parent;
        Node->NextSibling = Destination;
        Node->PrevSibling = Destination->PrevSibling;
        // Destination may be the first child, with no previous sibling.
        if (Destination->PrevSibling) Destination->PrevSibling->NextSibling = Node;
        Destination->PrevSibling = Node;
        if (Parent->FirstChild == Destination) Parent->FirstChild = Node;
        break;
    }
    case amInsertAfter: {
        Parent = Destination->Parent;
        // The new node takes the next index, and only the siblings after Destination shift.
        Node->Index = Destination->Index + 1;
        for (PLazyNode Run = Destination->NextSibling; Run; Run = Run->NextSibling) ++Run->Index;
        Node->Parent = Parent;
        Node->PrevSibling = Destination;
        Node->NextSibling = Destination->NextSibling;
        if (Destination->NextSibling) Destination->NextSibling->PrevSibling = Node;
        Destination->NextSibling = Node;
        if (Parent->LastChild == Destination) Parent->LastChild = Node;
        break;
    }
    case amAddChildFirst: {
        Parent = Destination;
        Node->Index = 0;
        // Every existing child shifts up by one, which costs time in proportion to the number of
        // children.
        for (PLazyNode Run = Parent->FirstChild; Run; Run = Run->NextSibling) ++Run->Index;
        Node->Parent = Parent;
        Node->PrevSibling = nullptr;
        Node->NextSibling = Parent->FirstChild;
        if (Parent->FirstChild) Parent->FirstChild->PrevSibling = Node;
        else Parent->LastChild = Node;
        Parent->FirstChild = Node;
        break;
    }
    case amAddChildLast: {
        Parent = Destination;
        // Appending is the only mode that renumbers no siblings.
        Node->Index = Parent->LastChild ? Parent->LastChild->Index + 1 : 0;
        Node->Parent = Parent;
        Node->NextSibling = nullptr;
        Node->PrevSibling = Parent->LastChild;
        if (Parent->LastChild) Parent->LastChild->NextSibling = Node;
        else Parent->FirstChild = Node;
        Parent->LastChild = Node;
        break;
    }
    // Any other mode, such as amNoWhere, leaves the node unlinked and every count unchanged.
    default:
        return;
    }
    ++Parent->ChildCount;
    Parent->States.Include(vsHasChildren);
    // The whole subtree's count is added from Parent up to TargetTree's root, so a subtree can be
    // linked into another tree.
    TargetTree->AddToTotalCount(Parent, int(Node->TotalCount), true);
    // Height and visible rows grow only when the node actually contributes to its expanded parent.
    if (Parent->States.Contains(vsExpanded) && Node->States.Contains(vsVisible)) {
        TargetTree->AddToTotalHeight(Parent, Node->TotalHeight, true);
        // Only rows the user can see count: the parent itself must be shown.
        if (TargetTree->GetFullyVisible(Parent))
            TargetTree->FVisibleCount += TargetTree->CountShownChildren(Node) +
                                         (TargetTree->GetEffectivelyVisible(Node) ? 1 : 0);
    }
    // The root never carries vsAllChildrenHidden. A shown new child clears the flag. A hidden one
    // sets it only when it is the sole child, and otherwise leaves the flag as it was.
    if (Parent != TargetTree->FRoot) {
        if (TargetTree->GetEffectivelyVisible(Node))
            Parent->States.Exclude(vsAllChildrenHidden);
        else if (Parent->ChildCount == 1)
            Parent->States.Include(vsAllChildrenHidden);
    }
}

void TBaseLazyTree::UnlinkNode(PLazyNode Node, bool KeepFocus, bool Reindex, bool ParentClearing) {
    TreeAssert(Node && Node != FRoot, "Node must neither be nil nor the root node.");
    // Focus is dropped, with a notification, unless the caller keeps it, as a move does.
    if (Node == FFocusedNode && !KeepFocus) {
        FFocusedNode = nullptr;
        DoFocusChanged(nullptr, FFocusedColumn);
    }
    if (Node == FRangeAnchor) {
        FRangeAnchor = nullptr;
        FLastSelectionLevel = -1;
    }
    PLazyNode Parent = Node->Parent;
    // Inside an update the hidden-children recheck is deferred through a state flag. Otherwise it
    // runs at once.
    if (Parent != FRoot && !ParentClearing) {
        if (FUpdateCount > 0) DoStateChange({tsUpdateHiddenChildrenNeeded});
        else RecheckAllChildrenHidden(Parent);
    }
    // Nodes marked by DeleteChildren stop here. Their siblings are already cut, and the parent's
    // counts and child links are reset in bulk there.
    if (Node->States.Contains(vsDeleting)) return;
    Node->States.Exclude(vsChecking);
    // Tested before the parent may collapse below: the node was counted as shown.
    bool WasShown = GetFullyVisible(Node);
    --Parent->ChildCount;
    // Computed before the parent can lose vsExpanded below. Otherwise the height of the last child
    // of an expanded parent would never be subtracted.
    bool AdjustHeight = Parent->States.Contains(vsExpanded) && Node->States.Contains(vsVisible);
    if (Parent->ChildCount == 0) {
        Parent->States -= TLazyNodeStates{vsAllChildrenHidden, vsHasChildren};
        // A non-root parent with no children left is collapsed. The root stays expanded.
        if (Parent != FRoot) Parent->States.Exclude(vsExpanded);
    }
    AddToTotalCount(Parent, -int(Node->TotalCount), true);
    if (AdjustHeight) AddToTotalHeight(Parent, -Int64(Node->TotalHeight), true);
    // Uses the subtree as it still stands. For a move this removes all its shown rows, while
    // during deletion the children are already gone.
    if (WasShown) FVisibleCount -= CountShownChildren(Node) + (GetEffectivelyVisible(Node) ? 1 : 0);
    // Node keeps its own sibling pointers, so the caller must relink it or free it.
    if (Node->PrevSibling) Node->PrevSibling->NextSibling = Node->NextSibling;
    else Parent->FirstChild = Node->NextSibling;
    if (Node->NextSibling) {
        Node->NextSibling->PrevSibling = Node->PrevSibling;
        if (Reindex) {
            // Later siblings take consecutive indices from the removed node's index. Removing
            // index 2 of five renumbers the old 3 and 4 as 2 and 3.
            Cardinal Index = Node->Index;
            for (PLazyNode Run = Node->NextSibling; Run; Run = Run->NextSibling) Run->Index = Index++;
        }
    } else {
        Parent->LastChild = Node->PrevSibling;
    }
}

// ---------------------------------------------------------------------------
// Adding
// ---------------------------------------------------------------------------

void TBaseLazyTree::StoreUserData(PLazyNode Node, void* UserData) {
    // Data space smaller than a pointer is reported through Assert before the pointer is written.
    if (FNodeDataSize < int(sizeof(void*)))
        Assert(false, S(typeid(*this).name()) +
                          u": Cannot set initial user data because there is not enough user data space allocated.");
    Node->SetData(UserData);
}

PLazyNode TBaseLazyTree::AddChild(PLazyNode Parent, void* UserData) {
    // Returns nullptr on a read-only tree.
    if (ReadOnly()) return nullptr;
    CancelEditNode();
    if (!Parent) Parent = FRoot;
    // The parent is initialized first, so its init handler runs before the child list grows.
    if (!Parent->States.Contains(vsInitialized)) InitializeNode(Parent);
    // The raised update count makes SetChildCount skip its own sorting, revalidation and repaint.
    // TFinally restores it even if an exception is thrown.
    ++FUpdateCount;
    {
        TFinally Restore{[this] { --FUpdateCount; }};
        SetChildCount(Parent, Parent->ChildCount + 1);
        Parent->States.Exclude(vsAllChildrenHidden);
    }
    // With no sort run during the raised update count, the newly appended child is the last one.
    PLazyNode Result = Parent->LastChild;
    if (UserData) StoreUserData(Result, UserData);
    InvalidatePositionCache();
    // Only outside an outer BeginUpdate. Sorting comes after the data is stored, so comparisons
    // see it.
    if (FUpdateCount == 0) {
        RevalidatePositionCache();
        if (FStates.Contains(tsStructureChangePending))
            StructureChanged(Parent == FRoot ? nullptr : Parent, crChildAdded);
        if (AutoSortWanted())
            Sort(Parent, FHeader->SortColumn, FHeader->SortDirection, true);
        InvalidateToBottom(Parent);
        UpdateScrollBars(true);
    }
    return Result;
}

PLazyNode TBaseLazyTree::AddChild(PLazyNode Parent, std::shared_ptr<void> UserData) {
    // An unsettled size (-1) is not checked here. SetNodeData repeats the check once the node
    // exists and the size is settled.
    if (FNodeDataSize != -1 && FNodeDataSize < int(sizeof(std::shared_ptr<void>)))
        Assert(false, S(typeid(*this).name()) +
                          u": Cannot set initial user data because there is not enough user data space allocated.");
    // The node is created without data, and the shared_ptr is then constructed in place.
    PLazyNode Node = AddChild(Parent, nullptr);
    if (Node) SetNodeData(Node, std::move(UserData));
    return Node;
}

PLazyNode TBaseLazyTree::InsertNode(PLazyNode Node, TLTNodeAttachMode Mode, void* UserData) {
    // amNoWhere creates nothing and returns nullptr.
    if (Mode == amNoWhere) return nullptr;
    CancelEditNode();
    if (!Node) Node = FRoot;
    PLazyNode Result = NewNodeBlock();
    // The root has no siblings, since its Parent is the tree, so inserting before or after it
    // becomes adding a first or last child.
    if (Node == FRoot) {
        if (Mode == amInsertBefore) Mode = amAddChildFirst;
        else if (Mode == amInsertAfter) Mode = amAddChildLast;
    }
    // Only child modes attach under Node, so only then must Node be initialized first.
    if ((Mode == amAddChildFirst || Mode == amAddChildLast) && !Node->States.Contains(vsInitialized))
        InitializeNode(Node);
    StopCacheValidation();
    LinkNode(Result, Node, Mode, this);
    if (UserData) StoreUserData(Result, UserData);
    if (FUpdateCount == 0) {
        if (AutoSortWanted())
            Sort(Mode == amAddChildFirst || Mode == amAddChildLast ? Node : Node->Parent,
                 FHeader->SortColumn, FHeader->SortDirection, true);
        UpdateScrollBars(true);
        // Repaints from the new node when it sits above Node, and from Node otherwise.
        InvalidateToBottom(Mode == amInsertBefore ? Result : Node);
    }
    InvalidatePositionCache();
    if (FUpdateCount == 0) RevalidatePositionCache();
    // Announced even inside an update, unlike the repaint and sort above.
    StructureChanged(Result, crNodeAdded);
    return Result;
}

Cardinal TBaseLazyTree::GetChildCount(PLazyNode Node) const {
    // A nil node means the root.
    return Node ? Node->ChildCount : FRoot->ChildCount;
}

void TBaseLazyTree::SetChildCount(PLazyNode Node, Cardinal NewChildCount) {
    if (ReadOnly()) return;
    if (!Node) Node = FRoot;
    // Zero deletes all children but keeps vsHasChildren, since ResetHasChildren is false.
    if (NewChildCount == 0) {
        DeleteChildren(Node, false);
        return;
    }
    if (NewChildCount == Node->ChildCount) return;
    StopCacheValidation();
    if (NewChildCount > Node->ChildCount) {
        // New children continue numbering after the current last child.
        Cardinal Index = Node->LastChild ? Node->LastChild->Index + 1 : 0;
        if (!Node->LastChild) Node->States.Include(vsHasChildren);
        Node->States -= TLazyNodeStates{vsAllChildrenHidden, vsHeightMeasured};
        Cardinal Added = NewChildCount - Node->ChildCount;
        // Every new block is vsVisible, so the shown rows grow by Added only when the parent is
        // expanded and fully visible.
        bool Shown = Node->States.Contains(vsExpanded) && GetFullyVisible(Node);
        if (Shown) FVisibleCount += Added;
        // The block size is settled once for the whole run of new children.
        const std::size_t BlockSize = NodeBlockSize();
        PLazyNode Last = Node->LastChild;
        PLazyNode FirstNew = nullptr;
        // Blocks are chained in order. The last one's NextSibling stays null as NewNodeBlockOfSize
        // leaves it.
        for (Cardinal I = 0; I < Added; ++I) {
            PLazyNode Child = NewNodeBlockOfSize(BlockSize);
            Child->Index = Index++;
            Child->Parent = Node;
            Child->PrevSibling = Last;
            if (Last) Last->NextSibling = Child;
            else Node->FirstChild = Child;
            Last = Child;
            if (!FirstNew) FirstNew = Child;
        }
        Node->LastChild = Last;
        // Every new block starts with the default height as its total.
        const Int64 NewHeight = Int64(Added) * FDefaultNodeHeight;
        Node->ChildCount = NewChildCount;
        if (Node->States.Contains(vsExpanded)) AddToTotalHeight(Node, NewHeight, true);
        AddToTotalCount(Node, int(Added), true);
        // Measured once linked and counted, so each height change lands in the totals.
        if (FOptions->MiscOptions().Contains(toVariableNodeHeight))
            for (PLazyNode Run = FirstNew; Run; Run = Run->NextSibling) GetNodeHeight(Run);
        if (FUpdateCount == 0 && AutoSortWanted())
            Sort(Node, FHeader->SortColumn, FHeader->SortDirection, true);
        InvalidatePositionCache();
    } else {
        while (Node->ChildCount > NewChildCount) DeleteNode(Node->LastChild);
    }
    if (FUpdateCount == 0) {
        RevalidatePositionCache();
        UpdateScrollBars(true);
        InvalidateTree();
    }
    // A nil node is passed when the root changed.
    StructureChanged(Node == FRoot ? nullptr : Node, crChildAdded);
}

void TBaseLazyTree::SetRootNodeCount(Cardinal Value) {
    // While loading, only the count is stored and tsNeedRootCountUpdate is raised. No node blocks
    // are built here.
    if (IsLoading()) {
        FRoot->ChildCount = Value;
        DoStateChange({tsNeedRootCountUpdate});
        return;
    }
    if (FRoot->ChildCount == Value) return;
    // TFinally ends the update even if an exception is thrown.
    BeginUpdate();
    TFinally End{[this] { EndUpdate(); }};
    StopCacheValidation();
    SetChildCount(FRoot, Value);
}

void TBaseLazyTree::SetNodeDataSize(int Value) {
    // Values below -1 are clamped to -1.
    if (Value < -1) Value = -1;
    if (Value == FNodeDataSize) return;
    FNodeDataSize = Value;
    if (IsLoading()) return;
    // Existing nodes have blocks of the old size, so the tree is cleared and rebuilt with the same
    // number of uninitialized top-level nodes. All user data and deeper levels are lost.
    Cardinal Count = FRoot->ChildCount;
    Clear();
    SetRootNodeCount(Count);
}

void* TBaseLazyTree::GetNodeData(PLazyNode Node) {
    TreeAssert(FNodeDataSize > 0, "NodeDataSize not initialized.");
    // A nil node or the root gives nullptr, since the root block has no user data area.
    if (!Node || Node == FRoot) return nullptr;
    return Node->GetData();
}

void TBaseLazyTree::SetNodeData(PLazyNode Node, void* UserData) {
    if (!Node || Node == FRoot) return;
    StoreUserData(Node, UserData);
}

void TBaseLazyTree::SetNodeData(PLazyNode Node, std::shared_ptr<void> UserData) {
    if (!Node || Node == FRoot) return;
    if (FNodeDataSize < int(sizeof(std::shared_ptr<void>)))
        Assert(false, S(typeid(*this).name()) +
                          u": Cannot set initial user data because there is not enough user data space allocated.");
    // An already constructed shared_ptr is assigned to, which releases its old target. Otherwise
    // it is constructed in place.
    if (Node->States.Contains(vsReleaseCallOnUserDataRequired))
        *reinterpret_cast<std::shared_ptr<void>*>(Node->RawData()) = std::move(UserData);
    else
        Node->SetData(std::move(UserData));
}

bool TBaseLazyTree::GetHasChildren(PLazyNode Node) const {
    // A nil node means the root.
    return (Node ? Node : FRoot)->States.Contains(vsHasChildren);
}

void TBaseLazyTree::SetHasChildren(PLazyNode Node, bool Value) {
    if (!Node || ReadOnly()) return;
    // Setting the flag announces children without creating them, so they can be fetched on demand.
    if (Value) {
        Node->States.Include(vsHasChildren);
        Node->States.Exclude(vsAllChildrenHidden);
    } else {
        // DeleteChildren with ResetHasChildren true clears the flag itself. A non-root node is
        // then marked as having no shown children.
        if (Node->ChildCount > 0) DeleteChildren(Node, true);
        else Node->States.Exclude(vsHasChildren);
        if (Node->Parent && Node != FRoot) Node->States.Include(vsAllChildrenHidden);
    }
    InvalidateNode(Node);
}

bool TBaseLazyTree::GetChildrenInitialized(PLazyNode Node) const {
    // False only while a node claims children but has none yet. A node without vsHasChildren
    // counts as initialized.
    return !(Node->States.Contains(vsHasChildren) && Node->ChildCount == 0);
}

bool TBaseLazyTree::GetDisabled(PLazyNode Node) const { return Node && Node->States.Contains(vsDisabled); }

void TBaseLazyTree::SetDisabled(PLazyNode Node, bool Value) {
    // Unchanged values and the root return early, without a repaint.
    if (!Node || Node == FRoot || Value == Node->States.Contains(vsDisabled)) return;
    if (Value) Node->States.Include(vsDisabled);
    else Node->States.Exclude(vsDisabled);
    InvalidateNode(Node);
}

PLazyNode TBaseLazyTree::GetNodeParent(PLazyNode Node) const {
    // Top-level nodes report nil, so the root stays hidden from callers.
    if (!Node || Node == FRoot || Node->Parent == FRoot) return nullptr;
    return Node->Parent;
}

void TBaseLazyTree::SetNodeParent(PLazyNode Node, PLazyNode Value) {
    // Moves the node to become the new parent's last child.
    if (Node && Value && Value != Node->Parent) MoveTo(Node, Value, amAddChildLast, false);
}

// ---------------------------------------------------------------------------
// Deleting
// ---------------------------------------------------------------------------

void TBaseLazyTree::RememberNextNodeToSelect(PLazyNode Node) {
    // Acts only with toAlwaysSelectNode. The order of preference is next sibling, previous
    // sibling, then a non-root parent, and finally the node's first child.
    if (!FOptions->SelectionOptions().Contains(toAlwaysSelectNode)) return;
    if (Node->NextSibling) FNextNodeToSelect = Node->NextSibling;
    else if (Node->PrevSibling) FNextNodeToSelect = Node->PrevSibling;
    else if (Node->Parent != FRoot) FNextNodeToSelect = Node->Parent;
    else FNextNodeToSelect = Node->FirstChild;
}

void TBaseLazyTree::DeleteNodeInternal(PLazyNode Node, bool Reindex, bool ParentClearing) {
    // Nil, the root and read-only trees are ignored.
    if (!Node || Node == FRoot || ReadOnly()) return;
    TreeAssert(!FStates.Contains(tsIterating), "Deleting nodes during tree iteration leads to invalid pointers.");
    PLazyNode Parent = Node->Parent;
    if (!ParentClearing) StructureChanged(Parent == FRoot ? nullptr : Parent, crChildDeleted);
    // Outside updates the node leaves the selection at once, with tsSynchMode forced on and turned
    // off again only if it was off before. Inside updates it is only marked, and
    // CompactSelectionArray removes it later.
    if (Node->States.Contains(vsSelected)) {
        if (FUpdateCount == 0) {
            bool WasSynch = FStates.Contains(tsSynchMode);
            FStates.Include(tsSynchMode);
            TFinally Restore{[&] { if (!WasSynch) FStates.Exclude(tsSynchMode); }};
            RemoveFromSelection(Node);
        } else {
            MarkRemovedFromSelection(Node);
            // When at most one selected node remains, a successor is remembered for
            // EnsureNodeSelected.
            if (FSelectionCount - 1 <= 1) RememberNextNodeToSelect(Node);
        }
    }
    InvalidateToBottom(Parent);
    if (FStates.Contains(tsHint)) DoStateChange({}, {tsHint});
    if (!ParentClearing) StopCacheValidation();
    // The subtree goes first, so unlinking subtracts only the emptied node.
    DeleteChildren(Node, false);
    UnlinkNode(Node, false, Reindex, false);
    // The block is freed only after unlinking, so no sibling or parent pointer still leads to it.
    DoFreeNode(Node);
    // During a parent clear, this bookkeeping is done once by DeleteChildren instead of once per
    // node.
    if (!ParentClearing) {
        if (Parent != FRoot) RecheckAllChildrenHidden(Parent);
        InvalidatePositionCache();
        if (FUpdateCount == 0) {
            RevalidatePositionCache();
            UpdateScrollBars(true);
        }
    }
}

void TBaseLazyTree::DeleteChildren(PLazyNode Node, bool ResetHasChildren) {
    if (!Node) return;
    // A read-only tree or a childless node still has its flag reset when asked.
    if (Node->ChildCount == 0 || ReadOnly()) {
        if (ResetHasChildren) Node->States.Exclude(vsHasChildren);
        return;
    }
    TreeAssert(!FStates.Contains(tsIterating), "Deleting nodes during tree iteration leads to invalid pointers.");
    ++FUpdateCount;
    {
        TFinally Restore{[this] { --FUpdateCount; }};
        StopCacheValidation();
        // The root's children always count as shown rows.
        bool Shown = Node == FRoot || (GetFullyVisible(Node) && Node->States.Contains(vsExpanded));
        for (PLazyNode Run = Node->LastChild; Run;) {
            PLazyNode Previous = Run->PrevSibling;
            if (Shown && GetEffectivelyVisible(Run)) --FVisibleCount;
            Run->States.Include(vsDeleting);
            // Cutting the link before Run is freed keeps Previous from naming a freed block.
            // UnlinkNode skips relinking for nodes marked vsDeleting.
            if (Previous) Previous->NextSibling = nullptr;
            DeleteNodeInternal(Run, false, true);
            Run = Previous;
        }
        if (ResetHasChildren) Node->States.Exclude(vsHasChildren);
        if (Node != FRoot) Node->States.Exclude(vsExpanded);
        Node->ChildCount = 0;
        // The root, or a node that is itself being deleted, has its totals reset directly without
        // an ancestor walk.
        if (Node == FRoot || Node->States.Contains(vsDeleting)) {
            Node->TotalCount = 1;
            Node->TotalHeight = Node == FRoot ? Node->NodeHeight : (GetEffectivelyFiltered(Node) ? 0 : Node->NodeHeight);
        } else {
            // The absolute values spread the drop to the ancestors. A TotalCount of 7 becomes 1,
            // and -6 is applied all the way up.
            AddToTotalHeight(Node, GetEffectivelyFiltered(Node) ? 0 : Node->NodeHeight, false);
            AddToTotalCount(Node, 1, false);
        }
        Node->FirstChild = nullptr;
        Node->LastChild = nullptr;
    }
    InvalidatePositionCache();
    // Selection compaction, repaint and change events are deferred until no update is running.
    if (FUpdateCount == 0) {
        CompactSelectionArray();
        RevalidatePositionCache();
        UpdateScrollBars(true);
        InvalidateToBottom(Node);
        if (FStates.Contains(tsChangePending)) DoChange(FLastChangedNode);
        EnsureNodeSelected();
    }
    StructureChanged(Node, crChildDeleted);
}

void TBaseLazyTree::DeleteSelectedNodes() {
    if (FSelectionCount == 0 || ReadOnly()) return;
    BeginUpdate();
    TFinally End{[this] { EndUpdate(); }};
    TNodeArray Nodes = GetSortedSelection(true);
    // Deletes from the end of the sorted selection. Reindexing happens only when the previous
    // entry has another parent, so each sibling group is renumbered once, at its last deletion.
    for (int I = int(Nodes.size()) - 1; I > 0; --I)
        DeleteNodeInternal(Nodes[I], Nodes[I]->Parent != Nodes[I - 1]->Parent, false);
    if (!Nodes.empty()) DeleteNodeInternal(Nodes[0], true, false);
}

void TBaseLazyTree::Clear() {
    // A read-only tree is still cleared while it is being destroyed.
    if (FRoot->ChildCount == 0 || (ReadOnly() && !IsDestroying())) return;
    BeginUpdate();
    TFinally End{[this] { EndUpdate(); }};
    StopCacheValidation();
    CancelEditNode();
    if (FStates.Contains(tsCopyPending) || FStates.Contains(tsCutPending))
        DoStateChange({}, {tsCopyPending, tsCutPending});
    ClearSelectionNotify(false);
    // Every remembered node pointer is dropped before the nodes are freed.
    FFocusedNode = FLastSelected = FCurrentHotNode = FDropTargetNode = FLastChangedNode = nullptr;
    FRangeAnchor = FCheckNode = FLastFwDragTarget = FLastSearchNode = nullptr;
    DeleteChildren(FRoot, true);
}

void TBaseLazyTree::ForgetNode(PLazyNode Node) {
    if (FLastChangedNode == Node) FLastChangedNode = nullptr;
    if (FCurrentHotNode == Node) FCurrentHotNode = nullptr;
    if (FDropTargetNode == Node) FDropTargetNode = nullptr;
    if (FLastStructureChangeNode == Node) FLastStructureChangeNode = nullptr;
    // A pending successor falls back to the removed node's parent, or to nil for a top-level node.
    if (FNextNodeToSelect == Node) FNextNodeToSelect = Node->Parent == FRoot ? nullptr : Node->Parent;
    // Nothing may keep naming a freed block.
    if (FCheckNode == Node) FCheckNode = nullptr;
    if (FLastSearchNode == Node) FLastSearchNode = nullptr;
    if (FHeightTrackNode == Node) FHeightTrackNode = nullptr;
    if (FLastFwDragTarget == Node) FLastFwDragTarget = nullptr;
    if (FHintNode == Node) FHintNode = nullptr;
    if (FLastSelected == Node) FLastSelected = nullptr;
    if (FFocusedNode == Node) FFocusedNode = nullptr;
    if (FRangeAnchor == Node) FRangeAnchor = nullptr;
    // The node is removed from the drag selection, and an edit on it is cancelled.
    std::erase(FDragSelection, Node);
    if (FEditNode == Node) CancelEditNode();
}

void TBaseLazyTree::DoFreeNode(PLazyNode Node) {
    // The order is fixed: forget references, notify while the user data is still intact, destroy
    // the shared_ptr, then free the block.
    ForgetNode(Node);
    // Notifies only nodes that were initialized or whose data was touched.
    if (Node->States.Contains(vsInitialized) || Node->States.Contains(vsOnFreeNodeCallRequired))
        if (OnFreeNode) OnFreeNode(this, Node);
    if (Node->States.Contains(vsReleaseCallOnUserDataRequired))
        std::destroy_at(reinterpret_cast<std::shared_ptr<void>*>(Node->RawData()));
    FreeNodeBlock(Node);
    if (FUpdateCount == 0) EnsureNodeSelected();
}

// ---------------------------------------------------------------------------
// Initialisation on demand
// ---------------------------------------------------------------------------

void TBaseLazyTree::InitializeNode(PLazyNode Node) {
    WithInitializingMark(Node, [&] { InitializeNodeUnguarded(Node); });
}

void TBaseLazyTree::InitializeChildren(PLazyNode Node) {
    // Only non-root nodes flagged vsHasChildren are asked.
    if (!Node || Node == FRoot || !Node->States.Contains(vsHasChildren)) return;
    Cardinal Count = Node->ChildCount;
    // The handler starts from the current count and may change it. Without a handler nothing
    // changes, and a count of 0 deletes the children and drops the flag.
    if (DoInitChildren(Node, Count)) {
        SetChildCount(Node, Count);
        if (Count == 0) Node->States.Exclude(vsHasChildren);
    }
}

void TBaseLazyTree::ReinitNode(PLazyNode Node, bool Recursive) {
    if (!Node || Node == FRoot) return;
    // Transient states are cleared. Only nodes that were initialized are initialized again, and
    // the others wait for their first use.
    Node->States -= TLazyNodeStates{vsChecking, vsCutOrCopy, vsDeleting, vsHeightMeasured};
    if (Node->States.Contains(vsInitialized)) InitializeNode(Node);
    if (Recursive) ReinitChildren(Node, true);
}

void TBaseLazyTree::ReinitChildren(PLazyNode Node, bool Recursive) {
    if (!Node) Node = FRoot;
    // InitializeChildren ignores the root, so the root's count is not asked for again.
    InitializeChildren(Node);
    for (PLazyNode Run = Node->FirstChild; Run; Run = Run->NextSibling) ReinitNode(Run, Recursive);
}

void TBaseLazyTree::ResetNode(PLazyNode Node) {
    CancelEditNode();
    if (!Node || Node == FRoot) {
        Clear();
        return;
    }
    // The handler runs while the children still exist. Afterwards the node is an uninitialized,
    // collapsed node without children, ready to be initialized again on demand.
    DoResetNode(Node);
    DeleteChildren(Node, false);
    Node->States -= TLazyNodeStates{vsInitialized, vsChecking, vsCutOrCopy, vsDeleting,
                                    vsExpanded, vsHasChildren, vsHeightMeasured};
    InvalidateNode(Node);
}

void TBaseLazyTree::ValidateNode(PLazyNode Node, bool Recursive) {
    // The root is never passed to InitializeNode. It is already initialized at creation.
    if (!Node) Node = FRoot;
    else if (!Node->States.Contains(vsInitialized)) InitializeNode(Node);
    if (Recursive) {
        // Children that are announced but not yet present are fetched before the descent.
        if (Node->States.Contains(vsHasChildren) && Node->ChildCount == 0) InitializeChildren(Node);
        for (PLazyNode Run = Node->FirstChild; Run; Run = Run->NextSibling) ValidateNode(Run, true);
    }
}

void TBaseLazyTree::ValidateChildren(PLazyNode Node, bool Recursive) {
    if (!Node) Node = FRoot;
    if (Node->States.Contains(vsHasChildren) && Node->ChildCount == 0) InitializeChildren(Node);
    for (PLazyNode Run = Node->FirstChild; Run; Run = Run->NextSibling) ValidateNode(Run, Recursive);
}

void TBaseLazyTree::InitRecursive(PLazyNode Node, Cardinal Levels, bool VisibleOnly) {
    if (!Node) Node = FRoot;
    else if (!Node->States.Contains(vsInitialized)) InitializeNode(Node);
    // Levels counts the depth below Node. Levels 1 on the root initializes only the top-level
    // nodes. Collapsed nodes stop the descent when VisibleOnly is set. Only existing children are
    // visited.
    if (Levels == 0 || (VisibleOnly && !Node->States.Contains(vsExpanded))) return;
    for (PLazyNode Run = Node->FirstChild; Run; Run = Run->NextSibling) InitRecursive(Run, Levels - 1, VisibleOnly);
}

Cardinal TBaseLazyTree::TotalCount() {
    // Validating forces every node and child list into existence. The raised update count keeps
    // this from repainting per change. The root itself is subtracted from the total.
    ++FUpdateCount;
    TFinally Restore{[this] { --FUpdateCount; }};
    ValidateNode(FRoot, true);
    return FRoot->TotalCount - 1;
}

// ---------------------------------------------------------------------------
// Events of the node model
// ---------------------------------------------------------------------------

void TBaseLazyTree::DoInitNode(PLazyNode Parent, PLazyNode Node, TLazyNodeInitStates& InitStates) {
    if (OnInitNode) OnInitNode(this, Parent, Node, InitStates);
}

bool TBaseLazyTree::DoInitChildren(PLazyNode Node, Cardinal& ChildCount) {
    // Returning false tells InitializeChildren that no handler exists, so the count is kept.
    if (!OnInitChildren) return false;
    OnInitChildren(this, Node, ChildCount);
    return true;
}

int TBaseLazyTree::DoGetNodeDataSize() {
    // Defaults to one pointer's worth of space when the handler does not change it.
    int Size = int(sizeof(void*));
    if (OnGetNodeDataSize) OnGetNodeDataSize(this, Size);
    return Size;
}

void TBaseLazyTree::DoResetNode(PLazyNode Node) {
    if (OnResetNode) OnResetNode(this, Node);
}
